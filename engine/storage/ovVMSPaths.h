#pragma once
// Remote paths of a VMS server in its bracket form: a folder is an optional device and the
// directory levels in brackets ("DISK$USER:[DIR.SUB]"), a file is its folder followed by the
// name ("DISK$USER:[DIR.SUB]FILE.TXT;1"). Names from a listing only ever become one level or one
// file name: a name that would add a level, a device or a second folder is refused.
#include <QString>
#include <QStringList>

#include <optional>

struct TVMSFolder
{
    /// "DISK$USER:" with its colon; empty for a folder on the default device.
    QString Device;
    /// The levels from the top down; never empty.
    QStringList Levels;
};

/// A whole folder in the bracket form: no "/", one "[" and a "]" at the end.
bool IsVMSFolderPath(const QString &APath);
/// The parts of an absolute folder ("[.SUB]" and "[-]" are relative, an empty level is none).
std::optional<TVMSFolder> ParseVMSFolder(const QString &APath);
QString ComposeVMSFolder(const TVMSFolder &AFolder);
/// One level up; empty for a folder of one level, which has no parent here, and for no folder.
QString VMSParentFolder(const QString &AFolder);
/// The folder one level below; empty when AName cannot be a level or AFolder is no folder.
QString VMSChildFolder(const QString &AFolder, const QString &AName);
/// The folder ARelative ("/"-separated levels, "SUB/DEEP/") below AFolder; AFolder itself for no
/// level; empty when a level cannot be one or AFolder is no folder.
QString VMSFolderBelow(const QString &AFolder, const QString &ARelative);
/// The file AName in the folder; empty when AName cannot be a file name or AFolder is no folder.
QString VMSFilePath(const QString &AFolder, const QString &AName);
/// The file that holds the folder in its parent ("DISK$USER:[DIR]SUB.DIR;1"), by which a rename
/// names a folder; empty for a folder of one level, which has no parent here, and for no folder.
QString VMSDirectoryFile(const QString &AFolder);

struct TVMSFilePath
{
    /// Up to and including the "]"; empty for a bare name.
    QString Folder;
    QString Name;
};
/// A file path cut after its folder's "]"; a path without one is a bare name.
TVMSFilePath SplitVMSFilePath(const QString &APath);

struct TVMSVersionedName
{
    QString Name;    // without the version
    int Version = 0; // 0 for a name without one
};
/// A file name cut before its ";version" ("B.TXT;2" gives "B.TXT" and 2); a name whose text
/// after the last ";" is no version stays whole.
TVMSVersionedName SplitVMSVersion(const QString &AName);
