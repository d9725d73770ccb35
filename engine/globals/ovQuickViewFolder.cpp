/*
 * Chooses, makes and recognises the folder for viewed files. QuickViewFolderToUse picks a path
 * without creating it, ForceQuickViewFolder makes the folder with its marker, and
 * IsOwnQuickViewFolder later recognises it by path or marker.
 */
#include "engine/globals/ovQuickViewFolder.h"

#include "engine/options/ovDataFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr QFile::Permissions OwnerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;

bool SameFolder(const QString &AFirst, const QString &ASecond)
{
    // Links are resolved; a missing path gives an empty string, so two missing folders never
    // match.
    const QString first = QFileInfo(AFirst).canonicalFilePath();
    return !first.isEmpty() && first == QFileInfo(ASecond).canonicalFilePath();
}

// The user's own folder, which nobody else can write to. The folder a link names is the one
// looked at.
bool IsPrivateFolder(const QString &AFolder)
{
    // Write bits for group or others decide: 0755 passes, 0775 does not.
    struct stat info{};
    return ::stat(QFile::encodeName(AFolder).constData(), &info) == 0 && S_ISDIR(info.st_mode)
           && info.st_uid == ::geteuid() && (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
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
    // The default path ends in "/", which would leave fileName() empty below; cleanPath drops it.
    const QString folder = QDir::cleanPath(AFolder);
    if (QFileInfo(folder).isDir()) {
        if (SameFolder(folder, DefaultQuickViewFolder()))
            QFile::setPermissions(folder, OwnerOnly);
        // No marker is added here, so a folder the user already had is not taken for Quick View's
        // own.
        return true;
    }
    const QFileInfo info(folder);
    QDir parent = info.dir();
    // mkdir fails on a folder that appeared meanwhile, so the marker goes only into one made by
    // this call.
    return parent.mkpath(QStringLiteral(".")) && parent.mkdir(info.fileName(), OwnerOnly)
           && QDir(folder).mkdir(QLatin1String(QuickViewMarkerName), OwnerOnly);
}

bool IsOwnQuickViewFolder(const QString &AFolder)
{
    return SameFolder(AFolder, DefaultQuickViewFolder())
           || QFileInfo(QDir(AFolder).filePath(QLatin1String(QuickViewMarkerName))).isDir();
}

QString QuickViewFolderToUse(const QString &ASetting, bool &ARefused)
{
    ARefused = false;
    if (ASetting.isEmpty())
        return DefaultQuickViewFolder();
    // A missing folder is made private to the user (ForceQuickViewFolder).
    if (!QFileInfo::exists(ASetting) || IsPrivateFolder(ASetting))
        return ASetting;
    ARefused = true;
    return DefaultQuickViewFolder();
}
