// A script replayed by the script runner against the real client, which the private session bus
// starts hidden on the script's first call (the bus fixture ends it). The script works on a
// vsftpd site with names that hold a quote, a line break and é.
#include "tests/client/connect/ConnectTesting.h"
#include "tests/client/scriptreplay/ScriptReplayTesting.h"

#include "dialogs/sites/ovServers.h"
#include "engine/script/ovRecordedScriptWriter.h"
#include "engine/sites/ovSiteStore.h"
#include "tests/fixtures/FakeFtpServer.h"
#include "tests/fixtures/ProcessTable.h"
#include "tests/fixtures/VsftpdServer.h"
#include "tests/support/LookAlikeSchemes.h"
#include "tests/support/TestBytes.h"
#include "tests/support/TestText.h"

#include <QDBusConnectionInterface>
#include <QDBusPendingCall>
#include <QDBusReply>
#include <QDeadlineTimer>
#include <QScopeGuard>
#include <QThread>

#include <limits>
#include <optional>

namespace {

class ScriptReplayTest : public ConnectTest
{
protected:
    void SetUp() override
    {
        ConnectTest::SetUp();
        if (HasFatalFailure())
            return;
        Server = std::make_unique<VsftpdServer>();
        ASSERT_TRUE(Server->Start()) << Server->Diagnostics();
        ASSERT_TRUE(Local.isValid());
        ASSERT_TRUE(Bus.IsValid());
        TRemoteServerInfo *site = AddSite(Q("replay"), Server->Port(), Server->User(), Server->Password());
        site->HostDirName = Q("/");
        // Names go as UTF-8, so that é is the same name on both sides.
        site->UseUTF8 = true;
        TfrmFTPServers::SaveServers();
        SitePath = TSiteStore::FullPathToProfile(site);
        if (!Bus.Start())
            GTEST_SKIP() << "no dbus-daemon";
        ASSERT_TRUE(Bus.ActivateClient());
    }

    /// Runs the runner on the script's lines; its exit code, -1 when it did not end in time.
    int Replay(const QStringList &ALines, QString *AErrors = nullptr)
    {
        if (!WriteReplayFile(ScriptPath(), (RecordingStartLines() + ALines).join(Q("\r\n")).toUtf8()))
            return -1;
        return Bus.Run(ScriptPath(), AErrors);
    }
    QString ScriptPath() const { return Local.filePath(Q("replay.vbs")); }
    /// How the runner names the script's line of call number ACall (from 1).
    QString CallLine(int ACall) const
    {
        return ScriptPath() + u'(' + QString::number(RecordingStartLines().size() + ACall) + u')';
    }
    static QString Call(const char *AMember, const QStringList &AArgs)
    {
        QStringList args;
        for (const QString &arg : AArgs)
            args << ScriptStringLiteral(arg);
        return Q("OrvoFTP.") + QLatin1String(AMember) + u' ' + args.join(Q(", "));
    }
    QString ServerPath(const QString &APath) const { return Server->Folder().FilePath(APath); }

