#pragma once
// The automation object: scripts (through the session bus, ovAutomationServer.h) and the window's
// own mirroring drive main windows through it. A member works on the visible main window or on a
// session, a hidden main window of its own that ConnectToSite opens; session ids "-1" and "0"
// name the visible main window. Result is 0 when done, 1 when not. The members without a Result
// that could not do (all of) their work say why in NotDone, which the bus turns into the call's
// error.
#include "engine/sites/ovServerAddress.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <functional>

class TTaskInfo;
enum class TLocalFolderUse;
class TfrmFTPTrakonMain;

/// What a Wait member waits for: ACount finished files of ATaskID; nothing when TaskID is 0.
struct TAutomationWait
{
    quint32 TaskID = 0;
    int Count = 0;
    /// Why the member did not do all its work, besides files that fail (TOrvo_FTP_Automation::NotDone).
    QStringList NotDone;
};

class TOrvo_FTP_Automation
{
public:
    /// Works on AForm; by default on the program's main window.
    explicit TOrvo_FTP_Automation(TfrmFTPTrakonMain *AForm = nullptr);

    // --- Sessions ---
    /// Opens a hidden main window connected to the site at path ServerName. SessionID gets its
    /// id, "-1" when it did not connect (the window is freed then).
    int ConnectToSite(const QString &ServerName, QString &SessionID);
    /// The window SessionID names, hidden again when it is a session; null when none has it. A
    /// text that is no number raises.
    TfrmFTPTrakonMain *FindSessionForm(const QString &SessionID);
    /// The sessions open now.
    static int SessionCount();
    /// The hidden windows of the sessions open now.
    static QList<TfrmFTPTrakonMain *> SessionForms();
    /// Disconnects and frees every session (at the server's end).
    static void CloseSessions();

    // --- Members taking a session id ---
    int ChangeCurrentDir(const QString &SessionID, const QString &NewDir);
    int RenameFile(const QString &SessionID, const QString &OldName, const QString &NewName);
    int DeleteFile(const QString &SessionID, const QString &FileName);
    int DeleteFolder(const QString &SessionID, const QString &FolderPath);
    /// Disconnects the window; a session is freed afterwards, the visible main window stays.
    int DisconnectFromSite(const QString &SessionID);
    int GetRemoteFileProps(const QString &SessionID, const QString &FileName);
    void DownloadFile(const QString &SessionID, const QString &RemoteFile, const QString &LocalFile, bool Resume,
                      quint32 &TaskID);
    void UploadFile(const QString &SessionID, const QString &LocalFile, const QString &RemoteFile, bool Resume,
                    quint32 &TaskID);
    void DownloadDir(const QString &SessionID, const QString &RemoteDir, const QString &LocalDir, quint32 &TaskID,
                     int &Count);
    void UploadDir(const QString &SessionID, const QString &LocalDir, const QString &RemoteDir, quint32 &TaskID,
                   int &Count);
    void CreateFolder(const QString &SessionID, const QString &FolderPath);
    bool Visible(const QString &SessionID);
    void SetVisible(const QString &SessionID, bool Value);
    /// NewAttribs must be one to three octal digits; anything else sends nothing and gives 1.
    int SetRemoteFileAttribs(const QString &SessionID, const QString &RemoteName, const QString &NewAttribs);
    void QuickViewFile(const QString &SessionID, const QString &FileName);
    /// "" sets "*".
    void SetFileMaskToUse(const QString &SessionID, const QString &MaskStr);

    // --- Members on the visible main window ---
    /// The site manager in selection mode: the chosen site's path, or 1 and "" on Cancel.
    int SelectSiteDlg(QString &ProfileName);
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
    /// Connects the window when needed and queues the folder transfer.
    void DownloadDir2(const QString &ServerName, const QString &UserName, const QString &Password,
                      const QString &ProxyServer, const QString &ProxyPort, const QString &LocalDir,
                      const QString &RemoteDir, quint32 &TaskID, int &Count);
    /// Also creates every level of RemoteDir first.
    void UploadDir2(const QString &ServerName, const QString &UserName, const QString &Password,
                    const QString &ProxyServer, const QString &ProxyPort, const QString &LocalDir,
                    const QString &RemoteDir, quint32 &TaskID, int &Count);
    /// The flags count when not 0.
    void SynchronizeDir(const QString &ServerName, const QString &LocalDir, const QString &RemoteDir, qint16 ByName,
                        qint16 ByDateTime, qint16 BySize, qint16 Recursive, quint32 &TaskID, int &Count);
    /// Shows the window and connects it to the site; it stays marked as run from a script.
    int ConnectToSiteWait(const QString &ServerName);
    void DisconnectFromSiteWait(const QString &ServerName);

