/*
 * Moves the Task Planner settings between the ini file, a record and the globals. Both ways of
 * reading start from a record of the current globals and let one shared routine lay the
 * machine-wide language and the stored values over it. The record is copied out only after that
 * routine has returned, so an exception leaves the settings as they were. A load also sets the
 * file name that a save writes to, so it has to come first. The derived cipher key is shared state
 * that every read rebuilds, even a read that leaves the settings globals alone.
 */
#include "engine/options/ovTaskPlannerSettings.h"

#include "engine/ciphers/CipherPassPhrases.h"
#include "engine/ciphers/LbCipherPiDigest.h"
#include "engine/ciphers/LbString.h"
#include "engine/options/OrvoGlobalsSettings.h"
#include "engine/options/ovDataFolders.h"
#include "platform/core/StrUtils.h"
#include "platform/ini/IniFile.h"
#include "platform/registry/Registry.h"

QString TaskPlannerIniFile;
QString TaskListFileName;
QString TaskLogFileName;

bool SaveLog = false;
// 10 * 1024 * 1024 bytes, in force until a load finds another number.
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
QString g_SMTPCertificate;

// Empty means not derived yet: TaskPlannerCipherKey fills it and readSettings clears it.
static QByteArray GTaskPlannerKey;

const QByteArray &TaskPlannerCipherKey()
{
    if (GTaskPlannerKey.isEmpty())
        GTaskPlannerKey = DeriveCipherKey(16, CipherPassPhrase(TCipherPassPhrase::cppTaskPlanner));
    // The caller gets a reference to the cached key itself, so a later read of the settings
    // changes what a kept reference shows.
    return GTaskPlannerKey;
}

namespace {

const QString kOptions = QStringLiteral("Options");

// A stored 256 therefore reads as 0 and 300 as 44, without an error.
quint8 readByte(const TCustomIniFile &ini, const QString &name, int defaultValue)
{
    // A byte setting keeps the low byte of what is stored, as a one-byte variable would.
    return static_cast<quint8>(ini.ReadInteger(kOptions, name, defaultValue));
}

/// The machine-wide "ActiveLanguage", else ACurrent; raises for a value that is no string.
int machineLanguage(int ACurrent)
{
    TRegistry registry;
    registry.SetRootKey(HKEY_LOCAL_MACHINE);
    // A missing key, a missing value and text that is no number all end in ACurrent.
    if (registry.OpenKeyReadOnly(QStringLiteral("\\Software\\Keltrix\\ORVO-FTP 10"))
        && registry.ValueExists(QStringLiteral("ActiveLanguage")))
        return StrToIntDef(registry.ReadString(QStringLiteral("ActiveLanguage")), ACurrent);
    return ACurrent;
}

/// The language read first, then the file's values over ASettings.
void readSettings(const TCustomIniFile &ini, TTaskPlannerSettings &ASettings)
{
    // This is only the default for the file's own "Language" below, which wins when both are
    // present.
    ASettings.Language = machineLanguage(ASettings.Language);
    // A new load may follow a change of the pass phrase.
    GTaskPlannerKey.clear();
    // Derived anew right after the clear; nothing clears it again before the password is
    // deciphered below.
    const QByteArray &key = TaskPlannerCipherKey();

    ASettings.Language = ini.ReadInteger(kOptions, QStringLiteral("Language"), ASettings.Language);
    // Checked after both sources have been read, so a 7 left over from the registry becomes 1 just
    // like a 7 from the file.
    if (ASettings.Language < 1 || ASettings.Language > 4)
        ASettings.Language = 1;
    // From here on a missing name falls back in one of two ways. SaveLog, the two task defaults
    // and the authentication type take fixed values (true, 0, 0 and 1), and the password and the
    // certificate become empty. The other settings keep what ASettings already held.
    ASettings.SaveLog = ini.ReadBool(kOptions, QStringLiteral("SaveLog"), true);
    // The full 64-bit size is stored; text that is no number keeps the current value.
    ASettings.MaxLogSize =
        StrToInt64Def(ini.ReadString(kOptions, QStringLiteral("MaxLogSize"), QString()), ASettings.MaxLogSize);
    ASettings.DefaultTaskType = readByte(ini, QStringLiteral("DefaultTaskType"), 0);
    ASettings.DefaultSchedule = readByte(ini, QStringLiteral("DefaultSchedule"), 0);
    ASettings.DefaultDeleteCompleted =
        ini.ReadBool(kOptions, QStringLiteral("DefaultDeleteCompleted"), ASettings.DefaultDeleteCompleted);
    ASettings.AdminEMail = ini.ReadString(kOptions, QStringLiteral("g_AdminEMail"), ASettings.AdminEMail);
    ASettings.ProgramEMail = ini.ReadString(kOptions, QStringLiteral("g_ProgramEMail"), ASettings.ProgramEMail);
    ASettings.SMTPServer = ini.ReadString(kOptions, QStringLiteral("g_SMTPServer"), ASettings.SMTPServer);
    ASettings.SMTPPort = ini.ReadInteger(kOptions, QStringLiteral("g_SMTPPort"), ASettings.SMTPPort);
    ASettings.SMTPAccount = ini.ReadString(kOptions, QStringLiteral("g_SMTPAccount"), ASettings.SMTPAccount);
    const QString stored = ini.ReadString(kOptions, QStringLiteral("g_SMTPPassword"), QString());
    // Empty text means that no password is stored and must not reach the cipher. The false asks
    // for decryption, the counterpart of the true in SaveTaskPlannerSettings.
    ASettings.SMTPPassword = stored.isEmpty() ? QString() : CipherStringRijndael(stored, key, false);
    ASettings.AuthenticationType = readByte(ini, QStringLiteral("g_AuthenticationType"), 1);
    ASettings.SMTPCertificate = ini.ReadString(kOptions, QStringLiteral("g_SMTPCertificate"), QString());
}

} // namespace

