/*
 * Gives the panes and dialogs small widget helpers: a message with a check box, a path list with
 * the latest on top, a search for a control by class and the menu of a history button. They keep
 * no state of their own and change just what the caller passes in.
 */
#include "client/mainform/ovWindowRoutines.h"

#include "dialogs/common/ovDialogs.h"
#include "engine/panes/Navigator.h"

#include <QAction>
#include <QComboBox>
#include <QFontMetrics>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

TModalResult MessageDlgWithCheckBox(const QString &AMsg, TMsgDlgType ADlgType, TMsgDlgButtons AButtons, bool &AChecked,
                                    const QString &ACheckText, int AHelpContext)
{
    return Dialogs().MessageDlgWithCheck(AMsg, ADlgType, AButtons, AChecked, ACheckText, AHelpContext);
}

void AddPathToHistory(QComboBox *AComboBox, const QString &APath)
{
    if (APath.isEmpty())
        return;
    // The search is exact and case-sensitive, so "/Data" and "/data" are two entries. Taking the
    // old entry out before the insert moves a repeated path to the top.
    const int found = AComboBox->findText(APath);
    if (found >= 0)
        AComboBox->removeItem(found);
    AComboBox->insertItem(0, APath);
    while (AComboBox->count() > 20)
        AComboBox->removeItem(AComboBox->count() - 1);
}

QWidget *FindChildControlOfClass(QWidget *AContainer, const QMetaObject &AClass)
{
    // Compares the meta-objects themselves, so a control of a derived class does not match, as it
    // would with qobject_cast.
    const auto isClass = [&AClass](const QObject *AObject) { return AObject->metaObject() == &AClass; };
    if (auto *toolbar = qobject_cast<QToolBar *>(AContainer)) {
        for (QAction *action : toolbar->actions()) {
            QWidget *button = toolbar->widgetForAction(action);
            if (button && isClass(button))
                return button;
        }
    }
    for (QObject *child : AContainer->children()) {
        auto *control = qobject_cast<QWidget *>(child);
        if (!control)
            continue;
        if (isClass(control))
            return control;
        if (QWidget *found = FindChildControlOfClass(control, AClass))
            return found;
    }
    return nullptr;
}

void FillHistoryMenu(QToolButton *AButton, const TNavigator &ANavigator, bool ABack, const std::function<void(int ASteps)> &AGo)
{
    constexpr int EntryWidth = 300;
    const int count = ABack ? ANavigator.BackCount() : ANavigator.ForwardCount();
    QMenu *menu = AButton->menu();
    // The button must already have a menu. Clearing it deletes the entries of the last fill and
    // their connections with them.
    menu->clear();
    const QFontMetrics metrics(AButton->font());
    for (int i = 0; i < count; ++i) {
        const QString &place = ABack ? ANavigator.GetBackItems(i) : ANavigator.GetForwardItems(i);
        QAction *entry = menu->addAction(metrics.elidedText(place, Qt::ElideMiddle, EntryWidth));
        entry->setToolTip(place);
        // Entry 0 is one step away, so choosing the third entry (i = 2) calls AGo(3).
        const int steps = i + 1;
        QObject::connect(entry, &QAction::triggered, menu, [AGo, steps] { AGo(steps); });
    }
    const QString hint = count > 0 ? (ABack ? ANavigator.GetBackItems(0) : ANavigator.GetForwardItems(0)) : QString();
    // A tool button takes its hint and enabled state from its default action, so values set on the
    // button itself would be overwritten at the action's next change.
    if (QAction *action = AButton->defaultAction()) {
        action->setToolTip(hint);
        action->setEnabled(count > 0);
    } else {
        AButton->setToolTip(hint);
        AButton->setEnabled(count > 0);
    }
}
