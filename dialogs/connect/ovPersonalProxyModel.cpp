/*
 * Keeps the proxy choice of one site from the opening of the dialog until OK. The constructor
 * copies the site's proxy fields, and SetUseProxy fills the editable values and the enabled flags
 * from those copies. StoreInto turns the chosen kind back into a ProxyType number and reports
 * whether the site differs from before.
 */
#include "dialogs/connect/ovPersonalProxyModel.h"

#include "engine/sites/ovRemoteFileStorageSitesProfile.h"

namespace {

// ProxyType of each kind; SOCKS adds the SOCKS type.
constexpr quint8 HttpProxyType = 1;
constexpr quint8 FtpProxyType = 2;
// The SOCKS types run from 3 to 5 in the order of SocksType: 3 + 1 = 4 is SOCKS4A, and 5 - 3 = 2
// selects SOCKS5.
constexpr quint8 Socks4ProxyType = 3;
constexpr quint8 Socks5ProxyType = 5;

bool isSocks(quint8 AProxyType)
{
    return AProxyType >= Socks4ProxyType && AProxyType <= Socks5ProxyType;
}

} // namespace

TPersonalProxyModel::TPersonalProxyModel(int AConnectionType, const TRemoteServerInfo &AServerInfo)
    : FConnectionType(AConnectionType),
      FProxyType(AServerInfo.ProxyType),
      FProxyName(AServerInfo.ProxyName),
      FProxyPort(AServerInfo.ProxyPort),
      FProxyUser(AServerInfo.ProxyUser),
      FProxyPassword(AServerInfo.ProxyPassword)
{
    SetUseProxy(FProxyType != 0);
}

// Fills from the copies taken at construction, so for FTP and SFTP sites typed addresses and ports
// are replaced on each call. For other protocols the enabled flags keep their initial true and
// Kind stays as it is.
void TPersonalProxyModel::SetUseProxy(bool AUseProxy)
{
    UseProxy = AUseProxy;
    // FTP offers an FTP proxy, SFTP an HTTP one; both offer SOCKS.
    if (FConnectionType == 0 || FConnectionType == 1) {
        const bool ftp = FConnectionType == 0;
        const TProxyKind other = ftp ? TProxyKind::FTP : TProxyKind::HTTP;
        FFtpEnabled = ftp && AUseProxy;
        FHttpEnabled = !ftp && AUseProxy;
        FSocksEnabled = AUseProxy;
        // A stored type that is not SOCKS, 0 included, starts on the protocol's own kind.
        Kind = isSocks(FProxyType) ? TProxyKind::SOCKS : other;
        HttpName.clear();
        HttpPort.clear();
        SocksName.clear();
        SocksPort.clear();
        FtpName.clear();
        FtpPort.clear();
        QString &name = Kind == TProxyKind::SOCKS ? SocksName : ftp ? FtpName : HttpName;
        QString &port = Kind == TProxyKind::SOCKS ? SocksPort : ftp ? FtpPort : HttpPort;
        name = FProxyName;
        port = FProxyPort;
        if (isSocks(FProxyType))
            SocksType = FProxyType - Socks4ProxyType;
    }
    if (FHttpEnabled || FSocksEnabled) {
        User = FProxyUser;
        Password = FProxyPassword;
    }
}

bool TPersonalProxyModel::KindEnabled(TProxyKind AKind) const
{
    switch (AKind) {
    case TProxyKind::HTTP:
        return FHttpEnabled;
    case TProxyKind::SOCKS:
        return FSocksEnabled;
    case TProxyKind::FTP:
        return FFtpEnabled;
    case TProxyKind::None:
        break;
    }
    return false;
}

bool TPersonalProxyModel::StoreInto(TRemoteServerInfo &AServerInfo) const
{
    const auto write = [&AServerInfo](quint8 type, const QString &name, const QString &port, bool withUser,
                                      const QString &user, const QString &password) {
        // Compared before the fields are overwritten; user and password count only for a kind that
        // has them.
        const bool same = AServerInfo.ProxyType == type && AServerInfo.ProxyName == name
            && AServerInfo.ProxyPort == port
            && (!withUser || (AServerInfo.ProxyUser == user && AServerInfo.ProxyPassword == password));
        AServerInfo.ProxyType = type;
        AServerInfo.ProxyName = name;
        AServerInfo.ProxyPort = port;
        if (withUser) {
            AServerInfo.ProxyUser = user;
            AServerInfo.ProxyPassword = password;
        }
        return !same;
    };
    if (!UseProxy) {
        // Only the type is reset; name, port, user and password stay in the site.
        const bool changed = AServerInfo.ProxyType != 0;
        AServerInfo.ProxyType = 0;
        return changed;
    }
    switch (Kind) {
    case TProxyKind::FTP:
        return write(FtpProxyType, FtpName, FtpPort, false, {}, {});
    case TProxyKind::HTTP:
        return write(HttpProxyType, HttpName, HttpPort, true, User, Password);
    case TProxyKind::SOCKS:
        return write(quint8(Socks4ProxyType + SocksType), SocksName, SocksPort, true, User, Password);
    case TProxyKind::None:
        break;
    }
    // No kind chosen: nothing to write.
    return false;
}
