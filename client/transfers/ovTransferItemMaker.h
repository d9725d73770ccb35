#pragma once
// Every single-file transfer enters through here: the item is made in the container of the page
// that shows (the queue while the "Queue" page shows, else the transfer list), a duplicate of an
// active transfer is refused, the item gets its row, the recorder its lines, and on the transfer
// list the session totals grow and a scheduler pass runs. Items on the queue wait for the user.
#include "engine/transfers/ovTransferViewNode.h"

#include <QString>
#include <QtGlobal>

class TCustomRemoteFileListItem;
class TTaskInfo;
class TTaskInfoContainer;
class TTransferViewModel;
class TTransfers;
class TfrmFTPTrakonMain;

class TTransferItemMaker
{
public:
    TTransferItemMaker(TfrmFTPTrakonMain &AForm, TTransfers &ATransfers) : FForm(AForm), FTransfers(ATransfers) {}

    /// A download of the remote item; null when none is given, for a duplicate or a cancelled
    /// batch. ATaskID 0 gets a new id; the item's id comes back in it.
    PVirtualNode AddDownloadTask(TCustomRemoteFileListItem *ARemoteFileItem, const QString &ARemoteFileName,
                                 const QString &ALocalFileName, bool AResume, bool AUnique, bool ADoDecrypt,
                                 bool AUnpack, bool ADoDeleteSource, int AEncryptionMethod,
                                 const QString &AEncryptionPassword, quint32 &ATaskID);
    /// An upload of the local file; null for a duplicate, a cancelled batch or an unreadable file
    /// (which is logged).
    PVirtualNode AddUploadTask(const QString &ALocalFileName, const QString &ARemoteFileName, bool AResume,
                               bool AUnique, bool ADoDeleteSource, bool ADoOptimize, bool ADoBinary,
                               quint32 &ATaskID);
    /// An item of the page that shows is pending or running ('M', retrying, does not count) with
    /// the same local file (AByLocalFile) or the same remote name on the same host (the case of
    /// its ASCII letters ignored).
    bool IsSameActiveTask(const QString &ARemoteFileName, const QString &ALocalFileName, const QString &AHostName,
                          bool AByLocalFile) const;

    PVirtualNode Download(TCustomRemoteFileListItem *AFTPFileInfo, const QString &ARemoteFile, const QString &ALocalFile,
                          bool AResume, quint32 &ATaskID, bool AUnique, bool AUnpack, bool ADoDelete);
    PVirtualNode Upload(const QString &ARemoteFile, const QString &ALocalFile, bool AResume, quint32 &ATaskID,
                        bool AUnique, bool ADoDelete);
    /// An item the caller made and filled in one of the containers: on the "Queue" page it joins
    /// the queue (saved) and ATaskID stays; else it becomes pending with a new id and starts.
    void DownloadEx(TTaskInfo &ATask, quint32 &ATaskID);
    /// As DownloadEx; ATaskID 0 and nothing else when the local file is gone.
    void UploadEx(TTaskInfo &ATask, quint32 &ATaskID);

    /// Whether a refused duplicate is reported; "Warn in future" of that report.
    bool WarnOnSameTask() const { return FWarnOnSameTask; }
    void SetWarnOnSameTask(bool AValue) { FWarnOnSameTask = AValue; }

private:
    /// AddUploadTask; with ASitePath the item names its site by the site's path in the site list.
    PVirtualNode AddUpload(const QString &ALocalFileName, const QString &ARemoteFileName, bool AResume, bool AUnique,
                           bool ADoDeleteSource, bool ADoOptimize, bool ADoBinary, quint32 &ATaskID, bool ASitePath);
    TTaskInfoContainer *TargetContainer() const;
    TTransferViewModel &TargetView() const;
    /// The warning of a refused duplicate, once the user may see it.
    void WarnSameTask(const QString &AText);
    /// The recorder's lines of a transfer.
    void Record(const TTaskInfo &AItem, bool ADownload) const;
    /// Appends the row; on the transfer list the totals grow and a pass runs.
    PVirtualNode Enter(TTaskInfo &AItem, qint64 ASize);
    /// Appends a transfer-list row to a caller's item and starts it.
    void StartEx(TTaskInfo &ATask, quint32 &ATaskID);

    TfrmFTPTrakonMain &FForm;
    TTransfers &FTransfers;
    bool FWarnOnSameTask = true;
};
