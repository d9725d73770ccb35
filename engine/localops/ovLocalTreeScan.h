#pragma once
// The files of a local folder tree, read straight from the directories with one status call per
// entry, for the walks that compare a local tree with a remote one (synchronisation, mirroring).
#include <QString>

#include <functional>

/// One file found below the base folder of a scan.
struct TLocalTreeFile
{
    QString Path;         // full local path
    QString SubPath;      // folder below the base, "/"-separated with a trailing "/"; empty at the top
    QString Name;
    qint64 Size = 0;
    qint64 Modified = 0;  // milliseconds since the epoch, UTC, as TLocalFileRow
};

/// How a scan treats symbolic links to folders: a source visits each folder's canonical path once
/// (so a link back up cannot loop); a target never enters a link (its files are outside it).
enum class TLocalLinks { VisitOnce, NeverEnter };

struct TLocalTreeScanResult
{
    bool Stopped = false;  // AFile returned false
    QString Unreadable;    // the first folder that could not be read; empty when all were read
};

/// Calls AFile for every file of ABase (hidden ones included, names made of dots only skipped), and
/// of its sub-folders when ARecursive, folder by folder in directory order. AFile returns false to
/// stop. Under NeverEnter a link to a folder is reported as a file entry of its own (deleting it
/// removes the link).
TLocalTreeScanResult ScanLocalTree(const QString &ABase, bool ARecursive, TLocalLinks ALinks,
                                   const std::function<bool(const TLocalTreeFile &)> &AFile);
