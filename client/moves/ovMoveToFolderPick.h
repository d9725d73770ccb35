#pragma once
// The target folder of a move on the server, picked over the active tab of the remote pane.
#include "client/browsing/ovRemoteListing.h"
#include "dialogs/fileops/ovMoveToFolderSource.h"

class TfrmFTPTrakonMain;

/// The active tab as the target-folder dialog reads it. Its listings go through the pane into
/// entries of their own, so the tab's tree and cached listings stay as they are.
class TPaneFolderSource : public IMoveToFolderSource
{
public:
    explicit TPaneFolderSource(TfrmFTPTrakonMain &AForm);
    /// The storage goes back to the folder selected in the tree, without file names, whatever
    /// the listings did and however they ended.
    ~TPaneFolderSource() override;
    TPaneFolderSource(const TPaneFolderSource &) = delete;
    TPaneFolderSource &operator=(const TPaneFolderSource &) = delete;

    const QTreeWidget &FolderTree() const override;
    bool Listed(const QTreeWidgetItem *ANode) const override;
    QString PathOf(const QTreeWidgetItem *ANode) const override;
    QStringList SelectedNames() const override;
    /// False without a listing once the tab, its storage or the window has gone.
    bool ListSubFolders(const QString &APath, QStringList &AFolders) override;

private:
    TfrmFTPTrakonMain &FForm;
    TActiveTab FTab;
    QString FCurrentFolder;
};

/// The target-folder dialog over the active tab (AForFiles: the selected list entries move, else
/// the selected tree folder); True on OK with the folder's remote path in AToFolder.
bool ExecuteMoveToFolder(TfrmFTPTrakonMain &AForm, bool AForFiles, QString &AToFolder);
