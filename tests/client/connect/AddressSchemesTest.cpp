// Addresses keep their scheme at every entry: Quick Connect, the clipboard and the automation
// members connect with the protocol and port the address names; "sftp://" never reaches an FTP
// socket, and an unknown scheme is refused.
#include "tests/client/connect/ConnectTesting.h"

#include "client/automation/Orvo_FTP_Automation.h"
#include "client/mainform/ovClipboardMonitor.h"
#include "client/transfers/ovTransferCommands.h"
#include "client/transfers/ovTransferItemMaker.h"
#include "engine/options/OrvoGlobalsSettings.h"
#include "engine/ftpstorage/ovRemoteFTPStorage.h"
#include "engine/queue/ovRemoteFileStorageTaskInfo.h"
#include "platform/core/Exception.h"
#include "tests/engine/threads/TransferRecorder.h"
#include "tests/engine/ftpstorage/FtpStorageOwner.h"
#include "tests/fixtures/AnyFtpServer.h"
#include "tests/fixtures/FakeFtpServer.h"
#include "tests/fixtures/ServerProcess.h"
#include "tests/fixtures/SshdServer.h"
#include "tests/support/LookAlikeSchemes.h"
#include "tests/support/TestText.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>

namespace {

// A server that takes USER and PASS as any FTP server would: whatever reaches it in clear shows.
const QString LoginScript = QStringLiteral("send 220 fake\nexpect USER alice\nsend 331 pass\nexpect PASS S3cret\n"
                                           "send 230 in\nclose\n");

} // namespace

class AddressSchemes : public ConnectTest
{
protected:
    /// Quick Connect with AAddress, the quick login answered with AUser and APassword; AThen
    /// scripts the questions that follow.
    void QuickConnect(const QString &AAddress, const QString &AUser, const QString &APassword,
                      const std::function<void()> &AThen = {})
    {
        Dialogs.Expect(Q("ExecuteOpenURLDialog"), mrOk).Text = AAddress;
        TScriptedDialogs::TAnswer &login = Dialogs.Expect(Q("ExecuteQuickPasswordDialog"), mrOk);
        login.UserName = AUser;
        login.Text = APassword;
        if (AThen)
            AThen();
        Window->findChild<QAction *>(Q("aQuickConnect"))->trigger();
    }
    TCustomRemoteFileStorage *Storage() { return Pane().FileStorage(); }
    /// Ends the workers the case started.
    void EndTransfers()
    {
        Window->TransferCommands().CancelTransfers(false);
        EXPECT_TRUE(TTransferRecorder::PumpUntil(
            [&] { return Window->Transfers().Workers().Count() == 0 && RunningThreadCount() == 0; }));
    }
};

TEST_F(AddressSchemes, QuickConnectSpeaksTheProtocolOfTheScheme)
{
    const struct
    {
        const char *Scheme;
        TServerCase Server;
    } cases[] = {
        {"ftp", {"vsftpd", TServerKind::Vsftpd, FtpTls::None}},
        {"ftpes", {"vsftpd-explicit", TServerKind::Vsftpd, FtpTls::Explicit}},
        {"ftps", {"vsftpd-implicit", TServerKind::Vsftpd, FtpTls::Implicit}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Scheme);
        TAnyServer server(c.Server);
        ASSERT_TRUE(server.Start()) << server.Diagnostics();
        if (c.Server.Tls != FtpTls::None)
            Trust(server.CertificatePath(), server.Port());
        MakeConnectWindow();
        QuickConnect(Q("%1://127.0.0.1:%2/").arg(Q(c.Scheme)).arg(server.Port()), server.User(), server.Password());
        ASSERT_NE(Storage(), nullptr);
        EXPECT_TRUE(Storage()->Connected()) << Lines.join(u'\n').toStdString();
        EXPECT_EQ(Storage()->Protocol(), ProtocolOf(c.Server.Tls));
        EXPECT_EQ(Storage()->Port(), QString::number(server.Port()));
        Window.reset();
    }
}

