// Task runs against the local fake of the Dropbox API: files up and down, several names, folders
// with a mask, answers to a name collision, delete-after, a rejected token, and a synchronisation
// both ways checked on the trees both sides hold afterwards.
#include "engine/dropbox/ovRemoteDropBoxStorage.h"
#include "tests/engine/taskruns/TaskRunSupport.h"
#include "tests/support/ZoneScope.h"
#include "tests/support/TestText.h"

#include <gtest/gtest.h>

namespace {

class TaskRunDropboxTest : public TTaskServerTest
{
protected:
    void Run(const std::shared_ptr<TOrvoFTPTask> &ATask) { ASSERT_TRUE(Owner.Run(ATask)); }
    QStringList Requests() const { return Server->Dropbox()->Paths(); }
};

TEST_P(TaskRunDropboxTest, FilesUpAndDown)
{
    ASSERT_TRUE(Server->Write(Q("in/d.txt"), "remote d"));
    ASSERT_TRUE(WriteBytes(L("u.txt"), "local u"));
    ASSERT_TRUE(WriteBytes(L("a.txt"), "local a"));
    ASSERT_TRUE(WriteBytes(L("b.txt"), "local b"));
    const struct
    {
        const char *Name;
        TTaskType Type;
        QString Local;
        QString Remote;
        QStringList Log;           // the task's own lines
        QStringList Results;       // the paths that hold the expected contents afterwards
        QList<QByteArray> Contents;
    } cases[] = {
        {"upload", ttPut, L("u.txt"), Q(" /in/u.txt "), {Q("+ Upload in/u.txt - OK")}, {R("in/u.txt")}, {"local u"}},
        {"download", ttGet, L("d.txt"), Q("in/d.txt"), {Q("+ Download in/d.txt - OK")}, {L("d.txt")}, {"remote d"}},
        {"upload over an existing file", ttPut, L("u.txt"), Q("in/d.txt"), {Q("+ Upload in/d.txt - OK")},
         {R("in/d.txt")}, {"local u"}},
        {"several names into a folder", ttPut, L("a.txt") + u';' + L("b.txt"), Q("/in"),
         {Q("+ Upload in/a.txt - OK"), Q("+ Upload in/b.txt - OK")}, {R("in/a.txt"), R("in/b.txt")},
         {"local a", "local b"}},
        {"several names into the root", ttPut, L("a.txt") + u';' + L("b.txt"), Q("/"),
         {Q("+ Upload a.txt - OK"), Q("+ Upload b.txt - OK")}, {R("a.txt"), R("b.txt")}, {"local a", "local b"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        Owner.Numbers.clear();
        Owner.LogLines.clear();
        Owner.SimpleLogLines.clear();
        Owner.ServerIDs.clear();
        const auto task = Make(c.Type, c.Local, c.Remote);
        Run(task);
        EXPECT_EQ(task->Status(), TTaskStatus::tsCompleted) << Log().toStdString();
        EXPECT_EQ(Owner.Numbers, (std::vector<int>{WM_TASK_STARTED, WM_TASK_SUCCEEDED, WM_TASK_THREAD_FINISHED}));
        EXPECT_EQ(task->LastResults().mid(0, 4),
                  (QStringList{Q("Status: OK"), Q("Directories created: 0"),
                               Q("Files transferred: %1").arg(c.Results.size()), Q("Transfers failed: 0")}));
        EXPECT_EQ(task->CurrentLog(), c.Log);
        EXPECT_FALSE(Owner.LogLines.isEmpty()) << "the storage's protocol lines";
        EXPECT_EQ(Owner.ServerIDs.count(TTaskServer::ServerID()), Owner.ServerIDs.size());
        for (int i = 0; i < c.Results.size(); ++i)
            EXPECT_EQ(ReadBytes(c.Results[i]), c.Contents[i]) << c.Results[i].toStdString();
    }
}

TEST_P(TaskRunDropboxTest, FoldersWithAMask)
{
    // Far from UTC, so that a date off by the zone's offset shows.
    const ZoneScope zone("JST-9");
    const QDateTime remoteTime(QDate(2020, 5, 6), QTime(7, 8, 0));
    CheckFoldersWithAMask(remoteTime);
    // The listing's time, in UTC, goes to the file as the same moment.
    EXPECT_LE(std::abs(QFileInfo(L("down/x.txt")).lastModified().secsTo(remoteTime)), 60);
}

TEST_P(TaskRunDropboxTest, NameCollisionsAndDeleteAfter)
{
    CheckDownloadCollisions({
        {"overwrite", ncOverwrite, false, {Q("d (2).bin=old 2"), Q("d.bin=0123456789")}, true},
        // A resume asks for the rest of the file behind the local bytes, as on the other protocols.
        {"resume", ncResume, false, {Q("d (2).bin=old 2"), Q("d.bin=old3456789")}, true},
        {"skip, delete after", ncSkip, true, {Q("d (2).bin=old 2"), Q("d.bin=old")}, true},
        {"unique, delete after", ncUnique, true,
         {Q("d (2).bin=old 2"), Q("d (3).bin=0123456789"), Q("d.bin=old")}, false},
    });

    // An upload that moves the file: the local copy goes once the remote one is written.
    ASSERT_TRUE(WriteBytes(L("m.txt"), "moved"));
    const auto upload = Make(ttPut, L("m.txt"), Q("m.txt"));
    upload->DeleteFileAfter = true;
    Run(upload);
    EXPECT_EQ(ReadBytes(R("m.txt")), "moved") << Log().toStdString();
    EXPECT_FALSE(QFile::exists(L("m.txt")));
    EXPECT_TRUE(upload->CurrentLog().contains(Q("+ Delete file ") + L("m.txt") + Q(" - OK")))
        << upload->CurrentLog().join(u'\n').toStdString();
}

// Stands in for the client's wait window; counts the times it is asked.
struct TCountingAuthorization : IDropBoxAuthorization
{
    int Calls = 0;
    bool WaitAuthorization(TDropBoxFileStorage *, const QString &) override { return ++Calls < 0; }
};

// Nobody can answer the browser during a task run, even with the client's wait window installed:
// a token the server rejects, or none, ends the run with the reason, without asking for
// authorisation and without moving a file.
TEST_P(TaskRunDropboxTest, RejectedTokenFailsTheRun)
{
    ASSERT_TRUE(WriteBytes(L("u.txt"), "up"));
    TCountingAuthorization authorization;
    SetDropBoxAuthorization(&authorization);
    for (const char *token : {"expired", ""}) {
        SCOPED_TRACE(token);
        Server->SetSiteToken(Q(token));
        Server->Dropbox()->ClearRequests();
        const auto task = Make(ttPut, L("u.txt"), Q("u.txt"));
        Run(task);
        EXPECT_EQ(task->Status(), TTaskStatus::tsFailed);
        const QString status = task->LastResults().value(0);
        EXPECT_TRUE(status.startsWith(Q("Status: Failed (The Dropbox access token is missing or no longer valid")))
            << status.toStdString();
        EXPECT_FALSE(Requests().contains(Q("/oauth2/authorize")));
        EXPECT_FALSE(Requests().contains(Q("/2/files/upload")));
        EXPECT_FALSE(QFile::exists(R("u.txt")));
    }
    SetDropBoxAuthorization(nullptr);
    EXPECT_EQ(authorization.Calls, 0);
}

TEST_P(TaskRunDropboxTest, SynchronizeBothWays)
{
    // East of UTC a remote date read as if local would make the newer remote copy look older.
    const ZoneScope zone("JST-9");
    const QDateTime now = QDateTime::currentDateTime();
    ASSERT_TRUE(WriteBytes(L("loc/both.txt"), "local newer"));
    ASSERT_TRUE(WriteBytes(L("loc/only-local.txt"), "L"));
    ASSERT_TRUE(WriteBytes(L("loc/sub/local-sub.txt"), "ls"));
    ASSERT_TRUE(WriteBytes(L("loc/localdir/x.txt"), "x"));
    ASSERT_TRUE(Server->Write(Q("sync/both.txt"), "remote older"));
    ASSERT_TRUE(Server->Write(Q("sync/only-remote.txt"), "R"));
    ASSERT_TRUE(Server->Write(Q("sync/sub/remote-sub.txt"), "rs"));
    ASSERT_TRUE(Server->Write(Q("sync/remotedir/y.txt"), "y"));
    ASSERT_TRUE(WriteBytes(L("loc/recent.txt"), "local older"));
    ASSERT_TRUE(Server->Write(Q("sync/recent.txt"), "remote newer"));
    ASSERT_TRUE(SetTime(L("loc/both.txt"), QDate(2024, 1, 2)));
    ASSERT_TRUE(SetTime(R("sync/both.txt"), QDate(2020, 1, 1)));
    ASSERT_TRUE(SetTime(L("loc/recent.txt"), now.addSecs(-3 * 3600)));
    ASSERT_TRUE(SetTime(R("sync/recent.txt"), now));

    const auto task = Make(ttSynchronize, L("loc"), Q("/sync"));
    task->SynchroOptions = AllSynchroOptions;
    Run(task);
    EXPECT_EQ(task->Status(), TTaskStatus::tsCompleted) << Log().toStdString();
    const QStringList expected = {Q("both.txt=local newer"), Q("localdir/"),
                                  Q("localdir/x.txt=x"),     Q("only-local.txt=L"),
                                  Q("only-remote.txt=R"),    Q("recent.txt=remote newer"),
                                  Q("remotedir/"),           Q("remotedir/y.txt=y"),
                                  Q("sub/"),                 Q("sub/local-sub.txt=ls"),
                                  Q("sub/remote-sub.txt=rs")};
    EXPECT_EQ(TreeOf(L("loc")), expected) << Log().toStdString();
    EXPECT_EQ(TreeOf(R("sync")), expected);
    EXPECT_EQ(task->FilesCompleted(), 8);
    EXPECT_EQ(task->FilesFailed(), 0);
}

INSTANTIATE_TEST_SUITE_P(Servers, TaskRunDropboxTest, ::testing::Values(TTaskServerKind::Dropbox),
                         [](const auto &AInfo) { return std::string(TaskServerName(AInfo.param)); });

} // namespace