    // --- The Wait members: they queue and mark the window as run from a script; the caller
    // waits for the result and then calls EndWait (also when nothing was queued) ---
    TAutomationWait DownloadFileWait(const QString &ServerName, const QString &UserName, const QString &Password,
                                     const QString &ProxyServer, const QString &ProxyPort,
                                     const QString &LocalFile, const QString &RemoteFile);
    TAutomationWait UploadFileWait(const QString &ServerName, const QString &UserName, const QString &Password,
                                   const QString &ProxyServer, const QString &ProxyPort, const QString &LocalFile,
                                   const QString &RemoteFile);
    TAutomationWait SynchronizeDirWait(const QString &ServerName, const QString &LocalDir, const QString &RemoteDir,
                                       qint16 ByName, qint16 ByDateTime, qint16 BySize, qint16 Recursive);
    TAutomationWait UploadDirWait(const QString &ServerName, const QString &UserName, const QString &Password,
                                  const QString &ProxyServer, const QString &ProxyPort, const QString &LocalDir,
                                  const QString &RemoteDir);
    TAutomationWait DownloadDirWait(const QString &ServerName, const QString &UserName, const QString &Password,
                                    const QString &ProxyServer, const QString &ProxyPort, const QString &LocalDir,
                                    const QString &RemoteDir);
    /// Clears the visible window's mark once no Wait call runs on it.
    void EndWait();

    /// What the calls on this object could not do, one text each (a site that does not exist, a
    /// connection that failed, a folder not reached or not listed, a local file that is missing);
    /// empty when they did their work. Each text is logged on the window as it comes.
    const QStringList &NotDone() const { return FNotDone; }

private:
    void NoteNotDone(const QString &AText);
    /// Notes why a call may not work on the local folder AFolder; true when it may.
    bool LocalFolderUsable(const QString &AFolder, TLocalFolderUse AUse);
    /// Makes the local folder a download fills when it is missing; false, noted, when it cannot.
    bool LocalFolderMade(const QString &AFolder);
    static QString RemoteFolderNotReachedText(const QString &AFolder);
    /// The server a member names: an address keeps its scheme, port and credentials (the
    /// arguments, when given, win); a bare name is a host of plain FTP on the default port. An
    /// address of a scheme we do not speak raises Exception, which the caller gets as its error.
    TServerAddress ScriptServer(const QString &AServerName, const QString &AUserName, const QString &APassword) const;
    /// A new item of the window's transfer list for the server or site; null for a site that
    /// does not exist.
    TTaskInfo *NewTransfer(const QString &AServerName, const QString &AUserName, const QString &APassword,
                           const QString &AProxyServer, const QString &AProxyPort, const QString &ALocalFile,
                           const QString &ARemoteFile, bool ADownload);
    /// Connects the visible window to the server or site unless it is connected there already.
    bool ConnectVisible(const QString &AServerName, const QString &AUserName, const QString &APassword,
                        const QString &AProxyServer, const QString &AProxyPort);
    TAutomationWait BeginWait(const std::function<void(TAutomationWait &)> &AStart);
    /// Goes to AFolder; true when the pane is there then (without regard to case unless AExact).
    /// AListed, when given, tells whether the folder was listed on the way (it held no listing).
    static bool GoToRemoteFolder(TfrmFTPTrakonMain &AForm, const QString &AFolder, bool AExact = false,
                                 bool *AListed = nullptr);
    /// GoToRemoteFolder for a folder download, whose walk takes over the listing made on the way.
    static bool GoToDownloadedFolder(TfrmFTPTrakonMain &AForm, const QString &AFolder, bool &AListed);

    TfrmFTPTrakonMain *FForm;
    QStringList FNotDone;
};
