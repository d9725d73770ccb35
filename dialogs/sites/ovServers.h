#pragma once
// The site manager: the tree of the two process-wide site lists beside the editor of the
// selected entry, with Save and Cancel of the edits. The sites themselves are found, named,
// loaded and saved by the site store (engine/sites/ovSiteStore.h).
#include "dialogs/common/ovResizableDlg.h"
#include "dialogs/sites/ovServersStates.h"

#include <QString>

#include <functional>
#include <memory>

class QAction;
class QSplitter;
class QTreeWidget;
class QTreeWidgetItem;
class TFormLangBinding;
class TRemoteServerInfo;
class TServers;
class TSiteDataActions;
class TSiteEditorPages;
class TSiteTreeOperations;

class TfrmFTPServers : public TfrmResizableDlg
{
public:
    /// The window on both lists, its layout restored, on the site last loaded (g_LastFTP).
    TfrmFTPServers(QWidget *AOwner, TSiteManagerMode AMode);
    /// Saves the layout.
    ~TfrmFTPServers() override;

    /// Shows the window modally; True when it closed with OK. Then the selected entry's
    /// ServerID or the entry itself, and its site path (empty, or null, for a root). In
    /// smConnect a site without server address is refused with a message: False.
    static bool Execute(TSiteManagerMode AMode, QString &AServerID, QString &AServerPath);
    static bool Execute(TSiteManagerMode AMode, TRemoteServerInfo *&AServerInfo, QString &AServerPath);
    static bool Execute(TSiteManagerMode AMode, TRemoteServerInfo *&AServerInfo);
    static bool Execute(TSiteManagerMode AMode);

    /// Writes both site lists (TSiteStore::SaveServers), telling the user when the personal one
    /// cannot be written; false then.
    static bool SaveServers();

    QSplitter *Splitter;
    QTreeWidget *tvServers;
    TSiteEditorPages *pcDetails;
    QAction *aSave;
    QAction *aCancel;
    QAction *aHelp;

    /// The entry of the one selected node; null for a root or several nodes.
    TRemoteServerInfo *SelectedEntry() const;
    /// The entry's node; null when it is not shown.
    QTreeWidgetItem *NodeOf(const TRemoteServerInfo *AEntry) const;
    bool InfoChanged() const { return FInfoChanged; }
    bool ItemChanged() const;

    /// Stores the editor into the entry when edited, then writes both files. False when the
    /// personal file could not be written: the changes then still count as unsaved.
    bool Save();
    /// Drops every unsaved change: both lists are loaded again and the tree rebuilt on the
    /// entry selected before.
    void CancelUpdate();
    /// Closing (OK, Cancel, Esc, the title bar) asks about unsaved edits first.
    void done(int AResult) override;

    /// New, Duplicate, Delete, drag and drop, double-click, Log and the token buttons.
    TSiteTreeOperations &TreeOperations() const { return *FTreeOperations; }
    /// The list a node belongs to; null for no node.
    TServers *ListOf(const QTreeWidgetItem *ANode) const;
    /// Runs AChange on the lists while neither the tree nor the editor holds an entry, then
    /// builds the tree again on the entry selected before, when it still exists. The lists count
    /// as changed when AChange answers True.
    void ChangeLists(const std::function<bool()> &AChange);

protected:
    void showEvent(QShowEvent *AEvent) override;

private:
    void buildTree();
    void selectionChanged();
    /// The editor's entry is being left: False keeps the selection.
    bool leavingEntry();
    void updateActions();
    TSiteManagerSelection selection() const;
    /// The node loaded into the editor: the entry or null for a root.
    TRemoteServerInfo *entryOf(const QTreeWidgetItem *ANode) const;
    bool isCommon(const QTreeWidgetItem *ANode) const;
    void select(QTreeWidgetItem *ANode);
    /// A node for AEntry as the last child of AParent.
    QTreeWidgetItem *addEntryNode(QTreeWidgetItem *AParent, TRemoteServerInfo *AEntry);
    /// Puts the children of ANode (not their children) in the tree's order.
    void sortChildren(QTreeWidgetItem *ANode);
    friend class TSiteTreeOperations;

    TSiteManagerMode FMode;
    bool FInfoChanged = false;
    QTreeWidgetItem *FLoadedNode = nullptr;
    int FTreeWidth; // restored, until the window shows
    std::unique_ptr<TSiteTreeOperations> FTreeOperations;
    std::unique_ptr<TFormLangBinding> FLang;
    std::unique_ptr<TSiteDataActions> FDataActions;
};
