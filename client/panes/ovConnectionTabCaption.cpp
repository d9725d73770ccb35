/*
 * Produces the text and the icon of a connection tab. ConnectionTabCaption names the site when the
 * storage has one and otherwise falls back to an address built from the storage's own user, host
 * and port. ConnectionStateIcon picks an entry of a fixed table by state and paints it anew on
 * each call, so nothing is cached or shared.
 */
#include "client/panes/ovConnectionTabCaption.h"

#include "engine/sites/ovRemoteFileStorageSitesProfile.h"
#include "engine/sites/ovServerAddress.h"
#include "engine/storage/ovRemoteFileStorage.h"

#include <QPainter>
#include <QPixmap>

namespace {

// An entry's place in the table is its image index. ConnectedImageIndex adds 2 to the protocol
// value, so value 0 uses the third entry, and a further protocol needs its entry at the matching
// place.
struct TStatePicture
{
    QColor Fill;
    const char *Letter; // empty: a ring instead of a disc
};

// No connection, connecting, then one per protocol in protocol order.
const TStatePicture StatePictures[] = {
    {QColor(0x9e, 0x9e, 0x9e), ""},  {QColor(0xf0, 0xa0, 0x00), ""},  {QColor(0x2e, 0x7d, 0x32), "F"},
    {QColor(0x15, 0x65, 0xc0), "S"}, {QColor(0x00, 0x69, 0x5c), "T"}, {QColor(0x00, 0x83, 0x8f), "E"},
    {QColor(0x00, 0x61, 0xfe), "D"},
};

QIcon Draw(const TStatePicture &APicture)
{
    constexpr int extent = 32;
    QPixmap pixmap(extent, extent);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // The inset of 3 leaves room for the ring: its pen is 5 wide and reaches 2.5 beyond the
    // ellipse's outline.
    const QRectF area(3, 3, extent - 6, extent - 6);
    if (*APicture.Letter == '\0') {
        painter.setPen(QPen(APicture.Fill, 5));
        painter.drawEllipse(area);
        return QIcon(pixmap);
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(APicture.Fill);
    painter.drawEllipse(area);
    QFont font = painter.font();
    font.setBold(true);
    // A size in pixels keeps the letter in proportion to the 32-pixel picture whatever the
    // screen's resolution.
    font.setPixelSize(18);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(area, Qt::AlignCenter, QLatin1String(APicture.Letter));
    return QIcon(pixmap);
}

// A connection without a site, named as the user would type it: scheme, user (not the anonymous
// one), host and a port other than the protocol's own.
QString QuickConnectionAddress(const TCustomRemoteFileStorage &AStorage)
{
    const QString scheme = ProtocolScheme(AStorage.Protocol());
    // A protocol without a scheme shows the bare host name, without user or port.
    if (scheme.isEmpty())
        return AStorage.HostName();
    const QString user = AStorage.Username();
    // An IPv6 host is put in brackets so that its colons are not taken for the one before the
    // port: "::1" with port 2121 reads "[::1]:2121".
    const QString host = AStorage.HostName().contains(u':') ? u'[' + AStorage.HostName() + u']' : AStorage.HostName();
    const QString port = AStorage.Port();
    return scheme + QStringLiteral("://") + (IsAnonymousLogin(user) ? QString() : user + u'@') + host
           + (port.isEmpty() || port == DefaultPortOf(AStorage.Protocol()) ? QString() : u':' + port);
}

} // namespace

QString ConnectionTabCaption(const TCustomRemoteFileStorage &AStorage)
{
    const TRemoteServerInfo *site = AStorage.ServerInfo();
    if (!site)
        return QLatin1Char('(') + QuickConnectionAddress(AStorage) + QLatin1Char(')');
    const QString address = site->GetDisplayName();
    return address.isEmpty() ? site->ProfileName : site->ProfileName + QStringLiteral(" (") + address + QLatin1Char(')');
}

QIcon ConnectionStateIcon(int AImageIndex)
{
    // The table has seven entries, so 0 to 6 are valid; the check keeps any other index from
    // reading outside it.
    if (AImageIndex < 0 || AImageIndex >= int(std::size(StatePictures)))
        return QIcon();
    return Draw(StatePictures[AImageIndex]);
}
