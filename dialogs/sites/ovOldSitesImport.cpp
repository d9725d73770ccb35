/*
 * Finds the sites file of an older version by rewriting the version number in the personal file's
 * path, and copies such a file to a new place. The search only reads the disk.
 */
#include "dialogs/sites/ovOldSitesImport.h"

#include <QFile>
#include <QFileInfo>

namespace {

const QString kProductFolder = QStringLiteral("ORVO-FTP 10");

// APath with every "ORVO-FTP 10" (any letter case) naming version AVersion instead.
QString withVersion(const QString &APath, int AVersion)
{
    // With version 9, "ORVO-FTP 10" becomes "ORVO-FTP 9": the two digits at offset 9 are replaced,
    // and the search goes on behind the new number. The letter case of the name stays.
    QString path = APath;
    const QString number = QString::number(AVersion);
    for (qsizetype at = path.indexOf(kProductFolder, 0, Qt::CaseInsensitive); at >= 0;
         at = path.indexOf(kProductFolder, at + kProductFolder.size() - 2 + number.size(), Qt::CaseInsensitive))
        path.replace(at + kProductFolder.size() - 2, 2, number);
    return path;
}

} // namespace

TOldSitesFile FindOldSitesFile(const QString &APersonalFile)
{
    // Without the folder name in the path, every version would give the same path back.
    if (QFileInfo::exists(APersonalFile) || !APersonalFile.contains(kProductFolder, Qt::CaseInsensitive))
        return {};
    for (const int version : {9, 8, 7, 6, 5, 4}) {
        const QString old = withVersion(APersonalFile, version);
        if (QFileInfo(old).isFile())
            return {old, version};
    }
    return {};
}

bool CopyOldSitesFile(const QString &AOldFile, const QString &ATarget)
{
    QFile source(AOldFile);
    if (!source.open(QIODevice::ReadOnly))
        return false;
    const QByteArray data = source.readAll();
    if (source.error() != QFileDevice::NoError)
        return false;
    // Made exclusively: an existing file, or a link planted in its place, is never written through.
    QFile target(ATarget);
    if (!target.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return false;
    // The flush brings out errors of buffered data while the copy can still be removed.
    if (target.write(data) != data.size() || !target.flush()) {
        target.close();
        target.remove();
        return false;
    }
    target.close();
    return true;
}
