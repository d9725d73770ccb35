/*
 * Loads and saves the Task Planner's options, which live in process-wide variables, through the
 * "Options" section of taskplanner.ini. LoadTaskPlannerSettings has to run first, since it sets
 * the path that SaveTaskPlannerSettings writes to. The SMTP password passes through a cipher both
 * ways, with a key that is derived once and kept until the next load. Nothing here locks the
 * variables.
 */
#include "engine/ovTaskPlannerSettings.h"

#include "engine/CipherPassPhrases.h"
#include "engine/LbCipherPiDigest.h"
#include "engine/LbString.h"
#include "engine/OrvoGlobalsSettings.h"
#include "engine/ovDataFolders.h"
#include "platform/core/StrUtils.h"
#include "platform/ini/IniFile.h"
#include "platform/registry/Registry.h"

QString TaskPlannerIniFile;
QString TaskListFileName;
QString TaskLogFileName;

// These values hold until the first load. For a key the file lacks, the load keeps some of them,
// such as port 25, but switches SaveLog on and sets g_AuthenticationType to 1.
bool SaveLog = false;
qint64 MaxLogSize = 10485760;
quint8 DefaultTaskType = 0;
quint8 DefaultSchedule = 0;
bool DefaultDeleteCompleted = false;
QString g_AdminEMail;
QString g_ProgramEMail;
QString g_SMTPServer;
int g_SMTPPort = 25;
QString g_SMTPAccount;
QString g_SMTPPassword;
quint8 g_AuthenticationType = 0;

// Empty means not derived yet.
static QByteArray GTaskPlannerKey;

// Derives the key on the first call after a load has cleared it and returns the kept one
// afterwards. The reference is to the shared array, so a caller that holds it across another load
// sees the new key.
const QByteArray &TaskPlannerCipherKey()
{
    if (GTaskPlannerKey.isEmpty())
        GTaskPlannerKey = DeriveCipherKey(16, CipherPassPhrase(TCipherPassPhrase::cppTaskPlanner));
    return GTaskPlannerKey;
}

namespace {

const QString kOptions = QStringLiteral("Options");


// A stored 257 therefore reads as 1, and -1 as 255.
quint8 readByte(const TIniFile &ini, const QString &name, int defaultValue)
{
    // A byte setting keeps the low byte of what is stored, as a one-byte variable would.
    return static_cast<quint8>(ini.ReadInteger(kOptions, name, defaultValue));
}

} // namespace

void LoadTaskPlannerSettings()
{
    TaskPlannerIniFile = GetTaskPlannerFolder() + QStringLiteral("taskplanner.ini");

    {
        // The language in the registry only serves as the default for the one in the ini file,
        // which wins when both are there. Text that is no number leaves ActiveLanguage as it was.
        TRegistry registry;
        registry.SetRootKey(HKEY_LOCAL_MACHINE);
        if (registry.OpenKeyReadOnly(QStringLiteral("\\Software\\Keltrix\\ORVO-FTP 10"))
            && registry.ValueExists(QStringLiteral("ActiveLanguage")))
            ActiveLanguage = StrToIntDef(registry.ReadString(QStringLiteral("ActiveLanguage")), ActiveLanguage);
    }

    // A new load may follow a change of the pass phrase.
    GTaskPlannerKey.clear();
    const QByteArray &key = TaskPlannerCipherKey();

    const TIniFile ini(TaskPlannerIniFile, true);
    ActiveLanguage = ini.ReadInteger(kOptions, QStringLiteral("Language"), ActiveLanguage);
    // Checked after both sources have been read, so a number outside 1 to 4 from either of them
    // ends up as 1.
    if (ActiveLanguage < 1 || ActiveLanguage > 4)
        ActiveLanguage = 1;
    SaveLog = ini.ReadBool(kOptions, QStringLiteral("SaveLog"), true);
    // The full 64-bit size is stored; text that is no number keeps the current value.
    MaxLogSize = StrToInt64Def(ini.ReadString(kOptions, QStringLiteral("MaxLogSize"), QString()), MaxLogSize);
    DefaultTaskType = readByte(ini, QStringLiteral("DefaultTaskType"), 0);
    DefaultSchedule = readByte(ini, QStringLiteral("DefaultSchedule"), 0);
    // With the variable itself as the default, a key missing from the file keeps what the variable
    // held; on a second load that is the value from the first, not the initial one.
    DefaultDeleteCompleted = ini.ReadBool(kOptions, QStringLiteral("DefaultDeleteCompleted"), DefaultDeleteCompleted);
    g_AdminEMail = ini.ReadString(kOptions, QStringLiteral("g_AdminEMail"), g_AdminEMail);
    g_ProgramEMail = ini.ReadString(kOptions, QStringLiteral("g_ProgramEMail"), g_ProgramEMail);
    g_SMTPServer = ini.ReadString(kOptions, QStringLiteral("g_SMTPServer"), g_SMTPServer);
    g_SMTPPort = ini.ReadInteger(kOptions, QStringLiteral("g_SMTPPort"), g_SMTPPort);
    g_SMTPAccount = ini.ReadString(kOptions, QStringLiteral("g_SMTPAccount"), g_SMTPAccount);
    const QString stored = ini.ReadString(kOptions, QStringLiteral("g_SMTPPassword"), QString());
    // An empty entry stands for no password and skips the cipher, just as the save writes an empty
    // one. The last argument is false to decipher and true to encipher.
    g_SMTPPassword = stored.isEmpty() ? QString() : CipherStringRijndael(stored, key, false);
    g_AuthenticationType = readByte(ini, QStringLiteral("g_AuthenticationType"), 1);
}

// Writes the same keys that the load reads, so a setting added to one function needs its line in
// the other.
void SaveTaskPlannerSettings()
{
    TIniFile ini(TaskPlannerIniFile, true);
    ini.WriteInteger(kOptions, QStringLiteral("Language"), ActiveLanguage);
    ini.WriteBool(kOptions, QStringLiteral("SaveLog"), SaveLog);
    // Written as text because the size has 64 bits; the load turns it back with StrToInt64Def.
    ini.WriteString(kOptions, QStringLiteral("MaxLogSize"), QString::number(MaxLogSize));
    ini.WriteInteger(kOptions, QStringLiteral("DefaultTaskType"), DefaultTaskType);
    ini.WriteInteger(kOptions, QStringLiteral("DefaultSchedule"), DefaultSchedule);
    ini.WriteBool(kOptions, QStringLiteral("DefaultDeleteCompleted"), DefaultDeleteCompleted);
    ini.WriteString(kOptions, QStringLiteral("g_AdminEMail"), g_AdminEMail);
    ini.WriteString(kOptions, QStringLiteral("g_ProgramEMail"), g_ProgramEMail);
    ini.WriteString(kOptions, QStringLiteral("g_SMTPServer"), g_SMTPServer);
    ini.WriteInteger(kOptions, QStringLiteral("g_SMTPPort"), g_SMTPPort);
    ini.WriteString(kOptions, QStringLiteral("g_SMTPAccount"), g_SMTPAccount);
    ini.WriteString(kOptions, QStringLiteral("g_SMTPPassword"),
                    g_SMTPPassword.isEmpty() ? QString() : CipherStringRijndael(g_SMTPPassword, TaskPlannerCipherKey(), true));
    ini.WriteInteger(kOptions, QStringLiteral("g_AuthenticationType"), g_AuthenticationType);
    ini.UpdateFile();
}
