#pragma once
// A site profile: everything needed to connect to one server, or a folder of sites.
#include "engine/sites/ovRemoteFileStorageSitesProtocol.h"
#include "engine/sites/ovRemoteFileStorageSitesStatistics.h"
#include "engine/sites/ovRemoteFileStorageSitesTree.h"
#include "platform/core/DateTime.h"

#include <QStringList>

#include <memory>

enum TSSLAuthType : quint8 { sslatSSL, sslatTLS };

/// TLS settings of a site. The connection code reads Active, SSLAuthType and the three file
/// settings; the version flags are kept and edited only.
class TSSLConnectionInfo
{
public:
    bool Active = false; // verify the server's certificate
    TSSLAuthType SSLAuthType = sslatTLS;
    bool UseSSL2 = false;
    bool UseSSL3 = false;
    bool UseTLS1 = false;
    bool UseTLS1_1 = false;
    bool UseTLS1_2 = true;
    bool EncryptChannel = true;
    QString CertificateFileName; // client certificate
    QString Password;            // pass phrase of the private key (enciphered in the sites file)
    QString PrivateFileName;

    /// Copies all eleven settings.
    void AssignTo(TSSLConnectionInfo &Dest) const { Dest = *this; }

    static const PersistentClass<TSSLConnectionInfo> &Published();
    /// The same properties with "Password" read but never written, for owners that write the
    /// pass phrase enciphered themselves (transfer items).
    static const PersistentClass<TSSLConnectionInfo> &PublishedWithoutPassword();

private:
    static PersistentClass<TSSLConnectionInfo> Declaration(StoreRule passwordRule);
};

/// The settings of a site that a copy takes over: TRemoteServerInfo::AssignTo copies this whole
/// part, so a new setting belongs here unless a copy must leave it behind.
class TRemoteServerSettings
{
public:
    QString ProfileName = QStringLiteral("New FTP server");
    QString Comments;
    QString Account;
    QString Hostname;
    QString Port = QStringLiteral("21");
    QString Username = QStringLiteral("anonymous");
    // Plain in memory. Anonymous FTP asks for an e-mail address as password.
    QString Password = QStringLiteral("guest@example.com");
    QString HostDirName;
    bool Binary = true;
    bool Passive = false;
    bool IsFolder = false;
    QString ProxyName;
    QString ProxyPort;
    quint8 ProxyType = 0; // 0 none, 1 HTTP, 2 FTP proxy, 3 SOCKS 4, 4 SOCKS 4A, 5 SOCKS 5
    QString ProxyUser;
    QString ProxyPassword;
    quint8 ServerType = TRemoteConnectionProtocol::rcpFTP;
    QString PrivateKey;
    QString KeyPassword;
    QString HostFingerprint;
    quint8 Authentication = 1; // 1 password, 2 public/private key, 0 both
    QString LocalFolder;
    bool LogActive = false;
    bool StatisticsActive = false;
    bool UseGlobalLimits = true;
    int UploadLimit = -1;   // KiB/s, -1 none
    int DownloadLimit = -1; // KiB/s, -1 none
    QString AbsolutePath;
    QString ListParam;
    bool UseUTF8 = false;
    TDateTime TimeOffset = 0; // fraction of a day, may be negative
    bool SyncBrowsing = false;
    int ConvertFileName = 0; // 0 unchanged, 1 upper case, 2 lower case

    bool UseGlobalProxy() const { return FUseGlobalProxy; }
    /// True also empties ProxyName and ProxyPort.
    void SetUseGlobalProxy(bool value);
    TSSLConnectionInfo &SSLConnectionInfo() { return FSSLConnectionInfo; }
    const TSSLConnectionInfo &SSLConnectionInfo() const { return FSSLConnectionInfo; }

protected:
    TSSLConnectionInfo FSSLConnectionInfo;

private:
    bool FUseGlobalProxy = true;
};

/// A site or a folder of sites, always held by a TRemoteServers level.
class TRemoteServerInfo : public TRemoteServerSettings
{
public:
    /// A new item with the values of a new site; its levels and statistics refer to the
    /// collection's root.
    explicit TRemoteServerInfo(TRemoteServers *collection);
    TRemoteServerInfo(const TRemoteServerInfo &) = delete;
    TRemoteServerInfo &operator=(const TRemoteServerInfo &) = delete;
    /// Appends the current log lines to the site's log file first.
    ~TRemoteServerInfo();

    // Published, but not taken over by a copy.
    bool CheckCRC = false;
    QString ServerID;
    TDateTime LastAccessed = 0;
    TDateTime LastModified = 0;

    // Not published.
    QString Token;     // Dropbox access token
    QString DirFormat; // listing parser last found for this server; emptied by SetServerClass
    QStringList CurrentLog;
    QString HostFileName;
    QString LocalFileName;

    const QString &ServerClass() const { return FServerClass; }
    /// Also empties DirFormat.
    void SetServerClass(const QString &value);
    /// The listing format the site's listings are read in: the fixed one, else the one last found.
    const QString &ListingFormat() const { return FServerClass.isEmpty() ? DirFormat : FServerClass; }

    TRemoteServers &Servers() { return FServers; }
    const TRemoteServers &Servers() const { return FServers; }
    TServerStatistics &ServerStatistics() { return FServerStatistics; }
    const TServerStatistics &ServerStatistics() const { return FServerStatistics; }

    TRemoteConnectionProtocol Protocol() const { return TRemoteConnectionProtocol(ServerType); }
    /// The level that holds this item; null once detached.
    TRemoteServers *Collection() const { return FCollection; }

    /// Copies the settings (the whole TRemoteServerSettings part) and ServerClass, which empties
    /// DirFormat; CheckCRC, ServerID, LastAccessed, LastModified, statistics, Token, logs and
    /// working names stay as they were. The children are replaced by copies without ServerID.
    void AssignTo(TRemoteServerInfo &Dest) const;
    /// The site's scheme ("ftp", "sftp", "ftps", "ftpes"; "ftp" for others) + "://" + Hostname
    /// + "/" + HostDirName with the first "//" collapsed; empty without host.
    QString GetDisplayName() const;
    /// AFileName with the site's case rule applied to its name part only.
    QString GetCorrectFileName(const QString &AFileName) const;
    /// The site log: the site-log folder + the profile name (path separators and ".." removed)
    /// + ".log".
    QString LogFileName() const;
    /// Appends CurrentLog to the log file when logging is on and empties it once appended, so
    /// that no line is written twice; never raises.
    void SaveLogFile();
    /// New ServerIDs for this item and, recursively, every child.
    void UpdateServerID();

    static const PersistentClass<TRemoteServerInfo> &Published();

private:
    friend class TRemoteServers;
    void detach();
    void attach(TRemoteServers *collection);

    TRemoteServers *FCollection;
    QString FServerClass;
    TRemoteServers FServers;
    TServerStatistics FServerStatistics;
};

/// A copy of a site that belongs to no list, for holders that must outlive a reload of the site
/// lists (which frees the entries): the settings, ServerID and the Dropbox token.
std::unique_ptr<TRemoteServerInfo> CopyOfSite(const TRemoteServerInfo &ASite);
