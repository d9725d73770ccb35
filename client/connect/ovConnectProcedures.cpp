// The two connect procedures and the attempt loop they share.
#include "client/connect/ovConnect.h"

#include "client/browsing/ovRemoteFolderWalk.h"
#include "client/browsing/ovRemoteListing.h"
#include "client/connect/ovSiteHold.h"
#include "client/events/ovSoundEvents.h"
#include "client/mainform/ovActionStateRefresher.h"
#include "client/mainform/ovMainForm.h"
#include "client/mainform/ovMainUnit.h"
#include "client/panes/ovLocalExplorer.h"
#include "client/panes/ovRemoteExplorer.h"
#include "client/usermenus/ovFavoritesMenu.h"
#include "dialogs/common/ovDialogs.h"
#include "engine/favorites/ovClasses.h"
#include "engine/ftpstorage/ovPortRange.h"
#include "engine/ftpstorage/ovRemoteFTPStorage.h"
#include "engine/globals/OrvoGlobalsMessages.h"
#include "engine/options/OrvoGlobalsSettings.h"
#include "engine/script/ovRecordedScriptWriter.h"
#include "engine/sites/ovRemoteFileStorageSitesProfile.h"
#include "engine/sites/ovRemoteFileStorageSitesStatistics.h"
#include "engine/sites/ovSiteStore.h"
#include "engine/storage/ovFailureReason.h"
#include "engine/ui/ovPasswordPrompt.h"

#include <QAction>
#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QLocale>
#include <QThread>
#include <QTimer>

namespace {

// Also a login that failed leaves its control connection open.
void CloseConnection(TCustomRemoteFileStorage *AStorage)
{
    // A disconnect can itself fail on a line that is already broken; the error is swallowed so
    // that it does not replace the outcome of the attempt being ended.
    SwallowExceptions([AStorage] {
        if (AStorage->Connected())
            AStorage->Disconnect();
    });
}

} // namespace

// Tags the stopped timer as connecting until EndProcedure sets the tag back to 0. Each call needs
// its EndProcedure, also when the connect throws; RunProcedure sees to that.
void TConnector::BeginProcedure()
{
    FForm.DisconnectTimer()->stop();
    FForm.DisconnectTimer()->setProperty("Tag", TfrmFTPTrakonMain::ConnectingTag);
}

// Takes the tag back before it calls OnUpdateStatusBar, so that the handler no longer finds the
// connecting mark. The timer itself is not started again here.
void TConnector::EndProcedure()
{
    FForm.DisconnectTimer()->setProperty("Tag", 0);
    TRemoteExplorer &pane = FForm.RemoteExplorer();
    if (pane.OnUpdateStatusBar)
        pane.OnUpdateStatusBar();
    pane.SetConnectStarted(false);
}

// Makes room for the new connection. With multiple connections the present one stays open and a
// new tab is created; otherwise the old connection is closed and its storage detached from the
// pane, even when the disconnect fails.
void TConnector::PrepareTab()
{
    TRemoteExplorer &pane = FForm.RemoteExplorer();
    if (pane.MultiConnections()) {
        const QString local = FForm.LocalExplorer() ? FForm.LocalExplorer()->SelectedFolderPath() : QString();
        // Remembers the local folder in the storage being left. This has to come before
        // CreateConnectionTab, after which the pane may answer for the new tab.
        if (TCustomRemoteFileStorage *active = pane.FileStorage(); active && !local.isEmpty())
            active->SelectedLocalFolder = local;
        pane.CreateConnectionTab();
        return;
    }
    if (TCustomRemoteFileStorage *previous = pane.FileStorage()) {
        SwallowExceptions([previous] {
            if (previous->Connected())
                previous->Disconnect();
        });
        pane.SetFileStorage(nullptr);
    }
}

