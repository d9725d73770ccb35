/*
 * Runs script requests on a main window: single files become transfer items directly, while folder
 * transfers and synchronizations first connect the visible pane, move it to the right folders and
 * then walk them. Work that cannot be done is noted in FNotDone and the method returns early with
 * its id still 0; an address with an unknown scheme throws instead. The Wait variants wrap the
 * plain methods in BeginWait, which marks the window as run from a script and returns the id, the
 * count and the notes. The mark stays until EndWait, unless starting the work throws.
 */
#include "client/automation/Orvo_FTP_Automation.h"

#include "client/automation/ovAutomationLocalFolders.h"
#include "client/connect/ovConnect.h"
#include "client/folders/ovFolderOperations.h"
#include "client/panes/ovLocalExplorer.h"
#include "client/browsing/ovRemoteBrowsing.h"
#include "client/panes/ovRemoteDirTree.h"
#include "client/panes/ovRemoteExplorer.h"
#include "client/renaming/ovRemoteMakeDir.h"
#include "client/synchro/ovFolderSynchronization.h"
#include "client/browsing/ovRemotePaths.h"
#include "dialogs/common/ovDialogs.h"
#include "dialogs/sites/ovServersStates.h"
#include "engine/storage/ovRemoteFileStorage.h"
#include "client/mainform/ovMainForm.h"
#include "client/transfers/ovLoginAhead.h"
#include "client/transfers/ovTransferBatch.h"
#include "client/transfers/ovTransferItemMaker.h"
#include "client/transfers/ovTransfers.h"
#include "engine/options/OrvoGlobalsSettings.h"
#include "engine/sites/ovRemoteFileStorageSitesProfile.h"
#include "engine/queue/ovRemoteFileStorageTaskInfo.h"
#include "engine/sites/ovServerAddress.h"
#include "engine/globals/OrvoGlobalsMessages.h"
#include "engine/globals/ovServices.h"
#include "engine/sites/ovSiteStore.h"
#include "platform/core/Exception.h"

#include <QFileInfo>

namespace {

// The name goes through MaskedServerName because it may be an address with a password in it, and
// this text reaches both the window's log and NotDone.
QString SiteMissingText(const QString &ASitePath)
{
    return FormatText(MainText("strScriptSiteMissing", "Site \"%s\" does not exist"), {MaskedServerName(ASitePath)});
}

QString NotConnectedText(const QString &AServer)
{
    return FormatText(MainText("strScriptNotConnected", "Could not connect to %s"), {MaskedServerName(AServer)});
}

} // namespace

// When the program's main form is of another type, the cast leaves FForm null. The public methods
// here test for that themselves; ConnectVisible and ScriptServer do not, so their callers must do
// it first.
TOrvo_FTP_Automation::TOrvo_FTP_Automation(TfrmFTPTrakonMain *AForm)
    : FForm(AForm ? AForm : dynamic_cast<TfrmFTPTrakonMain *>(MainForm()))
{
}

// Parses the name first and lays the arguments over the result, so the text of an address supplies
// whatever the caller left empty.
TServerAddress TOrvo_FTP_Automation::ScriptServer(const QString &AServerName, const QString &AUserName,
                                                 const QString &APassword) const
{
    TServerAddress server = ParseServerAddress(AServerName);
    // Logged here because the exception goes past NoteNotDone, the usual way into the log.
    if (server.IsAddress() && !server.KnownScheme) {
        const QString text = UnknownSchemeText(server.Scheme);
        FForm->AddLogEvent(QStringLiteral("! ") + text);
        throw Exception(text);
    }
    if (!server.IsAddress()) {
        // A bare host name, as scripts have always named a server: plain FTP.
        server.Host = AServerName;
        server.Port = g_DefaultPort;
    }
    // The two arguments replace their parts independently: an address with a login plus only a
    // password argument keeps the address's user name and takes the new password.
    if (!AUserName.isEmpty())
        server.UserName = AUserName;
    if (!APassword.isEmpty())
        server.Password = APassword;
    return server;
}

