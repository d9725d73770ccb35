/*
 * Builds, copies and describes site entries and declares which of their properties are streamed.
 * An entry holds its own level of children and its daily statistics, and both refer to the root
 * list rather than to the entry, so that a change in a nested site's statistics can mark the whole
 * tree. Moving an entry between levels therefore goes through detach and attach, which renew these
 * references, while copying goes through AssignTo, which recurses over the children.
 */
#include "engine/sites/ovRemoteFileStorageSitesProfile.h"

#include "engine/sites/ovServerAddress.h"

namespace {

TServers *rootOf(const TRemoteServers *collection)
{
    return collection ? collection->Owner() : nullptr;
}

} // namespace

// Both published forms come from this one list and differ only in the rule for Password, so a
// property added here reaches both.
PersistentClass<TSSLConnectionInfo> TSSLConnectionInfo::Declaration(StoreRule passwordRule)
{
    using C = TSSLConnectionInfo;
    return PersistentClass<C>("TSSLConnectionInfo")
        .Boolean("Active", &C::Active, AlwaysStored)
        .Enumeration("SSLAuthType", &C::SSLAuthType, {"sslatSSL", "sslatTLS"}, AlwaysStored)
        .Boolean("UseSSL2", &C::UseSSL2, NeverStored)
        .Boolean("UseSSL3", &C::UseSSL3, NeverStored)
        .Boolean("UseTLS1", &C::UseTLS1, NeverStored)
        .Boolean("UseTLS1_1", &C::UseTLS1_1, NeverStored)
        .Boolean("UseTLS1_2", &C::UseTLS1_2, NeverStored)
        .Boolean("EncryptChannel", &C::EncryptChannel, NeverStored)
        .String("CertificateFileName", &C::CertificateFileName)
        .String("Password", &C::Password, passwordRule)
        .String("PrivateFileName", &C::PrivateFileName);
}

const PersistentClass<TSSLConnectionInfo> &TSSLConnectionInfo::Published()
{
    static const PersistentClass<TSSLConnectionInfo> published = Declaration({});
    return published;
}

const PersistentClass<TSSLConnectionInfo> &TSSLConnectionInfo::PublishedWithoutPassword()
{
    static const PersistentClass<TSSLConnectionInfo> published = Declaration(NeverStored);
    return published;
}

// A null collection gives an entry without a root, as CopyOfSite makes it; its statistics then
// have nothing to mark as changed.
TRemoteServerInfo::TRemoteServerInfo(TRemoteServers *collection)
    : FCollection(collection),
      FServers(rootOf(collection)),
      FServerStatistics(rootOf(collection))
{
}

TRemoteServerInfo::~TRemoteServerInfo()
{
    // SaveLogFile builds the file name from ProfileName, which still exists at this point, and it
    // swallows its exceptions, so none leaves the destructor.
    SaveLogFile();
}

// Turning it on discards the site's own proxy name and port; turning it off later does not bring
// them back.
void TRemoteServerSettings::SetUseGlobalProxy(bool value)
{
    FUseGlobalProxy = value;
    if (value) {
        ProxyName.clear();
        ProxyPort.clear();
    }
}

// DirFormat is emptied even when the value is the one already set.
void TRemoteServerInfo::SetServerClass(const QString &value)
{
    FServerClass = value;
    DirFormat.clear();
}

void TRemoteServerInfo::AssignTo(TRemoteServerInfo &Dest) const
{
    // Copying an entry onto itself would clear the children below before they could be copied.
    if (&Dest == this)
        return;
    static_cast<TRemoteServerSettings &>(Dest) = *this;
    // Through the setter: a new server class drops the listing format found for the old one.
    Dest.SetServerClass(FServerClass);
    // Emptied first, so that copying twice onto the same target does not double its children.
    Dest.FServers.Clear();
    for (int i = 0; i < FServers.Count(); ++i)
        FServers.Items(i)->AssignTo(*Dest.FServers.NewItem());
}

// ServerID and Token are set after AssignTo because it leaves both out; the children of a copied
// folder stay without their IDs.
std::unique_ptr<TRemoteServerInfo> CopyOfSite(const TRemoteServerInfo &ASite)
{
    auto copy = std::make_unique<TRemoteServerInfo>(nullptr);
    ASite.AssignTo(*copy);
    copy->ServerID = ASite.ServerID;
    copy->Token = ASite.Token;
    return copy;
}

QString TRemoteServerInfo::GetDisplayName() const
{
    if (Hostname.isEmpty())
        return QString();
    QString location = Hostname + u'/' + HostDirName;
    // Host "h" with directory "/pub" gives "h//pub", and dropping the slash at index 1 leaves
    // "h/pub". An empty directory gives "h/".
    const qsizetype doubled = location.indexOf(QStringLiteral("//"));
    if (doubled >= 0)
        location.remove(doubled, 1);
    // The site's own scheme, so that an SFTP site never reads as an FTP address.
    const QString scheme = ProtocolScheme(Protocol());
    return (scheme.isEmpty() ? QStringLiteral("ftp") : scheme) + QStringLiteral("://") + location;
}