TEST_F(AddressSchemes, QuickConnectWithSftpReachesSshd)
{
    SshdServer server;
    ASSERT_TRUE(server.Start()) << server.Diagnostics();
    MakeConnectWindow();
    QuickConnect(Q("sftp://%1@127.0.0.1:%2/").arg(server.User()).arg(server.Port()), server.User(), server.Password(),
                 [this] { Dialogs.Expect(Q("MessageDlg"), mrNo, Q("is not saved on this computer")); });
    ASSERT_NE(Storage(), nullptr) << Lines.join(u'\n').toStdString();
    EXPECT_TRUE(Storage()->Connected()) << Lines.join(u'\n').toStdString();
    EXPECT_EQ(Storage()->Protocol(), TRemoteConnectionProtocol::rcpSFTP);
    EXPECT_EQ(Storage()->Port(), QString::number(server.Port()));
}

TEST_F(AddressSchemes, SftpNeverSendsTheLoginToAnFtpServer)
{
    // The fault: "sftp://" was cut to "ftp://", and USER and PASS went to the server in clear.
    // Quick Connect and the clipboard (both end in MakeConnect) and the automation's transfers.
    FakeFtpServer fake;
    ASSERT_TRUE(fake.Start(LoginScript));
    const QString address = Q("sftp://alice:S3cret@127.0.0.1:%1/").arg(fake.Port());
    MakeConnectWindow(false);
    const auto expectNoLogin = [&fake](int AConnections) {
        ASSERT_TRUE(TTransferRecorder::PumpUntil([&] { return fake.Connections() >= AConnections; }));
        ASSERT_TRUE(fake.WaitForEnd());
        for (const QString &command : fake.Commands())
            EXPECT_FALSE(command.startsWith(Q("USER")) || command.startsWith(Q("PASS"))) << command.toStdString();
        EXPECT_FALSE(fake.Transcript().join(u'\n').contains(Q("S3cret"))) << fake.Transcript().join(u'\n').toStdString();
    };
    QuickConnect(address, Q("alice"), Q("S3cret"));
    EXPECT_FALSE(Pane().CorrectConnected());
    expectNoLogin(1);

    quint32 taskID = 0;
    TOrvo_FTP_Automation(Window.get())
        .DownloadFile2(address, QString(), QString(), QString(), QString(), Folder.filePath(Q("f.bin")), Q("/f.bin"),
                       taskID);
    expectNoLogin(2);
    EndTransfers();
}

TEST_F(AddressSchemes, AnUnknownSchemeIsRefusedAndConnectsNowhere)
{
    FakeFtpServer fake;
    ASSERT_TRUE(fake.Start(LoginScript));
    MakeConnectWindow();
    Dialogs.Expect(Q("ExecuteOpenURLDialog"), mrOk).Text = Q("xsftp://alice:S3cret@127.0.0.1:%1/").arg(fake.Port());
    Dialogs.Expect(Q("MessageDlg"), mrOk, Q("Unknown address type \"xsftp://\""));
    Window->findChild<QAction *>(Q("aQuickConnect"))->trigger();
    EXPECT_TRUE(LinesStarting(Q("V ! Unknown address type")).size() == 1) << Lines.join(u'\n').toStdString();

    // The automation members answer the call with the error.
    quint32 taskID = 7;
    try {
        TOrvo_FTP_Automation(Window.get())
            .DownloadFile2(Q("http://127.0.0.1:%1/").arg(fake.Port()), Q("alice"), Q("S3cret"), QString(), QString(),
                           Folder.filePath(Q("f.bin")), Q("/f.bin"), taskID);
        ADD_FAILURE() << "no error";
    } catch (const Exception &AError) {
        EXPECT_TRUE(AError.Message().contains(Q("\"http://\""))) << AError.Message().toStdString();
    }
    EXPECT_EQ(Window->Transfers().TaskContainer()->TaskInfoItems().Count(), 0);
    EXPECT_EQ(Pane().FileStorage(), nullptr);
    EXPECT_EQ(fake.Connections(), 0);
}

