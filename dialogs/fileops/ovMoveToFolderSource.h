#pragma once
// What the target-folder dialog reads of the remote pane: its folder tree, the selection and
// listings of folders the pane has not read yet.
#include <QString>
#include <QStringList>

class QTreeWidget;
class QTreeWidgetItem;

class IMoveToFolderSource
{
public:
    virtual ~IMoveToFolderSource() = default;
    /// The pane's folder tree; its selected node is the current folder.
    virtual const QTreeWidget &FolderTree() const = 0;
    /// The folder of a node of FolderTree has been read, so its children are all its sub-folders.
    virtual bool Listed(const QTreeWidgetItem *ANode) const = 0;
    /// The remote path of a node of FolderTree or of a copy of it ("/" the root).
    virtual QString PathOf(const QTreeWidgetItem *ANode) const = 0;
    /// The names of the selected entries of the pane's file list.
    virtual QStringList SelectedNames() const = 0;
    /// Lists APath on the server: True with the names of its sub-folders in AFolders.
    virtual bool ListSubFolders(const QString &APath, QStringList &AFolders) = 0;
};
