#include "client/ovConnectAddress.h"

#include "engine/OrvoGlobalsNames.h"

#include <QUrl>

#include <algorithm>

namespace {

QString LastComponent(const QString &AName)
{
    const qsizetype slash = std::max(AName.lastIndexOf(u'/'), AName.lastIndexOf(u'\\'));
    return AName.mid(slash + 1);
}

} // namespace

// Keeps the closing backslash: "Work\a.txt" gives "Work\". Without a backslash lastIndexOf is -1,
// so the folder part is empty and ConnectLastPart returns the whole text.
QString ConnectFolderPart(const QString &AServer)
{
    return AServer.left(AServer.lastIndexOf(u'\\') + 1);
}

QString ConnectLastPart(const QString &AServer)
{
    return AServer.mid(AServer.lastIndexOf(u'\\') + 1);
}

TConnectAddress ParseConnectAddress(const QString &AServer, bool ADownload)
{
    TConnectAddress address;
    address.SitePath = ADownload ? ConnectFolderPart(AServer) : AServer;
    address.IsURL = AServer.contains(QLatin1String("ftp://"), Qt::CaseInsensitive);
    if (!address.IsURL) {
        address.FileName = ConnectLastPart(AServer);
        return address;
    }
    QString text = AServer;
    text.replace(u'\\', u'/');
    // The address starts at its scheme; a "quick" text may have something before it.
    text = text.mid(text.indexOf(QLatin1String("ftp://"), 0, Qt::CaseInsensitive));
    const QUrl url(text, QUrl::TolerantMode);
    address.UserName = url.userName(QUrl::FullyDecoded);
    address.Password = url.password(QUrl::FullyDecoded);
    address.Host = url.host(QUrl::FullyDecoded);
    // QUrl reports -1 when the address names no port; Port then keeps its initial value.
    if (url.port() > 0)
        address.Port = QString::number(url.port());
    address.Path = url.path(QUrl::FullyDecoded);
    address.FileName = QString(address.Path).replace(u'/', u'\\');
    return address;
}

QString OfferedLocalName(const QString &AFileName)
{
    const QString last = LastComponent(AFileName);
    // A path ending in a slash leaves an empty name, and the dot names mean folders, so no file
    // name is offered.
    if (last.isEmpty() || last == QLatin1String(".") || last == QLatin1String(".."))
        return QString();
    return MakeValidFileName(last);
}

bool NamesFileWithExtension(const QString &AFileName)
{
    return LastComponent(AFileName).contains(u'.');
}
