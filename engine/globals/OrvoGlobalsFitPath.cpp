#include "engine/globals/OrvoGlobalsFitPath.h"

namespace {

const QString kEllipsis = QStringLiteral(".../");

// Drops the first folder of Dir in favour of ".../".
QString cutFirstFolder(QString dir)
{
    if (dir == u"/")
        return QString();
    QString root;
    if (dir.startsWith(QLatin1Char('/'))) {
        root = QStringLiteral("/");
        dir.remove(0, 1);
    }
    // Only our own ".../" is skipped; a folder whose name starts with a dot is a folder.
    if (dir.startsWith(kEllipsis))
        dir.remove(0, kEllipsis.size());
    const qsizetype slash = dir.indexOf(QLatin1Char('/'));
    dir = slash < 0 ? QString() : kEllipsis + dir.mid(slash + 1);
    return root + dir;
}

} // namespace

QString FitPathToWidth(const QString &Path, const TTextWidth &TextWidth, int MaxWidth)
{
    QString result = Path;
    const qsizetype slash = Path.lastIndexOf(QLatin1Char('/'));
    QString dir = Path.left(slash + 1);
    const QString fileName = Path.mid(slash + 1);
    while (!dir.isEmpty() && TextWidth(result) > MaxWidth) {
        if (dir == u"/.../")
            dir = kEllipsis;
        else
            dir = cutFirstFolder(dir);
        result = dir + fileName;
    }
    return result;
}
