#pragma once
// What a rename of a remote object sends: a VMS server renames a folder by its directory file in
// its parent ("DISK$USER:[ME]SUB.DIR;1"), since the bracketed folder names no file; every other
// path goes as it is.
#include <QString>

struct TRenamedPaths
{
    /// Empty when the folder cannot be renamed so (a VMS folder without a parent).
    QString From;
    QString To;
    /// Whether both paths lie in one folder, the rename keeping the object in its place.
    bool SameParent = false;
    /// The new path's last part: the object's name after the rename.
    QString NewName;
};

TRenamedPaths RenamedPaths(const QString &AOldPath, const QString &ANewPath, bool AFolder);
