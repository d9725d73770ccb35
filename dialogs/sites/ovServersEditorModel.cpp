/*
 * Keeps the site editor's values and rules apart from any widget. Loading copies an entry into
 * Values, the setters change Values and mark ItemChanged, States derives what is shown and
 * enabled, and StoreInto copies the values back. The layout set by the last load or by Disable
 * decides whether a store may happen at all. Comments and oversized limits are handled separately,
 * because the controls cannot show each stored form exactly.
 */
#include "dialogs/sites/ovServersEditorModel.h"

#include "engine/ftpstorage/ovListingFormats.h"
#include "engine/options/OrvoGlobalsSettings.h"
#include "engine/options/ovOptionsCommaText.h"
#include "engine/sites/ovRemoteFileStorageSitesProfile.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

// Comments are stored as comma text. A text written otherwise (by hand, by another program) is
// shown line by line as written, and stays so until the user changes it.
QStringList commentLines(const QString &AText)
{
    // Encoding the parsed items again tells whether the text has the exact form a save would
    // write; if not, the raw text is split at line breaks instead.
    const QStringList items = CommaTextToList(AText);
    if (CommaTextOf(items) == AText)
        return items;
    // "\r\n" comes first so that a Windows line break splits once, without an extra empty line.
    return AText.split(QRegularExpression(QStringLiteral("\\r\\n|\\n|\\r")));
}

const QString AutoDetect = QStringLiteral("Auto-Detect");

