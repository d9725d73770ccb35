#pragma once
// The in-place editor of the file lists and folder trees: it hands the typed name to a rename
// instead of writing it into the view, since the rename refreshes the view itself. An empty or
// unchanged name changes nothing.
#include <QStyledItemDelegate>

#include <functional>

class TRenameDelegate : public QStyledItemDelegate
{
public:
    TRenameDelegate(QObject *AParent, std::function<void(const QString &)> ARename);

    void setModelData(QWidget *AEditor, QAbstractItemModel *AModel, const QModelIndex &AIndex) const override;

private:
    std::function<void(const QString &)> FRename;
};
