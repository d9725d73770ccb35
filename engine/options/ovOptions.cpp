/*
 * Moves the settings between their globals and the registry through one table, whose rows hold a
 * section, a name and a typed pointer to the global. LoadOptions visits the rows with TReader and
 * SaveOptions with TWriter, and the pointer's type chooses the encoding. Since rows point at the
 * globals themselves, a value takes effect as soon as its row is read. Row order matters on
 * loading, because the first exception leaves all later rows unread.
 */
#include "engine/options/ovOptions.h"

#include "engine/ciphers/hashtools.h"
#include "engine/globals/ovQuickViewFolder.h"
#include "engine/options/OrvoGlobalsSettings.h"
#include "engine/options/ovOptionsCommaText.h"
#include "platform/core/StrUtils.h"
#include "platform/registry/RegIniFile.h"
#include "platform/registry/Registry.h"

#include <QFileInfo>

#include <cmath>
#include <functional>
#include <variant>
#include <vector>

namespace {

// Table rows keep the addresses of the two section names, so these must outlive every table.
const QString kSettings = QStringLiteral("Settings");
const QString kLastValues = QStringLiteral("Last Values");
const QString kActiveLanguage = QStringLiteral("ActiveLanguage");

// The three wrappers give the variant types of their own: a QString pointer is stored as plain
// text, the same pointer inside TSecretText enciphered.
struct TSecretText { QString *Value; };  // plain in memory, enciphered when stored
struct TDayNumber { TDateTime *Value; }; // stored as the whole day
struct TWholeSize { qint64 *Value; };    // stored with all 64 bits

using TSettingValue = std::variant<int *, quint8 *, bool *, QString *, QStringList *, TSecretText,
                                   TDayNumber, TWholeSize>;

// One row of the table. AfterRead runs after each read of the row, even when the registry had no
// value, so it can also correct a default.
struct TSetting
{
    const QString *Section;
    QString Name;
    TSettingValue Value;
    bool Stored = true;                  // false: read only, never written
    std::function<void()> AfterRead = {};
};

QString keyPath()
{
    // Drops the leading backslash, giving "Software\Keltrix\ORVO-FTP 10" for TRegIniFile;
    // readActiveLanguage passes the key with it.
    return OptionsRegistryKey.mid(1);
}

void setUpQuickViewFolder()
{
    // A remembered folder that has since gone is replaced by the default, and ForceQuickViewFolder
    // is called in either case.
    if (g_QuickViewFolder.isEmpty() || !QFileInfo(g_QuickViewFolder).isDir())
        g_QuickViewFolder = DefaultQuickViewFolder();
    ForceQuickViewFolder(g_QuickViewFolder);
}

void appendFilter(std::vector<TSetting> &table, const QString &name, TFilesFilter &filter)
{
    // The fields are stored flat under dotted names such as "g_FilterLocal.Active", which keeps
    // the two filters apart in one section.
    const QString prefix = name + QLatin1Char('.');
    table.push_back({&kLastValues, prefix + QStringLiteral("Active"), &filter.Active});
    table.push_back({&kLastValues, prefix + QStringLiteral("ShowFolders"), &filter.ShowFolders});
    table.push_back({&kLastValues, prefix + QStringLiteral("IncludeMask"), &filter.IncludeMask});
    table.push_back({&kLastValues, prefix + QStringLiteral("ExcludeMask"), &filter.ExcludeMask});
    table.push_back({&kLastValues, prefix + QStringLiteral("ModifiedAfter"), TDayNumber{&filter.ModifiedAfter}});
    table.push_back({&kLastValues, prefix + QStringLiteral("ModifiedBefore"), TDayNumber{&filter.ModifiedBefore}});
    table.push_back({&kLastValues, prefix + QStringLiteral("BiggerThan"), TWholeSize{&filter.BiggerThan}});
    table.push_back({&kLastValues, prefix + QStringLiteral("LessThan"), TWholeSize{&filter.LessThan}});
}

// Every stored setting in the order of the load and of the save.
std::vector<TSetting> settingsTable()
{
// The value name is the global's identifier turned into text, so renaming a global also renames
// its registry value and the stored one is no longer found.
#define S(name) TSetting{&kSettings, QStringLiteral(#name), &name}
#define L(name) TSetting{&kLastValues, QStringLiteral(#name), &name}
    // The hook of g_IconSize turns anything outside 0 to 2 into 1, so a stored 7 becomes 1.
    std::vector<TSetting> table = {
        S(g_MaxThreadsCount), S(g_PreserveTimeDown), S(g_PreserveTimeUp), S(g_RetryAmount),
        S(g_TimeOutOnError), S(g_TimeOut), S(g_DelCompleted), S(g_UseMultiConnections),
        S(g_UseMultipartDownload), S(g_MultipartSize), S(g_MultipartCount), S(g_AutoResume),
        S(g_DefaultCompression), S(g_HidePassword), S(g_HighlightLog), S(g_Reanimate),
        S(g_MonitorClipboard),
        TSetting{&kSettings, QStringLiteral("g_QuickViewFolder"), &g_QuickViewFolder, true, setUpQuickViewFolder},
        S(g_MaxQuickViewFolderSize), S(g_TransferOnlyNewFiles), S(g_DefEmail), S(g_NumOfConn),
        S(g_NumOfTransf), S(g_WaitSecs), S(g_SimultTransf), S(g_UseInternalViewer), S(g_DefaultPort),
        S(g_EnabledDragDirs), S(g_DelNonEmptyFolder), S(g_DoubleClickAction), S(g_ReadFullOnConnect),
        S(g_DontPlaySounds), S(g_PassiveDefault), S(g_UseSlashOnConnect), S(g_HTTPConnectionType),
        S(g_HttpProxyServer), S(g_HttpProxyPort), S(g_HttpProxyUser),
        TSetting{&kSettings, QStringLiteral("g_HttpProxyPassword"), TSecretText{&g_HttpProxyPassword}},
        S(g_FTPConnectionType), S(g_FTPProxyServer), S(g_FTPProxyPort), S(g_FTPProxyUser),
        TSetting{&kSettings, QStringLiteral("g_FTPProxyPassword"), TSecretText{&g_FTPProxyPassword}},
        S(g_HTMLHighlighting),
        TSetting{&kSettings, QStringLiteral("g_IconSize"), &g_IconSize, true,
                 [] { if (g_IconSize < 0 || g_IconSize > 2) g_IconSize = 1; }},
        S(g_SimpleLog), S(g_ShowSFTPInfo), S(g_DialupDial), S(g_DialupHangUp), S(g_UsePortRange),
        S(g_MinPortRange), S(g_MaxPortRange), S(g_RememberCommandLine), S(g_DoXCRC),
        S(g_LimitTransferSpeed), S(g_UploadSpeedLimit), S(g_DownloadSpeedLimit), S(g_SingleConnection),
        S(g_ASCIIExtensions), S(g_Theme), S(g_RefreshTime), S(g_StartMode), S(g_DefaultDownload),
        S(g_DefaultUpload),
        L(g_LastExpDir),
    };
    appendFilter(table, QStringLiteral("g_FilterLocal"), g_FilterLocal);
    appendFilter(table, QStringLiteral("g_FilterRemote"), g_FilterRemote);
    // A second list, because the filter rows have to come between g_LastExpDir and these. The rows
    // marked false are loaded but skipped by SaveOptions.
    const std::vector<TSetting> rest = {
        L(g_DeleteToRecycle), L(g_HidePasswordInprompt), L(g_EncMethod), L(g_LastEncMethod), L(g_EncPW),
        L(g_RememberDontSavePw), L(g_TasksFile), L(g_LastFTP),
        S(g_HC_Spaces), S(g_HC_Returns), S(g_HC_Tabs), S(g_KnownOptimizeExtensions), S(g_OptimizeExtensions),
        S(g_DisplayNumerical), S(g_NoExtASCII), S(g_DotFileASCII), S(g_TransferMode),
        TSetting{&kSettings, QStringLiteral("g_LastCheck"), &g_LastCheck, false},
        TSetting{&kSettings, QStringLiteral("g_UpdateInterval"), &g_UpdateInterval, false},
        TSetting{&kSettings, QStringLiteral("g_UpdateMode"), &g_UpdateMode, false},
    };
#undef S
#undef L
    table.insert(table.end(), rest.begin(), rest.end());
    return table;
}

// Reads one row into its global, with one overload for each type in the variant. The global's
// current value serves as the default, which is how a missing value leaves it unchanged. It holds
// references only, so it must not outlive the row or the registry object.
struct TReader
{
    const TRegIniFile &Ini;
    const TSetting &Setting;

