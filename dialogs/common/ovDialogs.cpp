/*
 * Chooses which dialogs answer: the unattended ones first, then an installed object, then the Qt
 * ones, created at first use. The storages' prompts hold a pointer to that choice, so both setters
 * renew it.
 */
#include "dialogs/common/ovDialogs.h"

#include "dialogs/common/ovDialogsQt.h"
#include "dialogs/program/ovUnattendedDialogs.h"

namespace {

IDialogs *Installed = nullptr;
bool Unattended = false;

TQtDialogs &QtDialogs()
{
    static TQtDialogs dialogs;
    return dialogs;
}

} // namespace

IDialogs &Dialogs()
{
    if (Unattended)
        return UnattendedDialogs();
    return Installed ? *Installed : QtDialogs();
}

void SetDialogs(IDialogs *ADialogs)
{
    // Must be set before the next line, as Dialogs() reads it.
    Installed = ADialogs;
    SetUserPrompts(&Dialogs());
}

void SetDialogsUnattended(bool AUnattended)
{
    Unattended = AUnattended;
    // The storages' prompts follow, once the client has installed them.
    if (UserPrompts())
        SetUserPrompts(&Dialogs());
}
