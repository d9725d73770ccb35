// Task runs against the scripted server, for listings real servers never send (remote names that
// would leave the local folder, a VMS server's folders and versions), downloads that break in the
// middle, and a storage that fails inside the program itself.
#include "engine/storage/ovRemoteFileStorageFactory.h"
#include "tests/engine/taskruns/TaskRunSupport.h"
#include "tests/fixtures/FakeFtpServer.h"
#include "tests/support/TestText.h"

#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <gtest/gtest.h>

namespace {

const char kLogin[] = "send 220 fake\nexpect USER u\nsend 331 pass\nexpect PASS p\nsend 230 in\n"
                      "expect FEAT\nsend 211 no features\nexpect SYST\nsend 215 UNIX Type: L8\n"
                      "expect PWD\nsend 257 \"/\" is current\n";

// One listing of "/dl" whose names try to reach outside the local folder, beside one good file.
const char kListing[] = "-rw-r--r-- 1 u g 2 Jan  1  2020 ok.txt\\r\\n"
                        "-rw-r--r-- 1 u g 2 Jan  1  2020 ../up.txt\\r\\n"
                        "-rw-r--r-- 1 u g 2 Jan  1  2020 sub/../../evil.txt\\r\\n"
                        "drwxr-xr-x 2 u g 0 Jan  1  2020 ..\\r\\n"
                        "drwxr-xr-x 2 u g 0 Jan  1  2020 ../../escape\\r\\n";

const char kVMSLogin[] = "send 220 fake\nexpect USER u\nsend 331 pass\nexpect PASS p\nsend 230 in\n"
                         "expect FEAT\nsend 211 no features\nexpect SYST\nsend 215 VMS system type.\n";

QString Pwd(const char *AFolder)
{
    return Q("expect PWD\nsend 257 \"%1\" is current directory.\n").arg(Q(AFolder));
}

QString Cwd(const char *AFolder)
{
    return Q("expect CWD %1\nsend 250 ok\n").arg(Q(AFolder));
}

QString List(const char *AFolder, const char *ALines)
{
    return Q("expect PASV\npasv-listen\nsend 227 Entering Passive Mode ({pasv})\nexpect-re LIST.*\ndata-accept\n"
             "send 150 listing\ndata-send %1\\r\\n\\r\\n%2\\r\\nTotal of some files.\\r\\n\ndata-close\nsend 226 done\n")
        .arg(Q(AFolder), Q(ALines));
}

const char kSubLines[] = "B.TXT;1        1/3   11-MAR-2004 10:23:44  [STAFF,ME]  (RWED,RWED,RE,)\\r\\n"
                         "B.TXT;2        1/3   12-MAR-2004 10:23:44  [STAFF,ME]  (RWED,RWED,RE,)\\r\\n"
                         "DEEP.DIR;1     1/3   12-MAR-2004 10:23:44  [STAFF,ME]  (RWE,RWE,RE,E)";
const char kDeepLines[] = "C.TXT;4        1/3   12-MAR-2004 10:23:44  [STAFF,ME]  (RWED,RWED,RE,)";

// A storage whose connect runs into a fault of the program.
class TFaultyStorage : public TCustomRemoteFileStorage
{
public:
    using TCustomRemoteFileStorage::TCustomRemoteFileStorage;
    bool Connect() override { throw std::out_of_range("index out of range"); }
};

class TaskRunFaultTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetSettingsToDefaults();
        g_RetryAmount = 1;
        g_TimeOut = 10;
    }
    void TearDown() override { ResetSettingsToDefaults(); }
    /// The sites file of a task whose site is the scripted server.
    QString ScriptedServerSite()
    {
        const QString sitesFile = Sites.filePath(Q("sites.bin"));
        TTaskServer::WriteTaskSite(sitesFile, TRemoteConnectionProtocol::rcpFTP, Server.Port(), Q("u"), Q("p"), QString());
        return sitesFile;
    }
    /// Runs a download of the scripted server's folder "dl" into ATarget, the server following
    /// AScript, which it must have followed to its end.
    void RunFolderDownload(const QString &AScript, const QString &ATarget, std::shared_ptr<TOrvoFTPTask> &ATask)
    {
        ASSERT_TRUE(Server.Start(AScript));
        ATask = Tasks.Make(ScriptedServerSite(), ttGet, ATarget, Q("dl"));
        ATask->IsFolder = true;
        ASSERT_TRUE(Owner.Run(ATask));
        EXPECT_TRUE(Server.Mismatches().isEmpty()) << Server.Transcript().join(u'\n').toStdString();
    }

    FakeFtpServer Server;
    TTaskOwner Owner;
    TTaskMaker Tasks;
    QTemporaryDir Local;
    QTemporaryDir Sites;
};

