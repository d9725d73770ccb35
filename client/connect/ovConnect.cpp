// The entry points of connecting, the cancel state and the deferred disconnect.
#include "client/connect/ovConnect.h"

#include "client/mainform/ovActionStateRefresher.h"
#include "engine/connect/ovConnectAddress.h"
#include "client/panes/ovLocalExplorer.h"
#include "client/mainform/ovMainForm.h"
#include "client/panes/ovRemoteExplorer.h"
#include "client/connect/ovSiteHold.h"
#include "client/transfers/ovTransferItemMaker.h"
#include "client/transfers/ovTransfers.h"
#include "dialogs/common/ovDialogs.h"
#include "dialogs/sites/ovServersStates.h"
#include "engine/options/OrvoGlobalsSettings.h"
#include "engine/ftpstorage/ovRemoteFTPStorage.h"
#include "engine/sftpstorage/ovRemoteSFTPStorage.h"
#include "engine/storage/ovRemoteFileStorageFactory.h"
#include "engine/sites/ovRemoteFileStorageSitesProfile.h"
#include "engine/queue/ovRemoteFileStorageTaskInfo.h"
#include "engine/sites/ovSiteStore.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>

namespace {

// Looks the action up by object name among all descendants of the form; null when there is none of
// that name.
QAction *FormAction(TfrmFTPTrakonMain &AForm, const char *AName)
{
    return AForm.findChild<QAction *>(QLatin1String(AName));
}

void SetActionEnabled(TfrmFTPTrakonMain &AForm, const char *AName, bool AEnabled)
{
    if (QAction *action = FormAction(AForm, AName))
        action->setEnabled(AEnabled);
}

// The global proxy kinds of g_FTPConnectionType; any other value connects directly.
TOFtpConnectionType GlobalProxyType()
{
    // Indexed by the setting itself: 3 gives ftpSocks4A, while -1 or 5 fails the range test below
    // and gives ftpDirect. The order of the entries must match the stored numbers, and a new kind
    // needs both an entry and a higher bound.
    static constexpr TOFtpConnectionType kinds[] = {TOFtpConnectionType::ftpDirect, TOFtpConnectionType::ftpProxy,
                                                    TOFtpConnectionType::ftpSocks4, TOFtpConnectionType::ftpSocks4A,
                                                    TOFtpConnectionType::ftpSocks5};
    return g_FTPConnectionType >= 0 && g_FTPConnectionType <= 4 ? kinds[g_FTPConnectionType]
                                                                : TOFtpConnectionType::ftpDirect;
}

} // namespace

TConnectValues TConnectValues::OfSite(const TRemoteServerInfo &ASite)
{
    TConnectValues values;
    values.ProfileName = ASite.ProfileName;
    values.Hostname = ASite.Hostname;
    values.Protocol = ASite.Protocol();
    values.Username = ASite.Username;
    values.Password = ASite.Password;
    values.Port = ASite.Port;
    values.HostDirName = ASite.HostDirName;
    values.UsePersonalProxy = !ASite.UseGlobalProxy();
    // The site holds its proxy kind as a plain number; one above ftpSocks5 is not cast but becomes
    // a direct connection.
    values.ProxyType = ASite.ProxyType <= quint8(TOFtpConnectionType::ftpSocks5) ? TOFtpConnectionType(ASite.ProxyType)
                                                                                  : TOFtpConnectionType::ftpDirect;
    values.ProxyUser = ASite.ProxyUser;
    values.ProxyPassword = ASite.ProxyPassword;
    values.PersonalProxy = ASite.ProxyName;
    values.PersonalProxyPort = ASite.ProxyPort;
    values.Passive = ASite.Passive;
    values.Authentication = ASite.Authentication;
    values.PrivKey = ASite.PrivateKey;
    values.Keypassword = ASite.KeyPassword;
    return values;
}

void SetGlobalProxy(TTaskInfo &ATask)
{
    ATask.ProxyType = GlobalProxyType();
    // With 0 the task's proxy server, port and login stay as they are; just the type is set.
    if (g_FTPConnectionType != 0) {
        ATask.ProxyName = g_FTPProxyServer;
        ATask.ProxyPort = g_FTPProxyPort;
        ATask.ProxyUser = g_FTPProxyUser;
        ATask.ProxyPassword = g_FTPProxyPassword;
    }
}

