/*
 * Hands out the installed dialogs object, or a Qt one built on first use while none is installed.
 */
#include "dialogs/ovDialogs.h"

#include "dialogs/ovDialogsQt.h"

namespace {

IDialogs *Installed = nullptr;

TQtDialogs &QtDialogs()
{
    static TQtDialogs dialogs;
    return dialogs;
}

} // namespace

IDialogs &Dialogs()
{
    return Installed ? *Installed : QtDialogs();
}

void SetDialogs(IDialogs *ADialogs)
{
    Installed = ADialogs;
    // Passes Dialogs() and not ADialogs, so that null gives the storages the Qt object.
    SetUserPrompts(&Dialogs());
}
