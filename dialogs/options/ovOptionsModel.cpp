/*
 * Builds a table of rows, each tying a control name to a pair of closures that read and write one
 * program setting, and runs the Preferences values through it. Filling reads the rows into one
 * vector and copies it to a second; edits change only the second, and writing back compares the
 * two to decide which settings to touch. Both vectors run parallel to the rows, so one index
 * serves all three. Task Planner values are loaded into the same globals that the rest of the
 * program uses, which is why they are saved and restored around the load. A separate static table
 * decides which controls are enabled from the current values, so values have to be filled before
 * that is asked.
 */
#include "dialogs/options/ovOptionsModel.h"

#include "engine/options/OrvoGlobalsSettings.h"
#include "engine/options/ovOptions.h"
#include "engine/options/ovOptionsThemes.h"
#include "engine/options/ovTaskPlannerSettings.h"
#include "platform/core/StrUtils.h"
#include "platform/registry/Registry.h"
#include "platform/sound/SoundPlayer.h"

#include <QFileInfo>

#include <algorithm>
#include <tuple>
#include <type_traits>

namespace {

// The action lists' items: 0 "Show prompt dialog", then the action codes 161 to 167.
constexpr int kFirstActionCode = 160;
constexpr int kActionItems = 8;

// The Task Planner settings that LoadTaskPlannerSettings reads into memory, besides the language.
auto taskPlannerSettings()
{
    // The tuple holds references, so this one list serves for copying the settings out and for
    // assigning them back. A setting the load changes but that is not listed here would stay
    // changed after a Cancel. ActiveLanguage is left out on purpose: the keeper restores it by
    // itself, and the take-over on OK must not overwrite the language chosen in the dialog.
    return std::tie(TaskPlannerIniFile, SaveLog, MaxLogSize, DefaultTaskType, DefaultSchedule, DefaultDeleteCompleted,
                    g_AdminEMail, g_ProgramEMail, g_SMTPServer, g_SMTPPort, g_SMTPAccount, g_SMTPPassword,
                    g_AuthenticationType, g_SMTPCertificate);
}

template <class... T>
std::tuple<T...> copyOf(const std::tuple<T &...> &AReferences)
{
    // T is deduced without the reference, so the conversion copies each value and the result no
    // longer follows the globals.
    return AReferences;
}

// Puts the Task Planner settings and the language back as they were when it was made.
class TTaskPlannerSettingsKeeper
{
public:
    // The member initialisers take the copies, so the object has to be made before the load.
    TTaskPlannerSettingsKeeper() = default;
    ~TTaskPlannerSettingsKeeper()
    {
        // Runs on leaving the scope, also while an exception passes through. The second assignment
        // goes through the tied references into the globals themselves.
        ActiveLanguage = FLanguage;
        taskPlannerSettings() = FSaved;
    }
    // A copy would restore the same settings a second time, at the end of its own life.
    TTaskPlannerSettingsKeeper(const TTaskPlannerSettingsKeeper &) = delete;
    TTaskPlannerSettingsKeeper &operator=(const TTaskPlannerSettingsKeeper &) = delete;

private:
    int FLanguage = ActiveLanguage;
    decltype(copyOf(taskPlannerSettings())) FSaved = copyOf(taskPlannerSettings());
};

// Turns a stored action code into its list index: 0 gives 0, 161 gives 1 and 167 gives 7. Other
// codes, such as 160 or 168, give -1, so the list shows no selection.
int actionItemOf(int ACode)
{
    if (ACode == 0)
        return 0;
    // 160 itself would come out as 0 here, the prompt item, which is why the test below asks for
    // more than 0.
    const int item = ACode - kFirstActionCode;
    return item > 0 && item < kActionItems ? item : -1;
}

} // namespace

// With 1000 and 2000 stored, the minimum may rise to 1999 and the maximum may fall to 1001, so the
// two can never meet.
TPortRangeLimits PortRangeLimits(int AMinValue, int AMaxValue, const TSpinRange &ARange)
{
    // Equal values count as the wrong way round too. For 5000 and 4000 with a range of 0 to 65535
    // the limits become 65535 and 0, so neither spin edit is forced to change its value.
    if (AMinValue < AMaxValue)
        return {AMaxValue - 1, AMinValue + 1};
    // A pair stored the wrong way round stays as it is until the user mends it.
    return {std::max(AMinValue, ARange.Max), std::min(AMaxValue, ARange.Min)};
}

