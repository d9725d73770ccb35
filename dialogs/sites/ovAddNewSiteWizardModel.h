#pragma once
// The logic of the new-site wizard: the fields filled from the new entry, when "Next >" may be
// pressed and when it finishes at once, the port of a connection type, and the fields written
// into the entry when the wizard ends with OK.
#include <QString>

class TRemoteServerInfo;

/// What the wizard's fields hold.
struct TAddNewSiteValues
{
    QString ProfileName, HostName, Port, UserName, Password, Account;
    int ConnectionType = 0; // 0 "FTP (Standard)", 1 "SFTP (per SSH2)"
    bool UseGlobalProxy = true;
    bool Passive = false;
    QString InDir, LocalFolder;
};

class TAddNewSiteWizardModel
{
public:
    static constexpr int PageCount = 4;
    static constexpr int ConnectionFTP = 0;
    static constexpr int ConnectionSFTP = 1;
    static constexpr int LimitMaximum = 100000;

    /// The fields as the wizard shows for AEntry.
    static TAddNewSiteValues ValuesOf(const TRemoteServerInfo &AEntry);
    /// The help context of a page (0 to 3).
    static int HelpContextOf(int APage) { return 801 + APage; }
    /// "Next >" on APage: the first page needs a profile name, a server address and a port.
    static bool NextEnabled(int APage, const TAddNewSiteValues &AValues);
    /// "Next >" ends the wizard with OK at once when the page is not the last and its "Need more
    /// settings" box is not ticked.
    static bool NextFinishes(int APage, bool ANeedMore) { return APage < PageCount - 1 && !ANeedMore; }
    /// The port a connection type sets: the default port for FTP, 22 for SFTP.
    static QString PortOf(int AConnectionType);
    /// Finishing with OK asks first when the server address is blank.
    static bool AddressMissing(const TAddNewSiteValues &AValues) { return AValues.HostName.trimmed().isEmpty(); }
    /// The wizard ended with OK: the fields go into the entry.
    static void StoreInto(const TAddNewSiteValues &AValues, TRemoteServerInfo &AEntry);
};