// Frames both connect procedures. The dial-up check comes before BeginProcedure, so its early
// return has nothing to undo. AConnect runs within this call, which is why the callers' lambdas
// may capture their arguments by reference.
bool TConnector::RunProcedure(const QString &AProfileName, const QString &ASitePath,
                              const std::function<bool(TRemoteExplorer &)> &AConnect)
{
    if (FForm.AreActionsDisabled())
        FForm.EnableActions();
    if (!DialupIfNeeded())
        return false;
    BeginProcedure();
    bool result = false;
    try {
        if (!AProfileName.isEmpty())
            TScriptWriter(&FForm).ConnectToSite(ASitePath, AProfileName);
        PrepareTab();
        result = AConnect(FForm.RemoteExplorer());
    } catch (...) {
        EndProcedure();
        throw;
    }
    EndProcedure();
    // Comes after EndProcedure and outside the try block: if reading the whole tree throws, the
    // connecting state has already been taken back.
    if (result && g_ReadFullOnConnect)
        ReadAllDirectories(FForm);
    return result;
}

bool TConnector::ConnectToServer(TRemoteServerInfo *ASite)
{
    // The previous connection's end may wait; from the new storage on, the pane holds the site.
    const TSiteHold held(FForm.RemoteExplorer(), ASite);
    return RunProcedure(ASite->ProfileName, TSiteStore::FullPathToProfile(ASite), [this, &held](TRemoteExplorer &pane) {
        // Taken from the hold and not from ASite, which a reload of the site lists before this
        // point would have freed. Null means that the entry has no successor; the connect then
        // ends before a storage is created.
        TRemoteServerInfo *site = held.Site();
        if (!site)
            return false;
        if (!pane.MultiConnections())
            pane.ShowConnecting();
        TAttempt attempt;
        attempt.Storage = pane.CreateFileStorage(site);
        attempt.Hostname = site->Hostname;
        attempt.SiteProcedure = true;
        attempt.Page = pane.TabSheet();
        // The pane must hold the storage before AttemptLoop starts, because StillOurs compares the
        // two and would otherwise end the loop after the first connect.
        pane.SetFileStorage(attempt.Storage);
        pane.SetServerInfo(site);
        pane.SetConnectStarted(true);
        return AttemptLoop(attempt);
    });
}

// Returns true only with a confirmed, non-empty password, which has then been passed to AStorage.
// A false makes ConfigureStorage, and with it DoConnect, give up.
bool TConnector::AskPassword(TCustomRemoteFileStorage &AStorage, const QString &AProfileName)
{
    QString password;
    bool hide = g_HidePasswordInprompt;
    const bool confirmed = Dialogs().InputPassword(
        MainText(QStringLiteral("IDS_53"), QStringLiteral("Connecting to FTP server")),
        MainText(QStringLiteral("IDS_54"), QStringLiteral("Enter password:")),
        MainText(QStringLiteral("IDS_112"), QStringLiteral("Hide password")), password, hide, false);
    if (confirmed)
        g_HidePasswordInprompt = hide;
    if (!confirmed || password.isEmpty())
        return false;
    if (TRemoteServerInfo *site = TSiteStore::FindProfile(AProfileName); site && !site->IsFolder)
        OfferToSavePassword(*site, password);
    AStorage.SetPassword(password);
    return true;
}