bool AddExtension(QStringList &AList, const QString &AText)
{
    if (AText.isEmpty())
        return false;
    // The dot goes in front before the search, so "txt" is recognised as a duplicate of a stored
    // ".TXT".
    const QString extension = AText.startsWith(u'.') ? AText : u'.' + AText;
    if (AList.contains(extension, Qt::CaseInsensitive))
        return false;
    AList.append(extension);
    return true;
}

QString QuickViewFolderExitRule(const QString &AText)
{
    // An empty text stays empty, since adding the slash would turn it into the root folder.
    return AText.isEmpty() || AText.endsWith(u'/') ? AText : AText + u'/';
}

// The closures capture references to the globals, not copies, so a row sees the setting as it is
// at the moment of the call. Some rows convert on the way: the log size is held in bytes but shown
// divided by 1024, so 100000 shows as 97 and would come back as 99328. That loss happens only when
// the user changes the number, because WriteBack skips unchanged rows. In the same way an
// authentication type of 2 shows as checked and survives until the box is toggled.
std::vector<TOptionsModel::TRow> TOptionsModel::Rows(int ALanguageCount)
{
    const auto check = [](const char *AName, bool &AGlobal) {
        return TRow{QLatin1String(AName), [&AGlobal] { return QVariant(AGlobal); },
                    [&AGlobal](const QVariant &AValue) { AGlobal = AValue.toBool(); }};
    };
    // The range is only kept in the row; neither closure clamps, so a stored value outside it
    // passes through unchanged.
    const auto spin = [](const char *AName, int &AGlobal, int AMin, int AMax, int AStep = 1) {
        return TRow{QLatin1String(AName), [&AGlobal] { return QVariant(AGlobal); },
                    [&AGlobal](const QVariant &AValue) { AGlobal = AValue.toInt(); }, {AMin, AMax, AStep}};
    };
    // A spin edit whose value also goes to a second setting, on every OK.
    const auto spinCopied = [](const char *AName, int &AGlobal, int &ACopy, int AMin, int AMax) {
        // The last argument sets Always. Without it an unchanged control would be skipped and
        // ACopy could keep a different value.
        return TRow{QLatin1String(AName), [&AGlobal] { return QVariant(AGlobal); },
                    [&AGlobal, &ACopy](const QVariant &AValue) { AGlobal = ACopy = AValue.toInt(); },
                    {AMin, AMax, 1}, false, true};
    };
    // Takes any integer or enumeration setting. A stored value outside 0 to ACount - 1 is shown as
    // -1.
    const auto item = [](const char *AName, auto &AGlobal, int ACount) {
        return TRow{QLatin1String(AName),
                    [&AGlobal, ACount] { return QVariant(int(AGlobal) >= 0 && int(AGlobal) < ACount ? int(AGlobal) : -1); },
                    [&AGlobal](const QVariant &AValue) {
                        // No selection writes nothing, so an unknown stored value is not lost. The
                        // cast is needed because AGlobal may be an enumeration.
                        if (AValue.toInt() >= 0)
                            AGlobal = static_cast<std::remove_reference_t<decltype(AGlobal)>>(AValue.toInt());
                    }};
    };
    const auto text = [](const char *AName, QString &AGlobal) {
        return TRow{QLatin1String(AName), [&AGlobal] { return QVariant(AGlobal); },
                    [&AGlobal](const QVariant &AValue) { AGlobal = AValue.toString(); }};
    };
    const auto list = [](const char *AName, QStringList &AGlobal) {
        return TRow{QLatin1String(AName), [&AGlobal] { return QVariant(AGlobal); },
                    [&AGlobal](const QVariant &AValue) { AGlobal = AValue.toStringList(); }};
    };
    const auto action = [](const char *AName, int &AGlobal) {
        return TRow{QLatin1String(AName), [&AGlobal] { return QVariant(actionItemOf(AGlobal)); },
                    [&AGlobal](const QVariant &AValue) {
                        const int itemIndex = AValue.toInt();
                        // Reverses actionItemOf: item 0 stores 0 and item 3 stores 163, while -1
                        // leaves the code alone.
                        if (itemIndex >= 0)
                            AGlobal = itemIndex == 0 ? 0 : itemIndex + kFirstActionCode;
                    }};
    };
    // Takes a finished row of any kind and flags it, so Fill and WriteBack handle it only along
    // with the Task Planner page.
    const auto taskPlanner = [](TRow ARow) {
        ARow.TaskPlanner = true;
        return ARow;
    };

    // In the order the dialog fills its controls.
    std::vector<TRow> rows = {
        text("edEmail", g_DefEmail),
        spin("seConNum", g_NumOfConn, 1, 10),
        spinCopied("seNumAttempts", g_NumOfTransf, g_RetryAmount, 1, 100),
        spinCopied("seWait", g_WaitSecs, g_TimeOutOnError, 1, 100),
        spinCopied("seSimultTransf", g_SimultTransf, g_MaxThreadsCount, 1, 10),
        item("cbStartMode", g_StartMode, 3),
        check("ckbHighlight", g_HighlightLog),
        spin("seTimeOut", g_TimeOut, 1, 10000),
        check("ckbHidePWD", g_HidePassword),
        check("ckbAutoResume", g_AutoResume),
        TRow{QStringLiteral("edQuickFolder"), [] { return QVariant(g_QuickViewFolder); },
             [](const QVariant &AValue) {
                 // A typed folder that does not exist is replaced by the default, not created.
                 const QString folder = AValue.toString();
                 // This row is written on every OK, so a folder that has disappeared since it was
                 // stored is replaced even if the edit was not touched.
                 g_QuickViewFolder = !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : DefaultQuickViewFolder();
                 ForceQuickViewFolder(g_QuickViewFolder);
             },
             {}, false, true},
        check("ckbUseInternalViewer", g_UseInternalViewer),
        text("edDefaultPort", g_DefaultPort),
        TRow{QStringLiteral("cbLanguage"),
             [ALanguageCount] {
                 // The setting counts from 1 and the list from 0. With three languages a stored 3
                 // selects item 2, and a stored 0 or 4 selects none.
                 return QVariant(ActiveLanguage >= 1 && ActiveLanguage <= ALanguageCount ? ActiveLanguage - 1 : -1);
             },
             [](const QVariant &AValue) {
                 if (AValue.toInt() >= 0)
                     ActiveLanguage = AValue.toInt() + 1;
             }},
        TRow{QStringLiteral("cbTheme"), [] { return QVariant(int(ThemeNames().indexOf(g_Theme))); },
             [](const QVariant &AValue) {
                 // A theme name not found in the list was read as -1 and is therefore kept as
                 // stored.
                 if (AValue.toInt() >= 0 && AValue.toInt() < ThemeNames().size())
                     g_Theme = ThemeNames().at(AValue.toInt());
             }},
        check("ckbReanimate", g_Reanimate),
        check("ckbPreserveTime", g_PreserveTimeDown),
        check("ckbPreserveTimeU", g_PreserveTimeUp),
        check("ckbDragDirs", g_EnabledDragDirs),
        check("ckbDelTransfers", g_DelCompleted),
        check("ckbDelNonEmptyDirs", g_DelNonEmptyFolder),
        item("cbDoubleClickAction", g_DoubleClickAction, 3),
        check("ckbReadFullContent", g_ReadFullOnConnect),
        check("ckbOnlyNewOnDir", g_TransferOnlyNewFiles),
        check("ckbSounds", g_DontPlaySounds),
        check("ckbPassiveByDefault", g_PassiveDefault),
        item("cbHTTPConnectionType", g_HTTPConnectionType, 5),
        text("edHTTPProxyServer", g_HttpProxyServer),
        text("edHTTPProxyPort", g_HttpProxyPort),
        text("edHTTPProxyUser", g_HttpProxyUser),
        text("edHTTPProxyPassword", g_HttpProxyPassword),
        item("cbFTPConnectionType", g_FTPConnectionType, 5),
        text("edFTPProxyServer", g_FTPProxyServer),
        text("edFTPProxyPort", g_FTPProxyPort),
        text("edFTPProxyUser", g_FTPProxyUser),
        text("edFTPProxyPassword", g_FTPProxyPassword),
        check("ckbMonitorClipboard", g_MonitorClipboard),
        check("ckbHTMLHighlighting", g_HTMLHighlighting),
        check("chbRememberDontSavePW", g_RememberDontSavePw),
        check("ckbAutoDial", g_DialupDial),
        check("ckbDialupHangup", g_DialupHangUp),
        check("ckbUsePortRange", g_UsePortRange),
        spin("edMinPortRange", g_MinPortRange, 0, 65535),
        spin("edMaxPortRange", g_MaxPortRange, 0, 65535),
        item("cbDefArchive", g_DefaultCompression, 5),
        check("ckbLimitSpeed", g_LimitTransferSpeed),
        spin("seUpLimit", g_UploadSpeedLimit, 0, 100000),
        spin("seDownLimit", g_DownloadSpeedLimit, 0, 100000),
        check("ckbUseMultiConnections", g_UseMultiConnections),
        check("ckbUseMultipartDownload", g_UseMultipartDownload),
        spin("spinMultipartCount", g_MultipartCount, 2, 5),
        spin("spinMultipartSize", g_MultipartSize, 1, 100000),
        spin("seMaxQuickViewFolderSize", g_MaxQuickViewFolderSize, 1, 100),
        list("lbExtensions", g_ASCIIExtensions),
        action("cbDefaultDownload", g_DefaultDownload),
        action("cbDefaultUpload", g_DefaultUpload),
        spin("seReanimateInterval", g_RefreshTime, 20, 600, 10),
        list("ckbOptimization", g_KnownOptimizeExtensions),
        TRow{QStringLiteral("ckbOptimization.Checked"),
             [] {
                 QStringList checked;
                 // Going through the known list gives the checked items in its order. An extension
                 // that is not known is left out of the value, yet stays in the setting as long as
                 // the checks are unchanged.
                 for (const QString &extension : g_KnownOptimizeExtensions) {
                     if (g_OptimizeExtensions.contains(extension))
                         checked << extension;
                 }
                 return QVariant(checked);
             },
             [](const QVariant &AValue) { g_OptimizeExtensions = AValue.toStringList(); }},
        check("chkSpaces", g_HC_Spaces),
        check("chkReturns", g_HC_Returns),
        check("chkTabs", g_HC_Tabs),
        check("chkDisplayNumerical", g_DisplayNumerical),
        item("rgTransferType", g_TransferMode, 3),
        check("chkNoExtASCII", g_NoExtASCII),
        check("chkDotFileASCII", g_DotFileASCII),

        taskPlanner(check("chkSaveLog", SaveLog)),
        taskPlanner(TRow{QStringLiteral("seMaxLogSize"), [] { return QVariant(int(MaxLogSize / 1024)); },
                         [](const QVariant &AValue) { MaxLogSize = qint64(AValue.toInt()) * 1024; },
                         {64, 16384, 100}}),
        taskPlanner(text("edtAdminEMail", g_AdminEMail)),
        taskPlanner(text("edtProgramEMail", g_ProgramEMail)),
        taskPlanner(text("edtSMTPServer", g_SMTPServer)),
        taskPlanner(TRow{QStringLiteral("edtSMTPPort"), [] { return QVariant(QString::number(g_SMTPPort)); },
                         [](const QVariant &AValue) { g_SMTPPort = StrToIntDef(AValue.toString(), 25); }}),
        taskPlanner(TRow{QStringLiteral("chkSMTP"),
                         [] { return QVariant(g_AuthenticationType == 1 || g_AuthenticationType == 2); },
                         [](const QVariant &AValue) { g_AuthenticationType = AValue.toBool() ? 1 : 0; }}),
        taskPlanner(text("edtSMTPAccount", g_SMTPAccount)),
        taskPlanner(text("edtSMTPPassword", g_SMTPPassword)),
        taskPlanner(text("edtSMTPCertificate", g_SMTPCertificate)),
    };
    return rows;
}

