// A script replayed by the script runner against the real client, which the private session bus
// starts hidden on the script's first call (the bus fixture ends it). The script works on a
// vsftpd site with names that hold a quote, a line break and é.
#include "tests/client/connect/ConnectTesting.h"

#include "dialogs/ovServers.h"
#include "engine/ovRecordedScriptWriter.h"
#include "tests/fixtures/ClientSandbox.h"
#include "tests/fixtures/DbusSessionBus.h"
#include "tests/fixtures/VsftpdServer.h"
#include "tests/support/TestBytes.h"
#include "tests/support/TestText.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>

#include <map>

namespace {

/// "<relative path> <size>" of every file below ARoot and "<path>/" of every folder, sorted; the
/// files' contents compare through AContents.
QStringList ReplayTreeOf(const QString &ARoot, std::map<QString, QByteArray> *AContents = nullptr)
{
    std::map<QString, QByteArray> tree;
    QDirIterator it(ARoot, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = QDir(ARoot).relativeFilePath(path);
        if (it.fileInfo().isDir()) {
            tree[relative + u'/'] = QByteArray();
        } else {
            QFile file(path);
            tree[relative] = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
        }
    }
    QStringList lines;
    for (const auto &[path, content] : tree)
        lines << (path.endsWith(u'/') ? path : path + u' ' + QString::number(content.size()));
    if (AContents)
        *AContents = tree;
    return lines;
}

bool WriteReplayFile(const QString &APath, const QByteArray &AContent)
{
    QDir().mkpath(QFileInfo(APath).path());
    QFile file(APath);
    return file.open(QIODevice::WriteOnly) && file.write(AContent) == AContent.size();
}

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
        ASSERT_TRUE(Sandbox.IsValid());
        TRemoteServerInfo *site = AddSite(Q("replay"), Server->Port(), Server->User(), Server->Password());
        site->HostDirName = Q("/");
        // Names go as UTF-8, so that é is the same name on both sides.
        site->UseUTF8 = true;
        TfrmFTPServers::SaveServers();
        SitePath = TfrmFTPServers::FullPathToProfile(site);
        // The client the bus starts reads the sites this test wrote, and keeps its lock, socket and
        // home in the sandbox.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char *own : {"XDG_RUNTIME_DIR", "HOME", "QT_QPA_PLATFORM"})
            environment.insert(QLatin1String(own), Sandbox.Environment().value(QLatin1String(own)));
        Bus.SetEnvironment(environment);
        if (!Bus.Start())
            GTEST_SKIP() << "no dbus-daemon";
        ASSERT_TRUE(Bus.WriteServiceFile(ScriptObjectBusName, Q(ORVO_CLIENT_PROGRAM) + Q(" /ns")));
    }

    /// Runs the runner on the script's lines; its exit code, -1 when it did not end in time.
    int Replay(const QStringList &ALines)
    {
        const QString script = Local.filePath(Q("replay.vbs"));
        if (!WriteReplayFile(script, (RecordingStartLines() + ALines).join(Q("\r\n")).toUtf8()))
            return -1;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(Q("DBUS_SESSION_BUS_ADDRESS"), Bus.Address());
        QProcess runner;
        runner.setProcessEnvironment(environment);
        runner.setProcessChannelMode(QProcess::ForwardedChannels);
        runner.start(QFileInfo(Q(ORVO_CLIENT_PROGRAM)).path() + Q("/ovScriptRunner"), {script});
        const int exitCode = WaitExitCode(runner, 300'000);
        KillProcess(runner);
        return exitCode;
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
    ClientSandbox Sandbox{Q(ORVO_CLIENT_PROGRAM)};
    DbusSessionBus Bus;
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

    const int exitCode = Replay({
        Call("ConnectToSiteWait", {SitePath}),
        Call("UploadDirWait", {SitePath, empty, empty, empty, empty, up, Q("/")}),
        Call("CreateFolder", {Q("-1"), Q("/made é")}),
        Call("RenameFile", {Q("-1"), Q("/old \"name\".txt"), Q("/new \"name\" é.txt")}),
        Call("DeleteFile", {Q("-1"), Q("/gone é.txt")}),
        // A name the server can never hold: the call gives Result 1 and the script goes on.
        Call("DeleteFile", {Q("-1"), Q("/line\nbreak")}),
        Call("DownloadFileWait", {SitePath, empty, empty, empty, empty, down, Q("/up/sub/é.bin")}),
        Call("SynchronizeDirWait", {SitePath, Local.filePath(Q("sync")), Q("/synced/"), Q("1"), Q("1"), Q("1"), Q("1")}),
        Call("DisconnectFromSiteWait", {SitePath}),
    });
    EXPECT_EQ(exitCode, 0);

    std::map<QString, QByteArray> contents;
    EXPECT_EQ(ReplayTreeOf(Server->Folder().Path(), &contents).join(u'\n').toStdString(),
              QStringList({Q("made é/"), Q("new \"name\" é.txt 3"), Q("synced/"),
                           Q("synced/s \"é\".bin 5000"), Q("up/"), Q("up/a \"q\".bin 70000"), Q("up/sub/"),
                           Q("up/sub/é.bin 3000")})
                  .join(u'\n')
                  .toStdString());
    EXPECT_EQ(contents[Q("up/a \"q\".bin")], quoted);
    EXPECT_EQ(contents[Q("up/sub/é.bin")], accented);
    EXPECT_EQ(contents[Q("synced/s \"é\".bin")], synced);
    QFile downloaded(down);
    ASSERT_TRUE(downloaded.open(QIODevice::ReadOnly));
    EXPECT_EQ(downloaded.readAll(), accented);
}

} // namespace