void SetSiteTransfer(TTaskInfo &ATask, TRemoteServerInfo &ASite)
{
    ATask.ProfileName = TSiteStore::FullPathToProfile(&ASite);
    // The task points at the site itself, whereas server and login are copied and keep their
    // present values if the site is edited later.
    ATask.ServerInfo = &ASite;
    ATask.Protocol = ASite.Protocol();
    ATask.Hostname = ASite.Hostname;
    ATask.Port = ASite.Port;
    ATask.Username = ASite.Username;
    ATask.Password = ASite.Password;
    ATask.Passive = ASite.Passive;
    if (ASite.UseGlobalProxy()) {
        SetGlobalProxy(ATask);
    } else if (!ASite.ProxyName.isEmpty()) {
        // A personal proxy without a server name does not get here and leaves the task's proxy
        // fields untouched. Going through OfSite gives the proxy kind its range check.
        const TConnectValues proxy = TConnectValues::OfSite(ASite);
        ATask.ProxyType = proxy.ProxyType;
        ATask.ProxyName = proxy.PersonalProxy;
        ATask.ProxyPort = proxy.PersonalProxyPort;
        ATask.ProxyUser = proxy.ProxyUser;
        ATask.ProxyPassword = proxy.ProxyPassword;
    }
}

TConnector::TConnector(TfrmFTPTrakonMain &AForm) : QObject(&AForm), FForm(AForm), FDialup(AForm)
{
    const auto onTrigger = [this](const char *AName, std::function<void()> ARun) {
        QAction *action = FormAction(FForm, AName);
        // A command the form lacks gets a new action, owned by the form and named, so that later
        // lookups such as SetActionEnabled find it.
        if (!action) {
            action = new QAction(&FForm);
            action->setObjectName(QLatin1String(AName));
        }
        // An exception must not leave a slot and enter Qt's event loop, so each run is wrapped.
        // With this as the context, the connection ends with the connector.
        connect(action, &QAction::triggered, this, [run = std::move(ARun)] { SwallowExceptions(run); });
        return action;
    };
    // CreateNewConnection returns before its own menu rebuild when the site manager is cancelled;
    // the rebuild here covers that case.
    const auto siteManager = [this] {
        CreateNewConnection(nullptr);
        FForm.RemoteExplorer().BuildServerMenuItems();
    };
    onTrigger("aConnect", siteManager);
    onTrigger("aConnectNew", siteManager);
    QAction *siteManagerAction = onTrigger("aSiteManager", [this] {
        TRemoteServerInfo *site = nullptr;
        Dialogs().SiteManager(TSiteManagerMode::smEdit, site);
        FForm.RemoteExplorer().BuildServerMenuItems();
    });
    siteManagerAction->setText(QStringLiteral("&Site Manager..."));
    // In the menu of the connect commands, first.
    QAction *connectAction = FormAction(FForm, "aConnect");
    // aConnect exists by now, because onTrigger has found or made it. A menu that already holds
    // the site manager's action keeps it where it is.
    for (QMenu *menu : FForm.menuBar()->findChildren<QMenu *>()) {
        if (menu->actions().contains(connectAction) && !menu->actions().contains(siteManagerAction))
            menu->insertAction(connectAction, siteManagerAction);
    }
    onTrigger("aQuickConnect", [this] {
        bool download = false;
        const QString text = Dialogs().ExecuteOpenURLDialog(QString(), download);
        quint32 taskID = 0;
        // The empty local file name makes MakeConnect ask where to save when the text names a file
        // to download.
        if (!text.isEmpty())
            MakeConnect(text, taskID, download, QString(), false);
    });
    onTrigger("aAutoMode", [this] {
        g_TransferMode = 0;
        // setChecked does not emit triggered, so setting the marks runs no other command's
        // handler.
        for (const auto &[name, checked] : {std::pair{"aAutoMode", true}, {"aASCII", false}, {"aBinary", false}}) {
            if (QAction *action = FormAction(FForm, name))
                action->setChecked(checked);
        }
    });
    onTrigger("aRelogin", [this] { Relogin(); })->setText(QStringLiteral("Re-login"));
    FForm.RemoteExplorer().OnCreateNewConnection = [this](TRemoteServerInfo *ASite) { CreateNewConnection(ASite); };
    // The storage is looked up when the pane calls, not now, since InitFTPClient may have replaced
    // it by then.
    FForm.RemoteExplorer().OnReconnectStorage = [this] { ReconnectStorage(FForm.RemoteExplorer().FileStorage()); };
}

