#pragma once
// The protocol a site, storage, transfer item or worker thread speaks: one stored byte.
#include <QString>
#include <QtGlobal>

/// One byte naming a remote-storage protocol. Any byte can be held (a sites file may carry any
/// number), so every mapping from a protocol needs a branch for other values.
class TRemoteConnectionProtocol
{
public:
    /// The stored byte of each protocol.
    enum TEnumeration : quint8 {
        rcpFTP = 0,     // plain FTP
        rcpSFTP = 1,    // SFTP over SSH 2
        rcpFTPS = 2,    // FTP over implicit TLS
        rcpFTPES = 3,   // FTP with explicit TLS (AUTH in the login sequence)
        rcpDropbox = 4, // Dropbox HTTP API
    };

    constexpr TRemoteConnectionProtocol() = default;
    constexpr TRemoteConnectionProtocol(TEnumeration value) : FValue(value) {}
    /// No range test.
    constexpr explicit TRemoteConnectionProtocol(quint8 value) : FValue(value) {}

    constexpr operator TEnumeration() const { return static_cast<TEnumeration>(FValue); }
    friend constexpr bool operator==(TRemoteConnectionProtocol a, TRemoteConnectionProtocol b)
    {
        return a.FValue == b.FValue;
    }
    friend constexpr bool operator==(TRemoteConnectionProtocol a, TEnumeration b) { return a.FValue == b; }

    /// Byte arithmetic modulo 256.
    friend constexpr quint8 operator-(TRemoteConnectionProtocol a, quint8 b) { return quint8(a.FValue - b); }
    friend constexpr quint8 operator-(quint8 a, TRemoteConnectionProtocol b) { return quint8(a - b.FValue); }

    static constexpr TEnumeration High() { return rcpDropbox; }
    static constexpr TEnumeration Low() { return rcpFTP; }
    /// One step down or up, held within Low..High.
    constexpr TRemoteConnectionProtocol Prior() const
    {
        return TRemoteConnectionProtocol(FValue > Low() ? quint8(FValue - 1) : quint8(Low()));
    }
    constexpr TRemoteConnectionProtocol Next() const
    {
        return TRemoteConnectionProtocol(FValue < High() ? quint8(FValue + 1) : quint8(High()));
    }

    constexpr quint8 ToByte() const { return FValue; }
    /// The item index of protocol lists.
    constexpr int ToInteger() const { return FValue; }
    /// The member's identifier ("rcpFTP" ...); empty for other bytes.
    QString ToString() const;

    constexpr bool IsDropboxProtocol() const { return FValue == rcpDropbox; }

private:
    quint8 FValue = rcpFTP;
};

static_assert(sizeof(TRemoteConnectionProtocol) == 1);

/// Plain FTP only: FTPS and FTPES are not included.
constexpr bool IsFTPProtocol(TRemoteConnectionProtocol protocol) { return protocol == TRemoteConnectionProtocol::rcpFTP; }
constexpr bool IsSFTPProtocol(TRemoteConnectionProtocol protocol) { return protocol == TRemoteConnectionProtocol::rcpSFTP; }
constexpr bool IsDropboxProtocol(TRemoteConnectionProtocol protocol) { return protocol.IsDropboxProtocol(); }
constexpr bool IsDropboxProtocol(TRemoteConnectionProtocol::TEnumeration protocol)
{
    return protocol == TRemoteConnectionProtocol::rcpDropbox;
}

/// The name shown in the site editor's protocol list ("FTP (default)" ...). Raises Exception
/// "Error Message" for a byte outside Low..High.
QString GetProtocolDisplayName(TRemoteConnectionProtocol protocol);