// Copies AValues into the storage. The result is false only when AskPassword fails; port, mode,
// proxy and timeout are then not set, so the storage must not be connected.
bool TConnector::ConfigureStorage(TCustomRemoteFileStorage &AStorage, const TConnectValues &AValues)
{
    TRemoteServerInfo *paneSite = FForm.RemoteExplorer().ServerInfo();
    // TLS, the list parameter, the account and the data port range are the FTP kinds' own.
    auto *ftp = dynamic_cast<TFTPFileStorage *>(&AStorage);
    if (ftp && ftp->IsTlsKind() && paneSite)
        ftp->AdjustSLLSettings(paneSite->SSLConnectionInfo());
    AStorage.SetHostName(AValues.Hostname);
    AStorage.SetUsername(AValues.Username.isEmpty() ? QStringLiteral("anonymous") : AValues.Username);
    if (paneSite) {
        if (ftp)
            ftp->SetListParam(paneSite->ListParam);
        paneSite->DirFormat.clear();
    }
    // The e-mail address stands in for the password of an anonymous login only.
    AStorage.SetPassword(AValues.Password.isEmpty() && IsAnonymousLogin(AValues.Username) ? g_DefEmail
                                                                                          : AValues.Password);
    // The key and proxy rules of a site, applied to these values.
    TRemoteServerInfo values(nullptr);
    values.Authentication = quint8(AValues.Authentication);
    values.PrivateKey = AValues.PrivKey;
    values.KeyPassword = AValues.Keypassword;
    values.SetUseGlobalProxy(!AValues.UsePersonalProxy);
    values.ProxyName = AValues.PersonalProxy;
    values.ProxyPort = AValues.PersonalProxyPort;
    values.ProxyType = quint8(AValues.ProxyType);
    values.ProxyUser = AValues.ProxyUser;
    values.ProxyPassword = AValues.ProxyPassword;
    if (AValues.Protocol == TRemoteConnectionProtocol::rcpSFTP)
        AStorage.ApplyLoginKey(values);
    // Authentication 2 goes on without a password; every other value needs one or asks for it. An
    // anonymous login is asked too when g_DefEmail is empty.
    if (AStorage.Password().isEmpty() && AValues.Authentication != 2
        && !AskPassword(AStorage, AValues.ProfileName))
        return false;
    AStorage.SetPort(AValues.Port.isEmpty() ? g_DefaultPort : AValues.Port);
    AStorage.SetPassive(AValues.Passive);
    AStorage.SetHostDirName(AValues.HostDirName);
    const QAction *binary = FForm.findChild<QAction *>(QStringLiteral("aBinary"));
    AStorage.SetBinary(binary && binary->isChecked());
    AStorage.ApplyProxySettings(values);
    AStorage.SetTimeout(g_TimeOut);
    if (!ftp)
        return true;
    ftp->Account.clear();
    if (const TRemoteServerInfo *site = TSiteStore::FindProfile(AValues.ProfileName); site && !site->IsFolder)
        ftp->Account = site->Account;
    if (ftp->IsFtpKind() && g_UsePortRange) {
        ConfigPortRange(*ftp->FTP());
        AdjustPortRange(*ftp->FTP(), FForm.LastPortsUsed());
    }
    return true;
}

// Connects with the given values instead of a site entry. A missing password is asked for once, in
// ConfigureStorage, whereas ConnectToServer leaves that to each round of AttemptLoop. Giving up
// that question ends the connect before the first attempt.
bool TConnector::DoConnect(const TConnectValues &AValues)
{
    const QString sitePath = TSiteStore::FullPathToProfile(FForm.RemoteExplorer().ServerInfo());
    return RunProcedure(AValues.ProfileName, sitePath, [this, &AValues](TRemoteExplorer &pane) {
        TAttempt attempt;
        attempt.Storage = InitFTPClient(AValues.Protocol);
        attempt.Hostname = AValues.Hostname;
        attempt.Page = pane.TabSheet();
        attempt.Storage->SetServerInfo(pane.ServerInfo());
        // A Dropbox storage takes its login from its site.
        if (!attempt.Storage->Protocol().IsDropboxProtocol() && !ConfigureStorage(*attempt.Storage, AValues)) {
            pane.CancelConnecting();
            return false;
        }
        pane.SetConnectStarted(true);
        const bool result = AttemptLoop(attempt);
        // No unconnected tab stays behind.
        if (!result && pane.MultiConnections() && StillOurs(attempt))
            pane.Disconnect();
        return result;
    });
}

// Tells after a wait whether the attempt still owns the pane: its tab is the current one and holds
// its storage. The storage's address is compared but not followed, so the question may be asked
// when the storage may already be gone.
bool TConnector::StillOurs(const TAttempt &AAttempt) const
{
    if (ApplicationClosing || !AAttempt.Page)
        return false;
    const TRemoteExplorer &pane = FForm.RemoteExplorer();
    return pane.TabSheet() == AAttempt.Page && pane.FileStorage() == AAttempt.Storage;
}

// More than a query: on a cancel it also closes the attempt's connection. AttemptLoop asks
// StillOurs first, because this method uses the storage.
bool TConnector::Cancelled(const TAttempt &AAttempt)
{
    if (!FForm.GlobalCancel())
        return false;
    CloseConnection(AAttempt.Storage);
    return true;
}

