#pragma once
// What the close prompt shows and answers, without its widgets.
#include "engine/globals/ovUserPrompts.h"

#include <QString>

class TClosePromptModel
{
public:
    enum class TOption { Interrupt, SaveToFile, TaskPlanner };

    TClosePromptModel(const QString &AFileName, bool ATaskPlannerInstalled)
        : FileName(AFileName), TaskPlannerInstalled(ATaskPlannerInstalled)
    {
    }

    TOption Option = TOption::Interrupt;
    QString FileName;
    bool LoadAtNextStartup = false;
    bool TaskPlannerInstalled = false;

    bool TaskPlannerEnabled() const { return TaskPlannerInstalled; }
    /// The file name, "Browse..." and "Load at next startup".
    bool FileControlsEnabled() const { return Option == TOption::SaveToFile; }
    bool OKEnabled() const;
    /// The result of OK: 6 interrupt, 1 save to file, 14 Task Planner.
    TModalResult Result() const;
    /// What the caller gets back for the dialog's result: true only when saving with the box ticked.
    bool LoadAtNextStartupFor(TModalResult AResult) const;
};
