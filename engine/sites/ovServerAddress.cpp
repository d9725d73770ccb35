#include "engine/sites/ovServerAddress.h"

#include "engine/globals/OrvoGlobalsMessages.h"
#include "engine/globals/ovServices.h"
#include "engine/options/OrvoGlobalsSettings.h"

#include <QUrl>

namespace {

const QLatin1String SchemeEnd("://");

bool IsSchemeChar(QChar AChar)
{
    return (AChar.isLetterOrNumber() && AChar.unicode() < 0x80) || AChar == u'+' || AChar == u'-' || AChar == u'.';
}

} // namespace

bool SchemeProtocol(const QString &AScheme, TRemoteConnectionProtocol &AProtocol)
{
    for (const auto protocol : {TRemoteConnectionProtocol::rcpFTP, TRemoteConnectionProtocol::rcpFTPS,
                                TRemoteConnectionProtocol::rcpFTPES, TRemoteConnectionProtocol::rcpSFTP}) {
        if (AScheme.compare(ProtocolScheme(protocol), Qt::CaseInsensitive) == 0) {
            AProtocol = protocol;
            return true;
        }
    }
    return false;
}

QString ProtocolScheme(TRemoteConnectionProtocol AProtocol)
{
    switch (AProtocol.ToByte()) {
    case TRemoteConnectionProtocol::rcpFTP:
        return QStringLiteral("ftp");
    case TRemoteConnectionProtocol::rcpSFTP:
        return QStringLiteral("sftp");
    case TRemoteConnectionProtocol::rcpFTPS:
        return QStringLiteral("ftps");
    case TRemoteConnectionProtocol::rcpFTPES:
        return QStringLiteral("ftpes");
    default:
        return QString();
    }
}

QString DefaultPortOf(TRemoteConnectionProtocol AProtocol)
{
    switch (AProtocol.ToByte()) {
    case TRemoteConnectionProtocol::rcpSFTP:
        return QStringLiteral("22");
    case TRemoteConnectionProtocol::rcpFTPS:
        return QStringLiteral("990");
    default:
        return g_DefaultPort;
    }
}

TServerAddress ParseServerAddress(const QString &AText)
{
    TServerAddress address;
    const qsizetype end = AText.indexOf(SchemeEnd);
    if (end < 0)
        return address;
    qsizetype start = end;
    while (start > 0 && IsSchemeChar(AText.at(start - 1)))
        --start;
    // A scheme starts with a letter: "2ftp://" names the scheme "ftp" after the digit.
    while (start < end && !AText.at(start).isLetter())
        ++start;
    address.Scheme = AText.mid(start, end - start).toLower();
    if (address.Scheme.isEmpty())
        address.Scheme = SchemeEnd;
    address.KnownScheme = SchemeProtocol(address.Scheme, address.Protocol);
    if (!address.KnownScheme)
        return address;
    QString text = AText.mid(start);
    text.replace(u'\\', u'/');
    const QUrl url(text, QUrl::TolerantMode);
    address.UserName = url.userName(QUrl::FullyDecoded);
    address.Password = url.password(QUrl::FullyDecoded);
    address.Host = url.host(QUrl::FullyDecoded);
    address.Port = url.port() > 0 ? QString::number(url.port()) : DefaultPortOf(address.Protocol);
    address.Path = url.path(QUrl::FullyDecoded);
    return address;
}

QString ServerAddressText(TRemoteConnectionProtocol AProtocol, const QString &AHost, const QString &APort)
{
    const QString port = APort.isEmpty() ? DefaultPortOf(AProtocol) : APort;
    const QString scheme = ProtocolScheme(AProtocol);
    if (scheme.isEmpty() || (AProtocol == TRemoteConnectionProtocol::rcpFTP && port == g_DefaultPort))
        return AHost;
    const QString host = AHost.contains(u':') ? u'[' + AHost + u']' : AHost;
    return scheme + SchemeEnd + host + u':' + port;
}

QString UnknownSchemeText(const QString &AScheme)
{
    return FormatText(MainText("strUnknownScheme", "Unknown address type \"%s\": only ftp://, ftps://, ftpes:// "
                                                   "and sftp:// addresses can be opened."),
                      {AScheme == SchemeEnd ? AScheme : AScheme + SchemeEnd});
}