TEST_F(TaskRunFaultTest, RemoteNamesStayInsideTheLocalFolder)
{
    const QString script = QString::fromUtf8(kLogin)
                           + Q("expect CWD /dl\nsend 250 ok\nexpect PWD\nsend 257 \"/dl\"\n"
                               "expect PASV\npasv-listen\nsend 227 Entering Passive Mode ({pasv})\n"
                               "expect LIST -a\ndata-accept\nsend 150 listing\ndata-send ")
                           + QString::fromUtf8(kListing)
                           + Q("\ndata-close\nsend 226 done\n"
                               "expect TYPE I\nsend 200 ok\nexpect CWD /dl/\nsend 250 ok\nexpect SIZE ok.txt\nsend 213 2\n"
                               "expect PASV\npasv-listen\nsend 227 Entering Passive Mode ({pasv})\n"
                               "expect RETR ok.txt\ndata-accept\nsend 150 sending\ndata-send ok\ndata-close\n"
                               "send 226 done\nexpect QUIT\nsend 221 bye\nclose\n");
    std::shared_ptr<TOrvoFTPTask> task;
    ASSERT_NO_FATAL_FAILURE(RunFolderDownload(script, Local.filePath(Q("in/deep")), task));
    EXPECT_EQ(TreeOf(Local.path()), (QStringList{Q("in/"), Q("in/deep/"), Q("in/deep/ok.txt=ok")}))
        << Server.Transcript().join(u'\n').toStdString();
    EXPECT_EQ(task->Status(), TTaskStatus::tsCompleted);
    EXPECT_EQ(task->FilesCompleted(), 1);
}

// A listing line no parser reads (a day that does not exist): its entry is missing, so the
// folder task counts it as a failed file and ends in error, its log naming the folder.
TEST_F(TaskRunFaultTest, AnUnreadListingLineFailsTheFolderTask)
{
    const QString script = QString::fromUtf8(kLogin)
                           + Q("expect CWD /dl\nsend 250 ok\nexpect PWD\nsend 257 \"/dl\"\n"
                               "expect PASV\npasv-listen\nsend 227 Entering Passive Mode ({pasv})\n"
                               "expect LIST -a\ndata-accept\nsend 150 listing\ndata-send "
                               "-rw-r--r-- 1 u g 2 Jan  1  2020 ok.bin\\r\\n"
                               "-rw-r--r-- 1 u g 2 Feb 30  2020 no such day.bin\\r\\n"
                               "\ndata-close\nsend 226 done\n"
                               "expect TYPE I\nsend 200 ok\nexpect CWD /dl/\nsend 250 ok\nexpect SIZE ok.bin\nsend 213 2\n"
                               "expect PASV\npasv-listen\nsend 227 Entering Passive Mode ({pasv})\n"
                               "expect RETR ok.bin\ndata-accept\nsend 150 sending\ndata-send ok\ndata-close\n"
                               "send 226 done\nexpect QUIT\nsend 221 bye\nclose\n");
    std::shared_ptr<TOrvoFTPTask> task;
    ASSERT_NO_FATAL_FAILURE(RunFolderDownload(script, Local.filePath(Q("in")), task));
    EXPECT_EQ(TreeOf(Local.path()), (QStringList{Q("in/"), Q("in/ok.bin=ok")}));
    EXPECT_EQ(task->FilesCompleted(), 1);
    EXPECT_EQ(task->FilesFailed(), 1);
    EXPECT_EQ(task->Status(), TTaskStatus::tsError);
}

// A listing cut in the middle (the data connection reset, then 426): the folder task fails, and
// its result names the folder and what the server said; nothing is written.
TEST_F(TaskRunFaultTest, AFolderWhoseListingIsCutFailsTheTaskAndIsNamed)
{
    const QString script = QString::fromUtf8(kLogin)
                           + Q("expect CWD /dl\nsend 250 ok\nexpect PWD\nsend 257 \"/dl\"\n"
                               "expect PASV\npasv-listen\nsend 227 Entering Passive Mode ({pasv})\n"
                               "expect LIST -a\ndata-accept\nsend 150 listing\n"
                               "data-send -rw-r--r-- 1 u g 2 Jan  1  2020 ok.txt\\r\\n-rw-r--r-- 1 u g\n"
                               "data-reset\nsend 426 Connection closed; transfer aborted\nsilence\n");
    std::shared_ptr<TOrvoFTPTask> task;
    ASSERT_NO_FATAL_FAILURE(RunFolderDownload(script, Local.filePath(Q("in")), task));
    EXPECT_EQ(task->Status(), TTaskStatus::tsFailed);
    // The reason is the 426, or the reset data connection where the reset is seen first.
    EXPECT_TRUE(task->LastResults().value(0).startsWith(
        Q("Status: Failed (Unable to get directory listing. Folder \"/dl\": ")))
        << task->LastResults().join(u'\n').toStdString();
    EXPECT_EQ(TreeOf(Local.path()), QStringList{Q("in/")});
    EXPECT_EQ(task->FilesCompleted(), 0);
}