// Settles where the transfer goes before it touches the list: a stored site, an address, or a bare
// host with credentials. All that can fail or throw on the way comes before Add, so a refused call
// leaves no item behind.
TTaskInfo *TOrvo_FTP_Automation::NewTransfer(const QString &AServerName, const QString &AUserName,
                                             const QString &APassword, const QString &AProxyServer,
                                             const QString &AProxyPort, const QString &ALocalFile,
                                             const QString &ARemoteFile, bool ADownload)
{
    if (!FForm)
        return nullptr;
    const bool credentials = !AUserName.isEmpty() || !APassword.isEmpty();
    // The site lookup comes before any reading as an address, so without credentials a stored site
    // wins. With credentials the store is not asked at all, even if a site has that name.
    TRemoteServerInfo *site = credentials ? nullptr : TSiteStore::FindProfile(AServerName);
    // A site needs no parsed address, and skipping ScriptServer keeps its exception away from site
    // names.
    const TServerAddress server = site ? TServerAddress() : ScriptServer(AServerName, AUserName, APassword);
    // A bare "myhost" without credentials can only have meant a site, so it is reported as a
    // missing one. The same name with a user name passes, and so does an address without one.
    if (!site && !credentials && !server.IsAddress()) {
        NoteNotDone(SiteMissingText(AServerName));
        return nullptr;
    }
    TTaskInfo *task = FForm->Transfers().TaskContainer()->TaskInfoItems().Add();
    task->LocalFile = ALocalFile;
    task->RemoteURL = ARemoteFile;
    task->TaskID = 0;
    // A download's remote time is not known before it starts: a time made up here would tie the
    // part file to this call alone, and no later call would resume it.
    task->FileDate = ADownload ? 0 : Now();
    if (!site) {
        task->Hostname = server.Host;
        task->Protocol = server.Protocol;
        task->Port = server.Port;
        task->Username = server.UserName;
        task->Password = server.Password;
        task->Authentication = 1;
        task->Passive = g_PassiveDefault;
        // An empty proxy argument means the global proxy. A name made only of blanks gets past
        // this test and is trimmed to nothing below, so it forces a direct connection.
        if (AProxyServer.isEmpty()) {
            SetGlobalProxy(*task);
        } else {
            task->ProxyName = AProxyServer;
            task->ProxyPort = AProxyPort;
            task->ProxyType = AProxyServer.trimmed().isEmpty() ? TOFtpConnectionType::ftpDirect
                                                               : TOFtpConnectionType::ftpProxy;
        }
        return task;
    }
    SetSiteTransfer(*task, *site);
    // Comes after SetSiteTransfer so that the site's values cannot replace it.
    task->ResumeTransfer = false;
    if (IsSFTPProtocol(site->Protocol())) {
        task->Authentication = site->Authentication;
        // The key and its password are copied for every value but 1; for 1 these fields stay as
        // SetSiteTransfer left them.
        if (site->Authentication != 1) {
            task->PrivateKey = site->PrivateKey;
            task->KeyPassword = site->KeyPassword;
        }
    }
    return task;
}

void TOrvo_FTP_Automation::DownloadFile2(const QString &ServerName, const QString &UserName,
                                         const QString &Password, const QString &ProxyServer,
                                         const QString &ProxyPort, const QString &LocalFile,
                                         const QString &RemoteFile, quint32 &TaskID)
{
    // Cleared before anything can fail or throw: 0 tells the caller that nothing was queued.
    TaskID = 0;
    if (TTaskInfo *task =
            NewTransfer(ServerName, UserName, Password, ProxyServer, ProxyPort, LocalFile, RemoteFile, true))
        FForm->Transfers().ItemMaker().DownloadEx(*task, TaskID);
}

void TOrvo_FTP_Automation::UploadFile2(const QString &ServerName, const QString &UserName, const QString &Password,
                                       const QString &ProxyServer, const QString &ProxyPort,
                                       const QString &LocalFile, const QString &RemoteFile, quint32 &TaskID)
{
    TaskID = 0;
    // A folder fails this test just as a missing path does. It runs before NewTransfer, so no item
    // is added for a file that cannot be read from disk.
    if (!QFileInfo(LocalFile).isFile()) {
        NoteNotDone(FormatText(MainText("strScriptLocalFileMissing", "Local file \"%s\" does not exist"), {LocalFile}));
        return;
    }
    if (TTaskInfo *task =
            NewTransfer(ServerName, UserName, Password, ProxyServer, ProxyPort, LocalFile, RemoteFile, false))
        FForm->Transfers().ItemMaker().UploadEx(*task, TaskID);
}