    std::unique_ptr<VsftpdServer> Server;
    QTemporaryDir Local;
    TScriptReplayBus Bus;
    QString SitePath;
};

TEST_F(ScriptReplayTest, TheRunnerStartsTheClientAndEveryCallChangesTheServerAsRecorded)
{
    const QString up = Local.filePath(Q("up"));
    const QByteArray quoted = PseudoRandomBytes(70000, 1), accented = PseudoRandomBytes(3000, 2);
    ASSERT_TRUE(WriteReplayFile(up + Q("/a \"q\".bin"), quoted));
    ASSERT_TRUE(WriteReplayFile(up + Q("/sub/é.bin"), accented));
    ASSERT_TRUE(WriteReplayFile(up + Q("/sub/line\nbreak.bin"), "never sent"));
    ASSERT_TRUE(Server->Folder().WriteFile(Q("old \"name\".txt"), "old"));
    ASSERT_TRUE(Server->Folder().WriteFile(Q("gone é.txt"), "gone"));
    const QString empty;
    const QString down = Local.filePath(Q("down/é \"copy\".bin"));
    ASSERT_TRUE(QDir().mkpath(Local.filePath(Q("down"))));
    const QByteArray synced = PseudoRandomBytes(5000, 3);
    ASSERT_TRUE(WriteReplayFile(Local.filePath(Q("sync/s \"é\".bin")), synced));
    ASSERT_TRUE(Server->Folder().MakeFolder(Q("synced")));

    QString errors;
    const int exitCode = Replay({
        Call("ConnectToSiteWait", {SitePath}),
        Call("UploadDirWait", {SitePath, empty, empty, empty, empty, up, Q("/")}),
        Call("CreateFolder", {Q("-1"), Q("/made é")}),
        Call("RenameFile", {Q("-1"), Q("/old \"name\".txt"), Q("/new \"name\" é.txt")}),
        Call("DeleteFile", {Q("-1"), Q("/gone é.txt")}),
        // A name the server can never hold: the call gives Result 1, the script goes on, and the
        // status tells that not everything was done.
        Call("DeleteFile", {Q("-1"), Q("/line\nbreak")}),
        Call("DownloadFileWait", {SitePath, empty, empty, empty, empty, down, Q("/up/sub/é.bin")}),
        Call("SynchronizeDirWait", {SitePath, Local.filePath(Q("sync")), Q("/synced/"), Q("1"), Q("1"), Q("1"), Q("1")}),
        Call("DisconnectFromSiteWait", {SitePath}),
    }, &errors);
    // The file whose name holds a line break is never sent, and the name is never deleted.
    EXPECT_EQ(exitCode, 1);
    EXPECT_EQ(errors.toStdString(), (CallLine(2) + Q(": UploadDirWait: 1 file(s) failed:\n  ") + up
                                     + Q("/sub/line<U+000A>break.bin\n") + CallLine(6)
                                     + Q(": DeleteFile was not done (Result 1)\n"))
                                        .toStdString());

    EXPECT_EQ(ReplayTreeLines(Server->Folder().Path()).join(u'\n').toStdString(),
              QStringList({Q("made é/"), ReplayTreeLine(Q("new \"name\" é.txt"), "old"), Q("synced/"),
                           ReplayTreeLine(Q("synced/s \"é\".bin"), synced), Q("up/"),
                           ReplayTreeLine(Q("up/a \"q\".bin"), quoted), Q("up/sub/"),
                           ReplayTreeLine(Q("up/sub/é.bin"), accented)})
                  .join(u'\n')
                  .toStdString());
    QFile downloaded(down);
    ASSERT_TRUE(downloaded.open(QIODevice::ReadOnly));
    EXPECT_EQ(downloaded.readAll(), accented);
}

// A folder download whose files the server's account cannot read: the runner names each of them
// below the count, and the files that could be read come.
TEST_F(ScriptReplayTest, TheRunnerNamesEveryFileThatFailed)
{
    const QByteArray readable = PseudoRandomBytes(2000, 5);
    ASSERT_TRUE(Server->Folder().WriteFile(Q("half/a.bin"), readable));
    for (const QString &name : {Q("half/b.bin"), Q("half/c, é.bin")}) {
        ASSERT_TRUE(Server->Folder().WriteFile(name, "unread"));
        ASSERT_TRUE(QFile::setPermissions(ServerPath(name), {}));
    }
    const QString empty;
    QString errors;
    const QString got = Local.filePath(Q("got"));
    EXPECT_EQ(Replay({Call("DownloadDirWait", {SitePath, empty, empty, empty, empty, got, Q("/half")})}, &errors), 1);
    EXPECT_EQ(errors.toStdString(),
              (CallLine(1) + Q(": DownloadDirWait: 2 file(s) failed:\n  /half/b.bin\n  /half/c, é.bin\n"))
                  .toStdString());
    QFile copy(got + Q("/a.bin"));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), readable);
}

