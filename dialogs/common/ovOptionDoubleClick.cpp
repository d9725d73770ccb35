/*
 * Watches an option button through an event filter and turns a double click on it into a click on
 * OK. The filter belongs to the option and is freed with it.
 */
#include "dialogs/common/ovOptionDoubleClick.h"

#include <QAbstractButton>
#include <QEvent>
#include <QPointer>
#include <QPushButton>

namespace {

class TDoubleClickFilter : public QObject
{
public:
    TDoubleClickFilter(QAbstractButton *AOption, QPushButton *AOK) : QObject(AOption), FOK(AOK) {}

    bool eventFilter(QObject *AWatched, QEvent *AEvent) override
    {
        if (AEvent->type() != QEvent::MouseButtonDblClick)
            return QObject::eventFilter(AWatched, AEvent);
        // The first click of the pair already chose the option and updated OK.
        if (FOK && FOK->isEnabled())
            FOK->click();
        // Swallowed even while OK is disabled, so the option doesn't take it as another press.
        return true;
    }

private:
    QPointer<QPushButton> FOK;
};

} // namespace

void AcceptOnDoubleClick(QAbstractButton *AOption, QPushButton *AOK)
{
    AOption->installEventFilter(new TDoubleClickFilter(AOption, AOK));
}