int TOrvo_FTP_Automation::SelectSiteDlg(QString &ProfileName)
{
    ProfileName.clear();
    TRemoteServerInfo *site = nullptr;
    // Closing the dialog with success but without a site counts as a cancel. ProfileName was
    // cleared above, so the caller gets 1 and an empty text either way.
    if (!Dialogs().SiteManager(TSiteManagerMode::smSelect, site) || !site)
        return 1;
    // The path, so that the result can go straight to ConnectToSite.
    ProfileName = TSiteStore::FullPathToProfile(site);
    return 0;
}

// Has two routes. With a login, from the arguments or the address, it connects to values built
// here. Otherwise it connects by name to a site or address. Both first accept a fitting connection
// already in front, and both note a failure, so callers just return on false. FForm must not be
// null.
bool TOrvo_FTP_Automation::ConnectVisible(const QString &AServerName, const QString &AUserName,
                                          const QString &APassword, const QString &AProxyServer,
                                          const QString &AProxyPort)
{
    TRemoteExplorer &pane = FForm->RemoteExplorer();
    const TServerAddress server = ScriptServer(AServerName, AUserName, APassword);
    // Host, protocol and port must all match: the same host on port 2121 is another server than on
    // port 21. The lambda reads the pane afresh at each call, so it serves before and after a
    // connect.
    const auto serverInFront = [&pane, &server] {
        const TCustomRemoteFileStorage *storage = pane.FileStorage();
        return pane.CorrectConnected() && storage && storage->HostName() == server.Host
               && storage->Protocol() == server.Protocol && storage->Port() == server.Port;
    };
    // An address that names its login needs no site and no question.
    if (!AUserName.isEmpty() || !APassword.isEmpty() || !server.UserName.isEmpty()) {
        if (serverInFront())
            return true;
        TConnectValues values;
        values.Hostname = server.Host;
        values.Protocol = server.Protocol;
        values.Port = server.Port;
        values.Username = server.UserName;
        values.Password = server.Password;
        // An empty proxy argument turns the personal proxy off and makes the type direct; the two
        // settings must agree.
        values.UsePersonalProxy = !AProxyServer.isEmpty();
        values.PersonalProxy = AProxyServer;
        values.PersonalProxyPort = AProxyPort;
        values.ProxyType = AProxyServer.isEmpty() ? TOFtpConnectionType::ftpDirect : TOFtpConnectionType::ftpProxy;
        values.Passive = false;
        values.Authentication = 1;
        if (FForm->Connector().ConnectToValues(values))
            return true;
        // The text is built from protocol, host and port alone, which keeps the login out of the
        // log.
        NoteNotDone(NotConnectedText(ServerAddressText(server.Protocol, server.Host, server.Port)));
        return false;
    }
    // The connection in front must be the site's (or the address's): with tabs, a failed connect
    // leaves an older connection there.
    TRemoteServerInfo *site = TSiteStore::FindProfile(AServerName);
    if (!site && !server.IsAddress()) {
        NoteNotDone(SiteMissingText(AServerName));
        return false;
    }
    // A site is recognised by its profile object, not by host: two sites on one host are different
    // here, and a connection made by values does not pass for a site. Without a site the address
    // comparison decides.
    const auto siteInFront = [&] {
        if (!site)
            return serverInFront();
        return pane.CorrectConnected() && pane.FileStorage() && pane.FileStorage()->ServerInfo() == site;
    };
    // What MakeConnect achieved is judged by asking siteInFront again below; the id it takes is of
    // no use here.
    if (!siteInFront()) {
        quint32 none = 0;
        FForm->Connector().MakeConnect(AServerName, none, false, QString(), false);
    }
    if (siteInFront())
        return true;
    NoteNotDone(NotConnectedText(site ? AServerName : ServerAddressText(server.Protocol, server.Host, server.Port)));
    return false;
}

