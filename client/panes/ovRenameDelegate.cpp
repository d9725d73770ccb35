#include "client/panes/ovRenameDelegate.h"

#include <QLineEdit>
#include <QTimer>

TRenameDelegate::TRenameDelegate(QObject *AParent, std::function<void(const QString &)> ARename)
    : QStyledItemDelegate(AParent), FRename(std::move(ARename))
{
}

void TRenameDelegate::setModelData(QWidget *AEditor, QAbstractItemModel *, const QModelIndex &AIndex) const
{
    const auto *edit = qobject_cast<QLineEdit *>(AEditor);
    if (!edit)
        return;
    const QString name = edit->text();
    if (name.isEmpty() || name == AIndex.data(Qt::DisplayRole).toString())
        return;
    // After the editor has closed: the rename asks questions and rebuilds the rows.
    QTimer::singleShot(0, parent(), [rename = FRename, name] { rename(name); });
}