    QString text(const QString &current) const { return Ini.ReadString(*Setting.Section, Setting.Name, current); }

    void operator()(int *value) const { *value = Ini.ReadInteger(*Setting.Section, Setting.Name, *value); }
    // The cast keeps the low eight bits, so a stored 258 would read as 2.
    void operator()(quint8 *value) const
    {
        *value = static_cast<quint8>(Ini.ReadInteger(*Setting.Section, Setting.Name, *value));
    }
    void operator()(bool *value) const { *value = Ini.ReadBool(*Setting.Section, Setting.Name, *value); }
    void operator()(QString *value) const { *value = text(*value); }
    void operator()(QStringList *value) const
    {
        // Without this test a missing value would be parsed as empty text and replace the current
        // list.
        if (Ini.ValueExists(*Setting.Section, Setting.Name))
            *value = CommaTextToList(text(QString()));
    }
    void operator()(TSecretText secret) const
    {
        // The current password is plain, so it cannot serve as a default for text about to be
        // deciphered; a missing value has to be skipped instead.
        if (Ini.ValueExists(*Setting.Section, Setting.Name))
            *secret.Value = DecipherStoredSecret(text(QString()));
    }
    void operator()(TDayNumber day) const
    {
        // The time of day is cut off, so 45000.75 becomes 45000. This happens to the global even
        // when no value is stored, as the truncated day is the default written back.
        const int current = static_cast<int>(std::trunc(*day.Value));
        *day.Value = Ini.ReadInteger(*Setting.Section, Setting.Name, current);
    }
    // Missing text arrives empty, and the current size is handed over as the fallback for text
    // that is not a number.
    void operator()(TWholeSize size) const { *size.Value = StrToInt64Def(text(QString()), *size.Value); }
};

// The counterpart of TReader: each overload must write the form that the reader's overload for the
// same type expects, so the two have to be changed together.
struct TWriter
{
    TRegIniFile &Ini;
    const TSetting &Setting;