void TOrvo_FTP_Automation::DownloadDir2(const QString &ServerName, const QString &UserName, const QString &Password,
                                        const QString &ProxyServer, const QString &ProxyPort,
                                        const QString &LocalDir, const QString &RemoteDir, quint32 &TaskID,
                                        int &Count)
{
    // Both results are cleared before the first return, so a call that stops early reports no task
    // and no files.
    TaskID = 0;
    Count = 0;
    // The local folder is checked before connecting, so a refused one costs no login. The null
    // test must stay first, as the rest of the method uses FForm freely.
    if (!FForm || !LocalFolderUsable(LocalDir, TLocalFolderUse::Fill))
        return;
    // The folder's files are queued once the window has walked it: their worker logs in meanwhile.
    const TLoginAhead loginAhead(*FForm, ttGet);
    // loginAhead lives until the method returns, so it spans the connect as well as the walk.
    if (!ConnectVisible(ServerName, UserName, Password, ProxyServer, ProxyPort))
        return;
    // Carries one fact from the move to the walk: whether the remote folder was listed on the way.
    // The walk can then take over that listing.
    bool listed = false;
    if (!GoToDownloadedFolder(*FForm, RemoteDir, listed)) {
        NoteNotDone(RemoteFolderNotReachedText(RemoteDir));
        return;
    }
    // Made only once the remote folder is reached, so a failed connect or a wrong remote path
    // leaves no new local folder behind.
    if (!LocalFolderMade(LocalDir))
        return;
    QStringList failures;
    // The walk starts at the tree's current item, which is the remote folder only because
    // GoToDownloadedFolder has just succeeded. Moving the tree between the two calls would
    // download another folder.
    MakeDownloadFolder(*FForm, FForm->RemoteExplorer().Dirs()->currentItem(), WithTrailing(LocalDir, u'/'), TaskID,
                       Count, true, listed, &failures);
    FNotDone << failures;
}

void TOrvo_FTP_Automation::UploadDir2(const QString &ServerName, const QString &UserName, const QString &Password,
                                      const QString &ProxyServer, const QString &ProxyPort, const QString &LocalDir,
                                      const QString &RemoteDir, quint32 &TaskID, int &Count)
{
    TaskID = 0;
    Count = 0;
    if (!FForm)
        return;
    // The slash goes so that the last path part is the folder's name: "/home/me/site/" becomes
    // "/home/me/site", and folderName below "site". The size test keeps "/" whole.
    const QString localDir = LocalDir.size() > 1 && LocalDir.endsWith(u'/') ? LocalDir.chopped(1) : LocalDir;
    if (!LocalFolderUsable(LocalDir, TLocalFolderUse::Read))
        return;
    // The folder's files are queued once the window has made their folders: their worker logs in
    // meanwhile.
    const TLoginAhead loginAhead(*FForm, ttPut);
    if (!ConnectVisible(ServerName, UserName, Password, ProxyServer, ProxyPort))
        return;
    // Loses its trailing slash like the local path, with "/" again left alone.
    QString base = RemoteDir;
    if (base.size() > 1 && base.endsWith(u'/'))
        base.chop(1);
    const QString folderName = LastPathPart(localDir);
    // Every level of the base first: a/b gives /a/ and /a/b/.
    QString level;
    for (const QString &part : base.split(u'/', Qt::SkipEmptyParts)) {
        // Parents come before children because level grows by one part per turn. Empty parts are
        // skipped, so doubled slashes make no nameless folder, and "/" makes none at all.
        level += u'/' + part;
        MakeFTPDir(*FForm, level + u'/');
    }
    // The walk reads the folder itself, not the pane.
    ShowLocalFolder(*FForm->LocalExplorer(), localDir);
    // The levels above were made from the root, so a relative base must be read from there too:
    // "a/b" becomes "/a/b", and an empty one "/".
    if (!base.startsWith(u'/'))
        base.prepend(u'/');
    GotoDirectory(*FForm, base);
    // The walk runs in the batch bracket, as the window's own folder uploads do: a worker that
    // ends meanwhile leaves the folders it goes through alone until it is done.
    QStringList failures;
    // The batch object lives inside the try block, so its bracket is closed before the handler or
    // the code after it runs. Only EAbort is turned into a note; other exceptions go on to the
    // caller.
    try {
        const TTransferBatch batch(FForm->RemoteExplorer());
        DoUploadFolder(*FForm, localDir, folderName, base, folderName, TaskID, Count, &failures);
    } catch (const EAbort &) {
        // No connection (the batch did not start), or the walk was cancelled.
        failures << FormatText(MainText("strScriptFolderNotUploaded", "Folder \"%s\" was not uploaded"), {LocalDir});
    }
    // Reached after an abort too, so what the walk had noted until then is kept beside the abort's
    // own text.
    FNotDone << failures;
}