// FRows is declared before the two vectors and so is built first; their sizes depend on that
// order.
TOptionsModel::TOptionsModel(int ALanguageCount)
    : FRows(Rows(ALanguageCount)), FFilled(FRows.size()), FValues(FRows.size())
{
}

TOptionsModel::TOptionsModel(int ALanguageCount, const QStringList &AControls) : TOptionsModel(ALanguageCount)
{
    // Removing rows shifts the indexes, so both value vectors must be cut to the new size below.
    // They hold nothing yet, as Fill has not run.
    std::erase_if(FRows, [&AControls](const TRow &ARow) { return ARow.TaskPlanner || !AControls.contains(ARow.Name); });
    FFilled.resize(FRows.size());
    FValues.resize(FRows.size());
}

void TOptionsModel::Fill(bool ATaskPlanner)
{
    FTaskPlanner = ATaskPlanner;
    // The ordinary rows are read before the Task Planner load, which changes the language that one
    // of them shows.
    for (size_t i = 0; i < FRows.size(); ++i) {
        if (!FRows[i].TaskPlanner)
            FFilled[i] = FRows[i].Read();
    }
    if (ATaskPlanner) {
        // The load also sets the shared language and the service's other settings; the page
        // takes its values and everything in memory goes back as it was, also when the load raises.
        const TTaskPlannerSettingsKeeper keeper;
        // The rows and the copy for OK must both be taken inside this block, while the loaded
        // values are still in the globals. The keeper puts the old ones back at its end.
        LoadTaskPlannerSettings();
        for (size_t i = 0; i < FRows.size(); ++i) {
            if (FRows[i].TaskPlanner)
                FFilled[i] = FRows[i].Read();
        }
        // OK takes over what the file holds, the controls' changes on top.
        FTakeOverTaskPlanner = [loaded = copyOf(taskPlannerSettings())] { taskPlannerSettings() = loaded; };
    }
    // Starting out equal is what lets WriteBack recognise the controls the user has changed.
    FValues = FFilled;
}

