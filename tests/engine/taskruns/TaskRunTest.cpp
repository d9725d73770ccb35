// Task runs against vsftpd (plain and explicit TLS), pyftpdlib and sshd: files up and down, several
// names, folders with a mask, every answer to a name collision, delete-after, failures with
// their attempts, encryption before an upload, a stop in the middle, link cycles, a missing site.
#include "engine/globals/OrvoGlobalsNames.h"
#include "engine/ciphers/hashtools.h"
#include "engine/options/OrvoGlobalsSettingsValue.h"
#include "tests/engine/taskruns/TaskRunSupport.h"
#include "tests/support/TestBytes.h"
#include "tests/support/TestText.h"

#include <gtest/gtest.h>

namespace {

class TaskRunTest : public TTaskServerTest
{
protected:
    void Run(const std::shared_ptr<TOrvoFTPTask> &ATask) { ASSERT_TRUE(Owner.Run(ATask)); }
    bool Ftp() const { return GetParam() != TTaskServerKind::Sshd; }
};

TEST_P(TaskRunTest, FilesUpAndDown)
{
    ASSERT_TRUE(Server->Write(Q("in/d.txt"), "remote d"));
    ASSERT_TRUE(WriteBytes(L("u.txt"), "local u"));
    ASSERT_TRUE(WriteBytes(L("a.txt"), "local a"));
    ASSERT_TRUE(WriteBytes(L("b.txt"), "local b"));

    const auto upload = Make(ttPut, L("u.txt"), Q(" /in/u.txt "));
    Run(upload);
    EXPECT_EQ(ReadBytes(R("in/u.txt")), "local u") << Log().toStdString();
    EXPECT_EQ(Owner.Numbers, (std::vector<int>{WM_TASK_STARTED, WM_TASK_SUCCEEDED, WM_TASK_THREAD_FINISHED}));
    EXPECT_EQ(upload->Status(), TTaskStatus::tsCompleted);
    const QStringList results = upload->LastResults();
    ASSERT_EQ(results.size(), 6) << results.join(u'\n').toStdString();
    EXPECT_EQ(results.mid(0, 4), (QStringList{Q("Status: OK"), Q("Directories created: 0"), Q("Files transferred: 1"),
                                              Q("Transfers failed: 0")}));
    EXPECT_TRUE(results[4].startsWith(Q("Started at: ")));
    EXPECT_TRUE(results[5].startsWith(Q("Time elapsed: ")));
    EXPECT_EQ(upload->CurrentLog(), QStringList{Q("+ Upload in/u.txt - OK")});
    EXPECT_EQ(Owner.SimpleLogLines, QStringList{Q("+ Upload in/u.txt - OK")});
    EXPECT_FALSE(Owner.LogLines.isEmpty()) << "the storage's protocol lines";
    EXPECT_EQ(Owner.ServerIDs.count(TTaskServer::ServerID()), Owner.ServerIDs.size());
    EXPECT_FALSE(upload->Thread()) << "the thread let the task go";

    const auto download = Make(ttGet, L("d.txt"), Q("in/d.txt"));
    Run(download);
    EXPECT_EQ(ReadBytes(L("d.txt")), "remote d") << Log().toStdString();
    EXPECT_EQ(download->Status(), TTaskStatus::tsCompleted);

    // Several names: the remote name is their folder; "/" is the site's folder.
    for (const char *folder : {"/in", "/"}) {
        SCOPED_TRACE(folder);
        Run(Make(ttPut, L("a.txt") + u';' + L("b.txt"), Q(folder)));
        const QString prefix = IncludeTrailingSlash(QString::fromUtf8(folder).mid(1));
        EXPECT_EQ(ReadBytes(Server->Path(prefix + Q("a.txt"))), "local a") << Log().toStdString();
        EXPECT_EQ(ReadBytes(Server->Path(prefix + Q("b.txt"))), "local b");
    }
}

// The program-wide limits bind the task's transfers as they bind the client's items (the FTP
// kinds); the files still arrive whole both ways.
TEST_P(TaskRunTest, SpeedLimitsLeaveTheFilesWhole)
{
    const QByteArray up = PseudoRandomBytes(150000, 4);
    const QByteArray down = PseudoRandomBytes(120000, 5);
    ASSERT_TRUE(WriteBytes(L("limited.bin"), up));
    ASSERT_TRUE(Server->Write(Q("in/limited-down.bin"), down));
    const TSettingsValue before = *TSettingsValue::FromGlobals();
    g_LimitTransferSpeed = true;
    g_UploadSpeedLimit = 512;
    g_DownloadSpeedLimit = 512;
    Run(Make(ttPut, L("limited.bin"), Q("in/limited.bin")));
    Run(Make(ttGet, L("limited-down.bin"), Q("in/limited-down.bin")));
    g_LimitTransferSpeed = before.g_LimitTransferSpeed;
    g_UploadSpeedLimit = before.g_UploadSpeedLimit;
    g_DownloadSpeedLimit = before.g_DownloadSpeedLimit;
    EXPECT_EQ(ReadBytes(R("in/limited.bin")), up) << Log().toStdString();
    EXPECT_EQ(ReadBytes(L("limited-down.bin")), down) << Log().toStdString();
}

TEST_P(TaskRunTest, FoldersWithAMask)
{
    // Links back into the tree: each folder is sent once.
    ASSERT_TRUE(QDir().mkpath(L("up/sub")));
    ASSERT_TRUE(QFile::link(Q("."), L("up/sub/same")));
    ASSERT_TRUE(QFile::link(Q(".."), L("up/sub/parent")));
    const QDateTime remoteTime(QDate(2020, 5, 6), QTime(7, 8, 0));
    CheckFoldersWithAMask(remoteTime);
    // The listing's time, as precise as the server's listing tells it.
    EXPECT_LE(std::abs(QFileInfo(L("down/x.txt")).lastModified().secsTo(remoteTime.toLocalTime())), 24 * 3600);
    EXPECT_NE(QFileInfo(L("down/x.txt")).lastModified().date(), QDate::currentDate());
}

TEST_P(TaskRunTest, NameCollisions)
{
    CheckDownloadCollisions({
        {"overwrite", ncOverwrite, false, {Q("d (2).bin=old 2"), Q("d.bin=0123456789")}, true},
        {"skip, delete after", ncSkip, true, {Q("d (2).bin=old 2"), Q("d.bin=old")}, true},
        {"resume", ncResume, false, {Q("d (2).bin=old 2"), Q("d.bin=old3456789")}, true},
        {"unique, delete after", ncUnique, true,
         {Q("d (2).bin=old 2"), Q("d (3).bin=0123456789"), Q("d.bin=old")}, false},
    });
    // Resuming a complete file has nothing left to fetch.
    ASSERT_TRUE(Server->Write(Q("d.bin"), "0123456789"));
    ASSERT_TRUE(WriteBytes(L("d.bin"), "0123456789"));
    const auto complete = Make(ttGet, L("d.bin"), Q("d.bin"));
    complete->NameCollision = ncResume;
    Run(complete);
    EXPECT_EQ(ReadBytes(L("d.bin")), "0123456789");
    EXPECT_EQ(complete->Status(), TTaskStatus::tsCompleted) << Log().toStdString();
}

TEST_P(TaskRunTest, DeleteAfterMovesTheFile)
{
    ASSERT_TRUE(WriteBytes(L("u.txt"), "up"));
    ASSERT_TRUE(Server->Write(Q("d.txt"), "down"));
    const auto upload = Make(ttPut, L("u.txt"), Q("u.txt"));
    upload->DeleteFileAfter = true;
    Run(upload);
    EXPECT_EQ(ReadBytes(R("u.txt")), "up");
    EXPECT_FALSE(QFile::exists(L("u.txt")));
    EXPECT_TRUE(upload->CurrentLog().contains(Q("+ Delete file ") + L("u.txt") + Q(" - OK")))
        << upload->CurrentLog().join(u'\n').toStdString();

    const auto download = Make(ttGet, L("d.txt"), Q("d.txt"));
    download->DeleteFileAfter = true;
    Run(download);
    EXPECT_EQ(ReadBytes(L("d.txt")), "down");
    EXPECT_FALSE(QFile::exists(R("d.txt")));
    EXPECT_TRUE(download->CurrentLog().contains(Q("+ Delete file d.txt - OK")));
}

TEST_P(TaskRunTest, FailuresWithTheirAttempts)
{
    g_RetryAmount = 3;
    const auto missing = Make(ttGet, L("m.txt"), Q("missing.txt"));
    Run(missing);
    EXPECT_EQ(missing->Status(), TTaskStatus::tsFailed);
    EXPECT_EQ(Owner.Numbers, (std::vector<int>{WM_TASK_STARTED, WM_TASK_FAILED, WM_TASK_THREAD_FINISHED}));
    const QStringList results = missing->LastResults();
    ASSERT_EQ(results.size(), 6);
    EXPECT_TRUE(results[0].startsWith(Q("Status: Failed ("))) << results[0].toStdString();
    EXPECT_EQ(results[3], Q("Transfers failed: 1"));
    ASSERT_EQ(missing->CurrentLog().size(), 1);
    EXPECT_TRUE(missing->CurrentLog()[0].startsWith(Q("- Download missing.txt - Error ("))) << Log().toStdString();
    if (Ftp()) {
        EXPECT_EQ(Owner.LogLines.filter(Q("RETR missing.txt")).size(), 3) << Log().toStdString();
    }

    // A folder task goes on past a failed file and ends with an error.
    ASSERT_TRUE(WriteBytes(L("f/ok.txt"), "ok"));
    ASSERT_TRUE(WriteBytes(L("f/locked.txt"), "locked"));
    ASSERT_TRUE(Server->Write(Q("f/locked.txt/inside"), "a folder where the file should go"));
    const auto folder = Make(ttPut, L("f"), Q("f"));
    folder->IsFolder = true;
    Run(folder);
    EXPECT_EQ(folder->Status(), TTaskStatus::tsError) << Log().toStdString();
    EXPECT_EQ(folder->FilesCompleted(), 1) << Log().toStdString();
    EXPECT_EQ(folder->FilesFailed(), 1);
    EXPECT_EQ(folder->LastResults().value(0), Q("Status: Error"));
}

TEST_P(TaskRunTest, EncryptedUploads)
{
    ASSERT_TRUE(WriteBytes(L("s.txt"), "plain text to hide"));
    const auto task = Make(ttPut, L("s.txt"), Q("s.txt"));
    task->EncMethod = TEncryptionMethod::tmRijnDael256;
    task->EncPassword = Q("phrase");
    task->DeleteFileAfter = true;
    Run(task);
    ASSERT_TRUE(QFile::exists(R("s.txt.enc"))) << Log().toStdString();
    EXPECT_TRUE(QFile::exists(L("s.txt.enc"))) << "the enciphered copy stays";
    EXPECT_FALSE(QFile::exists(L("s.txt")));
    ASSERT_TRUE(DecryptLocalFile(R("s.txt.enc"), L("back.txt"), Q("phrase"), {}, TEncryptionMethod::tmRijnDael256));
    EXPECT_EQ(ReadBytes(L("back.txt")), "plain text to hide");

    // When the file cannot be enciphered nothing is sent, not even an older copy, and the
    // source stays.
    ASSERT_TRUE(WriteBytes(L("t.txt"), "new"));
    ASSERT_TRUE(WriteBytes(L("t.txt.enc"), "stale copy"));
    const auto broken = Make(ttPut, L("t.txt"), Q("t.txt"));
    broken->EncMethod = static_cast<TEncryptionMethod>(77);
    broken->DeleteFileAfter = true;
    Run(broken);
    EXPECT_EQ(broken->Status(), TTaskStatus::tsFailed);
    EXPECT_FALSE(QFile::exists(R("t.txt.enc")));
    EXPECT_TRUE(QFile::exists(L("t.txt")));
    EXPECT_EQ(broken->CurrentLog(), QStringList{Q("- Upload t.txt - Error (Unable to encrypt file!)")});
}

TEST_P(TaskRunTest, StopEndsTheRunAtTheNextFile)
{
    for (int i = 0; i < 40; ++i)
        ASSERT_TRUE(WriteBytes(Local.filePath(Q("many/f%1.txt").arg(i)), "x"));
    const auto task = Make(ttPut, L("many"), Q("many"));
    task->IsFolder = true;
    Owner.OnTaskMessage = [&](int ANumber, const std::shared_ptr<TOrvoFTPTask> &ATask) {
        if (ANumber == WM_TASK_STARTED)
            ATask->Stop();
    };
    Run(task);
    EXPECT_EQ(Owner.Numbers, (std::vector<int>{WM_TASK_STARTED, WM_TASK_THREAD_FINISHED}));
    EXPECT_EQ(task->Status(), TTaskStatus::tsStopped);
    const QStringList results = task->LastResults();
    ASSERT_EQ(results.size(), 6) << results.join(u'\n').toStdString();
    EXPECT_EQ(results[0], Q("Status: Stopped"));
    EXPECT_LT(task->FilesCompleted(), 40);
    // Wherever the stop lands: what it cut is stopped, not failed; each file counted lies whole
    // on the server, and at most the one cut short lies there beside them, named in the log.
    EXPECT_EQ(task->FilesFailed(), 0) << Log().toStdString();
    EXPECT_EQ(results[2], Q("Files transferred: %1").arg(task->FilesCompleted()));
    const QStringList done = task->CurrentLog().filter(Q(" - OK"));
    EXPECT_EQ(done.size(), task->FilesCompleted()) << Log().toStdString();
    const QStringList cut = task->CurrentLog().filter(Q("Stopped; the server may keep the part sent so far"));
    EXPECT_LE(cut.size(), 1) << Log().toStdString();
    const QStringList onServer = QDir(R("many")).entryList(QDir::Files);
    for (const QString &name : onServer) {
        const QString line = Q("many/") + name + u' ';
        if (done.filter(line).size() == 1)
            EXPECT_EQ(ReadBytes(R("many") + u'/' + name), "x") << name.toStdString();
        else
            EXPECT_EQ(cut.filter(line).size(), 1) << name.toStdString() << "\n" << Log().toStdString();
    }
    EXPECT_GE(onServer.size(), task->FilesCompleted());
}

// Links listed without telling whether they lead to folders come as files whose download fails;
// those whose target ends in "/" are folders, and the ones leading back up are not entered. The
// run ends either way.
TEST_P(TaskRunTest, FolderDownloadEndsWithLinkCycles)
{
    ASSERT_TRUE(Server->Write(Q("cyc/a.txt"), "a"));
    ASSERT_TRUE(QFile::link(Q(".."), R("cyc/up")));
    ASSERT_TRUE(QFile::link(Q("."), R("cyc/self")));
    ASSERT_TRUE(QFile::link(Q("../"), R("cyc/upFolder")));
    ASSERT_TRUE(QFile::link(Q("./"), R("cyc/selfFolder")));
    const auto task = Make(ttGet, L("cyc"), Q("cyc"));
    task->IsFolder = true;
    Run(task);
    EXPECT_EQ(ReadBytes(L("cyc/a.txt")), "a") << Log().toStdString();
    int depth = 0;
    QDirIterator it(L("cyc"), QDir::AllEntries | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        depth = std::max(depth, int(QDir(L("cyc")).relativeFilePath(it.next()).count(u'/')));
    EXPECT_LT(depth, 64);
    EXPECT_EQ(task->FilesCompleted(), 1);
}

// A server that offers MLST (pyftpdlib) has a folder task list by MLSD, which shows hidden entries
// and follows links: a link to a folder comes as that folder, and those back up, told by their
// unique, are not entered. The counts are those of the files that arrived.
TEST_P(TaskRunTest, FolderDownloadByMlsdTakesHiddenEntriesAndSkipsLinksBackUp)
{
    if (GetParam() != TTaskServerKind::Pyftpdlib)
        GTEST_SKIP() << "of these servers only pyftpdlib offers MLSD";
    ASSERT_TRUE(Server->Write(Q("m/.env"), "e"));
    ASSERT_TRUE(Server->Write(Q("m/sub/.hidden"), "h"));
    ASSERT_TRUE(Server->Write(Q("m/sub/a.txt"), "a"));
    for (const auto &[target, link] : {std::pair{Q("sub"), "m/dlink"}, std::pair{Q("."), "m/self"},
                                       std::pair{Q(".."), "m/sub/up"}, std::pair{R(""), "m/sub/top"}})
        ASSERT_TRUE(QFile::link(target, R(link))) << link;
    const auto task = Make(ttGet, L("m"), Q("m"));
    task->IsFolder = true;
    Run(task);
    EXPECT_EQ(TreeOf(L("m")), (QStringList{Q(".env=e"), Q("dlink/"), Q("dlink/.hidden=h"), Q("dlink/a.txt=a"),
                                           Q("sub/"), Q("sub/.hidden=h"), Q("sub/a.txt=a")}))
        << Log().toStdString();
    EXPECT_EQ(task->FilesCompleted(), 5);
    EXPECT_EQ(task->FilesFailed(), 0);
    EXPECT_EQ(Owner.LogLines.filter(Q("> MLSD")).size(), 3) << Log().toStdString();
    EXPECT_TRUE(Owner.LogLines.filter(Q("> LIST")).isEmpty()) << Log().toStdString();
}

TEST_P(TaskRunTest, MissingSiteFailsTheRun)
{
    const auto task = Make(ttGet, L("x.txt"), Q("x.txt"));
    task->ServerID = Q("{00000000-0000-0000-0000-000000000000}");
    Run(task);
    EXPECT_EQ(task->Status(), TTaskStatus::tsFailed);
    EXPECT_EQ(task->LastResults().value(0),
              Q("Status: Failed (Cannot find the server information. Probably the server profile was deleted.)"));
}

INSTANTIATE_TEST_SUITE_P(Servers, TaskRunTest,
                         ::testing::Values(TTaskServerKind::Vsftpd, TTaskServerKind::Pyftpdlib,
                                           TTaskServerKind::VsftpdExplicitTls, TTaskServerKind::Sshd),
                         [](const auto &AInfo) { return std::string(TaskServerName(AInfo.param)); });

} // namespace
