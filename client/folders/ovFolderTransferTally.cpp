/*
 * Writes one summary line to the simple log for each folder transfer, but not before its files
 * have ended. An operation with nothing left to wait for is logged at once; any other goes into a
 * shared list, and a task-end watcher is set. The watcher logs and drops an entry when its task's
 * done count reaches its queued count, and is taken off once the list is empty.
 */
#include "client/folders/ovFolderTransferTally.h"

#include "client/mainform/ovMainForm.h"
#include "client/mainform/ovMainUnit.h"
#include "engine/globals/OrvoGlobalsMessages.h"

#include <QPointer>

#include <vector>

namespace {

struct TPendingReport
{
    QPointer<TfrmFTPTrakonMain> Form;
    quint32 TaskID = 0;
    int Queued = 0;
    int Skipped = 0;
    int Unread = 0;
};

std::vector<TPendingReport> &PendingReports()
{
    static std::vector<TPendingReport> pending;
    return pending;
}

bool Ended(const TPendingReport &AReport)
{
    return AReport.TaskID == 0 || TaskDoneCount(AReport.TaskID) >= AReport.Queued;
}

void Report(const TPendingReport &AReport)
{
    // The done count includes failed files, so they are subtracted; a done count of 5 with 2
    // failed and 1 unread logs 3 done and 3 failed.
    const int failedFiles = AReport.TaskID == 0 ? 0 : TaskFailedCount(AReport.TaskID);
    const int done = AReport.TaskID == 0 ? 0 : TaskDoneCount(AReport.TaskID) - failedFiles;
    const int failed = failedFiles + AReport.Unread;
    AReport.Form->AddSimpleLogEvent(
        FormatText(MainText(QStringLiteral("strFolderTransferEnded"),
                            QStringLiteral("Folder transfer ended: %s files done, %s failed, %s skipped.")),
                   {QString::number(done), QString::number(failed), QString::number(AReport.Skipped)}));
}

void ReportEnded(quint32 ATaskID)
{
    std::vector<TPendingReport> &pending = PendingReports();
    for (auto report = pending.begin(); report != pending.end();) {
        // An entry of this task whose window is gone passes this test even with files left, so it
        // is erased without a log line.
        if (report->TaskID != ATaskID || (report->Form && !Ended(*report))) {
            ++report;
            continue;
        }
        const TPendingReport ended = *report;
        report = pending.erase(report);
        if (ended.Form)
            Report(ended);
    }
    if (pending.empty())
        SetTaskEndWatcher(nullptr);
}

} // namespace

void ReportFolderTransferEnd(TfrmFTPTrakonMain &AForm, quint32 ATaskID, int AQueued, int ASkipped, int AUnread)
{
    const TPendingReport report{&AForm, ATaskID, AQueued, ASkipped, AUnread};
    if (Ended(report)) {
        Report(report);
        return;
    }
    PendingReports().push_back(report);
    SetTaskEndWatcher(ReportEnded);
}
