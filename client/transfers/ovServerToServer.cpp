// Server-to-server copy: one transfer item per file that downloads from the source tab's server
// into a private temporary folder and then, switched by its worker, uploads to the target tab's
// server. Both legs run on the source's protocol and TLS settings, so tabs of different
// protocols cannot share an item; each leg logs in with its own tab's password or SFTP key.
#include "client/mainform/ovMainForm.h"

#include "client/panes/ovConnectionTabCaption.h"
#include "client/transfers/ovPrivateTransferFolders.h"
#include "client/panes/ovRemoteExplorer.h"
#include "client/panes/ovRemoteExplorerPage.h"
#include "client/panes/ovRemoteFileListModel.h"
#include "client/panes/ovSortListView.h"
#include "client/transfers/ovTransferBatch.h"
#include "client/transfers/ovTransferView.h"
#include "client/transfers/ovTransferScheduler.h"
#include "client/transfers/ovTransfers.h"
#include "dialogs/common/ovDialogs.h"
#include "engine/globals/OrvoGlobalsMessages.h"
#include "engine/globals/OrvoGlobalsNames.h"
#include "engine/globals/OrvoGlobalsTransferMode.h"
#include "engine/sftpstorage/ovRemoteSFTPStorage.h"
#include "engine/storage/ovRemoteFileStorageFileList.h"
#include "engine/queue/ovRemoteFileStorageTaskInfo.h"
#include "engine/storage/ovRemoteFileStorageTaskSite.h"
#include "engine/sites/ovSiteStore.h"
#include "engine/queue/ovTaskIDs.h"
#include "platform/core/Exception.h"

#include <QItemSelectionModel>
#include <QTabWidget>

#include <algorithm>

namespace {

/// The index of the connection tab's page that shows AList; 0 when none does (page 0 is the
/// template, which has no connection).
int PageIndexOfFileList(const TRemoteExplorer &APane, const TSortListView *AList)
{
    const QTabWidget *pages = APane.PageControl();
    for (int i = 1; AList && i < pages->count(); ++i) {
        const auto *page = dynamic_cast<const TRemoteExplorerPage *>(pages->widget(i));
        if (page && page->Files() == AList)
            return i;
    }
    return 0;
}

/// The storage of a connection tab: the page at index i has the storage i - 1.
TCustomRemoteFileStorage *StorageOfPage(const TRemoteExplorer &APane, int AIndex)
{
    return AIndex >= 1 && AIndex - 1 < APane.FileStorages().size() ? APane.FileStorages().at(AIndex - 1) : nullptr;
}

/// Why the two tabs cannot share a copy item; empty when they can.
QString ServerToServerRefusal(const TCustomRemoteFileStorage &AFrom, const TCustomRemoteFileStorage &ATo)
{
    if (IsDropboxProtocol(AFrom.Protocol()) || IsDropboxProtocol(ATo.Protocol()))
        return MainText("strServerToServerDropbox",
                        "A Dropbox connection cannot take part in a copy from server to server.");
    if (AFrom.Protocol() == ATo.Protocol())
        return {};
    return FormatText(MainText("strServerToServerProtocols",
                               "Files can be copied from server to server only between connections of the same "
                               "protocol (here %s to %s)."),
                      {GetProtocolDisplayName(AFrom.Protocol()), GetProtocolDisplayName(ATo.Protocol())});
}

/// The drop made no item: the tab whose connection the copy needs is closed.
void ReportServerToServerNotStarted(TfrmFTPTrakonMain &AForm, TCustomRemoteFileStorage &AStorage)
{
    const QString text = FormatText(MainText("strServerToServerNoConnection",
                                              "The copy from server to server did not start: the connection \"%s\" is "
                                              "closed."),
                                     {ConnectionTabCaption(AStorage)});
    AForm.AddLogEvent(&AStorage, QStringLiteral("! ") + text);
    AForm.AddSimpleLogEvent(text);
}

/// The selected rows of the list in list order.
std::vector<int> SelectedFileRows(const TSortListView &AList)
{
    std::vector<int> rows;
    if (const QItemSelectionModel *selection = AList.selectionModel()) {
        for (const QModelIndex &index : selection->selectedRows())
            rows.push_back(index.row());
    }
    std::sort(rows.begin(), rows.end());
    return rows;
}

} // namespace

