// FTP transfer threads against the scripted server: failures that real servers rarely show
// (a stalled data connection, 426 in the middle of a file, a refused final reply of an upload, a
// full local disk, a refused download onto an existing file) end as failures with nothing claimed
// complete; a connection dropped in the middle of a file is resumed by the next attempt, and a
// resubmitted item by its new worker; a local name that would leave its folder is refused before
// anything is opened.
#include "engine/options/OrvoGlobalsSettings.h"
#include "engine/threads/ovPartFile.h"
#include "engine/threads/ovTransferHandOver.h"
#include "tests/engine/threads/TransferItems.h"
#include "tests/engine/threads/TransferRecorder.h"
#include "tests/fixtures/FakeFtpServer.h"
#include "tests/support/PartFiles.h"
#include "tests/support/TestText.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const char *const Login = "send 220 fake\n"
                          "expect USER bob\n"
                          "send 331 password?\n"
                          "expect PASS pw\n"
                          "send 230 in\n"
                          "expect TYPE I\n"
                          "send 200 binary\n"
                          "expect CWD /\n"
                          "send 250 here\n";

const char *const Passive = "expect PASV\n"
                            "pasv-listen\n"
                            "send 227 Entering Passive Mode ({pasv})\n";

QString Script(std::initializer_list<const char *> AParts)
{
    QString script;
    for (const char *part : AParts)
        script += QString::fromUtf8(part);
    return script;
}

class FtpWorkerFaults : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetSettingsToDefaults();
        g_RetryAmount = 1;
        g_TimeOutOnError = 0;
        g_TimeOut = 2; // the stall deadline of an attempt is half of it
        TransferTokenPools().Reset();
        TransferTokenPools().Create(TTokenFamily::tfFTP, 2);
    }
    void TearDown() override
    {
        TransferTokenPools().Reset();
        ResetSettingsToDefaults();
    }

    TTaskInfo *Item(TTaskType ADirection, const QString &ALocal, qint64 ASize = 0)
    {
        Items.MakeSite(TRemoteConnectionProtocol::rcpFTP, Server.Port(), Q("bob"), Q("pw"));
        return Items.MakeItem(ADirection, Q("/f.bin"), ALocal, ASize);
    }
    void Run(TTaskInfo *AItem)
    {
        ASSERT_TRUE(TransferTokenPools().TryAcquire(TTokenFamily::tfFTP));
        Recorder.Start(AItem);
        ASSERT_TRUE(Recorder.WaitAllFinished());
        EXPECT_EQ(TransferTokenPools().Pool(TTokenFamily::tfFTP)->Available(), 2) << "the token came back";
    }
    void ExpectFailedOnce(const TTaskInfo *AItem)
    {
        EXPECT_EQ(Recorder.Count(WM_TRANSFER_FAILED), 1);
        EXPECT_EQ(Recorder.Count(WM_TRANSFER_DONE), 0);
        EXPECT_EQ(Recorder.Count(WM_TRANSFER_COMPLETED), 0);
        EXPECT_EQ(Recorder.Count(WM_PUMP_AND_START_NEXT), 0);
        EXPECT_EQ(Recorder.Count(WM_TRANSFER_TERMINATED), 1);
        EXPECT_NE(AItem->TaskState(), TTaskInfo::tsCompleted);
        EXPECT_FALSE(Recorder.LogLines.filter(Q("!! ")).isEmpty()) << Recorder.LogLines.join(u'\n').toStdString();
    }

    FakeFtpServer Server;
    TTransferItems Items;
    TTransferRecorder Recorder;
    QTemporaryDir Local;
};

struct TFaultCase
{
    const char *Name;
    TTaskType Direction;
    const char *Tail; // after the login
    const char *Reason = ""; // what the simple log's failure line says, beyond " failed: "
};

