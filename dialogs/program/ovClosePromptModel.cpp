/*
 * Turns the chosen option into OK's enabled state, the result code and the startup answer.
 */
#include "dialogs/program/ovClosePromptModel.h"

bool TClosePromptModel::OKEnabled() const
{
    // A name of blanks alone counts as missing.
    return Option != TOption::SaveToFile || !FileName.trimmed().isEmpty();
}

TModalResult TClosePromptModel::Result() const
{
    switch (Option) {
    case TOption::SaveToFile:
        return mrOk;
    case TOption::TaskPlanner:
        return 14;
    case TOption::Interrupt:
        break;
    }
    return 6;
}

bool TClosePromptModel::LoadAtNextStartupFor(TModalResult AResult) const
{
    return AResult == mrOk && LoadAtNextStartup;
}