// "sftp" with a look-alike letter, an invisible or a blank character is no "ftp": Quick Connect
// and DownloadFile2 refuse it with a message that shows what was read, and nothing reaches the
// server.
TEST_F(AddressSchemes, ALookAlikeSchemeIsRefusedAndConnectsNowhere)
{
    FakeFtpServer fake;
    ASSERT_TRUE(fake.Start(LoginScript));
    MakeConnectWindow();
    for (const TLookAlikeScheme &c : LookAlikeSchemes()) {
        SCOPED_TRACE(c.Shown.toStdString());
        const QString address = c.Scheme + Q("://alice:S3cret@127.0.0.1:%1/").arg(fake.Port());
        Dialogs.Expect(Q("ExecuteOpenURLDialog"), mrOk).Text = address;
        Dialogs.Expect(Q("MessageDlg"), mrOk, Q("Unknown address type \"") + c.Shown + u'"');
        Window->findChild<QAction *>(Q("aQuickConnect"))->trigger();
        quint32 taskID = 7;
        try {
            TOrvo_FTP_Automation(Window.get())
                .DownloadFile2(address, QString(), QString(), QString(), QString(), Folder.filePath(Q("f.bin")),
                               Q("/f.bin"), taskID);
            ADD_FAILURE() << "no error";
        } catch (const Exception &AError) {
            EXPECT_TRUE(AError.Message().contains(c.Shown)) << AError.Message().toStdString();
        }
    }
    EXPECT_EQ(Window->Transfers().TaskContainer()->TaskInfoItems().Count(), 0);
    EXPECT_EQ(Pane().FileStorage(), nullptr);
    EXPECT_EQ(fake.Connections(), 0);
}

// The quick login names the host, the port and the protocol the password will go over.
TEST_F(AddressSchemes, TheQuickLoginNamesProtocolAndPort)
{
    g_DefaultPort = Q("21");
    const struct
    {
        const char *Address;
        const char *Shown;
    } cases[] = {
        {"sftp://alice@127.0.0.1/", "127.0.0.1, port 22, SFTP (SSH)"},
        {"ftp://alice@127.0.0.1:2121/", "127.0.0.1, port 2121, FTP, not encrypted"},
        {"ftpes://alice@127.0.0.1/", "127.0.0.1, port 21, FTP over TLS (explicit)"},
        {"ftps://alice@127.0.0.1/", "127.0.0.1, port 990, FTP over TLS (implicit)"},
    };
    MakeConnectWindow(false);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Address);
        Dialogs.Expect(Q("ExecuteOpenURLDialog"), mrOk).Text = Q(c.Address);
        Dialogs.Expect(Q("ExecuteQuickPasswordDialog"), mrCancel, Q(c.Shown) + Q("\nalice"));
        Window->findChild<QAction *>(Q("aQuickConnect"))->trigger();
    }
}

TEST_F(AddressSchemes, ClipboardOffersOurSchemesAndConnectsWithThem)
{
    SshdServer server;
    ASSERT_TRUE(server.Start()) << server.Diagnostics();
    g_MonitorClipboard = true;
    MakeConnectWindow();
    QApplication::setActiveWindow(Window.get());
    Window->ClipboardMonitor().Hook();
    const auto copy = [](const QString &AText) {
        QApplication::clipboard()->setText(AText);
        QCoreApplication::processEvents();
    };
    // Web links and schemes we do not speak are not offered.
    copy(Q("http://127.0.0.1/"));
    copy(Q("xsftp://127.0.0.1/"));
    EXPECT_TRUE(Dialogs.Asked.isEmpty()) << Dialogs.Asked.join(u'\n').toStdString();

    const QString address = Q("sftp://%1@127.0.0.1:%2/").arg(server.User()).arg(server.Port());
    Dialogs.Expect(Q("ExecuteOpenURLDialog"), mrOk, address).Text = address;
    TScriptedDialogs::TAnswer &login = Dialogs.Expect(Q("ExecuteQuickPasswordDialog"), mrOk, server.User());
    login.UserName = server.User();
    login.Text = server.Password();
    Dialogs.Expect(Q("MessageDlg"), mrNo, Q("is not saved on this computer"));
    copy(address);
    ASSERT_NE(Storage(), nullptr);
    EXPECT_TRUE(Storage()->Connected()) << Lines.join(u'\n').toStdString();
    EXPECT_EQ(Storage()->Protocol(), TRemoteConnectionProtocol::rcpSFTP);
    EXPECT_EQ(Storage()->Port(), QString::number(server.Port()));
}