const TFaultCase FaultCases[] = {
    {"StalledDataConnection", ttGet,
     "PASSIVE" "expect RETR f.bin\ndata-accept\nsend 150 sending\n"
     "data-send-zeros 400\nsilence\n"},
    {"Reply426InTheMiddle", ttGet,
     "PASSIVE" "expect RETR f.bin\ndata-accept\nsend 150 sending\n"
     "data-send-zeros 400\ndata-close\nsend 426 Connection closed; transfer aborted\nsilence\n"},
    {"ShortFileWith226", ttGet,
     "PASSIVE" "expect RETR f.bin\ndata-accept\nsend 150 sending\n"
     "data-send-zeros 999\ndata-close\nsend 226 done\n"
     "expect SIZE f.bin\nsend 213 1000\nsilence\n"},
    {"UploadRefusedWith452", ttPut,
     "PASSIVE" "expect STOR f.bin\ndata-accept\nsend 150 go on\ndata-recv\nsend 452 Insufficient storage\nsilence\n",
     "the server answered \"452 Insufficient storage\""},
};

class FtpWorkerFaultCases : public FtpWorkerFaults, public ::testing::WithParamInterface<TFaultCase>
{
};

// Nothing is claimed complete; a moved source stays where it was.
TEST_P(FtpWorkerFaultCases, EndsAsFailure)
{
    QString tail = QString::fromUtf8(GetParam().Tail);
    tail.replace(Q("PASSIVE"), QString::fromUtf8(Passive));
    ASSERT_TRUE(Server.Start(QString::fromUtf8(Login) + tail));
    const QString local = Local.filePath(Q("f.bin"));
    if (GetParam().Direction == ttPut) {
        ASSERT_TRUE(WriteLocal(local, QByteArray(5000, 'u')));
    }
    TTaskInfo *item = Item(GetParam().Direction, local, GetParam().Direction == ttPut ? 5000 : 1000);
    item->DoDeleteSource = true;
    Run(item);
    ExpectFailedOnce(item);
    EXPECT_TRUE(Server.Mismatches().isEmpty()) << Server.Transcript().join(u'\n').toStdString();
    // The simple log, which said the transfer began, says that it failed.
    const QStringList failed = Recorder.SimpleLogLines.filter(Q(" failed: "));
    ASSERT_EQ(failed.size(), 1) << Recorder.SimpleLogLines.join(u'\n').toStdString();
    EXPECT_TRUE(failed[0].startsWith(GetParam().Direction == ttPut ? Q("Uploading ") : Q("Downloading "))) << failed[0].toStdString();
    EXPECT_TRUE(failed[0].contains(Q(GetParam().Reason))) << failed[0].toStdString();
    if (GetParam().Direction == ttPut) {
        EXPECT_EQ(ReadLocal(local), QByteArray(5000, 'u'));
    }
}

INSTANTIATE_TEST_SUITE_P(Faults, FtpWorkerFaultCases, ::testing::ValuesIn(FaultCases),
                         [](const ::testing::TestParamInfo<TFaultCase> &AInfo) { return std::string(AInfo.param.Name); });

// A local disk that refuses every write: the download fails.
TEST_F(FtpWorkerFaults, FullLocalDisk)
{
    ASSERT_TRUE(Server.Start(Script({Login, Passive,
                                     "expect RETR f.bin\ndata-accept\nsend 150 sending\n"
                                     // As a real server, it answers once the client has given up.
                                     "data-send-zeros 300000\ndata-wait-closed\ndata-close\n"
                                     "send 426 Failure writing network stream.\n"
                                     "silence\n"})));
    const QString local = Local.filePath(Q("f.bin"));
    ASSERT_TRUE(WriteLocal(local, "keep me"));
    // A disk that fills after 1000 bytes of the file.
    TPartFile::SetRoomForTests(1000);
    TTaskInfo *item = Item(ttGet, local, 300000);
    Run(item);
    TPartFile::SetRoomForTests(-1);
    ExpectFailedOnce(item);
    EXPECT_EQ(ReadLocal(local), "keep me");
    EXPECT_EQ(Recorder.LogLines.filter(Q("No space left on device")).size(), 1) << Recorder.LogLines.join(u'\n').toStdString();
}