void TConnector::SetCancelState(bool AValue)
{
    FForm.SetGlobalCancel(AValue);
    SetActionEnabled(FForm, "aCancel", !AValue);
}

// While the flag is set the Cancel action is disabled, so a click still waiting in the event queue
// is delivered without effect; then the flag is cleared for the new connect. processEvents can run
// other handlers too, so callers take the site from their TSiteHold again after this call instead
// of trusting an earlier pointer.
void TConnector::ResetCancelState()
{
    SetCancelState(true);
    QCoreApplication::processEvents();
    SetCancelState(false);
    FErrorAnswered = false;
}

// Runs one connect command from the choice of the site back to the idle state. The early return,
// for a cancelled site manager or a chosen folder, comes before the cancel state is touched.
void TConnector::CreateNewConnection(TRemoteServerInfo *ASite)
{
    TRemoteExplorer &pane = FForm.RemoteExplorer();
    if (!ASite) {
        TRemoteServerInfo *chosen = nullptr;
        if (!Dialogs().SiteManager(TSiteManagerMode::smConnect, chosen) || !chosen || chosen->IsFolder)
            return;
        ASite = chosen;
    }
    // From here on the site is read through the hold. When that gives null, the connect is skipped
    // and counts as failed.
    const TSiteHold site(pane, ASite);
    // An idle window holds the cancel flag set; the connect runs with it cleared.
    ResetCancelState();
    const bool connected = site.Site() && ConnectToServer(site.Site());
    // The flag must be read before SetCancelState(true) below, which would make every failure look
    // cancelled. A failure that was not cancelled adds no message here.
    if (connected)
        SelectLocalFolder(site.Site());
    else if (FForm.GlobalCancel() && !pane.CorrectConnected())
        FForm.AddLogEvent(pane.FileStorage(), MainText(QStringLiteral("IDS_781"), QStringLiteral("! Connection canceled.")));
    SetCancelState(true);
    if (pane.OnUpdateStatusBar)
        pane.OnUpdateStatusBar();
    pane.BuildServerMenuItems();
    FForm.ActionStates().Schedule();
}

void TConnector::SelectLocalFolder(const TRemoteServerInfo *ASite)
{
    // A site without a local folder, or with one that does not exist, leaves the local pane where
    // it is.
    if (!ASite || ASite->LocalFolder.isEmpty() || !QDir(ASite->LocalFolder).exists())
        return;
    // Trouble in the local pane must not turn a successful connect into a failed one.
    SwallowExceptions([&] { FForm.LocalExplorer()->SetSelectedFolder(ASite->LocalFolder); });
}

// Reads the cancel flag, so it has to run before the caller sets the flag back with
// SetCancelState(true). A cancelled connect gets a log line and no box; another failure gets the
// box, unless the window is hidden or FErrorAnswered is set.
void TConnector::ReportOutcome(bool AConnected, TRemoteServerInfo *ASite, bool ACloseButton)
{
    if (AConnected) {
        SelectLocalFolder(ASite);
        return;
    }
    if (FForm.GlobalCancel() && !FForm.RemoteExplorer().CorrectConnected())
        FForm.AddLogEvent(MainText(QStringLiteral("IDS_781"), QStringLiteral("! Connection canceled.")));
    else if (FForm.isVisible() && !FErrorAnswered)
        Dialogs().MessageDlg(MainText(QStringLiteral("IDS_13"), QStringLiteral("Unable to connect to FTP server.")),
                             TMsgDlgType::mtWarning, ACloseButton ? mbCancel : mbOK, ACloseButton ? 0 : 785);
}

bool TConnector::ConnectToProfile(TRemoteServerInfo *ASite)
{
    FForm.RemoteExplorer().SetServerInfo(ASite);
    const TSiteHold site(FForm.RemoteExplorer(), ASite);
    ResetCancelState();
    const bool connected = site.Site() && DoConnect(site.Site());
    ReportOutcome(connected, site.Site(), false);
    SetCancelState(true);
    return connected;
}

