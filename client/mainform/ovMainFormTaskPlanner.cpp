// The Task Planner page of the main window and the commands that add tasks from the panes and
// the queue.
#include "client/mainform/ovMainForm.h"

#include "client/taskplanner/ovTaskPlannerAdd.h"
#include "client/taskplanner/ovTaskPlannerPage.h"

#include <QTabWidget>

void TfrmFTPTrakonMain::CreateTaskPlanner()
{
    FTaskPlannerPage = new TTaskPlannerPage(*this, FHooks->CreateTaskPlannerPipe(*this),
                                            FHooks->TaskServiceControl(*this), *timCheckTaskPlanner);
    FTransferPages->addTab(FTaskPlannerPage, QStringLiteral("Task Planner"));
    CreateAddToTaskPlannerCommands(*this);
}

void ShowTaskPlanner(TfrmFTPTrakonMain &AForm)
{
    ShowAddToTaskPlannerCommands(AForm, AForm.TaskServiceInstalled());
    AForm.TaskPlannerPage()->FirstShow(AForm.TaskServiceInstalled(), AForm.TaskServiceStarted());
}
