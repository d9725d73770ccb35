// A file list is a list of rows to the keyboard: Home and End go to the first and last row, Left
// and Right scroll sideways and keep the row, a typed name makes its row current without starting
// an edit in place, and the rows are as high as their pictures need.
#include "client/panes/ovSortListView.h"
#include "engine/window/ovLayoutViews.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QStyle>
#include <gtest/gtest.h>

namespace {

constexpr int kRows = 100;

class SortListViewKeys : public testing::Test
{
protected:
    void SetUp() override
    {
        const QIcon picture = QApplication::style()->standardIcon(QStyle::SP_FileIcon);
        for (int i = 0; i < kRows; ++i) {
            Rows.appendRow({new QStandardItem(picture, QStringLiteral("name%1").arg(i, 3, 10, QChar(u'0'))),
                            new QStandardItem(QString::number(i)), new QStandardItem(QStringLiteral("text"))});
        }
        List.setModel(&Rows);
        List.resize(250, 200);
        for (int column = 0; column < 3; ++column)
            List.setColumnWidth(column, 200);
        List.show();
        List.setFocus();
        List.setCurrentIndex(Rows.index(50, 0));
        QApplication::processEvents();
    }
    void Press(int AKey, const QString &AText = QString())
    {
        QKeyEvent press(QEvent::KeyPress, AKey, Qt::NoModifier, AText);
        QApplication::sendEvent(&List, &press);
        QApplication::processEvents();
    }
    int CurrentRow() const { return List.currentIndex().row(); }

    QStandardItemModel Rows;
    TSortListView List;
};

TEST_F(SortListViewKeys, KeysMoveByRows)
{
    struct TCase
    {
        const char *Name;
        int Key;
        QString Text;
        int Row; // the current row afterwards
    };
    const TCase cases[] = {
        {"down", Qt::Key_Down, QString(), 51},
        {"up", Qt::Key_Up, QString(), 49},
        {"home", Qt::Key_Home, QString(), 0},
        {"end", Qt::Key_End, QString(), kRows - 1},
        {"left", Qt::Key_Left, QString(), 50},
        {"right", Qt::Key_Right, QString(), 50},
        {"typed name", 0, QStringLiteral("name007"), 7},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        List.setCurrentIndex(Rows.index(50, 0));
        Press(c.Key, c.Text);
        EXPECT_EQ(CurrentRow(), c.Row);
        EXPECT_EQ(List.selectionModel()->selectedRows().size(), 1);
        EXPECT_TRUE(List.selectionModel()->isRowSelected(c.Row, QModelIndex())) << "the whole row";
        EXPECT_EQ(List.findChild<QLineEdit *>(), nullptr) << "no edit in place";
    }
}

TEST_F(SortListViewKeys, LeftAndRightScrollSideways)
{
    QScrollBar *bar = List.horizontalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    bar->setValue(0);
    Press(Qt::Key_Right);
    const int scrolled = bar->value();
    EXPECT_GT(scrolled, 0);
    Press(Qt::Key_Left);
    EXPECT_LT(bar->value(), scrolled);
    EXPECT_EQ(CurrentRow(), 50);
}

TEST_F(SortListViewKeys, RowsAreAsHighAsTheirPictures)
{
    const int large = List.style()->pixelMetric(QStyle::PM_LargeIconSize);
    List.SetViewStyle(vsIcon);
    QApplication::processEvents();
    EXPECT_GE(List.rowHeight(0), large);
    EXPECT_EQ(List.rowHeight(kRows - 1), List.rowHeight(0));

    List.SetViewStyle(vsReport);
    QApplication::processEvents();
    EXPECT_LT(List.rowHeight(0), large);
    EXPECT_GE(List.rowHeight(0), List.fontMetrics().height());
    EXPECT_EQ(List.rowHeight(kRows - 1), List.rowHeight(0));
    // The last row can be scrolled to and is drawn where the list says.
    List.scrollToBottom();
    QApplication::processEvents();
    const QModelIndex last = Rows.index(kRows - 1, 0);
    EXPECT_EQ(List.indexAt(List.visualRect(last).center()), last);
}

} // namespace
