#pragma once
// "Mirror on local system" and "Mirror on remote system": one folder becomes a copy of the other,
// in one direction, comparing by time only. The target loses files only on complete listings of
// both sides; the target side never enters links, so nothing outside the target goes.
#include <QObject>
#include <QString>

#include <memory>

class QTreeWidgetItem;
class TCustomRemoteFileListItem;
class TFileInfoList;
class TOrvo_FTP_Automation;
class TRemoteServerInfo;
class TfrmFTPTrakonMain;
struct TMirrorOptions;

/// The files below the local folder ABaseDir (with a trailing "/"), named for ARemoteBase on the
/// server as uploads to ASite name them. A source visits each folder once however links lead to
/// it; a target never enters a link to a folder and lists it as one entry. A folder that cannot
/// be read leaves the list incomplete.
std::unique_ptr<TFileInfoList> BuildLocalFileList(const QString &ABaseDir, const QString &ARemoteBase, bool ARecursive,
                                                  bool ATarget, const TRemoteServerInfo *ASite);
/// The files below the remote folder ARemoteBase, each folder listed afresh from the server, keyed
/// by the local paths below ABaseDir that downloads give them. Links to folders are never
/// entered: a source passes them over, a target lists them as one entry. A folder that cannot be
/// listed, a Cancel of the "Generating list" window or a lost connection leave the list
/// incomplete. Call inside a transfer batch.
std::unique_ptr<TFileInfoList> BuildRemoteFileList(TfrmFTPTrakonMain &AForm, const QString &ABaseDir,
                                                   const QString &ARemoteBase, bool ARecursive, bool ATarget);

/// Mirror runs with options the user confirmed.
void MirrorRemoteToLocal(TfrmFTPTrakonMain &AForm, const TMirrorOptions &AOptions);
void MirrorLocalToRemote(TfrmFTPTrakonMain &AForm, const TMirrorOptions &AOptions);

/// Queues one transfer of a mirror run: through the automation object for a site, else as the
/// pane's own items (its protocol, port, mode, TLS settings and key). A download first makes
/// the local file's folder. ATaskID: the run's id, 0 before its first item.
void MirrorDownloadFile(TfrmFTPTrakonMain &AForm, TOrvo_FTP_Automation &AAutomation, const QString &ALocalFile,
                        const QString &ARemoteFile, TCustomRemoteFileListItem *AEntry, quint32 &ATaskID);
void MirrorUploadFile(TfrmFTPTrakonMain &AForm, TOrvo_FTP_Automation &AAutomation, const QString &ALocalFile,
                      const QString &ARemoteFile, quint32 &ATaskID);

/// The two actions and their shared handler.
class TMirrorCommands : public QObject
{
public:
    explicit TMirrorCommands(TfrmFTPTrakonMain &AForm);

    /// The options dialog (without the recycle box for the server side), then the run.
    void aMirrorOnLocalExecute(bool AOnLocalSystem);

private:
    TfrmFTPTrakonMain &FForm;
};