// A new worker for an item that failed before (a resubmit, a list loaded at the start) goes on
// from the part file when automatic resume is on.
TEST_F(FtpWorkerFaults, ResubmittedItemResumesFromThePartFile)
{
    g_AutoResume = true;
    ASSERT_TRUE(Server.Start(Script({Login, Passive,
                                     "expect REST 10\nsend 350 restarting\n"
                                     "expect RETR f.bin\ndata-accept\nsend 150 sending\n"
                                     "data-send abcdefghij\ndata-close\nsend 226 done\nsilence\n"})));
    const QString local = Local.filePath(Q("f.bin"));
    ASSERT_TRUE(WriteLocal(local, "older version"));
    const TDateTime listed = EncodeDate(2024, 5, 6) + EncodeTime(7, 8, 0, 999);
    ASSERT_TRUE(WritePartFile(local, "0123456789", {20, listed}));
    TTaskInfo *item = Item(ttGet, local, 20);
    item->FileDate = listed;
    Run(item);
    EXPECT_EQ(ReadLocal(local), "0123456789abcdefghij");
    EXPECT_FALSE(QFileInfo::exists(TPartFile::NameFor(local)));
    EXPECT_EQ(Recorder.Count(WM_TRANSFER_COMPLETED), 1);
    EXPECT_TRUE(Server.Mismatches().isEmpty()) << Server.Transcript().join(u'\n').toStdString();
}

