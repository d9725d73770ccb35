#pragma once
// The logic of the site manager's editor (General and Advanced pages): an entry's values shown
// in the controls, the enabled and visible states, the rules that run while the user edits, and
// the values written back into the entry. The window binds its controls to it.
#include "dialogs/sites/ovServersEditorProtocols.h"

#include <QStringList>
#include <QTime>

class TRemoteServerInfo;

/// What the controls hold.
struct TSiteEditorValues
{
    // General page.
    QString ProfileName;
    int ConnectionProtocol = 0; // index in ProtocolItems()
    QString HostName, Port, UserName, Account, Password, InDir, LocalFolder, Token;
    bool Passive = false, ActivateLog = false, ActivateStatistics = false, SyncBrowsing = false;
    // Advanced page.
    int ServerClass = 0; // index in ServerClassItems(), -1 when none is chosen
    bool UseUTF8 = false;
    QString AbsPath, ListParam;
    bool UseGlobalLimit = true;
    int UpLimit = 0, DownLimit = 0; // spin edits, 0 to LimitMaximum
    bool UseGlobalProxy = true;
    QTime TimeOffset = QTime(0, 0); // the size of the offset
    int TimeOffsetSign = 1;         // 1 or -1
    int ChangeFileName = 0;         // index in FileNameItems()
    QStringList Comments;           // the memo's lines
};

/// What the window shows and lets the user change. A disabled row disables all it holds.
struct TSiteEditorStates
{
    bool FolderLayout = false;    // only the name row on the General page, no Advanced page
    bool RowsEnabled = false;     // every row of both pages with the boxes and the lists
    bool NameRowEnabled = false;
    bool CommentsEnabled = false;
    TProtocolPanels Panels{};     // rows by protocol; every switch off while RowsEnabled is
    bool LimitsEnabled = false;   // "Up" and "Down" with their labels
    bool ProxyButtonEnabled = false;
    bool HideBoxesEnabled = false;
    QString NameLabel;
    QString TimeOffsetFormat;
};

class TSiteEditorModel
{
public:
    static constexpr int LimitMaximum = 100000;

    /// The display names of the protocols, in the order of their stored numbers.
    static QStringList ProtocolItems();
    /// "Auto-Detect", then the idents of the listing parsers.
    static QStringList ServerClassItems();
    static QStringList FileNameItems();

    TSiteEditorValues Values;
    /// The controls hold edits not yet stored into the entry.
    bool ItemChanged = false;
    /// The server-address hint may still be shown for the entry loaded.
    bool WrongAddress = false;
    /// The Hide boxes of the password and the token: checked on every load and save.
    bool HidePassword = true, HideToken = true;

    TSiteEditorStates States() const;

    /// A root or several entries selected: nothing to edit.
    void Disable();
    /// Loads a folder (name and comments) or a site; both remember the entry as g_LastFTP. A
    /// read-only site (common, while the common folder is not writable) shows its values with
    /// nothing enabled.
    void LoadFolder(const TRemoteServerInfo &AEntry);
    void LoadSite(const TRemoteServerInfo &AEntry, bool AReadOnly = false);
    /// Writes the controls into the entry when they hold edits; True when it did (the lists are
    /// changed then). A renamed entry becomes g_LastFTP.
    bool StoreInto(TRemoteServerInfo &AEntry);
    /// Save pressed: the Hide boxes are checked again.
    void Saving() { HidePassword = HideToken = true; }

    // Edits. A field without rules of its own marks the edit with Changed().
    void Changed() { ItemChanged = true; }
    /// True when the address hint is to be shown now: the address looks like a URL and the
    /// hint was not shown yet for this entry.
    bool SetHostName(const QString &AHostName);
    /// Port, Passive and the hint balloon follow the protocol chosen.
    TProtocolBalloon ChooseProtocol(int AProtocol);
    void SetUpLimit(int AValue);
    void SetDownLimit(int AValue);
    void SetUseGlobalLimit(bool AValue);
    /// "General proxy settings": an edit only when it differs from the entry's.
    void SetUseGlobalProxy(bool AValue, const TRemoteServerInfo *AEntry);
    void FlipTimeOffsetSign();
    /// A detail dialog (proxy, authentication, TLS) wrote into the entry; AChanged: it changed
    /// something. An earlier edit keeps its mark.
    void DetailsStored(bool AChanged) { ItemChanged = ItemChanged || AChanged; }

    /// Typing in the home or the Linux directory: "\" becomes "/".
    static QString TypedFolder(const QString &AText);
    /// Leaving the home directory: a folder gets its leading "/".
    static QString LeftHomeDirectory(const QString &AText);
    /// The SFTP balloon closed; its box asks not to show it again.
    static void SFTPBalloonClosed(bool ADontShowAgain);

private:
    enum class TLayout { Disabled, Folder, Site, ReadOnlySite };

    void storeSite(TRemoteServerInfo &AEntry);
    int storedLimit(int ASpin, bool AEdited, int AStored) const;

    TLayout FLayout = TLayout::Disabled;
    // Limits above the spin range stay as stored until their spin edit is changed.
    int FStoredUpLimit = -1, FStoredDownLimit = -1;
    bool FUpLimitEdited = false, FDownLimitEdited = false;
};
