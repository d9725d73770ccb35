#pragma once
// The Task Planner settings: section "Options" of "taskplanner.ini" in the Task Planner folder.
// The service loads them at start and saves them when it stops; the client loads them into its
// Preferences dialog and saves them only into a file it hands to the service.
//
// The SMTP password is plain in memory only: in the file it is the Rijndael string cipher's
// Base64 text under a 16-byte key derived from the Task Planner pass phrase (CipherPassPhrases.h).
// The file is written with mode 0600.
#include <QByteArray>
#include <QString>
#include <QtGlobal>

/// Full name of the settings file; every load sets it, every save writes to what it holds.
extern QString TaskPlannerIniFile;
/// Full name of the task file; the main window sets it to the Task Planner folder + "tasklist.otl".
extern QString TaskListFileName;
/// Full name of the service's log; the main window sets it to the Task Planner folder +
/// "taskplanner.log".
extern QString TaskLogFileName;

extern bool SaveLog;                   // the service writes its log file
extern qint64 MaxLogSize;              // bytes; a larger log is renamed at service start
extern quint8 DefaultTaskType;         // TTaskType of a task made in the client
extern quint8 DefaultSchedule;         // TScheduleTask of a task made in the client
extern bool DefaultDeleteCompleted;
extern QString g_AdminEMail;           // recipient of report e-mails
extern QString g_ProgramEMail;         // sender of report e-mails
extern QString g_SMTPServer;
extern int g_SMTPPort;
extern QString g_SMTPAccount;          // empty: no login
extern QString g_SMTPPassword;         // plain, in memory only
extern quint8 g_AuthenticationType;    // 0 none, 1 standard login, 2 SASL
extern QString g_SMTPCertificate;      // SHA-256 fingerprint of the relay's own certificate; empty: verified as usual

/// The 16-byte key of the Task Planner's stored secrets (the SMTP password, the tasks' file
/// pass phrases), derived on first use from the Task Planner pass phrase.
const QByteArray &TaskPlannerCipherKey();

/// The values of the settings file, apart from the globals.
struct TTaskPlannerSettings
{
    int Language = 1;
    bool SaveLog = false;
    qint64 MaxLogSize = 0;
    quint8 DefaultTaskType = 0;
    quint8 DefaultSchedule = 0;
    bool DefaultDeleteCompleted = false;
    QString AdminEMail;
    QString ProgramEMail;
    QString SMTPServer;
    int SMTPPort = 25;
    QString SMTPAccount;
    QString SMTPPassword;
    quint8 AuthenticationType = 0;
    QString SMTPCertificate;
};

/// The globals above (and ActiveLanguage) as a record.
TTaskPlannerSettings CurrentTaskPlannerSettings();
/// Sets the globals above (and ActiveLanguage) from ASettings.
void ApplyTaskPlannerSettings(const TTaskPlannerSettings &ASettings);

/// Reads the text of a settings file into ASettings, the current values and the machine-wide
/// language as defaults, as LoadTaskPlannerSettings would read it from the file; the globals
/// stay as they are. False with the reason in AError for a damaged text or stored password.
bool ReadTaskPlannerSettingsText(const QByteArray &AText, TTaskPlannerSettings &ASettings, QString &AError);

/// Sets TaskPlannerIniFile and reads the file into the globals above and into ActiveLanguage
/// (the machine-wide "ActiveLanguage" first, then "Language", 1 when outside 1 to 4). Raises
/// the registry's type error for a machine-wide "ActiveLanguage" that is no string, and the
/// Base64 or cipher error for a damaged stored password.
void LoadTaskPlannerSettings();

/// Writes the globals to TaskPlannerIniFile; raises EIniFileException when it cannot be written.
void SaveTaskPlannerSettings();