void TfrmFTPTrakonMain::StartServerToServerCopy(TSortListView *ASourceList, TSortListView *ATargetList,
                                                const QString &ATargetFolder, const QString &ASourceFolder)
{
    TRemoteExplorer &pane = RemoteExplorer();
    const int sourceIndex = PageIndexOfFileList(pane, ASourceList);
    const auto *sourcePage = dynamic_cast<const TRemoteExplorerPage *>(pane.PageControl()->widget(sourceIndex));
    TCustomRemoteFileStorage *source = StorageOfPage(pane, sourceIndex);
    TCustomRemoteFileStorage *target = StorageOfPage(pane, PageIndexOfFileList(pane, ATargetList));
    if (!sourcePage || !source || !target)
        return;
    const QString refusal = ServerToServerRefusal(*source, *target);
    if (!refusal.isEmpty()) {
        Dialogs().MessageDlg(refusal, TMsgDlgType::mtError, mbOK, 0);
        return;
    }
    // Dropbox has no login of this kind.
    if (source->Protocol().IsDropboxProtocol() || target->Protocol().IsDropboxProtocol())
        return;
    const TCustomRemoteFileStorage *from = source;
    const TCustomRemoteFileStorage *to = target;
    bool batchStarted = false;
    try {
        const TTransferBatch batch(pane);
        batchStarted = true;
        for (int row : SelectedFileRows(*ASourceList)) {
            if (GeneratingListCancelled)
                break;
            const TCustomRemoteFileListItem *entry = sourcePage->FileRows()->EntryAt(row);
            if (!entry || entry->IsFolder() || entry->IsDeviceFile() || entry->IsLink())
                continue;
            quint32 taskID = 0;
            ServerToServer(from->HostName(), from->Username(), from->Password(), from->Port(), from->ConnectionType(),
                           from->ProxyUser(), from->ProxyPassword(), from->ProxyServer(), from->ProxyPort(),
                           ASourceFolder + entry->FileName(), to->HostName(), to->Username(), to->Password(),
                           to->Port(), ATargetFolder + entry->FileName(), from->Passive() || to->Passive(),
                           entry->ModifiedDate(), entry->Size(), false, taskID, *from, to);
        }
    } catch (const EAbort &) {
        // A cancel is the user's own; a batch refused for want of a connection is reported.
        if (!batchStarted)
            ReportServerToServerNotStarted(*this, pane.FileStorage() ? *pane.FileStorage() : *target);
        return;
    }
    Transfers().Scheduler().StartQueuedTransfers();
}

void TfrmFTPTrakonMain::ServerToServer(const QString &FromServer, const QString &FromUser, const QString &FromPassword,
                                       const QString &FromPort, TOFtpConnectionType FromProxyType,
                                       const QString &FromProxyUser, const QString &FromProxyPassword,
                                       const QString &FromProxy, const QString &FromProxyPort, const QString &FromFile,
                                       const QString &ToServer, const QString &ToUser, const QString &ToPassword,
                                       const QString &ToPort, const QString &ToFile, bool APassive,
                                       TDateTime AFileDate, qint64 AFileSize, bool AResume, quint32 &TaskID,
                                       const TCustomRemoteFileStorage &ASourceStorage,
                                       const TCustomRemoteFileStorage *ATargetStorage)
{
    TaskID = 0;
    // A folder of its own: copies of equal names from different folders never share a file.
    const QString folder = TPrivateTransferFolders::Create();
    if (folder.isEmpty())
        return;
    const QString temporaryFile = folder + ExtractUrlFileName(FromFile);
    GeneratingListIncFiles();

    TRemoteServerInfo *site = ASourceStorage.ServerInfo();
    TTaskInfo &item = NewTransferItem(*Transfers().TaskContainer(), ttGet, site);
    if (site)
        item.ProfileName = TSiteStore::FullPathToProfile(site);
    item.SetFilesize(AFileSize);
    item.LocalFile = temporaryFile;
    item.RemoteURL = FromFile;
    item.Hostname = FromServer;
    item.Port = FromPort;
    item.Username = FromUser;
    item.Password = FromPassword;
    item.Passive = APassive;
    item.ProxyType = FromProxyType;
    item.ProxyUser = FromProxyUser;
    item.ProxyPassword = FromProxyPassword;
    item.ProxyName = FromProxy;
    item.ProxyPort = FromProxyPort;
    item.IsVMS = false;
    item.Protocol = ASourceStorage.Protocol();
    // The login key is SFTP's own.
    if (const auto *sftp = dynamic_cast<const TSFTPFileStorage *>(&ASourceStorage)) {
        item.Authentication = quint32(sftp->Authentication());
        if (sftp->Authentication() != 1) {
            item.PrivateKey = sftp->PrivateKey();
            item.KeyPassword = sftp->KeyPassword;
        }
    }
    item.Binary = UseBinaryMode(temporaryFile);
    item.FileDate = AFileDate;
    item.TaskID = NewTaskID();
    item.ResumeTransfer = AResume;

    TServer2ServerInfo &legs = item.Server2ServerInfo();
    legs.Activated = true;
    legs.ServerFrom = FromServer;
    legs.PortFrom = FromPort;
    legs.UserFrom = FromUser;
    legs.PasswordFrom = FromPassword;
    legs.FileFrom = FromFile;
    legs.ServerTo = ToServer;
    legs.PortTo = ToPort;
    legs.UserTo = ToUser;
    legs.PasswordTo = ToPassword;
    legs.FileTo = ToFile;
    if (const auto *sftp = dynamic_cast<const TSFTPFileStorage *>(ATargetStorage)) {
        legs.AuthenticationTo = sftp->Authentication();
        if (sftp->Authentication() != 1) {
            legs.PrivateKeyTo = sftp->PrivateKey();
            legs.KeyPasswordTo = sftp->KeyPassword;
        }
    }

    TaskID = item.TaskID;
    item.SetTaskState(TTaskInfo::tsPending);
    Transfers().TransferView()->Model().AddNode(&item);
    TPrivateTransferFolders::Of(*this).ReleaseForDownload(folder);
    Transfers().Scheduler().StartQueuedTransfers();
}