// RETR x.bin of ten bytes: the server sends ABytes of them and then AReply.
QString RetrX(const char *ABytes, const char *AReply)
{
    return Q("expect SIZE x.bin\nsend 213 10\nexpect PASV\npasv-listen\nsend 227 Entering Passive Mode ({pasv})\n"
             "expect RETR x.bin\ndata-accept\nsend 150 sending\ndata-send %1\ndata-close\nsend %2\n")
        .arg(Q(ABytes), Q(AReply));
}

// The retry of a broken download goes on from its part file (it is no skip of a file that is
// there either).
TEST_F(TaskRunFaultTest, ARetryAfterABrokenDownloadResumesAndIsNoSkip)
{
    g_RetryAmount = 2;
    ASSERT_TRUE(Server.Start(QString::fromUtf8(kLogin) + Q("expect TYPE I\nsend 200 ok\n")
                             + RetrX("0123", "426 Connection closed; transfer aborted")
                             + Q("expect SIZE x.bin\nsend 213 10\nexpect PASV\npasv-listen\n"
                                 "send 227 Entering Passive Mode ({pasv})\nexpect REST 4\nsend 350 ok\n"
                                 "expect RETR x.bin\ndata-accept\nsend 150 sending\ndata-send 456789\ndata-close\n"
                                 "send 226 done\n")
                             + Q("expect MDTM x.bin\nsend 550 no\nexpect QUIT\nsend 221 bye\nclose\n")));
    const QString sitesFile = ScriptedServerSite();
    const auto task = Tasks.Make(sitesFile, ttGet, Local.filePath(Q("x.bin")), Q("x.bin"));
    task->NameCollision = ncSkip;
    ASSERT_TRUE(Owner.Run(task));
    EXPECT_TRUE(Server.Mismatches().isEmpty()) << Server.Transcript().join(u'\n').toStdString();
    EXPECT_EQ(TreeOf(Local.path()), QStringList{Q("x.bin=0123456789")}) << "the first attempt left only a part file";
    EXPECT_EQ(task->Status(), TTaskStatus::tsCompleted);
}

TEST_F(TaskRunFaultTest, SkipSeesALinkThatLeadsNowhere)
{
    ASSERT_TRUE(Server.Start(QString::fromUtf8(kLogin) + Q("silence\n")));
    const QString sitesFile = ScriptedServerSite();
    const QString link = Local.filePath(Q("x.bin"));
    const QString nowhere = Local.filePath(Q("elsewhere.bin"));
    ASSERT_TRUE(QFile::link(nowhere, link));
    const auto task = Tasks.Make(sitesFile, ttGet, link, Q("x.bin"));
    task->NameCollision = ncSkip;
    ASSERT_TRUE(Owner.Run(task));
    EXPECT_FALSE(Server.Commands().contains(Q("RETR x.bin")));
    EXPECT_FALSE(QFileInfo::exists(nowhere)) << "nothing was written through the link";
    EXPECT_TRUE(QFileInfo(link).isSymLink());
}

TEST_F(TaskRunFaultTest, AnInternalErrorEndsTheRunAndMarksTheTask)
{
    // A site of another family: its storage comes from the factory like any other. The family's
    // own class comes back afterwards, for the cases after this one.
    const TRemoteFileStorageClass *dropbox = GetRemoteFileStorageClass(TRemoteConnectionProtocol::rcpDropbox);
    RegisterRemoteFileStorageClass(TRemoteStorageFamily::Dropbox, RemoteFileStorageClass<TFaultyStorage>());
    const auto restore = qScopeGuard([dropbox] { RegisterRemoteFileStorageClass(TRemoteStorageFamily::Dropbox, dropbox); });
    const QString sitesFile = Sites.filePath(Q("sites.bin"));
    TTaskServer::WriteTaskSite(sitesFile, TRemoteConnectionProtocol::rcpDropbox, 1, Q("u"), Q("p"), QString());
    const auto task = Tasks.Make(sitesFile, ttGet, Local.filePath(Q("x.txt")), Q("x.txt"));
    ASSERT_TRUE(Owner.Run(task));
    EXPECT_EQ(Owner.Numbers, (std::vector<int>{WM_TASK_STARTED, WM_TASK_EXCEPTION, WM_TASK_THREAD_FINISHED}));
    EXPECT_TRUE(task->InternalErrorOccurred());
    const QStringList results = task->LastResults();
    ASSERT_EQ(results.size(), 2) << results.join(u'\n').toStdString();
    EXPECT_TRUE(results[0].startsWith(Q("Started at: ")));
}

