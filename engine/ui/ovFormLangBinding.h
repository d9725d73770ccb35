#pragma once
// The widget half of a form's translation component: it applies the form's control texts
// ("form.component.property" rows) to the form's widgets and actions, found by object name.
#include "engine/translations/ovLangDispatcher.h"

#include <QPointer>
#include <QString>
#include <QWidget>

class TFormLangBinding : public TLangComponent
{
public:
    /// Linked to the dispatcher; the form's texts of the active language are applied at once.
    explicit TFormLangBinding(QWidget *AForm, TLangDispatcher &ADispatcher = ProgramLangDispatcher());

    /// Every row of the form: the rows whose key begins with the form's object name and ".".
    void Translate() override;

private:
    QPointer<QWidget> FForm;
};

/// Sets one control text of a form: AComponent is the object name of a child (empty for the form
/// itself), AProperty a property as the rows name it ("Caption", "Hint") or a property of the
/// object. False when there is no such child or property.
bool ApplyControlText(QWidget *AForm, const QString &AComponent, const QString &AProperty, const QString &AText);
