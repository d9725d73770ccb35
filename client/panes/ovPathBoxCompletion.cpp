/*
 * Gives a combo box a popup completer and leads Enter in the edit field, Enter in the list with
 * nothing picked, and a pick from the list to one callback.
 */
#include "client/panes/ovPathBoxCompletion.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCompleter>
#include <QKeyEvent>
#include <QLineEdit>

namespace {

// The list takes the keys while it shows; Enter without a picked completion is the box's own.
class TTypedPathEnter : public QObject
{
public:
    TTypedPathEnter(QAbstractItemView &AList, std::function<void()> AEntered)
        : QObject(&AList), FList(AList), FEntered(std::move(AEntered))
    {
    }

protected:
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override
    {
        if (AEvent->type() != QEvent::KeyPress)
            return QObject::eventFilter(AWatched, AEvent);
        const int key = static_cast<QKeyEvent *>(AEvent)->key();
        // Returning false lets a picked completion go on to the list and its completer, whose
        // activated signal reports it.
        if ((key != Qt::Key_Return && key != Qt::Key_Enter) || FList.currentIndex().isValid())
            return false;
        FList.hide();
        FEntered();
        return true;
    }

private:
    QAbstractItemView &FList;
    std::function<void()> FEntered;
};

} // namespace

void SetPathBoxCompletion(QComboBox &ABox, std::function<void()> AEntered)
{
    auto *completer = new QCompleter(ABox.model(), &ABox);
    completer->setCompletionMode(QCompleter::PopupCompletion);
    completer->setCaseSensitivity(Qt::CaseSensitive); // Linux paths
    // The box must already be editable, as it has no line edit to connect otherwise.
    ABox.setCompleter(completer);
    QAbstractItemView *list = completer->popup();
    // A filter installed later runs first, so this one sees Enter before the completer does. The
    // list owns it.
    list->installEventFilter(new TTypedPathEnter(*list, AEntered));
    QObject::connect(completer, qOverload<const QString &>(&QCompleter::activated), &ABox,
                     [AEntered](const QString &) { AEntered(); });
    QObject::connect(ABox.lineEdit(), &QLineEdit::returnPressed, &ABox, AEntered);
}
