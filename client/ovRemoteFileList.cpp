/*
 * Turns the cached listing of a remote folder into the rows of the active tab's file list. A
 * helper builds the full set of rows from the folder's entries, and the model takes it in place of
 * what it held.
 */
#include "client/ovRemoteFileList.h"

#include "client/ovFileListRows.h"
#include "client/ovMainForm.h"
#include "client/ovRemoteDirTree.h"
#include "client/ovRemoteExplorer.h"
#include "client/ovRemoteExplorerPage.h"
#include "client/ovRemoteFileListModel.h"
#include "client/ovRemoteListing.h"
#include "engine/ovRemoteFileStorageFileList.h"

#include <vector>

namespace {

// Each row refers to its entry besides holding the texts, so the folder's entries must outlive the
// rows built from them.
std::vector<TRemoteFileRow> RowsOf(TCustomRemoteFileListItem &AItem)
{
    std::vector<TRemoteFileRow> rows;
    TCustomRemoteFileList *entries = AItem.SubItems();
    rows.reserve(size_t(entries->Count()));
    for (int i = 0; i < entries->Count(); ++i) {
        const TCustomRemoteFileListItem *entry = entries->Items(i);
        // The texts stand in column order, since the model looks them up by column number. A
        // folder shows no size.
        rows.push_back({entry,
                        {entry->FileName(), entry->IsFolder() ? QString() : QString::number(entry->Size()), QString(),
                         QString(), entry->PermissionDisplay()}});
    }
    return rows;
}

} // namespace

void RefreshFiles(TfrmFTPTrakonMain &AForm, QTreeWidgetItem *ANode, bool AForceRefresh)
{
    TRemoteExplorer &pane = AForm.RemoteExplorer();
    if (!ANode)
        ANode = pane.Dirs()->currentItem();
    TCustomRemoteFileListItem *item = TRemoteDirTree::ItemOf(ANode);
    if (!item)
        return;
    // The load runs only after a successful request; if either fails, the model is not given new
    // rows.
    if (AForceRefresh && (!RequestDirectoryContent(AForm, pane.FileStorage())
                          || !LoadRequestedDirectoryContent(AForm, pane.FileStorage(), item)))
        return;
    pane.ActivePage()->FileRows()->SetRows(RowsOf(*item));
}

void MergeFileRows(TfrmFTPTrakonMain &AForm, TCustomRemoteFileListItem &AFolder)
{
    AForm.RemoteExplorer().ActivePage()->FileRows()->SetRows(RowsOf(AFolder));
}
