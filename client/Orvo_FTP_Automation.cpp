/*
 * Turns one scripted download or upload into an item of the main window's transfer list and hands
 * it to the window's item maker. Both public methods clear the caller's TaskID, let NewTransfer
 * add and fill the item, and pass it on only when NewTransfer returns one. A user name or password
 * makes the server name a host; without either it must name a stored site.
 */
#include "client/Orvo_FTP_Automation.h"

#include "client/ovConnect.h"
#include "client/ovMainForm.h"
#include "client/ovTransferItemMaker.h"
#include "dialogs/ovServers.h"
#include "engine/OrvoGlobalsSettings.h"
#include "engine/ovRemoteFileStorageSitesProfile.h"
#include "engine/ovRemoteFileStorageTaskInfo.h"
#include "engine/ovServices.h"

TOrvo_FTP_Automation::TOrvo_FTP_Automation(TfrmFTPTrakonMain *AForm)
    : FForm(AForm ? AForm : dynamic_cast<TfrmFTPTrakonMain *>(MainForm()))
{
}

TTaskInfo *TOrvo_FTP_Automation::NewTransfer(const QString &AServerName, const QString &AUserName,
                                             const QString &APassword, const QString &AProxyServer,
                                             const QString &AProxyPort, const QString &ALocalFile,
                                             const QString &ARemoteFile, bool ADownload)
{
    if (!FForm)
        return nullptr;
    // One of the two is enough: a user name with an empty password still means a host, and no site
    // is looked up.
    const bool explicitServer = !AUserName.isEmpty() || !APassword.isEmpty();
    TRemoteServerInfo *site = explicitServer ? nullptr : TfrmFTPServers::FindProfile(AServerName);
    // Tested before Add, so an unknown site leaves no half-filled item in the list.
    if (!explicitServer && !site)
        return nullptr;
    TTaskInfo *task = FForm->TaskContainer()->TaskInfoItems().Add();
    task->LocalFile = ALocalFile;
    task->RemoteURL = ARemoteFile;
    task->TaskID = 0;
    if (explicitServer) {
        task->Hostname = AServerName;
        task->Protocol = TRemoteConnectionProtocol::rcpFTP;
        task->Port = g_DefaultPort;
        task->Username = AUserName;
        task->Password = APassword;
        task->Passive = g_PassiveDefault;
        task->FileDate = ADownload ? 0 : Now();
        // Three cases: an empty name takes the global proxy, "proxy1" is used as given, and a name
        // of blanks only passes this test but trims to nothing below, which gives a direct
        // connection.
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
    // Set after SetSiteTransfer so that it holds whatever that call filled in.
    task->ResumeTransfer = false;
    if (IsSFTPProtocol(site->Protocol())) {
        task->Authentication = site->Authentication;
        // With the value 1 the key fields stay as SetSiteTransfer left them; any other value
        // brings the site's key and its password along.
        if (site->Authentication != 1) {
            task->PrivateKey = site->PrivateKey;
            task->KeyPassword = site->KeyPassword;
        }
    }
    task->FileDate = Now();
    return task;
}

void TOrvo_FTP_Automation::DownloadFile2(const QString &ServerName, const QString &UserName,
                                         const QString &Password, const QString &ProxyServer,
                                         const QString &ProxyPort, const QString &LocalFile,
                                         const QString &RemoteFile, quint32 &TaskID)
{
    // Cleared first, so 0 reaches the caller when NewTransfer gives no item.
    TaskID = 0;
    if (TTaskInfo *task =
            NewTransfer(ServerName, UserName, Password, ProxyServer, ProxyPort, LocalFile, RemoteFile, true))
        FForm->TransferItemMaker().DownloadEx(*task, TaskID);
}

void TOrvo_FTP_Automation::UploadFile2(const QString &ServerName, const QString &UserName, const QString &Password,
                                       const QString &ProxyServer, const QString &ProxyPort,
                                       const QString &LocalFile, const QString &RemoteFile, quint32 &TaskID)
{
    TaskID = 0;
    if (TTaskInfo *task =
            NewTransfer(ServerName, UserName, Password, ProxyServer, ProxyPort, LocalFile, RemoteFile, false))
        FForm->TransferItemMaker().UploadEx(*task, TaskID);
}
