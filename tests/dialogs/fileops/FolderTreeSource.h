#pragma once
// A remote pane's folder tree for the target-folder dialog's tests: nodes made from paths, some
// read and some not, and listings answered from a table.
#include "dialogs/fileops/ovMoveToFolderSource.h"

#include <QMap>
#include <QTreeWidget>

class TFolderTreeSource : public IMoveToFolderSource
{
public:
    /// The tree of APaths ("/" first); the folders in AListed count as read; ACurrent selected.
    TFolderTreeSource(const QStringList &APaths, const QStringList &AListed, const QString &ACurrent)
    {
        for (const QString &path : APaths) {
            QTreeWidgetItem *node = nullptr;
            if (path == QLatin1String("/")) {
                node = new QTreeWidgetItem(&FTree, QStringList{path});
            } else {
                const qsizetype cut = path.lastIndexOf(u'/');
                node = new QTreeWidgetItem(FNodes.value(cut == 0 ? QStringLiteral("/") : path.left(cut)),
                                           QStringList{path.mid(cut + 1)});
            }
            node->setData(0, Qt::UserRole, AListed.contains(path));
            FNodes.insert(path, node);
        }
        FTree.setCurrentItem(FNodes.value(ACurrent));
    }

    const QTreeWidget &FolderTree() const override { return FTree; }
    bool Listed(const QTreeWidgetItem *ANode) const override { return ANode->data(0, Qt::UserRole).toBool(); }
    QString PathOf(const QTreeWidgetItem *ANode) const override
    {
        QStringList parts;
        for (; ANode && ANode->parent(); ANode = ANode->parent())
            parts.prepend(ANode->text(0));
        return u'/' + parts.join(u'/');
    }
    QStringList SelectedNames() const override { return Selected; }
    bool ListSubFolders(const QString &APath, QStringList &AFolders) override
    {
        Requests << APath;
        if (!Listings.contains(APath))
            return false;
        AFolders = Listings.value(APath);
        return true;
    }

    QStringList Selected;
    /// The sub-folders each folder lists; a folder without a row cannot be listed.
    QMap<QString, QStringList> Listings;
    QStringList Requests;

private:
    QTreeWidget FTree;
    QMap<QString, QTreeWidgetItem *> FNodes;
};