// Does not go through ReportOutcome as ConnectToProfile does: the caller learns of a failure from
// the result and has to tell the user itself if that is wanted.
bool TConnector::ConnectToValues(const TConnectValues &AValues)
{
    // An idle window holds the cancel flag set; the connect runs with it cleared.
    ResetCancelState();
    const bool connected = DoConnect(AValues);
    SetCancelState(true);
    return connected;
}

// Decides in three steps what the text names: a whole site path, a site path followed by a file
// name, or a server address. A download ends in a task handed to the item maker without a connect
// here; what remains goes to DoConnect. The text is parsed once, with the caller's DoDownload,
// before the second step can turn that on.
void TConnector::MakeConnect(const QString &AServer, quint32 &TaskID, bool DoDownload, const QString &ALocalFile,
                             bool AResume)
{
    TConnectAddress address = ParseConnectAddress(AServer, DoDownload);
    SetCancelState(false);
    TRemoteServerInfo *site = TSiteStore::FindProfile(address.SitePath);
    if (site && site->IsFolder)
        return;
    // When the part before the last one is a site, the last part becomes the file to fetch. A
    // folder or no match sets the site back to null, so that the text is read as an address below.
    if (!site && !DoDownload) {
        site = TSiteStore::FindProfile(ConnectFolderPart(AServer));
        if (site && !site->IsFolder) {
            address.FileName = ConnectLastPart(AServer);
            DoDownload = true;
        } else {
            site = nullptr;
        }
    }
    // An address of another protocol is never read as FTP: its password would go out in clear.
    if (!site && address.IsAddress() && !address.KnownScheme) {
        RefuseAddress(address.Scheme);
        return;
    }
    TRemoteExplorer &pane = FForm.RemoteExplorer();
    pane.SetServerInfo(site);
    // The questions and the connect below may let the site lists be reloaded.
    const TSiteHold held(pane, site);

    QString userName = address.UserName;
    QString password = address.Password;
    // A site brings its own login, so the user is asked only for a plain address.
    if (!site) {
        if (userName.isEmpty())
            userName = QStringLiteral("anonymous");
        // The e-mail address is the anonymous password only; a named user is asked for his own.
        if (password.isEmpty() && IsAnonymousLogin(userName))
            password = g_DefEmail;
        if (!Dialogs().ExecuteQuickPasswordDialog(LoginServerText(address.Protocol, address.Host, address.Port),
                                                  userName, password))
            return;
    }

    // A download request whose name does not pass this test goes on below as an ordinary connect.
    if (DoDownload && NamesFileWithExtension(address.FileName)) {
        QString localFile = ALocalFile;
        // A local file given by the caller is used as it is; otherwise the user picks one, and an
        // empty answer queues nothing.
        if (localFile.isEmpty()) {
            const QString offered = OfferedLocalName(address.FileName);
            if (offered.isEmpty())
                return;
            localFile = Dialogs().SaveFileName(MainText(QStringLiteral("IDS_DownloadTo"), QStringLiteral("Download to")),
                                               FForm.LocalExplorer()->SelectedLocalFolder() + offered, QString());
            if (localFile.isEmpty())
                return;
        }
        // The item is added after the last question, so a cancelled dialog leaves no half-filled
        // task in the container.
        TTaskInfo *task = FForm.Transfers().TaskContainer()->TaskInfoItems().Add();
        task->TaskType = ttGet;
        task->LocalFile = localFile;
        task->FileDate = 0;
        task->TaskID = TaskID;
        task->ResumeTransfer = AResume;
        // Taken from the hold again, because the pointer from before the dialogs may be stale.
        site = held.Site();
        if (site) {
            QString remote = address.IsAddress() ? address.Path : QString(address.FileName).replace(u'\\', u'/');
            // The slash is added whether or not the folder ends in one, and the loop below tidies
            // up: "/pub/" and "a.txt" give "/pub//a.txt", then "/pub/a.txt". It repeats because
            // one pass turns "///" into "//".
            if (!site->HostDirName.isEmpty())
                remote = site->HostDirName + u'/' + remote;
            while (remote.contains(QLatin1String("//")))
                remote.replace(QLatin1String("//"), QLatin1String("/"));
            SetSiteTransfer(*task, *site);
            task->RemoteURL = remote;
        } else {
            task->Protocol = address.Protocol;
            task->Hostname = address.Host;
            task->Port = address.Port;
            task->Authentication = 1;
            task->Username = userName;
            task->Password = password;
            task->Passive = g_PassiveDefault;
            task->RemoteURL = address.Path;
        }
        FForm.Transfers().ItemMaker().DownloadEx(*task, TaskID);
        return;
    }

    // This also clears FErrorAnswered, so an error dialog closed during an earlier connect does
    // not silence the report of this one.
    ResetCancelState();
    bool connected = false;
    // ResetCancelState ran the event loop, so the hold is asked once more.
    site = held.Site();
    if (site) {
        connected = DoConnect(site);
    } else {
        TConnectValues values;
        values.Hostname = address.Host;
        values.Protocol = address.Protocol;
        values.Username = userName;
        values.Password = password;
        // The port the address names; without one the scheme's default port.
        values.Port = address.Port;
        // The folder the address names is where the connection starts.
        values.HostDirName = address.Path;
        values.Passive = g_PassiveDefault;
        connected = DoConnect(values);
    }
    // For a plain address held.Site() is null, and success then selects no local folder.
    ReportOutcome(connected, held.Site(), true);
    SetCancelState(true);
}

