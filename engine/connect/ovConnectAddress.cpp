/*
 * Splits a connect text into site path and file name, and derives local names from remote ones, by
 * cutting at the last separator.
 */
#include "engine/connect/ovConnectAddress.h"

#include "engine/globals/ovPlainNames.h"

#include <algorithm>

namespace {

QString LastComponent(const QString &AName)
{
    // Without a separator both searches give -1, so mid(0) returns the whole name.
    const qsizetype slash = std::max(AName.lastIndexOf(u'/'), AName.lastIndexOf(u'\\'));
    return AName.mid(slash + 1);
}

} // namespace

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
    // Assigns the base part alone; SitePath and FileName are filled below.
    static_cast<TServerAddress &>(address) = ParseServerAddress(AServer);
    address.SitePath = ADownload ? ConnectFolderPart(AServer) : AServer;
    // An address path "/a/b.txt" becomes "\a\b.txt".
    address.FileName = address.IsAddress() ? QString(address.Path).replace(u'/', u'\\') : ConnectLastPart(AServer);
    return address;
}

QString OfferedLocalName(const QString &AFileName)
{
    const QString last = LastComponent(AFileName);
    return IsPlainEntryName(last) ? last : QString();
}

bool NamesFileWithExtension(const QString &AFileName)
{
    return LastComponent(AFileName).contains(u'.');
}