// Addresses whose scheme only looks like one of ours, and a login without a scheme: the runner
// reports the client's refusal with what was read, never the password, and nothing reaches the
// server they name.
TEST_F(ScriptReplayTest, LookAlikeAddressesAreRefusedAndNoPasswordIsRepeated)
{
    FakeFtpServer fake;
    ASSERT_TRUE(fake.Start(Q("send 220 fake\nexpect USER alice\nsend 331 pass\nexpect PASS S3cret\nsend 230 in\nclose\n")));
    // A caller of the test's own holds the client, so that the bus starts it once for all runs.
    const QString callerName = Q("look-alike-caller");
    std::optional<QDBusConnection> caller(QDBusConnection::connectToBus(Bus.Address(), callerName));
    const auto leave = qScopeGuard([&] {
        caller.reset();
        QDBusConnection::disconnectFromBus(callerName);
    });
    QDBusMessage hold = QDBusMessage::createMethodCall(ScriptObjectBusName, ScriptObjectPath, ScriptObjectInterface,
                                                       Q("Visible"));
    hold << Q("0");
    ASSERT_EQ(caller->call(hold, QDBus::Block, 120'000).type(), QDBusMessage::ReplyMessage);

    const QString empty;
    const QString target = Local.filePath(Q("f.bin"));
    for (const TLookAlikeScheme &c : LookAlikeSchemes()) {
        SCOPED_TRACE(c.Shown.toStdString());
        const QString address = c.Scheme + Q("://alice:S3cret@127.0.0.1:%1/").arg(fake.Port());
        QString errors;
        EXPECT_EQ(Replay({Call("DownloadFileWait", {address, empty, empty, empty, empty, target, Q("/f.bin")})}, &errors), 1);
        EXPECT_TRUE(errors.startsWith(CallLine(1) + Q(": Unknown address type \"") + c.Shown + u'"'))
            << errors.toStdString();
        EXPECT_FALSE(errors.contains(Q("S3cret"))) << errors.toStdString();
    }
    const QString login = Q("alice:S3cret@127.0.0.1:%1").arg(fake.Port());
    QString errors;
    EXPECT_EQ(Replay({Call("DownloadFileWait", {login, empty, empty, empty, empty, target, Q("/f.bin")})}, &errors), 1);
    EXPECT_EQ(errors, CallLine(1) + Q(": DownloadFileWait was not done: Site \"alice:****@127.0.0.1:%1\" does not exist\n")
                                        .arg(fake.Port()));
    EXPECT_EQ(fake.Connections(), 0);
    EXPECT_FALSE(QFileInfo::exists(target));
}

// The hidden client's last caller leaves while its upload still waits for a server that never
// answers: nobody is asked whether to close, the transfer is interrupted and the client ends.
TEST_F(ScriptReplayTest, AHiddenClientEndsWhenItsLastCallerLeavesDuringATransfer)
{
    FakeFtpServer silent;
    ASSERT_TRUE(silent.Start(Q("silence\n")));
    TRemoteServerInfo *site = AddSite(Q("silent"), silent.Port(), Q("u"), Q("p"));
    TfrmFTPServers::SaveServers();
    const QString upload = Local.filePath(Q("up.bin"));
    ASSERT_TRUE(WriteReplayFile(upload, PseudoRandomBytes(5000, 4)));

    const QString callerName = Q("hidden-client-caller");
    std::optional<QDBusConnection> caller(QDBusConnection::connectToBus(Bus.Address(), callerName));
    ASSERT_TRUE(caller->isConnected());
    QDBusMessage call = QDBusMessage::createMethodCall(ScriptObjectBusName, ScriptObjectPath, ScriptObjectInterface,
                                                       Q("UploadFileWait"));
    const QString none;
    call.setArguments({TSiteStore::FullPathToProfile(site), none, none, none, none, upload, Q("/up.bin")});
    const QDBusPendingCall pending = caller->asyncCall(call, std::numeric_limits<int>::max());
    // The bus starts the client for the call; the transfer then waits for the silent server.
    qint64 client = 0;
    const QDeadlineTimer started(120'000);
    while (client == 0 && !started.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
        const QDBusReply<uint> pid = caller->interface()->servicePid(ScriptObjectBusName);
        client = pid.isValid() ? pid.value() : 0;
    }
    ASSERT_NE(client, 0);
    ASSERT_TRUE(silent.Process().IsRunning());
    const QDeadlineTimer connected(60'000);
    while (silent.Connections() == 0 && !connected.hasExpired())
        QThread::msleep(50);
    ASSERT_EQ(silent.Connections(), 1);
    EXPECT_FALSE(pending.isFinished());

    caller.reset();
    QDBusConnection::disconnectFromBus(callerName);
    const QDeadlineTimer ended(120'000);
    while (ProcessTable::IsRunning(client) && !ended.hasExpired())
        QThread::msleep(100);
    EXPECT_FALSE(ProcessTable::IsRunning(client));
}

} // namespace
