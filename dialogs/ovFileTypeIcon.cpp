/*
 * Finds an icon from the name's extension alone, so the file need not exist; the type's theme icon
 * comes first, then its generic one, then a plain file icon.
 */
#include "dialogs/ovFileTypeIcon.h"

#include <QFileIconProvider>
#include <QMimeDatabase>

QIcon FileTypeIconByName(const QString &AName)
{
    const QMimeType type = QMimeDatabase().mimeTypeForFile(AName, QMimeDatabase::MatchExtension);
    return QIcon::fromTheme(type.iconName(),
                            QIcon::fromTheme(type.genericIconName(), QFileIconProvider().icon(QFileIconProvider::File)));
}
