// The local pane on a prepared folder drawn by a real X server, kept as "local-pane.png" in the
// build tree's screenshots folder: a hidden file, large sizes, sorted by size descending, and the
// filter picture of the status bar lit by a filter that lets everything through.
#include "client/panes/ovLocalExplorer.h"
#include "client/panes/ovLocalFileListModel.h"
#include "client/panes/ovPaneStatusBar.h"
#include "client/panes/ovSortListView.h"
#include "engine/options/OrvoGlobalsSettings.h"
#include "tests/support/Screenshot.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QIcon>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QScreen>
#include <QTemporaryDir>

TEST(LocalExplorerScreenshot, PreparedFolder)
{
    if (!IsScreenshotChild())
        return RunScreenshotChild();
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    ASSERT_TRUE(QDir(root.path()).mkdir(QStringLiteral("photos")));
    const struct
    {
        const char *Name;
        qint64 Size;
    } files[] = {{"backup.tar", 5'368'709'120}, {"notes.txt", 1'234}, {".profile", 807}, {"video.mkv", 734'003'200}};
    for (const auto &file : files) {
        QFile made(root.filePath(QString::fromUtf8(file.Name)));
        ASSERT_TRUE(made.open(QIODevice::WriteOnly));
        ASSERT_TRUE(made.resize(file.Size)); // sparse: no disk space taken
    }
    g_FilterLocal = TFilesFilter();
    g_FilterLocal.ShowFolders = true;
    g_FilterLocal.Active = true;
    TLocalExplorer pane;
    pane.SetFilterImage(QIcon(QStringLiteral(":/toolbar/filter.svg")));
    pane.resize(520, 480);
    pane.SetSelectedFolder(root.path());
    pane.ColumnClick(1);
    pane.ColumnClick(1);
    ASSERT_EQ(pane.FileRows()->Rows().front().Name, QStringLiteral("backup.tar"));
    ASSERT_TRUE(pane.StatusBar()->ImageEnabled(1));
    const QString path = SaveScreenshot(pane, QStringLiteral("local-pane"));
    ASSERT_FALSE(path.isEmpty());
    EXPECT_GE(QImage(path).width(), 500);
}

// The path box with its completion list open under a typed prefix, kept as
// "local-path-completion.png" (the whole screen: the list is a window of its own).
TEST(LocalExplorerScreenshot, PathCompletionList)
{
    if (!IsScreenshotChild())
        return RunScreenshotChild();
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    for (const char *folder : {"th", "three", "thumbs"})
        ASSERT_TRUE(QDir(root.path()).mkdir(QString::fromUtf8(folder)));
    TLocalExplorer pane;
    pane.resize(520, 400);
    QComboBox &box = *pane.PathComboBox();
    for (const char *folder : {"three", "thumbs"}) {
        box.setEditText(root.filePath(QString::fromUtf8(folder)));
        emit box.lineEdit()->returnPressed();
    }
    ASSERT_FALSE(SaveScreenshot(pane, QStringLiteral("local-pane-before-completion")).isEmpty());
    box.lineEdit()->setFocus();
    box.lineEdit()->clear();
    for (QChar c : root.filePath(QStringLiteral("th"))) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(box.lineEdit(), &press);
    }
    QCoreApplication::processEvents();
    QWidget *list = QApplication::activePopupWidget();
    ASSERT_NE(list, nullptr) << "the completion list shows";
    EXPECT_EQ(box.lineEdit()->text(), root.filePath(QStringLiteral("th"))) << "what was typed stays";
    for (int i = 0; i < 10; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    const QString path = ScreenshotFolder() + QStringLiteral("/local-path-completion.png");
    const QRect area = pane.frameGeometry().united(list->frameGeometry()).adjusted(-10, -10, 10, 10);
    ASSERT_TRUE(QGuiApplication::primaryScreen()->grabWindow(0, area.x(), area.y(), area.width(), area.height()).save(path));
}