// A part file that is not the start of the item's file (a stray one, one of another version of
// it) is no start of the download: the file comes whole, and the target holds nothing else.
TEST_F(FtpWorkerFaults, APartFileOfAnotherFileIsNotResumed)
{
    g_AutoResume = true;
    const TDateTime listed = EncodeDate(2024, 5, 6) + EncodeTime(7, 8, 0, 999);
    const struct
    {
        const char *Name;
        TPartSource PartOf;
    } cases[] = {{"stray", {}}, {"another version", {20, listed - 1}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        FakeFtpServer server;
        ASSERT_TRUE(server.Start(Script({Login, Passive,
                                         "expect RETR f.bin\ndata-accept\nsend 150 sending\n"
                                         "data-send 0123456789abcdefghij\ndata-close\nsend 226 done\nsilence\n"})));
        Items.MakeSite(TRemoteConnectionProtocol::rcpFTP, server.Port(), Q("bob"), Q("pw"));
        const QString local = Local.filePath(Q("f.bin"));
        ASSERT_TRUE(WriteLocal(local, "older version"));
        ASSERT_TRUE(WritePartFile(local, "stale stale", c.PartOf));
        TTaskInfo *item = Items.MakeItem(ttGet, Q("/f.bin"), local, 20);
        item->FileDate = listed;
        ASSERT_TRUE(TransferTokenPools().TryAcquire(TTokenFamily::tfFTP));
        Recorder.Start(item);
        ASSERT_TRUE(Recorder.WaitAllFinished());
        EXPECT_EQ(ReadLocal(local), "0123456789abcdefghij");
        EXPECT_FALSE(QFileInfo::exists(TPartFile::NameFor(local)));
        EXPECT_TRUE(server.Mismatches().isEmpty()) << server.Transcript().join(u'\n').toStdString();
    }
}

// A worker's download of a file that stays on the server is not synced; one whose source it
// deletes next is, before the DELE.
TEST_F(FtpWorkerFaults, OnlyAMovedDownloadIsSyncedBeforeItsSourceGoes)
{
    for (const bool move : {false, true}) {
        FakeFtpServer server;
        const char *const retr = "expect RETR f.bin\ndata-accept\nsend 150 sending\n"
                                 "data-send abcdefghij\ndata-close\nsend 226 done\n";
        ASSERT_TRUE(server.Start(Script({Login, Passive, retr, move ? "expect DELE /f.bin\nsend 250 gone\n" : "",
                                         "silence\n"})));
        Items.MakeSite(TRemoteConnectionProtocol::rcpFTP, server.Port(), Q("bob"), Q("pw"));
        const QString local = Local.filePath(move ? Q("moved.bin") : Q("copied.bin"));
        TTaskInfo *item = Items.MakeItem(ttGet, Q("/f.bin"), local, 10);
        item->DoDeleteSource = move;
        const quint64 syncs = TPartFile::SyncsForTests();
        ASSERT_TRUE(TransferTokenPools().TryAcquire(TTokenFamily::tfFTP));
        Recorder.Start(item);
        ASSERT_TRUE(Recorder.WaitAllFinished());
        EXPECT_EQ(ReadLocal(local), "abcdefghij");
        EXPECT_EQ(TPartFile::SyncsForTests() - syncs, move ? 1u : 0u) << (move ? "moved" : "copied");
        EXPECT_TRUE(server.Mismatches().isEmpty()) << server.Transcript().join(u'\n').toStdString();
    }
}

// The reports of a finished file need no answer: the worker parks while the window's thread
// handles nothing, instead of waiting for it after every small file.
TEST_F(FtpWorkerFaults, AFinishedFileParksWithoutWaitingForTheWindow)
{
    ASSERT_TRUE(Server.Start(Script({Login, Passive,
                                     "expect RETR f.bin\ndata-accept\nsend 150 sending\n"
                                     "data-send abcdefghij\ndata-close\nsend 226 done\nsilence\n"})));
    TTaskInfo *item = Item(ttGet, Local.filePath(Q("f.bin")), 10);
    ASSERT_TRUE(TransferTokenPools().TryAcquire(TTokenFamily::tfFTP));
    TCustomRemoteFileStorageThread *thread = Recorder.Start(item);
    // The dial-up question before the login is answered; nothing after it is.
    ASSERT_TRUE(TTransferRecorder::PumpUntil([this] { return Recorder.Count(WM_DIALUP_REQUEST) == 1; }));
    QElapsedTimer bound; // a hang, not a speed measure
    bound.start();
    while (!thread->Ready() && bound.elapsed() < 30000)
        QThread::msleep(5);
    EXPECT_TRUE(thread->Ready()) << "the worker waits for the window";
    ASSERT_TRUE(Recorder.WaitAllFinished());
    EXPECT_EQ(ReadLocal(Local.filePath(Q("f.bin"))), "abcdefghij");
    EXPECT_EQ(Recorder.Count(WM_TRANSFER_COMPLETED), 1);
    EXPECT_EQ(Recorder.Count(WM_PUMP_AND_START_NEXT), 1);
}

// A refused download leaves an existing local file as it was.
TEST_F(FtpWorkerFaults, RefusedDownloadKeepsTheExistingFile)
{
    ASSERT_TRUE(Server.Start(Script({Login, Passive,
                                     "expect RETR f.bin\nsend 550 No such file\nsilence\n"})));
    const QString local = Local.filePath(Q("f.bin"));
    ASSERT_TRUE(WriteLocal(local, "keep me"));
    TTaskInfo *item = Item(ttGet, local, 1000);
    Run(item);
    ExpectFailedOnce(item);
    EXPECT_EQ(ReadLocal(local), "keep me");
}

// The server drops the connection in the middle of the file; with automatic resume the next
// attempt continues where the local file ends, also when the broken attempt was a resume itself
// (the part file is never cut back to where that attempt started).
TEST_F(FtpWorkerFaults, ResumesAfterADroppedConnection)
{
    g_RetryAmount = 3;
    g_AutoResume = true;
    g_TimeOut = 60; // no stall under load may cost an attempt: the script has two connections
    const struct
    {
        const char *Name;
        QByteArray Part;
        const char *First; // what the first attempt brings
    } cases[] = {
        {"from the first byte", {}, "data-send 0123456789\n"},
        {"from a part file", "0123", "data-send 456789\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        Recorder.Messages.clear();
        FakeFtpServer server;
        ASSERT_TRUE(server.Start(Script({Login, Passive, "connection 1\n",
                                         c.Part.isEmpty() ? "" : "expect REST 4\nsend 350 restarting\n",
                                         "expect RETR f.bin\ndata-accept\nsend 150 sending\n", c.First,
                                         "sleep 300\ndata-reset\nreset\n"
                                         "connection 2\n"
                                         "expect REST 10\nsend 350 restarting\n"
                                         "expect RETR f.bin\ndata-accept\nsend 150 sending\n"
                                         "data-send abcdefghij\ndata-close\nsend 226 done\nsilence\n"})));
        Items.MakeSite(TRemoteConnectionProtocol::rcpFTP, server.Port(), Q("bob"), Q("pw"));
        const QString local = Local.filePath(Q("f.bin"));
        if (!c.Part.isEmpty()) {
            ASSERT_TRUE(WritePartFile(local, c.Part, {20, 0}));
        }
        TTaskInfo *item = Items.MakeItem(ttGet, Q("/f.bin"), local, 20);
        Run(item);
        EXPECT_EQ(ReadLocal(local), "0123456789abcdefghij");
        EXPECT_EQ(server.Connections(), 2);
        EXPECT_EQ(Recorder.Count(WM_TRANSFER_REPAINT), 1) << "one failed attempt";
        EXPECT_EQ(Recorder.Count(WM_TRANSFER_COMPLETED), 1);
        EXPECT_EQ(Recorder.Count(WM_TRANSFER_FAILED), 0);
        EXPECT_TRUE(server.Mismatches().isEmpty()) << server.Transcript().join(u'\n').toStdString();
        QFile::remove(local);
    }
}

// A cancelled item ('J') stops its thread without a failure message.
TEST_F(FtpWorkerFaults, CancelledItemStopsWithoutFailure)
{
    ASSERT_TRUE(Server.Start(Script({Login, Passive,
                                     "expect RETR f.bin\ndata-accept\nsend 150 sending\n"
                                     "data-send-zeros 100000\nsleep 700\ndata-send-zeros 100000\nsleep 700\n"
                                     "data-send-zeros 100000\nsleep 700\ndata-send-zeros 100000\nsilence\n"})));
    g_TimeOut = 600; // only the cancel ends it
    TTaskInfo *item = Item(ttGet, Local.filePath(Q("f.bin")), 100000000);
    Recorder.OnMessage = [item](const TRecordedMessage &AMessage) {
        if (AMessage.Number == WM_TRANSFER_PROGRESS && AMessage.Item == item && item->TransferProgress > 0)
            item->SetTaskState(TTaskInfo::tsCancelled);
    };
    Run(item);
    EXPECT_EQ(Recorder.Count(WM_TRANSFER_FAILED), 0);
    EXPECT_EQ(Recorder.Count(WM_TRANSFER_COMPLETED), 0);
    EXPECT_EQ(Recorder.Count(WM_TRANSFER_TERMINATED), 1);
    EXPECT_EQ(item->TaskState(), TTaskInfo::tsCancelled);
}

// Local names that would leave their folder are refused before any connection.
TEST_F(FtpWorkerFaults, UnsafeLocalNamesAreRefused)
{
    ASSERT_TRUE(Server.Start(Q("close\n")));
    const QString names[] = {Local.filePath(Q("../escape.bin")), Local.filePath(Q(".")), Local.path() + Q("/"),
                             Local.filePath(Q("a")) + QChar(0) + Q("b")};
    for (const QString &name : names) {
        Recorder.Messages.clear();
        TTaskInfo *item = Item(ttGet, name, 10);
        Run(item);
        EXPECT_EQ(Recorder.Count(WM_TRANSFER_FAILED), 1) << name.toStdString();
        EXPECT_EQ(Recorder.Count(WM_TRANSFER_COMPLETED), 0);
    }
    EXPECT_EQ(Server.Connections(), 0);
    EXPECT_FALSE(QFile::exists(QFileInfo(Local.path()).path() + Q("/escape.bin")));
}

// The folder's next file had its RETR sent ahead, but its download resumes its part file and
// withdraws that RETR. A server busy with that transfer (proftpd) refuses the PASV sent meanwhile
// and then ends the transfer with 426: with one attempt allowed, ".dot" failed on that 426
// ("The RETR sent ahead is not wanted", "426", "Transfer of .dot failed"). The PASV goes once the
// transfer has ended, and ".dot" comes.
TEST_F(FtpWorkerFaults, AWithdrawnRetrieveIsNoAttemptOfItsFile)
{
    g_AutoResume = true;
    ASSERT_TRUE(Server.Start(Script({
        "send 220 fake\nexpect USER bob\nsend 331 password?\nexpect PASS pw\nsend 230 in\n"
        "expect TYPE I\nsend 200 binary\nexpect CWD /d/\nsend 250 here\n",
        Passive,
        "expect RETR a.bin\ndata-accept\nsend 150 go\ndata-send first\ndata-close\nsend 226 done\n",
        Passive,
        "expect RETR .dot\ndata-accept\nsend 150 go\ndata-send d\n"
        "data-wait-closed-busy 450 PASV: data transfer in progress\nsend 426 Transfer aborted\n",
        Passive,
        "expect REST 1\nsend 350 Restarting\nexpect RETR .dot\ndata-accept\nsend 150 go\ndata-send ot\ndata-close\nsend 226 done\nsilence\n",
    })));
    Items.MakeSite(TRemoteConnectionProtocol::rcpFTP, Server.Port(), Q("bob"), Q("pw"));
    const TDateTime listed = EncodeDate(2024, 5, 6) + EncodeTime(7, 8, 0, 0);
    TTaskInfo *first = Items.MakeItem(ttGet, Q("/d/a.bin"), Local.filePath(Q("a.bin")), 5);
    TTaskInfo *dot = Items.MakeItem(ttGet, Q("/d/.dot"), Local.filePath(Q(".dot")), 3);
    dot->FileDate = listed;
    ASSERT_TRUE(WritePartFile(dot->LocalFile, "d", {3, listed}));
    TransferHandOver().Offer(&Recorder.Receiver, {TTransferHandOver::TOffer::Of(dot, nullptr)},
                             TSettingsValue::FromGlobals());
    Run(first);
    TransferHandOver().Forget(&Recorder.Receiver);
    const std::string log = Recorder.LogLines.join(u'\n').toStdString();
    EXPECT_TRUE(Recorder.LogLines.contains(Q("! The RETR sent ahead is not wanted: its data connection is closed"))) << log;
    EXPECT_EQ(Recorder.Count(WM_TRANSFER_FAILED), 0) << log;
    EXPECT_EQ(Recorder.Count(WM_TRANSFER_COMPLETED), 2) << log;
    EXPECT_EQ(ReadLocal(first->LocalFile), "first");
    EXPECT_EQ(ReadLocal(dot->LocalFile), "dot");
    EXPECT_TRUE(Server.Mismatches().isEmpty()) << Server.Mismatches().join(u'\n').toStdString();
}

} // namespace

// An explicit-TLS site whose server refuses AUTH TLS: the worker sends nothing more in clear
// (no TYPE, no QUIT) before the connection ends, and the item fails.
TEST_F(FtpWorkerFaults, ARefusedAuthTlsEndsTheConnectionWithNothingSentInClear)
{
    ASSERT_TRUE(Server.Start(Q("send 220 fake\nexpect AUTH TLS\nsend 534 no TLS here\nread\n")));
    Items.MakeSite(TRemoteConnectionProtocol::rcpFTPES, Server.Port(), Q("bob"), Q("pw"));
    TTaskInfo *item = Items.MakeItem(ttGet, Q("/f.bin"), Local.filePath(Q("f.bin")), 10);
    Run(item);
    ASSERT_TRUE(Server.WaitForEnd());
    EXPECT_EQ(Server.Commands(), QStringList{Q("AUTH TLS")});
    EXPECT_EQ(Recorder.Count(WM_TRANSFER_COMPLETED), 0);
    EXPECT_NE(item->TaskState(), TTaskInfo::tsCompleted);
    EXPECT_FALSE(QFile::exists(Local.filePath(Q("f.bin"))));
}
