#include "engine/globals/ovQuickViewFolder.h"

#include "engine/options/ovDataFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

constexpr QFile::Permissions OwnerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;

bool SameFolder(const QString &AFirst, const QString &ASecond)
{
    const QString first = QFileInfo(AFirst).canonicalFilePath();
    return !first.isEmpty() && first == QFileInfo(ASecond).canonicalFilePath();
}

} // namespace

QString DefaultQuickViewFolder()
{
    return GetUserDataFolder() + QStringLiteral("QuickView/");
}

bool ForceQuickViewFolder(const QString &AFolder)
{
    if (AFolder.isEmpty())
        return false;
    const QString folder = QDir::cleanPath(AFolder);
    if (QFileInfo(folder).isDir()) {
        if (SameFolder(folder, DefaultQuickViewFolder()))
            QFile::setPermissions(folder, OwnerOnly);
        return true;
    }
    const QFileInfo info(folder);
    QDir parent = info.dir();
    return parent.mkpath(QStringLiteral(".")) && parent.mkdir(info.fileName(), OwnerOnly)
           && QDir(folder).mkdir(QLatin1String(QuickViewMarkerName), OwnerOnly);
}

bool IsOwnQuickViewFolder(const QString &AFolder)
{
    return SameFolder(AFolder, DefaultQuickViewFolder())
           || QFileInfo(QDir(AFolder).filePath(QLatin1String(QuickViewMarkerName))).isDir();
}