QStringList TOptionsModel::Names() const
{
    QStringList names;
    for (const TRow &row : FRows) {
        if (!row.TaskPlanner || FTaskPlanner)
            names << row.Name;
    }
    return names;
}

// Returns a pointer into FRows, or null for an unknown name. Callers subtract FRows.data() from it
// to get the index into the value vectors.
const TOptionsModel::TRow *TOptionsModel::Row(const QString &AName) const
{
    const auto found = std::find_if(FRows.begin(), FRows.end(), [&AName](const TRow &ARow) { return ARow.Name == AName; });
    return found == FRows.end() ? nullptr : &*found;
}

// An unknown name gives an invalid QVariant, which reads as 0, false or an empty text.
QVariant TOptionsModel::Value(const QString &AName) const
{
    const TRow *row = Row(AName);
    return row ? FValues[row - FRows.data()] : QVariant();
}

// An unknown name is ignored. The value should have the type the row's Read returns, since
// WriteBack compares the two.
void TOptionsModel::SetValue(const QString &AName, const QVariant &AValue)
{
    if (const TRow *row = Row(AName))
        FValues[row - FRows.data()] = AValue;
}

TSpinRange TOptionsModel::Range(const QString &AName) const
{
    const TRow *row = Row(AName);
    if (!row)
        return {};
    TSpinRange range = row->Range;
    // The filled value counts here, not the edited one, so the range does not move while the user
    // types. With a range of 1 to 10, a stored 25 gives 1 to 25 and a stored 0 gives 0 to 10.
    // Before Fill the value reads as 0 and would pull the minimum down.
    const int filled = FFilled[row - FRows.data()].toInt();
    range.Min = std::min(range.Min, filled);
    range.Max = std::max(range.Max, filled);
    return range;
}

