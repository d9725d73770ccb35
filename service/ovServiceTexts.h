#pragma once
// The texts the service writes: its own log lines and report texts by translation id, and the
// 34 task texts it fills for the task threads.
#include <QString>

namespace ServiceText {
// Log lines.
inline constexpr const char *LogStarted[2] = {"IDS_43", "> Log Started"};
inline constexpr const char *LogEnded[2] = {"IDS_48", "> Log Ended"};
inline constexpr const char *TaskStarted[2] = {"IDS_44", "> Task #%s started - [%s]"};
inline constexpr const char *TaskDeleted[2] = {
    "strsTaskDeleted", "> Task #%d deleted as it marked as \"Delete task after completion\" - [%s]"};
inline constexpr const char *InternalError[2] = {"IDS_AccessViolationHappened",
                                                 "Access violation happened. Task threads will be restarted."};
inline constexpr const char *TaskFileUnreadable[2] = {"TaskFileUnreadable",
                                                      "! The task file could not be read; it was kept as %s"};
// The report e-mail.
inline constexpr const char *ReportSubject[2] = {"IDS_4", "%s Report - %s"};
inline constexpr const char *ReportServer[2] = {"IDS_6", "Server: %s"};
inline constexpr const char *ReportLocal[2] = {"IDS_11", "Local Object: %s"};
inline constexpr const char *ReportRemote[2] = {"IDS_14", "Object on Server: %s"};
inline constexpr const char *ReportTaskType[2] = {"IDS_15", "Task Type: %s"};
inline constexpr const char *ReportResult[2] = {"IDS_19", "Result:"};
inline constexpr const char *MailSent[2] = {
    "EmailNotificationSuccess", "Email Notification. Message has been sent successfully. Local file \"%s\"."};
inline constexpr const char *MailNoConnect[2] = {
    "EmailNotificationUnableToConnect",
    "Email Notification Error. Unable to connect. Native message: %s. Local file \"%s\"."};
inline constexpr const char *MailNoLogin[2] = {
    "EmailNotificationUnableToAuthenticate",
    "Email Notification Error. Unable to authenticate. Native message: %s. Local file \"%s\". "};
inline constexpr const char *MailNoGmailLogin[2] = {
    "EmailNotificationUnableToGmailAuthenticate",
    "Email Notification Error. Unable to authenticate. May be problem in less secure app access. Please allow "
    "less secure apps at https://myaccount.google.com/lesssecureapps. Native message: %s. Local file \"%s\". "};
inline constexpr const char *MailNotSent[2] = {
    "EmailNotificationUnableToSend",
    "Email Notification Error. Unable to send. Native message: %s. Local file \"%s\"."};
} // namespace ServiceText

/// The text of the id in the active language, its English form without a translation.
QString Text(const char *const (&AText)[2]);
/// The same with its "%s" places filled in order.
QString Text(const char *const (&AText)[2], std::initializer_list<QString> AArgs);

/// Activates the Language setting. A language the texts reject (outside 1 to 4) gives English
/// and sets Language to 1.
void ActivateServiceLanguage();

/// Fills the 34 task texts of the task threads from the translations.
void LoadStatusTexts();
