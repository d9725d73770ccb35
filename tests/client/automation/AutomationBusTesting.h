/*
 * Runs an automation object and a scripted client in one test process, joined by a private D-Bus
 * bus, so that calls travel over D-Bus as a script's would. The parameter picks the FTP server,
 * and the mirror fixture supplies the window and site. Setup brings up server and site first, then
 * the bus, the automation object and the client connection. Calls leave through the client
 * connection, and the main loop must run for them to be answered.
 */
#pragma once
// The automation object on a private session bus, called as a script calls it, against vsftpd or
// pyftpdlib: what the automation tests share.
#include "tests/client/mirror/MirrorTesting.h"

#include "client/automation/Orvo_FTP_Automation.h"
#include "client/automation/ovAutomationServer.h"
#include "client/mainform/ovMainUnit.h"
#include "client/browsing/ovRemoteBrowsing.h"
#include "client/panes/ovRemoteDirTree.h"
#include "client/panes/ovRemoteExplorerPage.h"
#include "client/panes/ovRemoteFileListModel.h"
#include "client/transfers/ovTransferCommands.h"
#include "client/transfers/ovTransfers.h"
#include "engine/queue/ovRemoteFileStorageTaskInfo.h"
#include "engine/globals/ovQuickViewFolder.h"
#include "engine/options/OrvoGlobalsSettings.h"
#include "engine/script/ovRecordedScript.h"
#include "engine/sites/ovSiteStore.h"
#include "tests/client/quickview/TestDesktopApplications.h"
#include "tests/fixtures/AnyFtpServer.h"
#include "tests/fixtures/DbusSessionBus.h"
#include "tests/fixtures/FakeFtpServer.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/ShutFolders.h"
#include "tests/support/TestBytes.h"
#include "tests/support/TreeDigest.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QPointer>
#include <QScopeGuard>
#include <QUrl>

#include <limits>

// Qt keeps connections by name, so two names give two separate peers on the same bus; one shared
// name would return the same connection twice.
inline const QString AutomationTestServerBus = QStringLiteral("automation-test-server");
inline const QString AutomationTestClientBus = QStringLiteral("automation-test-client");

enum class TAutomationFtpServer { Vsftpd, Pyftpdlib };

class AutomationBusTest : public MirrorWindowTest, public ::testing::WithParamInterface<TAutomationFtpServer>
{
protected:
    // Vsftpd is left to the base class. For pyftpdlib this fills the same base members, Site,
    // ServerFolder and WriteRemote, and connects the window itself.
    void ConnectServer() override
    {
        if (GetParam() == TAutomationFtpServer::Vsftpd) {
            MirrorWindowTest::ConnectServer();
            return;
        }
        Ftp = std::make_unique<TAnyServer>(TServerCase{"ftp", TServerKind::Pyftpdlib, FtpTls::None});
        ASSERT_TRUE(Ftp->Start()) << Ftp->Diagnostics();
        // The file name is only a probe: a path such as /srv/x yields the folder /srv.
        ServerFolder = QFileInfo(Ftp->FilePath(Q("x"))).path();
        WriteRemote = [this](const QString &APath, const QByteArray &AContent) { return Ftp->WriteFile(APath, AContent); };
        Site = AddSite(Q("pyftpdlib"), Ftp->Port(), Ftp->User(), Ftp->Password());
        Site->HostDirName = Q("/");
        MakeConnectWindow();
        ASSERT_TRUE(Connector().ConnectToProfile(Site)) << Lines.join(u'\n').toStdString();
    }

