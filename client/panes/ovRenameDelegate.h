#pragma once
// The in-place editor of the file lists and folder trees: it hands the typed name to a rename
// instead of writing it into the view, since the rename refreshes the view itself. An empty or
// unchanged name changes nothing. F2 in its view edits in place, before a rename command that
// has F2 as its shortcut (the menus show the key; another key of the user's runs the command).
#include <QStyledItemDelegate>

#include <functional>

class TRenameDelegate : public QStyledItemDelegate
{
public:
    TRenameDelegate(QObject *AParent, std::function<void(const QString &)> ARename);

    void setModelData(QWidget *AEditor, QAbstractItemModel *AModel, const QModelIndex &AIndex) const override;

protected:
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

private:
    std::function<void(const QString &)> FRename;
};