// A synchronisation on a VMS server: the levels below the site's folder are joined in brackets,
// files are compared by their names without ";version", and a download writes the name without it.
TEST_F(TaskRunFaultTest, SynchronisationJoinsLevelsInBracketsAndIgnoresVersions)
{
    ASSERT_TRUE(QDir().mkpath(Local.filePath(Q("sync"))));
    for (const char *name : {"sync/B.TXT", "sync/NEW.TXT"}) {
        QFile file(Local.filePath(Q(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("x");
    }
    const QString script = Q(kVMSLogin) + Cwd("DISK$USER:[ME]") + Pwd("DISK$USER:[ME]")
                           + Cwd("DISK$USER:[ME]") + Q("expect MKD DISK$USER:[ME.SUB]\nsend 550 exists\n")
                           + Cwd("DISK$USER:[ME.SUB]") + Pwd("DISK$USER:[ME.SUB]") + List("DISK$USER:[ME.SUB]", kSubLines)
                           + Pwd("DISK$USER:[ME.SUB]") + Pwd("DISK$USER:[ME.SUB]")
                           // Nothing to fetch: B.TXT is B.TXT;2. NEW.TXT goes up as a new file.
                           + Q("expect-re TYPE [AI]\nsend 200 ok\n")
                           + Q("expect PASV\npasv-listen\nsend 227 Entering Passive Mode ({pasv})\n"
                               "expect STOR DISK$USER:[ME.SUB]NEW.TXT\ndata-accept\nsend 150 go on\ndata-recv\ndata-close\nsend 226 stored\n")
                           // The folder below, in brackets.
                           + Cwd("DISK$USER:[ME]") + Q("expect MKD DISK$USER:[ME.SUB.DEEP]\nsend 550 exists\n")
                           + Cwd("DISK$USER:[ME.SUB.DEEP]") + Pwd("DISK$USER:[ME.SUB.DEEP]")
                           + List("DISK$USER:[ME.SUB.DEEP]", kDeepLines) + Pwd("DISK$USER:[ME.SUB.DEEP]")
                           + Pwd("DISK$USER:[ME.SUB.DEEP]")
                           // A text file: no SIZE under TYPE A.
                           + Q("expect PASV\npasv-listen\nsend 227 Entering Passive Mode ({pasv})\n"
                               "expect RETR DISK$USER:[ME.SUB.DEEP]C.TXT;4\ndata-accept\nsend 150 sending\ndata-send cc\ndata-close\n"
                               "send 226 done\nexpect QUIT\nsend 221 bye\nclose\n");
    ASSERT_TRUE(Server.Start(script));
    const QString sitesFile = Sites.filePath(Q("sites.bin"));
    TTaskServer::WriteTaskSite(sitesFile, TRemoteConnectionProtocol::rcpFTP, Server.Port(), Q("u"), Q("p"),
                               Q("DISK$USER:[ME]"));
    const auto task = Tasks.Make(sitesFile, ttSynchronize, Local.filePath(Q("sync")), Q("SUB"));
    task->SynchroOptions = (1 << soByName) | (1 << soRecursive);
    ASSERT_TRUE(Owner.Run(task));
    EXPECT_TRUE(Server.Mismatches().isEmpty()) << (Owner.LogLines + Owner.SimpleLogLines).join(u'\n').toStdString();
    EXPECT_EQ(TreeOf(Local.path()), (QStringList{Q("sync/"), Q("sync/B.TXT=x"), Q("sync/DEEP/"), Q("sync/DEEP/C.TXT=cc"),
                                                 Q("sync/NEW.TXT=x")}))
        << Server.Transcript().join(u'\n').toStdString();
    EXPECT_EQ(task->Status(), TTaskStatus::tsCompleted);
}

} // namespace