    void SetUp() override
    {
        MirrorWindowTest::SetUp();
        // A failed ASSERT leaves only the function it stands in, so a failure in the base setup
        // has to be asked for here.
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(Bus.Start()) << Bus.Output().toStdString();
        ServerBus = QDBusConnection::connectToBus(Bus.Address(), AutomationTestServerBus);
        ASSERT_TRUE(ServerBus.isConnected());
        Automation = std::make_unique<TAutomationServer>(ServerBus);
        ASSERT_TRUE(Automation->Register());
        ASSERT_NO_FATAL_FAILURE(ConnectClient());
        SitePath = TSiteStore::FullPathToProfile(Site);
    }
    void TearDown() override
    {
        // Taking both names out of Qt's registry lets the next test connect under them to its own
        // bus. The automation object goes before the name of the connection it serves.
        QDBusConnection::disconnectFromBus(AutomationTestClientBus);
        TOrvo_FTP_Automation::CloseSessions();
        Automation.reset();
        QDBusConnection::disconnectFromBus(AutomationTestServerBus);
        MirrorWindowTest::TearDown();
    }

    void ConnectClient()
    {
        ClientBus = QDBusConnection::connectToBus(Bus.Address(), AutomationTestClientBus);
        ASSERT_TRUE(ClientBus.isConnected());
    }

    /// Calls AMember as a script does, without a time limit.
    QDBusPendingCall Send(const QString &AMember, const QVariantList &AArguments)
    {
        QDBusMessage call = QDBusMessage::createMethodCall(ScriptObjectBusName, ScriptObjectPath,
                                                           ScriptObjectInterface, AMember);
        call.setArguments(AArguments);
        // The largest int means no timeout to D-Bus, whereas the default would end a long
        // transfer's call after some seconds.
        return ClientBus.asyncCall(call, std::numeric_limits<int>::max());
    }
    /// Calls AMember and runs the main loop until the reply came.
    QDBusMessage Call(const QString &AMember, const QVariantList &AArguments)
    {
        QDBusPendingCall pending = Send(AMember, AArguments);
        // The called object lives in this process, so a blocking wait would keep it from
        // answering. If the limit passes first, the reply is an invalid message, which Result
        // turns into -1.
        TTransferRecorder::PumpUntil([&] { return pending.isFinished(); }, 180000);
        return pending.reply();
    }
    /// The Result of a member whose last reply argument is Result; -1 when the reply is none.
    int Result(const QString &AMember, const QVariantList &AArguments)
    {
        const QDBusMessage reply = Call(AMember, AArguments);
        // Only the last argument counts: a reply of a list followed by 3 gives 3.
        return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()
                   ? reply.arguments().constLast().toInt()
                   : -1;
    }
    QString OpenSession()
    {
        const QDBusMessage reply = Call(Q("ConnectToSite"), {SitePath});
        return reply.arguments().value(0).toString();
    }
    QString SessionFolder(const QString &AId)
    {
        // Looks the session up directly, not over the bus; an unknown id gives a null string.
        TfrmFTPTrakonMain *form = TOrvo_FTP_Automation(Window.get()).FindSessionForm(AId);
        return form ? GetRelativeDirectory(form->RemoteExplorer().Dirs()->currentItem()) : QString();
    }
    QString RemoteCase() const { return u'/' + Case; }

    // Declared before the connections and so destroyed after them.
    DbusSessionBus Bus;
    // QDBusConnection has no default constructor; an empty name gives a disconnected placeholder
    // until setup assigns the real one.
    QDBusConnection ServerBus{QString()};
    QDBusConnection ClientBus{QString()};
    std::unique_ptr<TAutomationServer> Automation;
    QString SitePath;
    std::unique_ptr<TAnyServer> Ftp;
};

/// The reply of a Wait member: how many of its files failed, and their names.
inline QVariantList WaitReply(int AFailedCount, const QStringList &AFailedFiles = {})
{
    return {AFailedCount, AFailedFiles};
}

/// The name of a case of a suite run against both servers.
inline std::string AutomationServerName(const ::testing::TestParamInfo<TAutomationFtpServer> &AInfo)
{
    // GoogleTest accepts only letters, digits and underscores here, and each name must be unique
    // within the suite.
    return AInfo.param == TAutomationFtpServer::Vsftpd ? "Vsftpd" : "Pyftpdlib";
}