    void text(const QString &value) const { Ini.WriteString(*Setting.Section, Setting.Name, value); }

    void operator()(int *value) const { Ini.WriteInteger(*Setting.Section, Setting.Name, *value); }
    void operator()(quint8 *value) const { Ini.WriteInteger(*Setting.Section, Setting.Name, *value); }
    void operator()(bool *value) const { Ini.WriteBool(*Setting.Section, Setting.Name, *value); }
    void operator()(QString *value) const { text(*value); }
    void operator()(QStringList *value) const { text(CommaTextOf(*value)); }
    // Only the stored text is enciphered; the global keeps the plain password.
    void operator()(TSecretText secret) const { text(EncryptText(*secret.Value)); }
    void operator()(TDayNumber day) const
    {
        Ini.WriteInteger(*Setting.Section, Setting.Name, static_cast<int>(std::trunc(*day.Value)));
    }
    // Written as decimal text, since a size such as 5000000000 does not fit a 32-bit integer.
    void operator()(TWholeSize size) const { text(QString::number(*size.Value)); }
};

void readActiveLanguage(HKEY root)
{
    TRegistry registry;
    registry.SetRootKey(root);
    // A key that does not open or lacks the value leaves ActiveLanguage alone, whereas a value
    // that is not a number sets it to 1.
    if (registry.OpenKeyReadOnly(OptionsRegistryKey) && registry.ValueExists(kActiveLanguage))
        ActiveLanguage = StrToIntDef(registry.ReadString(kActiveLanguage), 1);
}

} // namespace

QString DecipherStoredSecret(const QString &AStored)
{
    // Only Exception counts as "not enciphered"; an error of another type passes on to the caller.
    try {
        return DecryptText(AStored);
    } catch (const Exception &) {
        return AStored;
    }
}

void LoadOptions()
{
    try {
        // The user's value is read second so that it overrides the machine-wide one. Both reads
        // are inside the try, so an error here also keeps the table from being read.
        readActiveLanguage(HKEY_LOCAL_MACHINE);
        readActiveLanguage(HKEY_CURRENT_USER);
        const TRegIniFile ini(keyPath());
        for (const TSetting &setting : settingsTable()) {
            std::visit(TReader{ini, setting}, setting.Value);
            // Run before the next row is read, so a later error cannot leave this value unchecked.
            if (setting.AfterRead)
                setting.AfterRead();
        }
    } catch (const std::exception &) {
        // A damaged or mistyped value ends the load; what was read stays.
    }
}

void SaveOptions()
{
    // There is no try here, unlike in LoadOptions: an exception reaches the caller and the
    // remaining rows are not written.
    TRegIniFile ini(keyPath());
    for (const TSetting &setting : settingsTable()) {
        if (setting.Stored)
            std::visit(TWriter{ini, setting}, setting.Value);
    }
    // The empty section name puts the value in the key itself, where readActiveLanguage looks for
    // it.
    ini.WriteInteger(QString(), kActiveLanguage, ActiveLanguage);
    ini.UpdateFile();
}
