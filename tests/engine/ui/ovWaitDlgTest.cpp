/*
 * Drives the wait dialog the way a long-running job does: a tag picks the caption, the files count
 * prepares the overall bar, and progress reports or FileDone move the bars. Reports carry an abort
 * or close flag by reference, which is how a cancellation gets back to the job. Clicking Cancel
 * sets the shared WaitDialogCancelled, while the window stays up until the next report. Because
 * that flag outlives a dialog, the fixture clears it around its tests. Some tests call the report
 * methods directly, others let PackFolder make the reports on temporary folders.
 */
#include "engine/ui/ovWaitDlg.h"

#include "engine/globals/ovWaitDlgCancel.h"
#include "tests/support/MessageTextsScope.h"
#include "tests/support/Screenshot.h"

#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Counts the paintings of the dialog itself.
class PaintCounter : public QObject
{
public:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // The comparison adds 0 or 1. Returning false passes the event on, so the dialog still
        // paints as usual.
        Paints += event->type() == QEvent::Paint;
        return false;
    }
    int Paints = 0;
};

class WaitDialog : public testing::Test
{
protected:
    // A test that clicks Cancel leaves the flag set, and the next dialog would then be cancelled
    // at its first report.
    void SetUp() override { WaitDialogCancelled = false; }
    void TearDown() override { WaitDialogCancelled = false; }
};

} // namespace

TEST_F(WaitDialog, TheCaptionFollowsTheTag)
{
    const struct
    {
        int Tag;
        const char *Caption;
    } cases[] = {
        {0, "Please wait..."},
        {1, "Compressing folder. Please wait..."},
        {2, "Compressing file(s). Please wait..."},
        {3, "Encrypting file(s). Please wait..."},
        {4, "Decrypting file(s). Please wait..."},
        {5, "Please wait..."},
    };
    for (const auto &test : cases) {
        TfrmWaitDialog dialog;
        // The tag is assigned after construction, so it has to be in place before show() for the
        // caption to follow it. Tag 5 has no text of its own and gets the general caption of tag
        // 0.
        dialog.Tag = test.Tag;
        dialog.show();
        EXPECT_EQ(dialog.windowTitle(), QLatin1String(test.Caption)) << test.Tag;
        EXPECT_EQ(dialog.size(), QSize(400, 153));
        EXPECT_EQ(dialog.lblOverall->text(), QStringLiteral("Overall progress:"));
        EXPECT_EQ(dialog.btnAbbruch->text(), QStringLiteral("Cancel"));
    }
}

// Every text comes from the translation rows in the active language.
TEST_F(WaitDialog, TextsComeInTheActiveLanguage)
{
    // Only these rows get a text for language 2. The row behind tag 1 is left out, so that the
    // fallback to English can be seen.
    TLangDispatcher german(BuiltInTableWith({{"frmWaitDialog.strEncryptingFiles", 2, "Dateien werden verschluesselt..."},
                                             {"frmWaitDialog.lblOverall.Caption", 2, "Gesamtfortschritt:"},
                                             {"frmWaitDialog.btnAbbruch.Caption", 2, "Abbrechen"},
                                             {"frmWaitDialog.Caption", 2, "Bitte warten..."}}));
    german.SetActiveLanguage(2);
    const struct
    {
        int Tag;
        const char *Caption;
    } cases[] = {{3, "Dateien werden verschluesselt..."}, {0, "Bitte warten..."},
                 // A row without the language's text keeps its English.
                 {1, "Compressing folder. Please wait..."}};
    for (const auto &c : cases) {
        TfrmWaitDialog dialog(nullptr, german);
        dialog.Tag = c.Tag;
        dialog.show();
        EXPECT_EQ(dialog.windowTitle().toStdString(), c.Caption);
        EXPECT_EQ(dialog.lblOverall->text(), QStringLiteral("Gesamtfortschritt:"));
        EXPECT_EQ(dialog.btnAbbruch->text(), QStringLiteral("Abbrechen"));
    }
}

