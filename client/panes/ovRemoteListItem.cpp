/*
 * Turns one remote entry into what its row shows: column texts, a base picture, an overlay and the
 * finished icon. Everything branches on the entry's item type, and a type no switch knows ends as
 * empty text or a null icon. RemoteListItemText is the single source of column texts, which
 * FillRemoteListItem bundles with the two picture kinds. RemoteListItemIcon works out those same
 * kinds, builds the themed icon from them and keeps it in a table shared by all rows.
 */
#include "client/panes/ovRemoteListItem.h"

#include "engine/globals/OrvoGlobalsNames.h"
#include "engine/globals/ovServices.h"
#include "engine/options/OrvoGlobalsSettings.h"
#include "engine/panes/ovFileListRows.h"
#include "engine/storage/ovRemoteFileStorageFileList.h"
#include "platform/core/DateTime.h"

#include <QHash>
#include <QLocale>
#include <QMimeDatabase>
#include <QPainter>

namespace {

QString LinkTypeText(const TCustomRemoteFileListItem &AItem)
{
    const QString link = MainText(QStringLiteral("strLink"), QStringLiteral("Link"));
    // Only a file link with a blank target is cut to the bare word. A folder link always gets the
    // arrow, so with an empty target it reads "Link -> ".
    if (AItem.ItemType() == ditSymbolicLink && AItem.LinkPath().trimmed().isEmpty())
        return link;
    return link + QStringLiteral(" -> ") + AItem.LinkPath();
}

QString TypeText(const TCustomRemoteFileListItem &AItem)
{
    switch (AItem.ItemType()) {
    case ditDirectory:
        return MainText(QStringLiteral("IDS_Folder"), QStringLiteral("File folder"));
    case ditFile:
        return FileTypeName(AItem.FileName());
    case ditSymbolicLink:
    case ditSymbolicLinkDir:
        return LinkTypeText(AItem);
    case ditBlockDev:
    case ditCharDev:
        return MainText(QStringLiteral("strDevice"), QStringLiteral("Device"));
    default:
        return QString();
    }
}

QMimeType MimeTypeOf(const QString &AName)
{
    static const QMimeDatabase mimeTypes;
    // MatchExtension decides by the name alone; the default mode could open a local file of that
    // name and read its content.
    return mimeTypes.mimeTypeForFile(AName, QMimeDatabase::MatchExtension);
}

QIcon ThemeIcon(TRemoteRowImage AImage, const QMimeType &AType)
{
    const QIcon plainFile = QIcon::fromTheme(QStringLiteral("text-x-generic"));
    switch (AImage) {
    case TRemoteRowImage::Folder:
        return QIcon::fromTheme(QStringLiteral("folder"));
    case TRemoteRowImage::ForName:
        // Falls back from the type's own icon to its generic one, then to the plain file, so a
        // sparse theme still gives a picture.
        return QIcon::fromTheme(AType.iconName(), QIcon::fromTheme(AType.genericIconName(), plainFile));
    case TRemoteRowImage::PlainFile:
        return plainFile;
    default:
        return QIcon();
    }
}

QIcon WithOverlay(const QIcon &ABase, TRemoteRowOverlay AOverlay)
{
    // A null base has no pixmap to paint on, so it is returned before a painter is made.
    if (AOverlay == TRemoteRowOverlay::None || ABase.isNull())
        return ABase;
    const QIcon emblem = QIcon::fromTheme(AOverlay == TRemoteRowOverlay::Link ? QStringLiteral("emblem-symbolic-link")
                                                                              : QStringLiteral("emblem-system"));
    QIcon result;
    for (const int extent : {16, 24, 32, 48}) {
        QPixmap picture = ABase.pixmap(extent);
        QPainter painter(&picture);
        // The emblem takes a quarter of the area: at extent 32 it is 16 wide and drawn at (0, 16).
        const int corner = extent / 2;
        painter.drawPixmap(0, extent - corner, emblem.pixmap(corner));
        // The painter has to let go of the pixmap before the icon takes it.
        painter.end();
        result.addPixmap(picture);
    }
    return result;
}

} // namespace

TRemoteRowImage RemoteListItemImage(const TCustomRemoteFileListItem &AItem)
{
    switch (AItem.ItemType()) {
    case ditDirectory:
    case ditSymbolicLinkDir:
        return TRemoteRowImage::Folder;
    case ditFile:
        return TRemoteRowImage::ForName;
    case ditSymbolicLink:
        // The link's target kind is not known here, so a dot in the name decides: "notes.txt" gets
        // a file picture, "www" a folder.
        return AItem.FileName().contains(u'.') ? TRemoteRowImage::ForName : TRemoteRowImage::Folder;
    case ditBlockDev:
    case ditCharDev:
        return TRemoteRowImage::PlainFile;
    default:
        return TRemoteRowImage::None;
    }
}

TRemoteRowOverlay RemoteListItemOverlay(const TCustomRemoteFileListItem &AItem)
{
    // Asked before the item type, so whatever counts as a link shows the link emblem.
    if (AItem.IsLink())
        return TRemoteRowOverlay::Link;
    if (AItem.ItemType() == ditBlockDev || AItem.ItemType() == ditCharDev)
        return TRemoteRowOverlay::Device;
    return TRemoteRowOverlay::None;
}

QString RemoteListItemText(const TCustomRemoteFileListItem &AItem, int AColumn)
{
    switch (AColumn) {
    case 0:
        return AItem.FileName();
    case 1:
        // An empty file shows "0", while folders, links and devices show nothing.
        return AItem.ItemType() == ditFile ? QLocale().toString(AItem.Size()) : QString();
    case 2:
        // The short format always carries the time, also at midnight.
        return AItem.ModifiedDate() == 0
                   ? QString()
                   : QLocale().toString(DateTimeToQDateTime(AItem.ModifiedDate()), QLocale::ShortFormat);
    case 3:
        return TypeText(AItem);
    case 4:
        return g_DisplayNumerical ? PermissionsToOctal(AItem.PermissionDisplay()) : AItem.PermissionDisplay();
    default:
        return QString();
    }
}

TRemoteListItemView FillRemoteListItem(const TCustomRemoteFileListItem &AItem)
{
    // The values fill the struct by position, so their order must follow the order of its fields.
    return {RemoteListItemText(AItem, 1), RemoteListItemText(AItem, 2), RemoteListItemText(AItem, 3),
            RemoteListItemText(AItem, 4), RemoteListItemImage(AItem), RemoteListItemOverlay(AItem)};
}

QIcon RemoteListItemIcon(const TCustomRemoteFileListItem &AItem)
{
    const TRemoteRowImage image = RemoteListItemImage(AItem);
    const TRemoteRowOverlay overlay = RemoteListItemOverlay(AItem);
    const QMimeType type = image == TRemoteRowImage::ForName ? MimeTypeOf(AItem.FileName()) : QMimeType();
    // The GUI thread alone paints rows.
    static QHash<QString, QIcon> icons;
    // A link named notes.txt gives "2|1|text/plain" and a plain folder "1|0|", since the type
    // stays empty unless the name chooses the picture. Whatever else comes to change the icon must
    // join the key, or rows would share a wrong one.
    const QString key = QString::number(int(image)) + u'|' + QString::number(int(overlay)) + u'|' + type.name();
    auto found = icons.constFind(key);
    if (found == icons.constEnd())
        found = icons.insert(key, WithOverlay(ThemeIcon(image, type), overlay));
    return *found;
}
