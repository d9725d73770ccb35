// The local pane on a prepared folder drawn by a real X server, kept as "local-pane.png" in the
// build tree's screenshots folder: a hidden file, large sizes, sorted by size descending, and the
// filter picture of the status bar lit by a filter that lets everything through.
#include "client/ovLocalExplorer.h"
#include "client/ovLocalFileListModel.h"
#include "client/ovPaneStatusBar.h"
#include "client/ovSortListView.h"
#include "engine/OrvoGlobalsSettings.h"
#include "tests/support/Screenshot.h"

#include <QFile>
#include <QHeaderView>
#include <QIcon>
#include <QImage>
#include <QLocale>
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
