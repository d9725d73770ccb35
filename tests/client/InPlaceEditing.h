#pragma once
// Renames in place as the user does: F2 on the current row or node, a new name, Enter.
#include <QAbstractItemView>
#include <QApplication>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>

/// Makes AIndex current (keeping the selection), presses F2, types AName and presses Enter.
/// False when no editor opened.
inline bool EditInPlace(QAbstractItemView *AView, const QModelIndex &AIndex, const QString &AName)
{
    AView->selectionModel()->setCurrentIndex(AIndex, QItemSelectionModel::NoUpdate);
    QKeyEvent f2(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier);
    QApplication::sendEvent(AView, &f2);
    auto *editor = AView->viewport()->findChild<QLineEdit *>();
    if (!editor)
        return false;
    editor->setText(AName);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(editor, &enter);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    return true;
}
