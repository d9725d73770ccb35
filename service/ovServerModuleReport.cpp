// The report e-mail of a finished task.
#include "engine/options/ovTaskPlannerSettings.h"
#include "engine/tasks/ovTaskTexts.h"
#include "service/ovServerModule.h"
#include "service/ovServiceTexts.h"

namespace {

// Used twice in a report: in the subject, and as the sender's display name given to SmtpMessage.
const QString kSenderName = QStringLiteral("ORVO-FTP 11 Task Planner Service");

QString taskTypeName(TTaskType AType)
{
    switch (AType) {
    case ttGet:
        return TaskText(strsDownload);
    case ttPut:
        return TaskText(strsUpload);
    // Falls out to the return below, which also gives a text for a value outside the enum.
    case ttSynchronize:
        break;
    }
    return TaskText(strsSynchronize);
}

} // namespace

void TDM::SendReport(const TOrvoFTPTask &ATaskItem)
{
    // The end sequence still handles task messages while it waits for threads; a run that finishes
    // then must not start a mail.
    if (FEnding)
        return;
    try {
        // Read once, so that the time in the subject and the message's date agree.
        const TDateTime now = ClockNow();
        const QString subject = Text(ServiceText::ReportSubject, {kSenderName, TServiceLog::DateTimeText(now)});
        QStringList body{subject,
                         Text(ServiceText::ReportServer, {ATaskItem.RemoteURL}),
                         Text(ServiceText::ReportLocal, {ATaskItem.LocalName}),
                         Text(ServiceText::ReportRemote, {ATaskItem.RemoteName}),
                         Text(ServiceText::ReportTaskType, {taskTypeName(ATaskItem.TaskType)}),
                         Text(ServiceText::ReportResult)};
        // The result lines follow their heading, so ReportResult has to stay last in the list
        // above.
        body += ATaskItem.LastResults();

        TSmtpRequest request;
        request.Host = g_SMTPServer;
        request.Port = g_SMTPPort;
        // No password is sent without an account, nor with the authentication kind "none".
        if (!g_SMTPAccount.isEmpty() && g_AuthenticationType != 0) {
            request.User = g_SMTPAccount;
            request.Password = g_SMTPPassword;
            request.AuthenticationType = g_AuthenticationType;
        }
        request.PinnedCertificate = g_SMTPCertificate;
        request.From = g_ProgramEMail;
        request.To = g_AdminEMail;
        // Both addresses are checked before the message is built from them; if either fails,
        // Message stays as default-constructed and the request is still handed on.
        if (SmtpAddressIsSafe(request.From) && SmtpAddressIsSafe(request.To))
            request.Message = SmtpMessage(kSenderName, request.From, request.To, subject, body, DateTimeToQDateTime(now));
        // The mail's thread posts its log line to FWindow, so DataModuleDestroy calls AbortAll
        // before it releases that receiver.
        FMailer.Send(std::move(request), ATaskItem.LocalName, FWindow.get(), FSeams.Mail);
    } catch (...) {
    }
}
