#pragma once
// The automation object: scripts and the window's own mirroring drive the main window through it.
#include <QString>
#include <QtGlobal>

class TTaskInfo;
class TfrmFTPTrakonMain;

class TOrvo_FTP_Automation
{
public:
    /// Works on AForm; by default on the program's main window.
    explicit TOrvo_FTP_Automation(TfrmFTPTrakonMain *AForm = nullptr);

    /// Queues a download of RemoteFile into LocalFile. With a user name or a password the server
    /// is ServerName over FTP on the default port; else ServerName is a site path, and a site that
    /// does not exist queues nothing. TaskID gets the item's id, 0 when nothing was queued.
    void DownloadFile2(const QString &ServerName, const QString &UserName, const QString &Password,
                       const QString &ProxyServer, const QString &ProxyPort, const QString &LocalFile,
                       const QString &RemoteFile, quint32 &TaskID);
    /// The same for an upload of LocalFile to RemoteFile.
    void UploadFile2(const QString &ServerName, const QString &UserName, const QString &Password,
                     const QString &ProxyServer, const QString &ProxyPort, const QString &LocalFile,
                     const QString &RemoteFile, quint32 &TaskID);

private:
    /// A new item of the window's transfer list for the server or site; null for a site that
    /// does not exist.
    TTaskInfo *NewTransfer(const QString &AServerName, const QString &AUserName, const QString &APassword,
                           const QString &AProxyServer, const QString &AProxyPort, const QString &ALocalFile,
                           const QString &ARemoteFile, bool ADownload);

    TfrmFTPTrakonMain *FForm;
};