// Disables the two connect actions while Connect waits, so that they cannot start a second connect
// meanwhile. They are enabled again on both ways out, the normal one and the exception.
bool TConnector::ReconnectStorage(TCustomRemoteFileStorage *AStorage)
{
    if (!AStorage)
        return false;
    const auto enable = [this](bool AEnabled) {
        for (const char *name : {"aConnect", "aQuickConnect"}) {
            if (QAction *action = FForm.findChild<QAction *>(QLatin1String(name)))
                action->setEnabled(AEnabled);
        }
    };
    enable(false);
    bool connected = false;
    try {
        connected = AStorage->Connect(FForm.RemoteExplorer().ServerInfo());
    } catch (...) {
        enable(true);
        throw;
    }
    enable(true);
    // The tab and the status bar show the connection back.
    TRemoteExplorer &pane = FForm.RemoteExplorer();
    if (connected && AStorage == pane.FileStorage())
        pane.UpdateConnectionTabCaption(AStorage);
    return connected;
}

// Returns nothing: AttemptLoop asks the storage afterwards whether it is still connected, so a
// folder that cannot be listed is not by itself a failed connect. Swallowing exceptions also makes
// sure that the actions are enabled again.
void TConnector::ListHome(TCustomRemoteFileStorage *AStorage)
{
    FForm.DisableActions();
    SwallowExceptions([&] {
        FForm.AddSimpleLogEvent(FormatText(MainText(QStringLiteral("IDS_81"), QStringLiteral("Connected to %s as %s")),
                                           {AStorage->HostName(), AStorage->Username()}));
        if (!RequestDirectoryContent(FForm, AStorage)) {
            // The home folder may be gone: the server's default one instead.
            AStorage->SetHostDirName(QString());
            RequestDirectoryContent(FForm, AStorage);
        }
    });
    FForm.EnableActions();
    FForm.ActionStates().Schedule();
}

// Chooses how AttemptLoop repeats: true leaves the decision to the user, with no limit on the
// attempts; false counts them against g_NumOfConn and pauses in between.
bool TConnector::AsksRetry() const
{
    // A hidden client makes its attempts as a hidden window does, also once automation showed it.
    return FForm.isVisible() && !IsHiddenMode();
}

TModalResult TConnector::AskRetry(const TAttempt &AAttempt)
{
    TCustomRemoteFileStorage *storage = AAttempt.Storage;
    // Dropbox asks in its own way; the storages that log in to a host share the error dialog.
    if (storage->Protocol().IsDropboxProtocol())
        return storage->AskRetryConnect();
    // 530 is FTP's reply for a login that was not accepted, so it picks cetLogin; any other status
    // counts as a connect error.
    return Dialogs().ExecuteConnectErrorDialog(*storage, storage->StatusCode() == 530 ? cetLogin : cetConnect);
}