// A backslash counts as separator only in a name without any slash. With rule 1, "/Data/Read.me"
// is cut after index 5 and becomes "/Data/READ.ME"; without a separator cut is -1, so the path is
// empty and the whole name is converted.
QString TRemoteServerInfo::GetCorrectFileName(const QString &AFileName) const
{
    qsizetype cut = AFileName.lastIndexOf(u'/');
    if (cut < 0)
        cut = AFileName.lastIndexOf(u'\\');
    const QString path = AFileName.left(cut + 1);
    const QString name = AFileName.mid(cut + 1);
    switch (ConvertFileName) {
    case 1:
        return path + name.toUpper();
    case 2:
        return path + name.toLower();
    default:
        return AFileName;
    }
}

void TRemoteServerInfo::UpdateServerID()
{
    ServerID = NewServerID();
    for (int i = 0; i < FServers.Count(); ++i)
        FServers.Items(i)->UpdateServerID();
}

// Clears the root references too, so that an entry taken out can outlive its list without reaching
// into it when its statistics change.
void TRemoteServerInfo::detach()
{
    FCollection = nullptr;
    FServerStatistics.SetTopOwner(nullptr);
    FServers.SetOwner(nullptr);
}

// The collection must not be null, since its owner is read here.
void TRemoteServerInfo::attach(TRemoteServers *collection)
{
    FCollection = collection;
    FServerStatistics.SetTopOwner(collection->Owner());
    FServers.SetOwner(collection->Owner());
}

const PersistentClass<TRemoteServerInfo> &TRemoteServerInfo::Published()
{
    using C = TRemoteServerInfo;
    // Servers is given this same function, not its result, because the static is still being built
    // when the nested level is declared. UseGlobalProxy and ServerClass go through their setters,
    // so reading them has side effects: a true UseGlobalProxy empties ProxyName and ProxyPort, and
    // values applied to these before it are lost.
    static const PersistentClass<C> published = PersistentClass<C>("TRemoteServerInfo")
        .String("ProfileName", &C::ProfileName)
        .String("Comments", &C::Comments)
        .String("Account", &C::Account)
        .String("Hostname", &C::Hostname)
        .String("Port", &C::Port)
        .String("Username", &C::Username)
        .String("Password", &C::Password)
        .String("HostDirName", &C::HostDirName)
        .Boolean("Binary", &C::Binary, NeverStored)
        .Boolean("Passive", &C::Passive, AlwaysStored)
        .Boolean("IsFolder", &C::IsFolder, AlwaysStored)
        .Boolean("UseGlobalProxy", ReadWrite(&C::UseGlobalProxy, &C::SetUseGlobalProxy), Default(true))
        .String("ProxyName", &C::ProxyName)
        .String("ProxyPort", &C::ProxyPort)
        .Integer("ProxyType", &C::ProxyType, AlwaysStored)
        .String("ProxyUser", &C::ProxyUser)
        .String("ProxyPassword", &C::ProxyPassword)
        .Collection("Servers", &C::FServers, &C::Published, [](TRemoteServers &level) { return level.NewItem(); })
        .Integer("ServerType", &C::ServerType, AlwaysStored)
        .String("PrivateKey", &C::PrivateKey)
        .String("KeyPassword", &C::KeyPassword)
        .String("HostFingerprint", &C::HostFingerprint)
        .Integer("Authentication", &C::Authentication, AlwaysStored)
        .String("LocalFolder", &C::LocalFolder)
        .Boolean("LogActive", &C::LogActive, Default(false))
        .Boolean("StatisticsActive", &C::StatisticsActive, Default(false))
        .Collection("ServerStatistics", &C::FServerStatistics, &TDailyServerLogItem::Published,
                    [](TServerStatistics &statistics) { return statistics.NewItem(); })
        .Boolean("CheckCRC", &C::CheckCRC, NeverStored)
        .Boolean("UseGlobalLimits", &C::UseGlobalLimits, Default(true))
        .Integer("UploadLimit", &C::UploadLimit, Default(-1))
        .Integer("DownloadLimit", &C::DownloadLimit, Default(-1))
        .String("AbsolutePath", &C::AbsolutePath)
        .Object("SSLConnectionInfo", &C::FSSLConnectionInfo, &TSSLConnectionInfo::Published)
        .String("ListParam", &C::ListParam)
        .String("ServerID", &C::ServerID)
        .Float("LastAccessed", &C::LastAccessed)
        .Float("LastModified", &C::LastModified)
        .String("ServerClass", ReadWrite(&C::ServerClass, &C::SetServerClass))
        .Boolean("UseUTF8", &C::UseUTF8, Default(false))
        .Float("TimeOffset", &C::TimeOffset)
        .Boolean("SyncBrowsing", &C::SyncBrowsing, AlwaysStored)
        .Integer("ConvertFileName", &C::ConvertFileName, AlwaysStored);
    return published;
}
