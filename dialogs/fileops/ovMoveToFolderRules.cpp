/*
 * Splits remote paths into parts and compares those lists to decide which targets a move may have;
 * the constructor prepares the moving side once, and Allows tests one target against it.
 */
#include "dialogs/fileops/ovMoveToFolderRules.h"

namespace {

QStringList PathParts(const QString &APath)
{
    // "/a//b/" and "a/b" both give {"a", "b"}; "/" gives an empty list, which contains every path.
    return APath.split(u'/', Qt::SkipEmptyParts);
}

bool PartsWithin(const QStringList &APath, const QStringList &AFolder)
{
    return APath.size() >= AFolder.size() && APath.mid(0, AFolder.size()) == AFolder;
}

} // namespace

bool RemotePathWithin(const QString &APath, const QString &AFolder)
{
    return PartsWithin(PathParts(APath), PathParts(AFolder));
}

TMoveToFolderRules::TMoveToFolderRules(bool AForFiles, const QString &ACurrentFolder, const QStringList &ASelectedNames)
    : FForFiles(AForFiles), FCurrent(PathParts(ACurrentFolder))
{
    for (const QString &name : ASelectedNames) {
        // A name without parts would stand for the current folder itself and block everything
        // below it.
        if (const QStringList parts = PathParts(name); !parts.isEmpty())
            FMoving << FCurrent + parts;
    }
}

bool TMoveToFolderRules::Allows(const QString &ATarget) const
{
    const QStringList target = PathParts(ATarget);
    if (target == FCurrent)
        return false;
    if (!FForFiles) {
        // Moving "/a/b" refuses "/a" as its parent and "/a/b/c" as below it, but allows "/a/c".
        // The root has no parent, hence the test for empty.
        const bool parent = !FCurrent.isEmpty() && target == FCurrent.mid(0, FCurrent.size() - 1);
        return !parent && !PartsWithin(target, FCurrent);
    }
    for (const QStringList &moving : FMoving) {
        if (PartsWithin(target, moving))
            return false;
    }
    return true;
}