// Repeats connect, home listing and folder loading until a round succeeds, the user gives up, the
// count runs out or the attempt is cancelled. A false from StillOurs returns at once without using
// the storage. Where no question is asked, answer stays mrRetry, which keeps the unattended loop
// running.
bool TConnector::AttemptLoop(TAttempt &AAttempt)
{
    TCustomRemoteFileStorage *storage = AAttempt.Storage;
    TRemoteExplorer &pane = FForm.RemoteExplorer();
    int attempt = 1;
    TModalResult answer = mrRetry;
    const auto text = [](const char *AId, const char *AEnglish, std::initializer_list<QString> AArgs) {
        return FormatText(MainText(QLatin1String(AId), QLatin1String(AEnglish)), AArgs);
    };
    while (!ApplicationClosing && !FForm.GlobalCancel() && answer == mrRetry) {
        // Checked before each attempt and not just once, so that a retry after a refused login can
        // ask again.
        if (AAttempt.SiteProcedure && !storage->CheckAndAskPassword()) {
            pane.CancelConnecting();
            return false;
        }
        if (FForm.GlobalCancel())
            return false;
        const QString now = QLocale().toString(QDateTime::currentDateTime(), QLocale::ShortFormat);
        FForm.AddLogEvent(storage, text("IDS_57", "! Connecting to %s ... (%s)", {storage->HostName(), now}));
        FForm.AddSimpleLogEvent(text("IDS_79", "Connecting to %s as %s...", {storage->HostName(), storage->Username()}));
        if (attempt == 1 && BeforeLogin)
            BeforeLogin(*storage);
        // A refused login leaves the control connection open: only the connect's result counts.
        bool connected = ReconnectStorage(storage);
        // Cancel, Disconnect or the window's close may have come while the connect waited.
        if (!StillOurs(AAttempt))
            return false;
        if (FForm.GlobalCancel()) {
            SwallowExceptions([&] {
                if (connected && storage->HostName() == AAttempt.Hostname)
                    storage->Disconnect();
            });
            return false;
        }
        if (connected)
            ListHome(storage);
        if (!StillOurs(AAttempt) || Cancelled(AAttempt))
            return false;
        // Listing can lose the connection. In these steps connected can only turn from true to
        // false, so a control connection left open by a refused login does not count as success.
        connected = connected && storage->Connected();
        if (connected)
            LoadDirectoryContent(FForm);
        if (!StillOurs(AAttempt) || Cancelled(AAttempt))
            return false;
        connected = connected && storage->Connected();
        if (!connected) {
            FForm.AddLogEvent(storage, text("IDS_777A", "!! Unable to connect to %s: %s",
                                            {storage->HostName(), FailureReason(storage->LastResponse())}));
            FForm.AddSimpleLogEvent(
                text("IDS_82", "Unable to connect to %s as %s...", {storage->HostName(), storage->Username()}));
            if (AsksRetry()) {
                answer = AskRetry(AAttempt);
                FErrorAnswered = answer != mrRetry;
                if (!StillOurs(AAttempt))
                    return false;
                if (answer != mrRetry)
                    CloseConnection(storage);
                // A final answer ends a site's attempt through CancelConnecting and one with
                // multiple connections through DisconnectTimerHandler. In the remaining case the
                // code runs on to the loop's condition, which fails because answer is no longer
                // mrRetry, and the method returns false below the loop.
                if (answer != mrRetry && AAttempt.SiteProcedure) {
                    pane.CancelConnecting();
                    return false;
                }
                if (answer != mrRetry && pane.MultiConnections()) {
                    pane.SetConnectStarted(false);
                    DisconnectTimerHandler();
                    return false;
                }
            }
            if (Cancelled(AAttempt))
                return false;
        }
        if (connected) {
            Succeeded(storage);
            return true;
        }
        ++attempt;
        if (AsksRetry())
            continue;
        // With g_NumOfConn at 3, the third failure has raised attempt to 4, and 3 < 4 ends the
        // loop after two pauses. With 0 or 1 the first failure already ends it, as attempt is then
        // 2.
        if (g_NumOfConn < attempt) {
            CloseConnection(storage);
            return false;
        }
        FForm.AddLogEvent(storage, MainText(QStringLiteral("IDS_779"), QStringLiteral("! Pause ")) + QString::number(g_WaitSecs)
                                       + MainText(QStringLiteral("IDS_780"), QStringLiteral(" seconds between attempts...")));
        WaitBetweenAttempts(g_WaitSecs);
        if (!StillOurs(AAttempt))
            return false;
    }
    CloseConnection(storage);
    return false;
}

// Handles events every 10 ms, so that the window keeps responding and a cancel ends the pause
// early. Zero or less returns at once. The product is computed in 64 bits: 3,000,000 seconds are
// 3,000,000,000 ms, above the int limit of 2,147,483,647.
void TConnector::WaitBetweenAttempts(int ASeconds)
{
    QElapsedTimer elapsed;
    elapsed.start();
    while (elapsed.elapsed() < qint64(ASeconds) * 1000 && !ApplicationClosing && !FForm.GlobalCancel()) {
        QThread::msleep(10);
        QCoreApplication::processEvents();
    }
}

void TConnector::Succeeded(TCustomRemoteFileStorage *AStorage)
{
    PlaySoundEvent(&FForm, QStringLiteral("Orvo-FTP_Connected"));
    // The storage's site, not one taken before the wait: a reload of the lists rebinds only that.
    if (TRemoteServerInfo *site = AStorage->ServerInfo()) {
        if (site->StatisticsActive) {
            TDailyServerLogItem *today = site->ServerStatistics().TodayStats();
            today->SetConnections(today->Connections() + 1);
        }
        site->LastAccessed = Now();
        Favorites()->AddMRU(*site);
        BuildFavoritesMenu(FForm);
    }
    FForm.RemoteExplorer().UpdateConnectionTabCaption(AStorage);
    FForm.ActionStates().Schedule();
}