void TOptionsModel::SetRange(const QString &AName, const TSpinRange &ARange)
{
    // Searches by itself because Row only hands out const rows. Range still widens the new limits
    // to hold the filled value.
    const auto found = std::find_if(FRows.begin(), FRows.end(), [&AName](const TRow &ARow) { return ARow.Name == AName; });
    if (found != FRows.end())
        found->Range = ARange;
}

namespace {

// Ties a group of controls to the one switch that enables them. IsEnabled stops at the first entry
// naming a control, so a control belongs in one entry only.
struct TDependency
{
    const char *Switch; // a check box, or a list that is on past its first item; null: never on
    QStringList Controls;
    bool WhenOff = false;              // the controls are enabled while the switch is off instead
    bool (*Available)() = nullptr;     // and only when this holds
};

bool soundSettingsInstalled()
{
    return !SoundSettingsCommand().isEmpty();
}

const std::vector<TDependency> &dependencies()
{
    static const std::vector<TDependency> table = {
        {"ckbSounds", {QStringLiteral("btSounds")}, true, soundSettingsInstalled},
        {"ckbUsePortRange",
         {QStringLiteral("lblMinPortRange"), QStringLiteral("edMinPortRange"), QStringLiteral("lblMaxPortRange"),
          QStringLiteral("edMaxPortRange")}},
        {"ckbLimitSpeed",
         {QStringLiteral("lblUpLimit"), QStringLiteral("seUpLimit"), QStringLiteral("lblDownLimit"),
          QStringLiteral("seDownLimit")}},
        {"ckbUseMultipartDownload",
         {QStringLiteral("lblMultipartSize"), QStringLiteral("spinMultipartSize"), QStringLiteral("lblMultipartCount"),
          QStringLiteral("spinMultipartCount")}},
        {"cbFTPConnectionType",
         {QStringLiteral("lblFTPProxyServer"), QStringLiteral("edFTPProxyServer"), QStringLiteral("lblFTPProxyPort"),
          QStringLiteral("edFTPProxyPort"), QStringLiteral("lblFTPProxyUser"), QStringLiteral("edFTPProxyUser"),
          QStringLiteral("lblFTPProxyPassword"), QStringLiteral("edFTPProxyPassword")}},
        {"cbHTTPConnectionType",
         {QStringLiteral("lblHTTPProxyServer"), QStringLiteral("edHTTPProxyServer"), QStringLiteral("lblHTTPProxyPort"),
          QStringLiteral("edHTTPProxyPort"), QStringLiteral("lblHTTPProxyUser"), QStringLiteral("edHTTPProxyUser"),
          QStringLiteral("lblHTTPProxyPassword"), QStringLiteral("edHTTPProxyPassword")}},
        {"chkSMTP",
         {QStringLiteral("lblSMTPAccount"), QStringLiteral("edtSMTPAccount"), QStringLiteral("lblSMTPPassword"),
          QStringLiteral("edtSMTPPassword")}},
    };
    return table;
}

} // namespace

