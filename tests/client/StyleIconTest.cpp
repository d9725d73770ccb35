// Style pictures read when first drawn show what the style's own picture shows, in each size,
// density, mode and direction; a window laid out with them reads none until it is drawn.
#include "client/layout/ovLazyIconStyle.h"
#include "client/layout/ovStyleIcon.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <QStyleFactory>
#include <QStyleOption>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <functional>

namespace {

// The desktop's style, counting the pictures asked of it.
class TPictureCountingStyle : public QProxyStyle
{
public:
    // QProxyStyle takes ownership of its base, so it gets a new style made by name and not the one
    // the application holds.
    TPictureCountingStyle() : QProxyStyle(QStyleFactory::create(QApplication::style()->name())) {}

    QIcon standardIcon(StandardPixmap AName, const QStyleOption *AOption, const QWidget *AWidget) const override
    {
        ++Asked;
        return QProxyStyle::standardIcon(AName, AOption, AWidget);
    }

    mutable int Asked = 0;
};

void expectSamePicture(const QIcon &AIcon, const QIcon &AStock, const std::string &AWhat)
{
    // Checked first because two null icons would agree in all that follows.
    EXPECT_FALSE(AIcon.isNull()) << AWhat;
    EXPECT_EQ(AIcon.availableSizes(), AStock.availableSizes()) << AWhat;
    for (const int size : {16, 32}) {
        EXPECT_EQ(AIcon.actualSize(QSize(size, size)), AStock.actualSize(QSize(size, size))) << AWhat;
        EXPECT_EQ(AIcon.pixmap(size).toImage(), AStock.pixmap(size).toImage()) << AWhat << " at " << size;
        EXPECT_EQ(AIcon.pixmap(size, QIcon::Disabled).toImage(), AStock.pixmap(size, QIcon::Disabled).toImage())
            << AWhat << " disabled at " << size;
        // At ratio 2.0 a size of 16 asks for up to 32 pixels a side. The ratio is compared apart
        // from the pixels, as it decides how large they are drawn.
        const QPixmap sharp = AIcon.pixmap(QSize(size, size), 2.0);
        const QPixmap stockSharp = AStock.pixmap(QSize(size, size), 2.0);
        EXPECT_EQ(sharp.toImage(), stockSharp.toImage()) << AWhat << " at " << size << " x2";
        EXPECT_EQ(sharp.devicePixelRatio(), stockSharp.devicePixelRatio()) << AWhat;
    }
}

// The application's style for the length of a test.
class TApplicationStyleScope
{
public:
    // Keeps the name, not a pointer: the application deletes its old style when another is set, so
    // the destructor has the desktop's style made anew.
    explicit TApplicationStyleScope(QStyle *AStyle) : FDesktop(QApplication::style()->name())
    {
        QApplication::setStyle(AStyle);
    }
    ~TApplicationStyleScope() { QApplication::setStyle(FDesktop); }

private:
    QString FDesktop;
};

} // namespace

TEST(StyleIcon, ShowsTheStylesPicture)
{
    TLazyIconStyle lazy(QStyleFactory::create(QApplication::style()->name()));
    // Both ways to a late-read picture face the same comparison; std::function lets the capturing
    // and the plain lambda share one array.
    const std::pair<const char *, std::function<QIcon(QStyle::StandardPixmap)>> sources[] = {
        {"a picture of the application's style", [](QStyle::StandardPixmap AName) { return StyleIcon(AName); }},
        {"a picture of the lazy style", [&lazy](QStyle::StandardPixmap AName) { return lazy.standardIcon(AName); }},
    };
    for (const auto &[what, make] : sources) {
        for (const QStyle::StandardPixmap name : {QStyle::SP_ArrowUp, QStyle::SP_DirIcon, QStyle::SP_TrashIcon})
            expectSamePicture(make(name), QApplication::style()->standardIcon(name),
                              std::string(what) + " " + std::to_string(name));
    }
}

TEST(StyleIcon, LazyStyleKeepsTheDirectionItWasAskedFor)
{
    TLazyIconStyle lazy(QStyleFactory::create(QApplication::style()->name()));
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        // The picture is read only when drawn, after the call has returned, so the icon must
        // remember the direction given here. ArrowBack depends on it.
        QStyleOption option;
        option.direction = direction;
        expectSamePicture(lazy.standardIcon(QStyle::SP_ArrowBack, &option),
                          QApplication::style()->standardIcon(QStyle::SP_ArrowBack, &option),
                          direction == Qt::RightToLeft ? "back, right to left" : "back, left to right");
    }
}

TEST(StyleIcon, LazyStyleReadsNoPictureUntilTheWindowIsDrawn)
{
    auto *counting = new TPictureCountingStyle;
    // The lazy style sits on the counting one, which the test doesn't own; the guarded pointer
    // turns null if that style is deleted, so the asserts stop before reading a dead counter.
    const QPointer<TPictureCountingStyle> base(counting);
    // Declared before the window, so the window is destroyed while this style is still set.
    TApplicationStyleScope scope(new TLazyIconStyle(counting));

    QWidget window;
    auto *row = new QHBoxLayout(&window);
    auto *bar = new QToolBar;
    auto *button = new QToolButton;
    button->setIcon(window.style()->standardIcon(QStyle::SP_ArrowBack));
    bar->addWidget(button);
    row->addWidget(bar);
    auto *tree = new QTreeWidget;
    auto *item = new QTreeWidgetItem(tree, {QStringLiteral("folder")});
    item->setIcon(0, window.style()->standardIcon(QStyle::SP_DirIcon));
    row->addWidget(tree);
    // Runs the layout and the row's size hint without painting; none of this may reach the
    // counting style.
    window.resize(window.sizeHint());
    row->activate();
    EXPECT_GT(tree->sizeHintForRow(0), 0);
    ASSERT_TRUE(base);
    EXPECT_EQ(base->Asked, 0) << "pictures read while the window was laid out";

    // Paints the window and its children into a pixmap without showing it, so the pictures are
    // needed now.
    EXPECT_FALSE(window.grab().isNull());
    ASSERT_TRUE(base);
    EXPECT_GT(base->Asked, 0) << "no picture read for drawing";
}
