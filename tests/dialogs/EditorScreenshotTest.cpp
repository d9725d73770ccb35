// The editor on both pages, the progress dialog, the search dialog, the results window and the
// "Generating list" window drawn by a real X server, kept as PNG files in the build tree's
// screenshots folder.
#include "dialogs/editor/PreviewEditor.h"
#include "dialogs/fileops/ovFindFile.h"
#include "dialogs/fileops/ovFoundFiles.h"
#include "dialogs/transfers/TransferProgress.h"
#include "dialogs/transfers/ovDirDownSplash.h"
#include "engine/ftpstorage/ovRemoteFTPStorage.h"
#include "engine/options/OrvoGlobalsSettings.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TestText.h"

#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QProgressBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <Qsci/qsciscintilla.h>

namespace {

const char Page[] = "<html><head><title>Welcome</title></head>\n<body>\n"
                    "  <!-- the start page -->\n"
                    "  <h1>Welcome to example.org</h1>\n"
                    "  <p class=\"intro\">Files for <b>R&amp;D</b> are in <a href=\"pub/\">pub/</a>.</p>\n"
                    "  <ul><li>Reports</li><li>Drafts</li></ul>\n</body></html>\n";

// A missing or unreadable file gives a null QImage, so this fails when no picture was written.
void ExpectPicture(const QString &APath)
{
    EXPECT_FALSE(QImage(APath).isNull());
}

TEST(EditorScreenshots, EditorPages)
{
    if (!IsScreenshotChild())
        return RunScreenshotChild();
    // Settings are global, and the picture should not depend on values left by something else.
    ResetSettingsToDefaults();
    const QTemporaryDir dir;
    const QString name = dir.filePath(Q("index.html"));
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(Page);
    // Closing flushes the text to disk before the editor reads the file by name.
    file.close();
    TfrmPreviewEditor editor;
    editor.resize(760, 480);
    ASSERT_TRUE(editor.Prepare(name, true, false));
    editor.PageControl->setCurrentWidget(editor.tsBrowser);
    // The action states depend on the page and the selection, so they are worked out again after
    // each change and before the picture is taken.
    editor.UpdateActions();
    ExpectPicture(SaveScreenshot(editor, Q("editor-preview")));
    editor.PageControl->setCurrentWidget(editor.tsSynEdit);
    // The end column is exclusive: 6 to 13 marks the seven letters of "Welcome".
    editor.meFile->setSelection(3, 6, 3, 13);
    editor.UpdateActions();
    ExpectPicture(SaveScreenshot(editor, Q("editor-source")));
}

TEST(EditorScreenshots, ProgressDialog)
{
    if (!IsScreenshotChild())
        return RunScreenshotChild();
    TFTPFileStorage storage(nullptr, TRemoteConnectionProtocol::rcpFTP);
    storage.SetLocalFileName(Q("/home/me/Downloads/annual-report-2024.pdf"));
    // 5 GiB does not fit the bar's int range, so the sizes have to be scaled down.
    TfrmProgressDlg dialog(storage, false, qint64(5) << 30, nullptr);
    // Dividing first keeps the sum within int. For 5 GiB TProgressScale gives a maximum of
    // 1342177280; twice that would overflow, while a fifth of it times two is 536870912, or 40
    // percent.
    dialog.ProgressBar1->setValue(dialog.ProgressBar1->maximum() / 5 * 2);
    ExpectPicture(SaveScreenshot(dialog, Q("progress-dialog")));
}

TEST(EditorScreenshots, SearchWindows)
{
    if (!IsScreenshotChild())
        return RunScreenshotChild();
    TfrmFindFile find;
    find.cbFindMask->addItems({Q("*.txt"), Q("report*.pdf")});
    find.cbFindMask->setCurrentText(Q("*.txt"));
    ExpectPicture(SaveScreenshot(find, Q("find-file-dialog")));

    auto *found = new TfrmFoundFiles(nullptr);
    found->show();
    found->SetRunning(true);
    // Rows and counters are separate calls, so each row added here is paired with its own count.
    // The empty name makes this the row of the folder itself.
    found->AddRow(Q("/pub/docs"), QString());
    found->IncFolders();
    // The last name has markup and an ampersand in it, to show how the list draws them.
    for (const char *name : {"notes.txt", "readme.txt", "<b>R&D</b>.txt"}) {
        found->AddRow(Q("/pub/docs"), Q(name));
        found->IncFiles();
    }
    ExpectPicture(SaveScreenshot(*found, Q("found-files")));
    found->close();

    TfrmDirDownSplash splash(nullptr);
    // The window is told of one item at a time and does its own counting, so the picture should
    // read 42 files and 7 folders.
    for (int i = 0; i < 42; ++i)
        splash.IncFiles();
    for (int i = 0; i < 7; ++i)
        splash.IncFolders();
    ExpectPicture(SaveScreenshot(splash, Q("generating-list")));
}

} // namespace