// The caller marks each file done: the overall bar of several files moves by 100 units per
// file, never backwards.
TEST_F(WaitDialog, FilesDoneMoveTheOverallBar)
{
    TfrmWaitDialog dialog;
    // With this tag an item report leaves the overall bar alone, whereas the dialog without a tag
    // further down moves it through the same method.
    dialog.Tag = 2;
    dialog.SetFilesCount(3);
    bool abort = false;
    dialog.ArchiveItemProgress(QStringLiteral("a"), QStringLiteral("/a"), 50, abort);
    EXPECT_EQ(dialog.ProgressBar2->value(), 0) << "packing items move only the item's bar";
    dialog.FileDone(1);
    EXPECT_EQ(dialog.ProgressBar2->value(), 100);
    dialog.FileDone(3);
    EXPECT_EQ(dialog.ProgressBar2->value(), 300);
    // A late report for file 2 would mean 200; the bar has to stay at 300.
    dialog.FileDone(2);
    EXPECT_EQ(dialog.ProgressBar2->value(), 300);
}

TEST_F(WaitDialog, CancelClosesTheWindowAtTheNextReport)
{
    TfrmWaitDialog dialog;
    dialog.show();
    dialog.btnAbbruch->click();
    EXPECT_TRUE(WaitDialogCancelled);
    EXPECT_TRUE(dialog.isVisible());
    bool abort = false;
    // The report does both things the click left undone: it raises abort for the caller and closes
    // the window.
    dialog.ArchiveItemProgress(QStringLiteral("a"), QStringLiteral("/a"), 10, abort);
    EXPECT_TRUE(abort);
    EXPECT_FALSE(dialog.isVisible());
}

