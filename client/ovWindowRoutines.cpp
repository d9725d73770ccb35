/*
 * Serves the main window with a message box passed on to the dialog service, a list of recent
 * paths in a combo box, and a search through a widget tree.
 */
#include "client/ovWindowRoutines.h"

#include "dialogs/ovDialogs.h"

#include <QComboBox>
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
    const int found = AComboBox->findText(APath);
    // Removing the earlier entry first moves a repeated path to the top instead of listing it
    // twice. The search is case-sensitive, so "/Pub" and "/pub" are separate entries.
    if (found >= 0)
        AComboBox->removeItem(found);
    AComboBox->insertItem(0, APath);
    while (AComboBox->count() > 20)
        AComboBox->removeItem(AComboBox->count() - 1);
}

QWidget *FindChildControlOfClass(QWidget *AContainer, const QMetaObject &AClass)
{
    // Comparing the meta-object's address accepts only the class itself; a subclass with its own
    // meta-object does not match, as it would with qobject_cast.
    const auto isClass = [&AClass](const QObject *AObject) { return AObject->metaObject() == &AClass; };
    if (auto *toolbar = qobject_cast<QToolBar *>(AContainer)) {
        for (QAction *action : toolbar->actions()) {
            // An action can be without a widget in the toolbar, hence the null test.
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