TEST_F(AddressSchemes, AutomationTransfersCarryProtocolAndPort)
{
    using P = TRemoteConnectionProtocol;
    // Nobody listens there: the workers the items start fail at once.
    const QString port = QString::number(ServerProcess::FreePort());
    g_DefaultPort = port; // where a bare host name goes
    MakeConnectWindow(false);
    const struct
    {
        QString Server;
        const char *User, *Password;
        P::TEnumeration Protocol;
        QString Port;
        const char *TaskUser, *TaskPassword;
    } cases[] = {
        {Q("127.0.0.1"), "u", "p", P::rcpFTP, port, "u", "p"},
        {Q("ftp://127.0.0.1:%1").arg(port), "u", "p", P::rcpFTP, port, "u", "p"},
        {Q("sftp://127.0.0.1:%1").arg(port), "u", "p", P::rcpSFTP, port, "u", "p"},
        {Q("ftps://127.0.0.1:%1").arg(port), "u", "p", P::rcpFTPS, port, "u", "p"},
        {Q("ftpes://127.0.0.1:%1").arg(port), "u", "p", P::rcpFTPES, port, "u", "p"},
        {Q("sftp://alice:S3cret@127.0.0.1:%1/").arg(port), "", "", P::rcpSFTP, port, "alice", "S3cret"},
        {Q("sftp://alice:S3cret@127.0.0.1:%1/").arg(port), "bob", "", P::rcpSFTP, port, "bob", "S3cret"},
    };
    const TTaskInfoItems &tasks = Window->Transfers().TaskContainer()->TaskInfoItems();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Server.toStdString());
        const int before = tasks.Count();
        quint32 taskID = 0;
        TOrvo_FTP_Automation(Window.get())
            .DownloadFile2(c.Server, Q(c.User), Q(c.Password), QString(), QString(), Folder.filePath(Q("f.bin")),
                           Q("/f.bin"), taskID);
        ASSERT_EQ(tasks.Count(), before + 1);
        const TTaskInfo *task = tasks.Items(before);
        EXPECT_EQ(task->Protocol, c.Protocol);
        EXPECT_EQ(task->Hostname, Q("127.0.0.1"));
        EXPECT_EQ(task->Port, c.Port);
        EXPECT_EQ(task->Username, Q(c.TaskUser));
        EXPECT_EQ(task->Password, Q(c.TaskPassword));
    }
    EndTransfers();
}

TEST_F(AddressSchemes, AutomationConnectsTheWindowWithTheScheme)
{
    SshdServer server;
    ASSERT_TRUE(server.Start()) << server.Diagnostics();
    MakeConnectWindow();
    Dialogs.Expect(Q("MessageDlg"), mrNo, Q("is not saved on this computer"));
    quint32 taskID = 0;
    int count = 0;
    // A folder that is not there: the connection is made, nothing is queued.
    TOrvo_FTP_Automation(Window.get())
        .DownloadDir2(Q("sftp://127.0.0.1:%1").arg(server.Port()), server.User(), server.Password(), QString(),
                      QString(), Folder.path(), server.Root() + Q("/missing"), taskID, count);
    ASSERT_NE(Storage(), nullptr) << Lines.join(u'\n').toStdString();
    EXPECT_TRUE(Storage()->Connected()) << Lines.join(u'\n').toStdString();
    EXPECT_EQ(Storage()->Protocol(), TRemoteConnectionProtocol::rcpSFTP);
    EXPECT_EQ(Storage()->Port(), QString::number(server.Port()));
    EXPECT_EQ(count, 0);
}