void TOrvo_FTP_Automation::SynchronizeDir(const QString &ServerName, const QString &LocalDir,
                                          const QString &RemoteDir, qint16 ByName, qint16 ByDateTime, qint16 BySize,
                                          qint16 Recursive, quint32 &TaskID, int &Count)
{
    TaskID = 0;
    Count = 0;
    // Without login arguments the server must be a site or an address. The order matters: the null
    // test guards the rest, and the folder check spares a needless connect.
    if (!FForm || !LocalFolderUsable(LocalDir, TLocalFolderUse::Read)
        || !ConnectVisible(ServerName, QString(), QString(), QString(), QString()))
        return;
    QString remotePath = RemoteDir;
    // With server info present the path is made absolute and its slashes are reduced. The loop is
    // needed because one replace only halves a run: "/a///b" becomes "//a///b", then "/a//b", then
    // "/a/b".
    if (FForm->RemoteExplorer().ServerInfo()) {
        remotePath = u'/' + RemoteDir;
        while (remotePath.contains(QStringLiteral("//")))
            remotePath.replace(QStringLiteral("//"), QStringLiteral("/"));
    }
    // Where the pane cannot go nothing happens: the run would take whatever folder it shows.
    if (!GoToRemoteFolder(*FForm, remotePath)) {
        NoteNotDone(RemoteFolderNotReachedText(remotePath));
        return;
    }
    // The run reads the pane's folder: it must show this one (a hidden window's pane never moved).
    if (!ShowLocalFolder(*FForm->LocalExplorer(), LocalDir)) {
        NoteNotDone(LocalFolderNotReachedText(LocalDir));
        return;
    }
    // Each flag has its own bit, and any value but 0 sets it, so -1 counts like 1. Name, size and
    // recursive together give 1 + 4 + 8 = 13. The run takes no options as arguments, so they must
    // be stored before it starts.
    FForm->SynchroOptions = (ByName ? 1 : 0) | (ByDateTime ? 2 : 0) | (BySize ? 4 : 0) | (Recursive ? 8 : 0);
    FNotDone << RunFolderSynchronization(*FForm, true);
    // The run leaves its id and count on the window, so they are read only after it has returned.
    TaskID = FForm->SynchroTaskID;
    Count = FForm->SynchroCount;
}

// The window is shown and marked before the site is looked up, so both hold even when the result
// is 1. The mark is not cleared here; that takes EndWait.
int TOrvo_FTP_Automation::ConnectToSiteWait(const QString &ServerName)
{
    if (!FForm)
        return 1;
    FForm->show();
    FForm->RunningFromScript = true;
    TRemoteServerInfo *site = TSiteStore::FindProfile(ServerName);
    // The connect's own result: with tabs, a failed connect leaves an older connection in front.
    return site && FForm->Connector().ConnectToProfile(site) ? 0 : 1;
}

// The name is ignored: whatever the pane is connected to gets disconnected. Exceptions from that
// are swallowed, so a script's closing step does not fail.
void TOrvo_FTP_Automation::DisconnectFromSiteWait(const QString &)
{
    if (FForm)
        SwallowExceptions([this] { FForm->RemoteExplorer().Disconnect(); });
}

// Runs AStart at once, inside the mark, and lets it fill in the id and count. Without a window
// AStart is not called, and the empty wait's id of 0 means there is nothing to wait for.
TAutomationWait TOrvo_FTP_Automation::BeginWait(const std::function<void(TAutomationWait &)> &AStart)
{
    TAutomationWait wait;
    if (!FForm)
        return wait;
    FForm->RunningFromScript = true;
    try {
        AStart(wait);
    } catch (...) {
        // The caller gets no wait when this throws and so has no reason to call EndWait; without
        // this call the mark would stay set.
        EndWait();
        throw;
    }
    // Copied after AStart, so it holds this call's notes along with whatever earlier calls on this
    // object left in the list.
    wait.NotDone = FNotDone;
    return wait;
}

// Keeps the note even without a window; only the log line needs one.
void TOrvo_FTP_Automation::NoteNotDone(const QString &AText)
{
    FNotDone << AText;
    if (FForm)
        FForm->AddLogEvent(QStringLiteral("! ") + AText);
}

