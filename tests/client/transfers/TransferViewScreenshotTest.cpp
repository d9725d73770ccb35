// The transfer list drawn by a real X server with rows in different states, kept as
// "transfer-list.png" in the build tree's screenshots folder: a retry that moves bytes again
// says which attempt it is, one that waits for its next attempt shows "Error".
#include "client/transfers/ovTransferView.h"
#include "engine/queue/ovRemoteFileStorageTaskInfo.h"
#include "engine/transfers/ovTransferTexts.h"
#include "tests/client/MainFormTesting.h"
#include "tests/support/Screenshot.h"

#include <QImage>
#include <QSplitter>
#include <QTabWidget>

// Fills the main window's transfer list with eight made-up rows and saves a picture of it. The
// first run hands over to a child run, and the child does the work. No transfer runs: states, byte
// counts and speeds are set on the items by hand, so the checked cell texts do not depend on
// timing or a server.
TEST_F(MainFormTest, TransferListScreenshot)
{
    if (!IsScreenshotChild())
        return RunScreenshotChild();
    TfrmFTPTrakonMain &window = MakeWindow();
    window.resize(1400, 820);
    window.LoadToolbarImages();
    // Taken once, so that the rows share the same start and end times.
    const TDateTime now = Now();
    const struct
    {
        quint8 State;
        const char *Name;
        qint64 Size;
        // Against Size this gives the progress cell: 95944704 of 104857600 bytes is 91.50 %.
        qint64 Done;
        quint32 Speed;
        // Rows 2 and 3 share the state 'M' and retry 2. Row 2 has speed 0 and shows "Error"
        // although some bytes are done; row 3 has a speed and shows "Attempt 2".
        int Retry;
    } rows[] = {
        {'Q', "backup-2026-12.tar.gz", 52428800, 18350080, 1887436, 0},
        {'L', "report.pdf", 2400000, 600000, 153600, 0},
        {'M', "photos.zip", 734003200, 1048576, 0, 2},
        {'M', "video.mkv", 104857600, 95944704, 2915041, 2},
        {'K', "notes.txt", 1536, 0, 0, 0},
        {'O', "index.html", 20480, 20480, 0, 0},
        {12, "missing.iso", 0, 0, 0, 3},
        {'J', "old-logs.7z", 5368709120, 0, 0, 0},
    };
    for (const auto &row : rows) {
        TTaskInfo *item = window.Transfers().TaskContainer()->TaskInfoItems().Add();
        item->SetTaskState(row.State);
        item->TaskType = row.State == 'L' ? ttPut : ttGet;
        item->LocalFile = QStringLiteral("/home/user/Downloads/") + QLatin1String(row.Name);
        item->RemoteURL = QStringLiteral("/pub/") + QLatin1String(row.Name);
        item->Hostname = QStringLiteral("ftp.example.org");
        item->SetFilesize(row.Size);
        item->TransferProgress = row.Done;
        item->SetSpeed(row.Speed);
        item->SetRetry(row.Retry);
        // Date values count in days, so seconds are divided by SecsPerDay; start and end lie 75
        // seconds apart.
        item->StartTime = now - 95.0 / SecsPerDay;
        item->EndTime = now - 20.0 / SecsPerDay;
        // The row is added once its item is complete.
        window.Transfers().TransferView()->Model().AddNode(item);
    }
    window.Transfers().TransferView()->SelectRow(1, true);
    // The list sits on a tab page, which has to be the current one to appear in the picture.
    window.TransferPages()->setCurrentWidget(window.Transfers().TransferView());
    // Room for every row.
    window.findChild<QSplitter *>(QStringLiteral("splAreas"))->setSizes({330, 330, 60});
    const QString path = SaveScreenshot(window, QStringLiteral("transfer-list"));
    ASSERT_FALSE(path.isEmpty());
    EXPECT_FALSE(QImage(path).isNull());
    const TTransferViewModel &list = window.Transfers().TransferView()->Model();
    EXPECT_EQ(list.NodeCount(), 8);
    // Row numbers follow the order of the array above, so inserting an entry there shifts these
    // checks.
    EXPECT_EQ(list.CellText(2, tcStatus), QStringLiteral("Error"));
    EXPECT_EQ(list.CellText(3, tcStatus), QStringLiteral("Attempt 2"));
    EXPECT_EQ(list.CellText(3, tcProgress), QStringLiteral("91.50 %"));
}
