#pragma once
// The texts the service writes: its own log lines and report texts by translation id, and the
// message and task texts it publishes for the task threads.
#include "engine/translations/ovTranslationRows.h"

#include <QString>

namespace ServiceText {
// Log lines.
inline constexpr TTranslationRow LogStarted = {"IDS_43", "> Log Started"};
inline constexpr TTranslationRow LogEnded = {"IDS_48", "> Log Ended"};
inline constexpr TTranslationRow TaskStarted = {"IDS_44", "> Task #%s started - [%s]"};
inline constexpr TTranslationRow TaskInterrupted = {
    "strsTaskInterrupted", "> Task #%s interrupted by the service's stop; it runs again at the next start - [%s]"};
inline constexpr TTranslationRow StatusInterrupted = {"strsStatusInterrupted", "Status: Interrupted"};
inline constexpr TTranslationRow TaskDeleted = {
    "strsTaskDeleted", "> Task #%d deleted as it marked as \"Delete task after completion\" - [%s]"};
inline constexpr TTranslationRow InternalError = {"IDS_AccessViolationHappened",
                                                 "Access violation happened. Task threads will be restarted."};
inline constexpr TTranslationRow TaskFileUnreadable = {"TaskFileUnreadable",
                                                      "! The task file could not be read; it was kept as %s"};
inline constexpr TTranslationRow TaskFileHeld = {
    "TaskFileHeld", "! The task file could not be read and stays where it is; nothing is saved over it: %s"};
inline constexpr TTranslationRow TaskFileRestored = {
    "TaskFileRestored", "The task file could not be read (kept as %s); the tasks of its backup %s were loaded"};
inline constexpr TTranslationRow SettingsRejected = {
    "TaskPlannerSettingsRejected", "! The Task Planner settings received were not applied: %s"};
inline constexpr TTranslationRow PipeAcceptFailing = {
    "PipeAcceptFailing", "! Connections to the service cannot be accepted (%s); trying again"};
inline constexpr TTranslationRow PipeAcceptResumed = {"PipeAcceptResumed",
                                                      "> Connections to the service are accepted again"};
inline constexpr TTranslationRow PipeProcessRefused = {
    "PipeProcessRefused", "! A connection of process %s was refused: the process holds %s connections already"};
inline constexpr TTranslationRow PipeAllRefused = {
    "PipeAllRefused", "! A connection of process %s was refused: %s connections are open already"};
inline constexpr TTranslationRow TaskPassFault = {"TaskPlannerTaskPassFault",
                                                 "! Task #%s [%s]: the scheduler pass failed: %s"};
inline constexpr TTranslationRow PassFault = {"TaskPlannerPassFault", "! The scheduler pass failed: %s"};
inline constexpr TTranslationRow ClockJumped = {"TaskPlannerClockJumped", "! The clock jumped by %s"};
// The report e-mail.
inline constexpr TTranslationRow ReportSubject = {"IDS_4", "%s Report - %s"};
inline constexpr TTranslationRow ReportServer = {"IDS_6", "Server: %s"};
inline constexpr TTranslationRow ReportLocal = {"IDS_11", "Local Object: %s"};
inline constexpr TTranslationRow ReportRemote = {"IDS_14", "Object on Server: %s"};
inline constexpr TTranslationRow ReportTaskType = {"IDS_15", "Task Type: %s"};
inline constexpr TTranslationRow ReportResult = {"IDS_19", "Result:"};
inline constexpr TTranslationRow MailSent = {
    "EmailNotificationSuccess", "Email Notification. Message has been sent successfully. Local file \"%s\"."};
inline constexpr TTranslationRow MailNoConnect = {
    "EmailNotificationUnableToConnect",
    "Email Notification Error. Unable to connect. Native message: %s. Local file \"%s\"."};
inline constexpr TTranslationRow MailNoLogin = {
    "EmailNotificationUnableToAuthenticate",
    "Email Notification Error. Unable to authenticate. Native message: %s. Local file \"%s\". "};
inline constexpr TTranslationRow MailNoGmailLogin = {
    "EmailNotificationUnableToGmailAuthenticate",
    "Email Notification Error. Unable to authenticate. May be problem in less secure app access. Please allow "
    "less secure apps at https://myaccount.google.com/lesssecureapps. Native message: %s. Local file \"%s\". "};
inline constexpr TTranslationRow MailNotSent = {
    "EmailNotificationUnableToSend",
    "Email Notification Error. Unable to send. Native message: %s. Local file \"%s\"."};
} // namespace ServiceText

/// The text of the id in the active language, its English form without a translation.
QString Text(const TTranslationRow &AText);
/// The same with its "%s" places filled in order.
QString Text(const TTranslationRow &AText, std::initializer_list<QString> AArgs);

/// Activates the Language setting. A language the texts reject (outside 1 to 4) gives English
/// and sets Language to 1.
void ActivateServiceLanguage();

/// Publishes the message and task texts of the active language for the task threads.
void LoadStatusTexts();
