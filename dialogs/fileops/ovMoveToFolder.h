#pragma once
// "Move to FTP directory": the target folder of a move on the server, picked in a copy of the
// remote pane's folder tree whose unread folders are listed when selected.
#include "dialogs/common/ovResizableDlg.h"
#include "dialogs/fileops/ovMoveToFolderRules.h"

#include <memory>

class IMoveToFolderSource;
class QTreeWidget;
class QTreeWidgetItem;
class TFormLangBinding;

class TfrmMoveToFolder : public TfrmResizableDlg
{
public:
    /// AForFiles: the selected entries of the file list move; else the selected tree folder.
    /// Copies ASource's tree and selects its first node.
    TfrmMoveToFolder(QWidget *AOwner, IMoveToFolderSource &ASource, bool AForFiles);
    ~TfrmMoveToFolder() override;

    /// The dialog over ASource; True on OK with the chosen folder's remote path in AToFolder,
    /// else AToFolder is empty.
    static bool Execute(IMoveToFolderSource &ASource, bool AForFiles, QString &AToFolder);

    /// The remote path of the selected node; empty when none.
    QString SelectedFolder() const;

    QTreeWidget *tvFolders;

    /// Help topic of the window (it has no Help button).
    int HelpContext = 227;

private:
    void CopyTree();
    /// Lists the node's folder when it has not been read, then expands it.
    void NodeSelected(QTreeWidgetItem *ANode);
    void NodeDoubleClicked(QTreeWidgetItem *ANode);
    void UpdateOK();

    IMoveToFolderSource &FSource;
    TMoveToFolderRules FRules;
    bool FListing = false;
    std::unique_ptr<TFormLangBinding> FLang;
};
