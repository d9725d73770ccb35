#include "dialogs/common/ovFileTypeIcon.h"

#include <QFileIconProvider>
#include <QImage>
#include <QMimeDatabase>
#include <QPixmap>

namespace {

// A theme may list a picture that cannot be drawn (a damaged file, a format without its image
// plugin): the icon is not null, yet shows nothing.
bool Draws(const QIcon &AIcon)
{
    if (AIcon.isNull())
        return false;
    const QImage image = AIcon.pixmap(32, 32).toImage();
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) != 0)
                return true;
        }
    }
    return false;
}

} // namespace

QIcon FileTypeIconByName(const QString &AName)
{
    const QMimeType type = QMimeDatabase().mimeTypeForFile(AName, QMimeDatabase::MatchExtension);
    for (const QString &name : {type.iconName(), type.genericIconName()}) {
        const QIcon icon = QIcon::fromTheme(name);
        if (Draws(icon))
            return icon;
    }
    return QFileIconProvider().icon(QFileIconProvider::File);
}