int indexIgnoringCase(const QStringList &items, const QString &text)
{
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (items.at(i).compare(text, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    }
    return -1;
}

bool looksLikeUrl(const QString &AHostName)
{
    for (const char *part : {"http://", "ftp://", "www.", "/"}) {
        if (AHostName.contains(QLatin1String(part), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

} // namespace

// The list position doubles as the entry's ServerType in LoadSite and storeSite, so the order must
// follow the protocol numbers.
QStringList TSiteEditorModel::ProtocolItems()
{
    QStringList items;
    for (int p = TRemoteConnectionProtocol::Low(); p <= TRemoteConnectionProtocol::High(); ++p)
        items << GetProtocolDisplayName(TRemoteConnectionProtocol(quint8(p)));
    return items;
}

// Auto-Detect takes index 0, which storeSite turns into an empty class; parser idents start at 1.
QStringList TSiteEditorModel::ServerClassItems()
{
    QStringList items = ListingFormatIdents();
    items.prepend(AutoDetect);
    return items;
}

// The index is stored as ConvertFileName, so reordering these texts would change the meaning of
// saved entries.
QStringList TSiteEditorModel::FileNameItems()
{
    return {QStringLiteral("Don't change"), QStringLiteral("UPPER CASE"), QStringLiteral("lower case")};
}

TSiteEditorStates TSiteEditorModel::States() const
{
    TSiteEditorStates states;
    states.FolderLayout = FLayout == TLayout::Folder;
    states.NameLabel = states.FolderLayout ? QStringLiteral("Directory name:") : QStringLiteral("Profile name:");
    states.TimeOffsetFormat = Values.TimeOffsetSign < 0 ? QStringLiteral("- HH:mm:ss") : QStringLiteral("+ HH:mm:ss");
    if (states.FolderLayout) {
        states.NameRowEnabled = states.CommentsEnabled = true;
        return states;
    }
    states.Panels = ProtocolPanels(Values.ConnectionProtocol);
    states.RowsEnabled = FLayout == TLayout::Site;
    states.NameRowEnabled = states.CommentsEnabled = states.RowsEnabled;
    // The rows still follow the protocol here; only the switches are cleared, in this copy of the
    // table row.
    if (!states.RowsEnabled) {
        states.Panels.AdvancedButtonEnabled = states.Panels.AccountEnabled = states.Panels.PassiveEnabled = false;
        return states;
    }
    states.LimitsEnabled = !Values.UseGlobalLimit;
    states.ProxyButtonEnabled = !Values.UseGlobalProxy;
    states.HideBoxesEnabled = true;
    return states;
}

void TSiteEditorModel::Disable()
{
    FLayout = TLayout::Disabled;
    Values.UseGlobalProxy = true;
    Values.TimeOffset = QTime(0, 0);
    HidePassword = HideToken = true;
    ItemChanged = false;
}

void TSiteEditorModel::LoadFolder(const TRemoteServerInfo &AEntry)
{
    // Must come before the layout is set: Disable resets it, and StoreInto refuses a Disabled
    // layout.
    Disable();
    FLayout = TLayout::Folder;
    Values.ProfileName = AEntry.ProfileName;
    Values.Comments = commentLines(AEntry.Comments);
    WrongAddress = true;
    g_LastFTP = AEntry.ServerID;
}

void TSiteEditorModel::LoadSite(const TRemoteServerInfo &AEntry, bool AReadOnly)
{
    FLayout = AReadOnly ? TLayout::ReadOnlySite : TLayout::Site;
    TSiteEditorValues &v = Values;
    v.ProfileName = AEntry.ProfileName;
    v.HostName = AEntry.Hostname;
    v.Port = AEntry.Port;
    v.Account = AEntry.Account;
    v.UserName = AEntry.Username;
    v.Password = AEntry.Password;
    v.InDir = AEntry.HostDirName;
    v.AbsPath = AEntry.AbsolutePath;
    v.ListParam = AEntry.ListParam;
    v.ActivateStatistics = AEntry.StatisticsActive;
    v.ActivateLog = AEntry.LogActive;
    v.UseUTF8 = AEntry.UseUTF8;
    v.Passive = AEntry.Passive;
    v.Comments = commentLines(AEntry.Comments);
    v.UseGlobalProxy = AEntry.UseGlobalProxy();
    v.ConnectionProtocol = AEntry.ServerType;
    v.LocalFolder = AEntry.LocalFolder;
    v.SyncBrowsing = AEntry.SyncBrowsing;
    v.ChangeFileName = AEntry.ConvertFileName;
    v.UseGlobalLimit = AEntry.UseGlobalLimits;
    // Clamped for display: a stored -1 shows as 0 and 250000 as 100000. The raw values are
    // remembered below for storedLimit.
    v.UpLimit = std::clamp(AEntry.UploadLimit, 0, LimitMaximum);
    v.DownLimit = std::clamp(AEntry.DownloadLimit, 0, LimitMaximum);
    FStoredUpLimit = AEntry.UploadLimit;
    FStoredDownLimit = AEntry.DownloadLimit;
    FUpLimitEdited = FDownLimitEdited = false;
    v.ServerClass = AEntry.ServerClass().isEmpty() ? 0 : indexIgnoringCase(ServerClassItems(), AEntry.ServerClass());
    v.TimeOffsetSign = AEntry.TimeOffset >= 0 ? 1 : -1;
    const qint64 size = qRound64(TimeOf(AEntry.TimeOffset) * MSecsPerDay);
    // Rounding can reach a full day, which QTime treats as invalid, so the day's last millisecond
    // is the cap.
    v.TimeOffset = QTime::fromMSecsSinceStartOfDay(static_cast<int>(std::min(size, MSecsPerDay - 1)));
    v.Token = AEntry.Token;
    HidePassword = HideToken = true;
    ItemChanged = false;
    WrongAddress = true;
    g_LastFTP = AEntry.ServerID;
}

bool TSiteEditorModel::StoreInto(TRemoteServerInfo &AEntry)
{
    if (!ItemChanged || FLayout == TLayout::Disabled || FLayout == TLayout::ReadOnlySite)
        return false;
    // The lists count as changed even when a step fails part-way.
    ItemChanged = false;
    // Has to run before the name is copied, or a rename would go unnoticed.
    if (AEntry.ProfileName != Values.ProfileName)
        g_LastFTP = AEntry.ServerID;
    AEntry.ProfileName = Values.ProfileName;
    // Compared as lines, so comments written in another form keep their exact text until a line
    // changes.
    if (Values.Comments != commentLines(AEntry.Comments))
        AEntry.Comments = CommaTextOf(Values.Comments);
    AEntry.LastModified = Now();
    if (!AEntry.IsFolder)
        storeSite(AEntry);
    return true;
}

void TSiteEditorModel::storeSite(TRemoteServerInfo &AEntry)
{
    const TSiteEditorValues &v = Values;
    AEntry.Hostname = v.HostName;
    AEntry.Port = v.Port;
    AEntry.Username = v.UserName;
    AEntry.Password = v.Password;
    AEntry.HostDirName = v.InDir;
    AEntry.AbsolutePath = v.AbsPath;
    AEntry.StatisticsActive = v.ActivateStatistics;
    AEntry.LogActive = v.ActivateLog;
    AEntry.ListParam = v.ListParam;
    AEntry.UseUTF8 = v.UseUTF8;
    const QStringList classes = ServerClassItems();
    AEntry.SetServerClass(v.ServerClass > 0 && v.ServerClass < classes.size() ? classes.at(v.ServerClass) : QString());
    // The offset is a signed fraction of a day: 06:00 with sign -1 gives -0.25. Without the cast,
    // whole-number division would yield 0.
    AEntry.TimeOffset = v.TimeOffsetSign * (static_cast<double>(v.TimeOffset.msecsSinceStartOfDay()) / MSecsPerDay);
    AEntry.Passive = v.Passive;
    AEntry.Account = v.Account;
    AEntry.SetUseGlobalProxy(v.UseGlobalProxy);
    AEntry.ServerType = static_cast<quint8>(v.ConnectionProtocol);
    AEntry.LocalFolder = v.LocalFolder;
    AEntry.SyncBrowsing = v.SyncBrowsing;
    AEntry.ConvertFileName = v.ChangeFileName;
    // With the global limit in use both stay at -1, and so do the remembered values, so an
    // oversized limit does not outlive such a save.
    AEntry.UploadLimit = -1;
    AEntry.DownloadLimit = -1;
    AEntry.UseGlobalLimits = v.UseGlobalLimit;
    AEntry.Token = v.Token;
    if (!v.UseGlobalLimit) {
        AEntry.UploadLimit = storedLimit(v.UpLimit, FUpLimitEdited, FStoredUpLimit);
        AEntry.DownloadLimit = storedLimit(v.DownLimit, FDownLimitEdited, FStoredDownLimit);
    }
    FStoredUpLimit = AEntry.UploadLimit;
    FStoredDownLimit = AEntry.DownloadLimit;
    FUpLimitEdited = FDownLimitEdited = false;
}

// An untouched 250000 comes back whole although the spin edit holds 100000; edited to 500, it is
// stored as 500. A 0 becomes -1, which loads as 0 again.
int TSiteEditorModel::storedLimit(int ASpin, bool AEdited, int AStored) const
{
    if (!AEdited && AStored > LimitMaximum)
        return AStored;
    return ASpin != 0 ? ASpin : -1;
}

// A match clears WrongAddress, so later typing returns False until an entry is loaded again. Text
// that does not match leaves the hint armed.
bool TSiteEditorModel::SetHostName(const QString &AHostName)
{
    Values.HostName = AHostName;
    ItemChanged = true;
    if (!WrongAddress || !looksLikeUrl(AHostName))
        return false;
    WrongAddress = false;
    return true;
}

// Index 1 sets Port to "22", turns Passive on and returns SFTPInfo, or Unchanged once that hint is
// switched off. Passive is never turned off here, and a KeepPort row leaves the typed port alone.
TProtocolBalloon TSiteEditorModel::ChooseProtocol(int AProtocol)
{
    Values.ConnectionProtocol = AProtocol;
    const TProtocolChoice &choice = ProtocolChoice(AProtocol);
    if (choice.Port == TProtocolChoice::DefaultPort)
        Values.Port = g_DefaultPort;
    else if (choice.Port == TProtocolChoice::FixedPort)
        Values.Port = QString::fromUtf16(choice.FixedPortText);
    if (choice.CheckPassive)
        Values.Passive = true;
    ItemChanged = true;
    if (choice.Balloon == TProtocolBalloon::SFTPInfo && !g_ShowSFTPInfo)
        return TProtocolBalloon::Unchanged;
    return choice.Balloon;
}

// Counts as an edit even when the value is the same, so filling the spin edit on load must not
// reach it: a clamped 100000 would replace a larger stored limit.
void TSiteEditorModel::SetUpLimit(int AValue)
{
    Values.UpLimit = AValue;
    FUpLimitEdited = true;
    ItemChanged = true;
}

void TSiteEditorModel::SetDownLimit(int AValue)
{
    Values.DownLimit = AValue;
    FDownLimitEdited = true;
    ItemChanged = true;
}

void TSiteEditorModel::SetUseGlobalLimit(bool AValue)
{
    Values.UseGlobalLimit = AValue;
    ItemChanged = true;
}

void TSiteEditorModel::SetUseGlobalProxy(bool AValue, const TRemoteServerInfo *AEntry)
{
    Values.UseGlobalProxy = AValue;
    // Going back to the entry's setting keeps an existing mark, since another edit may have set
    // it.
    ItemChanged = ItemChanged || (AEntry && AValue != AEntry->UseGlobalProxy());
}

// With a zero time the minus is lost on reload: -0.0 passes the >= 0 test in LoadSite.
void TSiteEditorModel::FlipTimeOffsetSign()
{
    Values.TimeOffsetSign = -Values.TimeOffsetSign;
    ItemChanged = true;
}

QString TSiteEditorModel::TypedFolder(const QString &AText)
{
    QString folder = AText;
    return folder.replace(u'\\', u'/');
}

// "pub" becomes "/pub"; empty text stays empty. Backslashes are left to TypedFolder.
QString TSiteEditorModel::LeftHomeDirectory(const QString &AText)
{
    return AText.isEmpty() || AText.startsWith(u'/') ? AText : u'/' + AText;
}

void TSiteEditorModel::SFTPBalloonClosed(bool ADontShowAgain)
{
    g_ShowSFTPInfo = !ADontShowAgain;
}
