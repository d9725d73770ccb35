#include "client/panes/ovRenameDelegate.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>

TRenameDelegate::TRenameDelegate(QObject *AParent, std::function<void(const QString &)> ARename)
    : QStyledItemDelegate(AParent), FRename(std::move(ARename))
{
    if (AParent)
        AParent->installEventFilter(this);
}

bool TRenameDelegate::eventFilter(QObject *AWatched, QEvent *AEvent)
{
    // The view's own events: only F2 is taken from the shortcuts, as a line edit takes its
    // editing keys. The rest of the delegate's filtering is for its editors.
    if (AWatched != parent())
        return QStyledItemDelegate::eventFilter(AWatched, AEvent);
    if (AEvent->type() == QEvent::ShortcutOverride) {
        const auto *key = static_cast<QKeyEvent *>(AEvent);
        if (key->key() == Qt::Key_F2 && key->modifiers() == Qt::NoModifier) {
            AEvent->accept();
            return true;
        }
    }
    return false;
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