void TConnector::RefuseAddress(const QString &AScheme)
{
    const QString text = UnknownSchemeText(AScheme);
    FForm.AddLogEvent(QStringLiteral("! ") + text);
    if (FForm.isVisible())
        Dialogs().MessageDlg(text, TMsgDlgType::mtError, mbOK, 0);
}

// Picks the storage class by protocol family and puts a new object into the pane. Dropbox needs
// the pane's site to build from; without one it reaches the last branch, where a family other than
// FTP is replaced by plain rcpFTP.
TCustomRemoteFileStorage *TConnector::InitFTPClient(TRemoteConnectionProtocol AProtocol)
{
    TRemoteExplorer &pane = FForm.RemoteExplorer();
    // Single-connection mode lets the old storage go first, so the pane has none while the new one
    // is built; in multi-connection mode the old one stays until SetFileStorage below.
    if (!pane.MultiConnections())
        pane.SetFileStorage(nullptr);
    try {
        TCustomRemoteFileStorage *storage = nullptr;
        const TRemoteStorageFamily family = RemoteStorageFamily(AProtocol);
        if (family == TRemoteStorageFamily::Dropbox && pane.ServerInfo())
            storage = pane.CreateFileStorage(pane.ServerInfo());
        else if (family == TRemoteStorageFamily::SFTP)
            storage = new TSFTPFileStorage(&FForm, AProtocol);
        else
            storage = new TFTPFileStorage(&FForm, family == TRemoteStorageFamily::FTP
                                                      ? AProtocol
                                                      : TRemoteConnectionProtocol(TRemoteConnectionProtocol::rcpFTP));
        pane.SetFileStorage(storage);
        return storage;
    } catch (...) {
        // After a failure the pane holds no storage in either mode, and the caller still gets the
        // exception.
        pane.SetFileStorage(nullptr);
        throw;
    }
}

void TConnector::DisconnectTimerHandler()
{
    // Stopping comes first because of the direct calls: a timeout still pending would run all this
    // a second time.
    FForm.DisconnectTimer()->stop();
    SetActionEnabled(FForm, "aDisconnect", false);
    SetActionEnabled(FForm, "aCancel", false);
    FForm.ActionStates().Schedule();
    TRemoteExplorer &pane = FForm.RemoteExplorer();
    // In multi-connection mode, or without a storage, just the actions change.
    if (!pane.MultiConnections() && pane.FileStorage()) {
        SetCancelState(true);
        // Storages live as long as the window: a procedure further up may still hold this one.
        pane.SetFileStorage(nullptr);
        // A new storage of the same protocol takes the old one's place, so a pane that still has a
        // site is not left without one.
        if (pane.ServerInfo())
            InitFTPClient(pane.ServerInfo()->Protocol());
    }
    FForm.ActionStates().Schedule();
    SetActionEnabled(FForm, "aConnect", true);
    SetActionEnabled(FForm, "aQuickConnect", true);
}
