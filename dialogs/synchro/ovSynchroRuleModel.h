#pragma once
// The four boxes of the synchronisation rules over the option byte, shared by the folder
// synchronisation and a scheduled task's rules.
#include "dialogs/tasks/ovTaskRulesModel.h"
#include "engine/tasks/ovTask.h"

struct TSynchroRuleBoxes
{
    bool ByName = false;
    bool ByDate = false;
    bool BySize = false;
    bool Recursive = false;

    static constexpr TSynchroRuleBoxes From(TSynchroOptions AOptions)
    {
        return {HasSynchroOption(AOptions, soByName), HasSynchroOption(AOptions, soByDate),
                HasSynchroOption(AOptions, soBySize), HasSynchroOption(AOptions, soRecursive)};
    }
    /// Exactly the ticked members; bits beyond the four never survive.
    constexpr TSynchroOptions Options() const
    {
        return static_cast<TSynchroOptions>((ByName ? 1 << soByName : 0) | (ByDate ? 1 << soByDate : 0)
                                            | (BySize ? 1 << soBySize : 0) | (Recursive ? 1 << soRecursive : 0));
    }
    constexpr bool Confirmable() const { return SynchroRulesConfirmable(Options()); }
};
