#pragma once
// The logic of the personal proxy dialog: filling it from a site, the enabled states of its
// rows, and writing the choice back into the site.
#include <QString>
#include <QtGlobal>

class TRemoteServerInfo;

/// The radio button chosen; None only where the site's protocol offers no proxy kinds.
enum class TProxyKind { None, HTTP, SOCKS, FTP };

class TPersonalProxyModel
{
public:
    /// The dialog as it shows for a site: AConnectionType is the index of the site editor's
    /// protocol list (0 FTP, 1 SFTP; others offer no proxy kind by themselves).
    TPersonalProxyModel(int AConnectionType, const TRemoteServerInfo &AServerInfo);

    // The controls.
    bool UseProxy = false;
    TProxyKind Kind = TProxyKind::None;
    QString HttpName, HttpPort, SocksName, SocksPort, FtpName, FtpPort;
    int SocksType = 0; // 0 "SOCKS4", 1 "SOCKS4A", 2 "SOCKS5"
    QString User, Password;

    /// "Use proxy server" clicked: the rows are filled again from the site.
    void SetUseProxy(bool AUseProxy);
    /// A radio button clicked.
    void Choose(TProxyKind AKind) { Kind = AKind; }

    bool KindEnabled(TProxyKind AKind) const;
    /// The address and port fields of a kind.
    bool FieldsEnabled(TProxyKind AKind) const { return Kind == AKind && KindEnabled(AKind); }
    bool SocksTypeEnabled() const { return FieldsEnabled(TProxyKind::SOCKS); }
    bool UserEnabled() const { return FieldsEnabled(TProxyKind::SOCKS) || FieldsEnabled(TProxyKind::HTTP); }

    /// Writes the choice into a site (OK): ProxyType and the fields of the chosen kind. True when
    /// that changed the site's proxy.
    bool StoreInto(TRemoteServerInfo &AServerInfo) const;

private:
    int FConnectionType;
    quint8 FProxyType;
    QString FProxyName, FProxyPort, FProxyUser, FProxyPassword;
    bool FHttpEnabled = true, FSocksEnabled = true, FFtpEnabled = true;
};
