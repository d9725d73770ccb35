#pragma once
// The entry operations of the site manager: New Site, New Directory and New Site Wizard...,
// Duplicate, Delete (also the Delete key), drag and drop within the tree, double-click, Log, and
// Get Token and Clear Token of the editor. They change the lists in place and mark the window's
// lists as changed.
#include <QObject>

class QAction;
class QTreeWidgetItem;
class TRemoteServerInfo;
class TRemoteServers;
class TfrmFTPServers;

class TSiteTreeOperations : public QObject
{
public:
    /// Adds the actions to the window's tool bar and binds the tree and the token buttons.
    explicit TSiteTreeOperations(TfrmFTPServers &AForm);

    /// New Site (ATag 0), New Directory (1) and New Site Wizard... (2) share one handler.
    void NewEntry(int ATag);
    void Duplicate();
    /// Deletes every selected node after one question; an entry in use by an open connection
    /// stays, and so does a folder holding one.
    void Delete();
    /// Opens the site's log file in the built-in editor.
    void Log();
    /// Runs the authorisation of the protocol chosen in the editor and puts the token obtained
    /// into the token field; a failed connect leaves the field as it is.
    void GetToken();
    void ClearToken();

    // Drag and drop within the tree: the selected entry is dragged.
    void StartDrag();
    bool DragOver(QTreeWidgetItem *ATarget) const;
    void DragDrop(QTreeWidgetItem *ATarget);
    void EndDrag() { FDraggedNode = nullptr; }
    QTreeWidgetItem *DraggedNode() const { return FDraggedNode; }

    /// A double-click on ANode.
    void DoubleClick(QTreeWidgetItem *ANode);

    /// The window's idle update: Delete, Duplicate, Log and Clear Token.
    void UpdateActions();
    /// The window's selection change: the New actions by the node selected.
    void SelectionChanged();

    QAction *aNewSite, *aNewDirectory, *aNewSiteWizard, *aDelete, *aDuplicate, *aLog;

protected:
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

private:
    /// The focused node when it is selected, else the first selected one.
    QTreeWidgetItem *selectedNode() const;
    /// Selects ANode as a click does.
    void selectNode(QTreeWidgetItem *ANode);
    /// Where an entry dropped onto ANode (or made on it) goes: a root's top level, a folder's
    /// children, a site's own level.
    TRemoteServers *targetCollection(QTreeWidgetItem *ANode) const;
    /// Handles one node of a delete; false when it stays.
    void deleteNode(QTreeWidgetItem *ANode);
    bool inTree(const QTreeWidgetItem *ANode) const;

    TfrmFTPServers &FForm;
    QTreeWidgetItem *FDraggedNode = nullptr;
};
