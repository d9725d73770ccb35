#include "engine/sites/ovServerAddress.h"

#include "engine/globals/OrvoGlobalsMessages.h"
#include "engine/globals/ovServices.h"
#include "engine/options/OrvoGlobalsSettings.h"

#include <QUrl>

#include <algorithm>

namespace {

const QLatin1String SchemeEnd("://");

bool IsSchemeChar(QChar AChar)
{
    return (AChar.isLetterOrNumber() && AChar.unicode() < 0x80) || AChar == u'+' || AChar == u'-' || AChar == u'.';
}

// Only ASCII blanks are passed over before the scheme: any other character belongs to it, so that
// a look-alike ("ѕftp", "s\u200Aftp", "s_ftp") is read whole and refused rather than cut down to
// a scheme of ours.
bool IsAsciiBlank(QChar AChar)
{
    return AChar == u' ' || AChar == u'\t' || AChar == u'\n' || AChar == u'\r' || AChar == u'\v' || AChar == u'\f';
}

bool IsPlainScheme(const QString &AScheme)
{
    if (AScheme.isEmpty() || AScheme.at(0).unicode() >= 0x80 || !AScheme.at(0).isLetter())
        return false;
    return std::all_of(AScheme.begin(), AScheme.end(), IsSchemeChar);
}

// What was read, each character that is not printable ASCII as <U+XXXX>: a look-alike or an
// invisible one shows for what it is.
QString Visible(const QString &AText)
{
    QString text;
    for (const QChar c : AText) {
        if (c.unicode() >= 0x20 && c.unicode() < 0x7F)
            text += c;
        else
            text += QStringLiteral("<U+") + QString::number(c.unicode(), 16).toUpper().rightJustified(4, u'0') + u'>';
    }
    return text;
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
    qsizetype start = 0;
    while (start < end && IsAsciiBlank(AText.at(start)))
        ++start;
    address.Scheme = AText.mid(start, end - start);
    if (address.Scheme.isEmpty())
        address.Scheme = SchemeEnd;
    // Exactly one of ours, in ASCII: nothing else is taken for it.
    address.KnownScheme = IsPlainScheme(address.Scheme) && SchemeProtocol(address.Scheme, address.Protocol);
    if (!address.KnownScheme)
        return address;
    address.Scheme = address.Scheme.toLower();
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

QString LoginServerText(TRemoteConnectionProtocol AProtocol, const QString &AHost, const QString &APort)
{
    QString protocol;
    switch (AProtocol.ToByte()) {
    case TRemoteConnectionProtocol::rcpSFTP:
        protocol = MainText("strProtocolSftp", "SFTP (SSH)");
        break;
    case TRemoteConnectionProtocol::rcpFTPS:
        protocol = MainText("strProtocolFtps", "FTP over TLS (implicit)");
        break;
    case TRemoteConnectionProtocol::rcpFTPES:
        protocol = MainText("strProtocolFtpes", "FTP over TLS (explicit)");
        break;
    default:
        protocol = MainText("strProtocolFtp", "FTP, not encrypted");
        break;
    }
    return FormatText(MainText("strLoginServer", "%s, port %s, %s"),
                      {AHost, APort.isEmpty() ? DefaultPortOf(AProtocol) : APort, protocol});
}

QString UnknownSchemeText(const QString &AScheme)
{
    return FormatText(MainText("strUnknownScheme", "Unknown address type \"%s\": only ftp://, ftps://, ftpes:// "
                                                   "and sftp:// addresses can be opened."),
                      {(AScheme == SchemeEnd ? QString() : Visible(MaskedServerName(AScheme))) + SchemeEnd});
}

QString MaskedServerName(const QString &AName)
{
    const qsizetype schemeEnd = AName.indexOf(SchemeEnd);
    const qsizetype userStart = schemeEnd < 0 ? 0 : schemeEnd + SchemeEnd.size();
    // The last "@": a password may hold one that was not percent-encoded.
    const qsizetype at = AName.lastIndexOf(u'@');
    const qsizetype colon = at < userStart ? -1 : AName.indexOf(u':', userStart);
    if (colon < 0 || colon > at)
        return AName;
    return AName.left(colon + 1) + QStringLiteral("****") + AName.mid(at);
}