// Works from the current values, so a changed switch must go through SetValue before its
// dependents are asked about. Controls in no entry are always enabled.
bool TOptionsModel::IsEnabled(const QString &AName) const
{
    for (const TDependency &dependency : dependencies()) {
        if (!dependency.Controls.contains(AName))
            continue;
        if (!dependency.Switch || (dependency.Available && !dependency.Available()))
            return false;
        // One test covers both kinds of switch: a checked box reads as 1, and a list is on from
        // item 1, so item 0 and no selection (-1) are off. WhenOff inverts the result: a checked
        // "ckbSounds" disables "btSounds". A switch without a row in this model reads as 0 and
        // counts as off.
        return (Value(QLatin1String(dependency.Switch)).toInt() > 0) != dependency.WhenOff;
    }
    return true;
}

const QStringList &TOptionsModel::DependentControls()
{
    // Collected once from the static table, so it is the same for every model, whichever rows that
    // model has.
    static const QStringList names = [] {
        QStringList result;
        for (const TDependency &dependency : dependencies())
            result << dependency.Controls;
        return result;
    }();
    return names;
}

void TOptionsModel::WriteBack() const
{
    // Must come before the loop: it replaces all the listed Task Planner settings with the loaded
    // ones, and would wipe out edits written earlier. The function is empty until Fill has loaded
    // that page.
    if (FTaskPlanner)
        FTakeOverTaskPlanner();
    for (size_t i = 0; i < FRows.size(); ++i) {
        const TRow &row = FRows[i];
        if (row.TaskPlanner && !FTaskPlanner)
            continue;
        // A control left as it was filled keeps its setting as stored.
        if (row.Always || FValues[i] != FFilled[i])
            row.Write(FValues[i]);
    }
    // Comes after the loop, because the language row has to update ActiveLanguage first. The rows
    // themselves only change settings in memory.
    TRegistry registry;
    if (registry.OpenKey(OptionsRegistryKey, true))
        registry.WriteString(QStringLiteral("ActiveLanguage"), QString::number(ActiveLanguage));
}