TEST_F(WaitDialog, CancelDuringPackingEndsItWithNothing)
{
    QTemporaryDir dir;
    QDir().mkpath(dir.filePath(QStringLiteral("f/sub")));
    for (const char *name : {"f/a.bin", "f/sub/b.bin"}) {
        // The file object ends with each pass, which closes it and writes out its buffer before
        // PackFolder reads the folder.
        QFile file(dir.filePath(QLatin1String(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(300 * 1024, 'x'));
    }
    for (const int kind : {int(akZip), int(akCab)}) {
        // The first kind leaves the flag set; without this reset the second run would be cancelled
        // before its own click.
        WaitDialogCancelled = false;
        TfrmWaitDialog dialog;
        dialog.Tag = 1;
        dialog.SetFilesCount(1);
        dialog.show();
        // The click waits in the event queue until a progress report lets events through.
        QTimer::singleShot(0, dialog.btnAbbruch, &QPushButton::click);
        // A cancelled run gives an empty path, for the zip and the cabinet alike.
        EXPECT_EQ(PackFolder(dir.filePath(QStringLiteral("f")), kind, &dialog), QString()) << kind;
        EXPECT_TRUE(WaitDialogCancelled);
        EXPECT_FALSE(dialog.isVisible());
    }
}

TEST_F(WaitDialog, PackingAFolderShowsItsItemsAndTheRun)
{
    QTemporaryDir dir;
    QDir().mkpath(dir.filePath(QStringLiteral("f")));
    QFile file(dir.filePath(QStringLiteral("f/a.bin")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(300 * 1024, 'x'));
    // The file object lives on to the end of the test, so it is closed by hand; otherwise buffered
    // bytes could be missing from the archive.
    file.close();
    TfrmWaitDialog dialog;
    dialog.Tag = 1;
    dialog.SetFilesCount(1);
    dialog.show();
    const QString archive = PackFolder(dir.filePath(QStringLiteral("f")), akZip, &dialog);
    // This must end the test on failure: an empty path would make the next line resolve to the
    // working directory and remove it recursively.
    ASSERT_FALSE(archive.isEmpty());
    QDir(QFileInfo(archive).path()).removeRecursively(); // the packing run's own folder
    EXPECT_EQ(dialog.lblText->text(), QStringLiteral("f/a.bin"));
    EXPECT_EQ(dialog.ProgressBar->value(), 100);
    EXPECT_EQ(dialog.ProgressBar2->value(), 100);
}

TEST_F(WaitDialog, ACabinetTurnsTheUpperBarIntoAMarquee)
{
    TfrmWaitDialog dialog;
    // A child of a hidden window is never visible, so the dialog must be shown first for the
    // visibility checks below to mean anything.
    dialog.show();
    dialog.CabWriterStarted();
    // In Qt a bar whose minimum and maximum are both 0 shows a busy indicator instead of a share.
    EXPECT_EQ(dialog.ProgressBar->maximum(), 0);
    EXPECT_FALSE(dialog.ProgressBar2->isVisible());
    EXPECT_FALSE(dialog.lblOverall->isVisible());
    // Starting from true proves that the report writes the flag rather than leaving it untouched.
    bool abort = true;
    dialog.CabWriterProgress(abort);
    EXPECT_FALSE(abort);
}

TEST_F(WaitDialog, TheOverallBarNeverMovesBackWhenTheNextFileStarts)
{
    TfrmWaitDialog dialog;
    dialog.SetFilesCount(2);
    dialog.show();
    QList<int> overall;
    bool close = false;
    // Two files of 10 and 4 blocks, enciphered one after the other.
    for (const qint64 total : {10, 4}) {
        for (qint64 block = 1; block <= total; ++block) {
            dialog.LocalEncryptingProgress(nullptr, block, close, total);
            overall.append(dialog.ProgressBar2->value());
        }
    }
    // The second file starts again at block 1 of 4. Counted alone that quarter would pull the bar
    // from 100 back to 25, which would break the ascending order.
    EXPECT_TRUE(std::is_sorted(overall.begin(), overall.end()));
    // Each file weighs 100 units whatever its number of blocks, so two files end at 200.
    EXPECT_EQ(overall.last(), 200);
    // The upper bar counts the blocks of the current file only.
    EXPECT_EQ(dialog.ProgressBar->value(), 4);
    EXPECT_EQ(dialog.ProgressBar->maximum(), 4);

    // The same for archive items, told apart by their file names.
    TfrmWaitDialog items;
    items.SetFilesCount(2);
    overall.clear();
    bool abort = false;
    for (const char *name : {"/a", "/b"}) {
        for (const int progress : {30, 70, 100}) {
            items.ArchiveItemProgress(QLatin1String(name), QLatin1String(name), progress, abort);
            overall.append(items.ProgressBar2->value());
        }
    }
    // The second item continues from the first one's 100, so its report of 30 shows as 130.
    EXPECT_EQ(overall, QList<int>({30, 70, 100, 130, 170, 200}));
}

TEST_F(WaitDialog, AFloodOfBlockReportsRedrawsOnlyWhenDue)
{
    TfrmWaitDialog dialog;
    dialog.SetFilesCount(1);
    dialog.show();
    PaintCounter counter;
    dialog.installEventFilter(&counter);
    qint64 now = 0;
    qint64 step = 0;
    // The clock moves by step at each reading. Step is captured by reference, so 0 makes time
    // stand still and the later change to 100 takes effect without a new clock.
    dialog.SetProgressClock([&now, &step] { return now += step; });
    bool close = false;
    // A 64 KiB file in 16-byte blocks with the clock standing still: the first and the last
    // report are drawn (with what showing the window left pending), the thousands between are not.
    for (qint64 block = 1; block <= 4096; ++block)
        dialog.LocalEncryptingProgress(nullptr, block, close, 4096);
    EXPECT_LE(counter.Paints, 10);
    // The values end exact although most redraws were skipped. With a single file the overall bar
    // counts blocks as well, hence 4096 and not 100.
    EXPECT_EQ(dialog.ProgressBar->value(), 4096);
    EXPECT_EQ(dialog.ProgressBar2->value(), 4096);

    // With 100 ms between reports each one is drawn.
    counter.Paints = 0;
    step = 100;
    for (qint64 block = 1; block <= 20; ++block)
        dialog.LocalEncryptingProgress(nullptr, block, close, 4096);
    EXPECT_GE(counter.Paints, 20);
}

TEST(WaitDialogScreenshot, PackingAFolder)
{
    if (!IsScreenshotChild())
        return RunScreenshotChild();
    TfrmWaitDialog dialog;
    dialog.Tag = 1;
    dialog.SetFilesCount(3);
    dialog.show();
    dialog.ShowItemText(QStringLiteral("/home/ann/Projects/website/images/header-background.png"));
    dialog.ProgressBar->setValue(60);
    dialog.ProgressBar2->setValue(140);
    const QString path = SaveScreenshot(dialog, QStringLiteral("wait-dialog-packing-folder"));
    ASSERT_FALSE(path.isEmpty());
    const QImage image(path);
    // The picture is measured in device pixels and the dialog in logical ones: at a ratio of 2, a
    // width of 400 is saved as 800.
    EXPECT_EQ(image.size(), dialog.size() * dialog.devicePixelRatio());
}