// LocalFolderRefusal answers with a reason, so an empty text is the good case. The reason is noted
// here, and callers can return without adding their own.
bool TOrvo_FTP_Automation::LocalFolderUsable(const QString &AFolder, TLocalFolderUse AUse)
{
    const QString refusal = LocalFolderRefusal(AFolder, AUse);
    if (!refusal.isEmpty())
        NoteNotDone(refusal);
    return refusal.isEmpty();
}

// Follows the same rule as LocalFolderUsable: an empty text from MakeFilledLocalFolder means
// success.
bool TOrvo_FTP_Automation::LocalFolderMade(const QString &AFolder)
{
    const QString refusal = MakeFilledLocalFolder(AFolder);
    if (!refusal.isEmpty())
        NoteNotDone(refusal);
    return refusal.isEmpty();
}

QString TOrvo_FTP_Automation::RemoteFolderNotReachedText(const QString &AFolder)
{
    return FormatText(MainText("strScriptFolderNotReached", "Remote folder \"%s\" could not be reached"), {AFolder});
}

// Must follow each Wait call that returned, also one with id 0, since BeginWait sets the mark
// before it knows whether anything gets queued.
void TOrvo_FTP_Automation::EndWait()
{
    if (FForm)
        FForm->RunningFromScript = false;
}

TAutomationWait TOrvo_FTP_Automation::DownloadFileWait(const QString &ServerName, const QString &UserName,
                                                       const QString &Password, const QString &ProxyServer,
                                                       const QString &ProxyPort, const QString &LocalFile,
                                                       const QString &RemoteFile)
{
    // Capturing by reference is fine because BeginWait runs the lambda before it returns and does
    // not keep it.
    return BeginWait([&](TAutomationWait &AWait) {
        DownloadFile2(ServerName, UserName, Password, ProxyServer, ProxyPort, LocalFile, RemoteFile, AWait.TaskID);
        // Set to 1 even when nothing was queued; the id of 0 then tells the caller not to wait.
        AWait.Count = 1;
    });
}

TAutomationWait TOrvo_FTP_Automation::UploadFileWait(const QString &ServerName, const QString &UserName,
                                                     const QString &Password, const QString &ProxyServer,
                                                     const QString &ProxyPort, const QString &LocalFile,
                                                     const QString &RemoteFile)
{
    return BeginWait([&](TAutomationWait &AWait) {
        UploadFile2(ServerName, UserName, Password, ProxyServer, ProxyPort, LocalFile, RemoteFile, AWait.TaskID);
        AWait.Count = 1;
    });
}

TAutomationWait TOrvo_FTP_Automation::SynchronizeDirWait(const QString &ServerName, const QString &LocalDir,
                                                         const QString &RemoteDir, qint16 ByName, qint16 ByDateTime,
                                                         qint16 BySize, qint16 Recursive)
{
    // Unlike the single-file variants, the count comes from the run itself, as the number of files
    // is not known beforehand.
    return BeginWait([&](TAutomationWait &AWait) {
        SynchronizeDir(ServerName, LocalDir, RemoteDir, ByName, ByDateTime, BySize, Recursive, AWait.TaskID,
                       AWait.Count);
    });
}

TAutomationWait TOrvo_FTP_Automation::UploadDirWait(const QString &ServerName, const QString &UserName,
                                                    const QString &Password, const QString &ProxyServer,
                                                    const QString &ProxyPort, const QString &LocalDir,
                                                    const QString &RemoteDir)
{
    return BeginWait([&](TAutomationWait &AWait) {
        // UploadDir2 takes the added slash off again unless the path is just "/", so "up" and
        // "up/" lead to the same remote folder.
        UploadDir2(ServerName, UserName, Password, ProxyServer, ProxyPort, LocalDir, WithTrailing(RemoteDir, u'/'),
                   AWait.TaskID, AWait.Count);
    });
}

TAutomationWait TOrvo_FTP_Automation::DownloadDirWait(const QString &ServerName, const QString &UserName,
                                                      const QString &Password, const QString &ProxyServer,
                                                      const QString &ProxyPort, const QString &LocalDir,
                                                      const QString &RemoteDir)
{
    return BeginWait([&](TAutomationWait &AWait) {
        DownloadDir2(ServerName, UserName, Password, ProxyServer, ProxyPort, LocalDir, RemoteDir, AWait.TaskID,
                     AWait.Count);
    });
}
