#pragma once
// The road from a connect command to a listed home folder: the entry points (site manager, server
// menu, Duplicate, site paths and server addresses, saved connections), the two connect
// procedures with their shared attempt loop, the cancel state, and what follows success or
// failure. One per main window.
//
// Files: this header, ovConnect.cpp (entry points and the deferred disconnect),
// ovConnectProcedures.cpp (ConnectToServer, DoConnect, the attempt loop), ovConnectAddress.*
// (what a connect text names), engine/ftpstorage/ovPortRange.* (data ports per host), ovRelogin.cpp (re-login),
// ovRemoteListing.* (the home listing into the folder tree).
#include "engine/globals/ovUserPrompts.h"
#include "engine/sites/ovRemoteFileStorageSitesProtocol.h"
#include "engine/storage/ovRemoteFileStorageTypes.h"
#include "client/connect/ovAutoDialup.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QWidget;
class TCustomRemoteFileStorage;
class TRemoteExplorer;
class TRemoteServerInfo;
class TTaskInfo;
class TfrmFTPTrakonMain;

/// The values of a connection made without a site profile (or from one, field by field).
struct TConnectValues
{
    QString ProfileName;
    QString Hostname;
    TRemoteConnectionProtocol Protocol = TRemoteConnectionProtocol::rcpFTP;
    QString Username;
    QString Password;
    QString Port;
    QString HostDirName;
    bool UsePersonalProxy = false;
    TOFtpConnectionType ProxyType = TOFtpConnectionType::ftpDirect;
    QString ProxyUser;
    QString ProxyPassword;
    QString PersonalProxy;
    QString PersonalProxyPort;
    bool Passive = true;
    int Authentication = 1; // 1 password, 2 private key, any other value key and password
    QString PrivKey;
    QString Keypassword;

    /// A site's values, as a site path passes them.
    static TConnectValues OfSite(const TRemoteServerInfo &ASite);
};

/// The proxy of a transfer item from the global FTP proxy settings.
void SetGlobalProxy(TTaskInfo &ATask);
/// A transfer item's site, server, login, mode and proxy from the site ASite.
void SetSiteTransfer(TTaskInfo &ATask, TRemoteServerInfo &ASite);

class TConnector : public QObject
{
public:
    /// Wires the window's connect actions.
    explicit TConnector(TfrmFTPTrakonMain &AForm);

    // --- Entry points ---
    /// Connects the site (a new tab in multi-connection mode); null asks the site manager for one.
    void CreateNewConnection(TRemoteServerInfo *ASite);
    /// Connects a site field by field (saved connections, automation); True when connected.
    bool ConnectToProfile(TRemoteServerInfo *ASite);
    /// Connects values field by field (automation with an explicit server) with the cancel
    /// state of a connect command around it, as ConnectToProfile has; True when connected.
    bool ConnectToValues(const TConnectValues &AValues);
    /// Connects to what the text names, or queues the download of the file it names.
    void MakeConnect(const QString &AServer, quint32 &TaskID, bool DoDownload, const QString &ALocalFile, bool AResume);

    // --- The connect procedures: True when connected and the home folder is listed ---
    bool ConnectToServer(TRemoteServerInfo *ASite);
    bool DoConnect(const TConnectValues &AValues);
    bool DoConnect(TRemoteServerInfo *ASite) { return DoConnect(TConnectValues::OfSite(*ASite)); }

    /// A new storage for the pane (the old one of single-connection mode is let go): a Dropbox
    /// site gets the Dropbox storage, every other protocol the FTP storage.
    TCustomRemoteFileStorage *InitFTPClient(TRemoteConnectionProtocol AProtocol);
    /// The cancel flag and the Cancel action, which is enabled exactly while the flag is off.
    void SetCancelState(bool AValue);
    /// The handler of the deferred-disconnect timer, called directly after a failed connect.
    void DisconnectTimerHandler();
    /// False only when an automatic dial-up was needed and failed.
    bool DialupIfNeeded() { return FDialup.DialupIfNeeded(); }
    /// At the window's end: hangs up the automatic dial-up when the Preferences ask for it.
    void HangUpDialup() { FDialup.HangUpIfAsked(); }
    /// Logs in again on the active connection with other credentials (REIN, USER, PASS).
    void Relogin();

    /// The pause between the attempts of a hidden window; stops early on close or Cancel.
    void WaitBetweenAttempts(int ASeconds);

    /// Called once per connect with the storage set up for its login, just before the first
    /// attempt logs in (ovLoginAhead.h); empty by default.
    std::function<void(TCustomRemoteFileStorage &)> BeforeLogin;

private:
    /// What one procedure run connects.
    struct TAttempt
    {
        TCustomRemoteFileStorage *Storage = nullptr;
        QString Hostname;                 // the host asked for
        bool SiteProcedure = false;       // ConnectToServer
        QPointer<QWidget> Page;           // the tab it connects in
    };

    bool AttemptLoop(TAttempt &AAttempt);
    /// The procedure's own tab still shows its storage and the window stays.
    bool StillOurs(const TAttempt &AAttempt) const;
    /// The cancel check between the steps: a cancelled attempt's connection is closed.
    bool Cancelled(const TAttempt &AAttempt);
    /// Connects the storage with the pane's site, Connect and Quick Connect disabled meanwhile.
    bool ReconnectStorage(TCustomRemoteFileStorage *AStorage);
    void ListHome(TCustomRemoteFileStorage *AStorage);
    /// A failed attempt asks whether to retry: a shown window of a client that is not hidden.
    bool AsksRetry() const;
    TModalResult AskRetry(const TAttempt &AAttempt);
    /// Statistics and the recent sites for the storage's site.
    void Succeeded(TCustomRemoteFileStorage *AStorage);
    /// What both procedures do around their own part: the action lock's level, the dial-up, the
    /// deferred-disconnect timer's tag, the tab, and the pane's state at the end.
    /// Records the connect to the site named AProfileName (at ASitePath) when one is named.
    bool RunProcedure(const QString &AProfileName, const QString &ASitePath,
                      const std::function<bool(TRemoteExplorer &)> &AConnect);
    void BeginProcedure();
    void EndProcedure();
    /// The start of every connect: a Cancel still queued is dropped, and no error is answered yet.
    void ResetCancelState();
    /// Tells that an address of the scheme AScheme cannot be opened: in the log, and in a box
    /// when the window is shown.
    void RefuseAddress(const QString &AScheme);
    /// After ConnectToProfile and MakeConnect: the local folder, or the failure (unless the user
    /// already closed the connect-error dialog of this connect).
    void ReportOutcome(bool AConnected, TRemoteServerInfo *ASite, bool ACloseButton);
    /// Multi-connection mode: the local folder to restore in the active tab, then a new tab.
    /// Single-connection mode: the previous storage is disconnected and let go.
    void PrepareTab();
    /// DoConnect's settings of an FTP-family storage; False when the password prompt was
    /// cancelled.
    bool ConfigureStorage(TCustomRemoteFileStorage &AStorage, const TConnectValues &AValues);
    /// Asks for the password of DoConnect; False when the user cancelled or left it empty.
    bool AskPassword(TCustomRemoteFileStorage &AStorage, const QString &AProfileName);
    void SelectLocalFolder(const TRemoteServerInfo *ASite);

    TfrmFTPTrakonMain &FForm;
    TAutoDialup FDialup;
    bool FErrorAnswered = false; // the user closed this connect's error dialog
};