TTaskPlannerSettings CurrentTaskPlannerSettings()
{
    // The values are matched to the fields of TTaskPlannerSettings by position, so the order here
    // must follow the struct. Two swapped strings would still compile.
    return {ActiveLanguage, SaveLog, MaxLogSize, DefaultTaskType, DefaultSchedule, DefaultDeleteCompleted,
            g_AdminEMail, g_ProgramEMail, g_SMTPServer, g_SMTPPort, g_SMTPAccount, g_SMTPPassword,
            g_AuthenticationType, g_SMTPCertificate};
}

// A new setting needs a line here as well as in CurrentTaskPlannerSettings, readSettings and
// SaveTaskPlannerSettings, or it is lost on one of the ways.
void ApplyTaskPlannerSettings(const TTaskPlannerSettings &ASettings)
{
    ActiveLanguage = ASettings.Language;
    SaveLog = ASettings.SaveLog;
    MaxLogSize = ASettings.MaxLogSize;
    DefaultTaskType = ASettings.DefaultTaskType;
    DefaultSchedule = ASettings.DefaultSchedule;
    DefaultDeleteCompleted = ASettings.DefaultDeleteCompleted;
    g_AdminEMail = ASettings.AdminEMail;
    g_ProgramEMail = ASettings.ProgramEMail;
    g_SMTPServer = ASettings.SMTPServer;
    g_SMTPPort = ASettings.SMTPPort;
    g_SMTPAccount = ASettings.SMTPAccount;
    g_SMTPPassword = ASettings.SMTPPassword;
    g_AuthenticationType = ASettings.AuthenticationType;
    g_SMTPCertificate = ASettings.SMTPCertificate;
}

bool ReadTaskPlannerSettingsText(const QByteArray &AText, TTaskPlannerSettings &ASettings, QString &AError)
{
    try {
        const TIniFile ini(TaskPlannerIniFile, AText, true);
        // Text that cannot be parsed is reported through LoadError, while a bad password or
        // registry value arrives as an exception in the handler below. Either way ASettings is
        // untouched.
        if (!ini.LoadError().isEmpty()) {
            AError = ini.LoadError();
            return false;
        }
        TTaskPlannerSettings read = CurrentTaskPlannerSettings();
        readSettings(ini, read);
        ASettings = read;
        return true;
    } catch (const std::exception &error) {
        AError = QString::fromUtf8(error.what());
        return false;
    }
}

void LoadTaskPlannerSettings()
{
    // Set before the file is opened, and it stays set when reading raises.
    TaskPlannerIniFile = GetTaskPlannerFolder() + QStringLiteral("taskplanner.ini");
    TTaskPlannerSettings read = CurrentTaskPlannerSettings();
    const TIniFile ini(TaskPlannerIniFile, true);
    readSettings(ini, read);
    ApplyTaskPlannerSettings(read);
}

void SaveTaskPlannerSettings()
{
    TIniFile ini(TaskPlannerIniFile, true);
    ini.WriteInteger(kOptions, QStringLiteral("Language"), ActiveLanguage);
    ini.WriteBool(kOptions, QStringLiteral("SaveLog"), SaveLog);
    // Stored as text because the reader parses it as a 64-bit number: 3000000000 would not fit a
    // 32-bit integer.
    ini.WriteString(kOptions, QStringLiteral("MaxLogSize"), QString::number(MaxLogSize));
    ini.WriteInteger(kOptions, QStringLiteral("DefaultTaskType"), DefaultTaskType);
    ini.WriteInteger(kOptions, QStringLiteral("DefaultSchedule"), DefaultSchedule);
    ini.WriteBool(kOptions, QStringLiteral("DefaultDeleteCompleted"), DefaultDeleteCompleted);
    ini.WriteString(kOptions, QStringLiteral("g_AdminEMail"), g_AdminEMail);
    ini.WriteString(kOptions, QStringLiteral("g_ProgramEMail"), g_ProgramEMail);
    ini.WriteString(kOptions, QStringLiteral("g_SMTPServer"), g_SMTPServer);
    ini.WriteInteger(kOptions, QStringLiteral("g_SMTPPort"), g_SMTPPort);
    ini.WriteString(kOptions, QStringLiteral("g_SMTPAccount"), g_SMTPAccount);
    // An empty password is written as empty text, which readSettings takes as no password without
    // calling the cipher.
    ini.WriteString(kOptions, QStringLiteral("g_SMTPPassword"),
                    g_SMTPPassword.isEmpty() ? QString() : CipherStringRijndael(g_SMTPPassword, TaskPlannerCipherKey(), true));
    ini.WriteInteger(kOptions, QStringLiteral("g_AuthenticationType"), g_AuthenticationType);
    ini.WriteString(kOptions, QStringLiteral("g_SMTPCertificate"), g_SMTPCertificate);
    ini.UpdateFile();
}
