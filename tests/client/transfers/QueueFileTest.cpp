// The queue file and the saved transfer lists: what comes back, in which order and state, what a
// damaged or unwritable file shows, and the commands that hand queued and saved items over.
#include "client/transfers/ovQueueCommands.h"
#include "client/transfers/ovQueueFile.h"
#include "client/transfers/ovTransferView.h"
#include "tests/client/transfers/TransferItemsTesting.h"
#include "tests/support/FileAccessChecksScope.h"
#include "tests/support/FileDamages.h"
#include "tests/support/TestBytes.h"
#include "tests/support/TestText.h"

#include <QAction>
#include <QFileInfo>

namespace {

/// Downloads named A, B, C... into a container, in the given states.
void AddDownloads(TTaskInfoContainer &AContainer, const QString &AFolder, const QString &ANames, quint8 AState)
{
    // Each character becomes one item whose remote and local names are that single letter: "XY"
    // gives /X and /Y, in that order. All items share the task id 1000, so tests tell them apart
    // by name, not by id.
    for (QChar name : ANames) {
        TTaskInfo *item = AContainer.TaskInfoItems().Add();
        item->TaskType = ttGet;
        item->Hostname = Q("127.0.0.1");
        item->Password = Q("secret");
        item->RemoteURL = u'/' + QString(name);
        item->LocalFile = AFolder + u'/' + QString(name);
        item->TaskID = 1000;
        item->SetTaskState(AState);
    }
}

/// The last letters of the local names of a view's rows.
QString RowNames(const TTransferViewModel &AView)
{
    // Names are collected from row 0 down, so the result shows the order as well as the content.
    // One letter per row is enough because AddDownloads gives local names of one letter.
    QString names;
    for (int row = 0; row < AView.NodeCount(); ++row)
        names += AView.ItemAt(row)->LocalFile.right(1);
    return names;
}

// Runs each test with no queue file at the start. QueueFileName() takes no test folder, so the
// fixture deletes that file itself on both sides of a test; other files go under Folder through
// File(). Tests call MakeWindow() again to stand for a new session, so that rows can only have
// come from disk.
class QueueFileTest : public MainFormTest
{
protected:
    void SetUp() override
    {
        MainFormTest::SetUp();
        // Deleted before the window is made, so a file left by an earlier test can't be loaded as
        // this test's queue.
        QFile::remove(QueueFileName());
        MakeWindow();
    }
    void TearDown() override
    {
        MainFormTest::TearDown();
        // Deleted after the base teardown, so a queue file written during that teardown would go
        // too.
        QFile::remove(QueueFileName());
    }
    QString File(const char *AName) const { return Folder.filePath(Q(AName)); }
};

TEST_F(QueueFileTest, TheQueueComesBackFromItsFileInOrder)
{
    LoadQueueFile(Window->Transfers());
    EXPECT_EQ(Window->Transfers().QueueView()->Model().NodeCount(), 0) << "no file, no queue, no message";

    AddDownloads(*Window->Transfers().QueueContainer(), Folder.path(), Q("XY"), TTaskInfo::tsPending);
    // Only the second call passes true. The test doesn't call SaveQueueFile, yet expects the file
    // to exist after these two calls.
    for (int i = 0; i < 2; ++i)
        AddQueueNode(Window->Transfers(), *Window->Transfers().QueueContainer()->TaskInfoItems().Items(i), i == 1);
    ASSERT_TRUE(QFile::exists(QueueFileName()));
    // The mask keeps just the group and other read bits; either one being set makes the result
    // nonzero.
    EXPECT_EQ(QFileInfo(QueueFileName()).permissions() & (QFile::ReadGroup | QFile::ReadOther), 0) << "it holds passwords";

    MakeWindow();
    LoadQueueFile(Window->Transfers());
    EXPECT_EQ(RowNames(Window->Transfers().QueueView()->Model()), Q("XY"));
    EXPECT_EQ(Window->Transfers().QueueView()->Model().ItemAt(0)->Password, Q("secret"));

}

TEST_F(QueueFileTest, ADamagedQueueFileIsKeptAsideAndNeverSavedOver)
{
    // Kept copies pile up from case to case, so each round compares with the count taken just
    // before its own load.
    for (const TFileDamageCase &c : FileDamageCases) {
        SCOPED_TRACE(c.Name);
        MakeWindow();
        AddDownloads(*Window->Transfers().QueueContainer(), Folder.path(), Q("XYZ"), TTaskInfo::tsPending);
        SaveQueueFile(Window->Transfers());
        const QByteArray damaged = DamageFile(QueueFileName(), c.Damage);
        const QStringList keptBefore = KeptCopies(QueueFileName());

        MakeWindow();
        // Registered before the load that raises it. The expected text stops at ".damaged-", which
        // leaves the rest of the kept copy's name open.
        Dialogs.Expect(Q("MessageDlg"), mrOk, QueueFileName() + Q(".damaged-"));
        {
            // The scope covers the load alone and has ended by the time the queue is saved.
            FileAccessChecksScope asAUser;
            LoadQueueFile(Window->Transfers());
        }
        // A change and the end of the session both save the queue.
        AddDownloads(*Window->Transfers().QueueContainer(), Folder.path(), Q("N"), TTaskInfo::tsPending);
        SaveQueueFile(Window->Transfers());

        const QStringList kept = KeptCopies(QueueFileName());
        ASSERT_EQ(kept.size(), keptBefore.size() + 1) << "an earlier damaged file is never replaced";
        EXPECT_EQ(BytesOf(kept.last()), damaged);
        TTaskInfoContainer saved;
        saved.LoadFromFile(QueueFileName());
        // A minimum, not an exact count: N has to be there, and the check still holds if a case
        // leaves further items.
        EXPECT_GE(saved.TaskInfoItems().Count(), 1) << "new data beside it";
    }
}

TEST_F(QueueFileTest, ASavedListComesBackLastFirstAndPending)
{
    AddDownloads(*Window->Transfers().TaskContainer(), Folder.path(), Q("ABC"), TTaskInfo::tsCompleted);
    // Gives the list mixed states, completed and failed, so the pending check below covers both.
    Window->Transfers().TaskContainer()->TaskInfoItems().Items(1)->SetTaskState(TTaskInfo::tsFailed);
    SaveTransferList(*Window, File("saved.otf"));
    ASSERT_TRUE(QFile::exists(File("saved.otf")));
    EXPECT_EQ(QFileInfo(File("saved.otf")).permissions() & (QFile::ReadGroup | QFile::ReadOther), 0);

    // Loaded while the queue shows, the rows wait there and nothing starts.
    MakeWindow();
    Window->TransferPages()->setCurrentWidget(Window->Transfers().QueueView());
    LoadTransfers(*Window, File("saved.otf"));
    const TTransferViewModel &queue = Window->Transfers().QueueView()->Model();
    // Saved as ABC, shown as CBA.
    EXPECT_EQ(RowNames(queue), Q("CBA"));
    for (int row = 0; row < queue.NodeCount(); ++row) {
        EXPECT_EQ(queue.ItemAt(row)->TaskState(), TTaskInfo::tsPending);
        // The rows stand in the queue view, but their items belong to the task container, not to
        // the queue container.
        EXPECT_EQ(queue.ItemAt(row)->Collection(), &Window->Transfers().TaskContainer()->TaskInfoItems());
    }
    EXPECT_EQ(Window->Transfers().Workers().Count(), 0);

    // A file that is not there loads nothing and says nothing.
    LoadTransfers(*Window, File("missing.otf"));
    // Still the three rows of the first load.
    EXPECT_EQ(queue.NodeCount(), 3);
}

TEST_F(QueueFileTest, ADamagedListIsReportedWithItsName)
{
    ASSERT_TRUE(WriteLocal(File("bad.otf"), "TPF0 garbage"));
    Dialogs.Expect(Q("TaskDialog"), mrOk, Q("The task file \"") + File("bad.otf") + Q("\" is invalid."));
    LoadTransfers(*Window, File("bad.otf"));
    EXPECT_EQ(Window->Transfers().TransferView()->Model().NodeCount(), 0);
}

TEST_F(QueueFileTest, AListThatCannotBeWrittenIsReported)
{
    Dialogs.Expect(Q("MessageDlg"), mrOk);
    // The parent folder doesn't exist, so creating the file fails whatever rights the user running
    // the test has.
    SaveTransferList(*Window, File("no-such-folder/list.otf"));
    EXPECT_FALSE(QFile::exists(File("no-such-folder/list.otf")));
}

class QueueCommandsTest : public TransferItemsTest
{
};

TEST_F(QueueCommandsTest, SavedAndQueuedItemsRunAgain)
{
    // The letter also seeds the bytes, so the three files differ and a download that fetched the
    // wrong one would be noticed.
    for (const char *name : {"A", "B", "C"})
        ASSERT_TRUE(Server->Folder().WriteFile(Q(name), PseudoRandomBytes(4000, name[0])));

    // A finished list saved, loaded through "Load tasks from file".
    TTaskInfoContainer saved;
    AddDownloads(saved, Local.path(), Q("AB"), TTaskInfo::tsCompleted);
    for (int i = 0; i < 2; ++i) {
        // Replaces the placeholder password of AddDownloads and adds the rest of the login, since
        // these items really connect to the server.
        TTaskInfo *item = saved.TaskInfoItems().Items(i);
        item->Port = Site->Port;
        item->Username = Site->Username;
        item->Password = Site->Password;
        item->Passive = true;
        item->Binary = true;
        item->ProfileName = Site->ProfileName; // the site is found again by its path
    }
    saved.SaveToFile(Local.filePath(Q("list.otf")));
    // Both answers are queued before the action is triggered: first the file to open, then the
    // consent to its two transfers.
    Dialogs.Expect(Q("OpenFileName"), mrOk).Text = Local.filePath(Q("list.otf"));
    Dialogs.Expect(Q("ReviewTransferList"), mrYes, Q("2 transfers"));
    Window->findChild<QAction *>(Q("aLoadFromFile"))->trigger();
    EXPECT_EQ(RowNames(Window->Transfers().TransferView()->Model()), Q("BA"));
    ASSERT_TRUE(WaitForRunEnd());
    for (const char *name : {"A", "B"})
        EXPECT_EQ(ReadLocal(Local.filePath(Q(name))), PseudoRandomBytes(4000, name[0])) << name;

    // A queued download, activated.
    ShowQueuePage(true);
    quint32 id = 0;
    ASSERT_NE(Maker().Download(RemoteEntry(Q("C"), 4000), RemotePath(Q("C")), LocalPath(Q("C")), false, id, false,
                               false, false),
              nullptr);
    // ActivateQueueItems is passed no rows, so the selection is made first.
    Window->Transfers().QueueView()->selectAll();
    ActivateQueueItems(Window->Transfers());
    EXPECT_EQ(Window->TransferPages()->currentWidget(), Window->Transfers().TransferView());
    EXPECT_EQ(Window->Transfers().QueueView()->Model().NodeCount(), 0);
    ASSERT_TRUE(WaitForRunEnd());
    EXPECT_EQ(ReadLocal(LocalPath(Q("C"))), PseudoRandomBytes(4000, 'C'));
    EXPECT_TRUE(QFile::exists(QueueFileName())) << "the queue is saved after Activate";
}

} // namespace
