/*
 * Takes bracket-form paths apart and builds new ones from the parts. The functions that go up or
 * down a level parse the whole folder into TVMSFolder, change its level list and compose it again,
 * so a malformed folder is refused before anything is added to it. A refused path or name comes
 * back as an empty string, which callers have to test for. The two Split functions at the end only
 * cut text and refuse nothing.
 */
#include "engine/storage/ovVMSPaths.h"

namespace {

bool IsControl(QChar AChar)
{
    return AChar.unicode() < 0x20 || AChar.unicode() == 0x7f;
}

// Characters that would end the name and start another part of the path.
bool BreaksPath(QChar AChar)
{
    static const QString kDelimiters = QStringLiteral("[]<>:/\\\"");
    return IsControl(AChar) || kDelimiters.contains(AChar);
}

bool FitsFileName(const QString &AName)
{
    if (AName.trimmed().isEmpty())
        return false;
    for (const QChar c : AName) {
        if (BreaksPath(c))
            return false;
    }
    return true;
}

bool FitsLevel(const QString &AName)
{
    if (!FitsFileName(AName))
        return false;
    // A dot would turn one level into two once composed, and a semicolon starts a version:
    // "B.TXT;2" fits as a file name but not as a level.
    for (const QChar c : AName) {
        if (c == u'.' || c == u';' || c == u' ')
            return false;
    }
    return true;
}

} // namespace

bool IsVMSFolderPath(const QString &APath)
{
    // The only "]" is the last character, so the "[" must stand before it. "[]" passes here and is
    // refused by ParseVMSFolder for its empty level.
    return !APath.contains(u'/') && APath.endsWith(u']') && APath.count(u'[') == 1 && APath.count(u']') == 1;
}

std::optional<TVMSFolder> ParseVMSFolder(const QString &APath)
{
    if (!IsVMSFolderPath(APath))
        return std::nullopt;
    const qsizetype open = APath.indexOf(u'[');
    TVMSFolder folder;
    folder.Device = APath.left(open);
    // The device is checked without its last colon, so "DISK$USER:" passes while a second colon,
    // as in "A::", refuses the path.
    if (!folder.Device.isEmpty() && (!folder.Device.endsWith(u':') || !FitsLevel(folder.Device.chopped(1))))
        return std::nullopt;
    // For "D:[A.B]", 7 characters with "[" at 2, this takes 3 characters from 3 on: "A.B".
    folder.Levels = APath.mid(open + 1, APath.size() - open - 2).split(u'.');
    for (const QString &level : folder.Levels) {
        if (!FitsLevel(level) || level == u'-')
            return std::nullopt;
    }
    return folder;
}

QString ComposeVMSFolder(const TVMSFolder &AFolder)
{
    return AFolder.Device + u'[' + AFolder.Levels.join(u'.') + u']';
}

QString VMSParentFolder(const QString &AFolder)
{
    std::optional<TVMSFolder> folder = ParseVMSFolder(AFolder);
    if (!folder || folder->Levels.size() < 2)
        return {};
    folder->Levels.removeLast();
    return ComposeVMSFolder(*folder);
}

QString VMSChildFolder(const QString &AFolder, const QString &AName)
{
    std::optional<TVMSFolder> folder = ParseVMSFolder(AFolder);
    if (!folder || !FitsLevel(AName))
        return {};
    folder->Levels.append(AName);
    return ComposeVMSFolder(*folder);
}

QString VMSFolderBelow(const QString &AFolder, const QString &ARelative)
{
    QString folder = ParseVMSFolder(AFolder) ? AFolder : QString();
    for (const QString &level : ARelative.split(u'/', Qt::SkipEmptyParts)) {
        if (folder.isEmpty())
            break;
        folder = VMSChildFolder(folder, level);
    }
    return folder;
}

QString VMSFilePath(const QString &AFolder, const QString &AName)
{
    if (!ParseVMSFolder(AFolder) || !FitsFileName(AName))
        return {};
    return AFolder + AName;
}

QString VMSDirectoryFile(const QString &AFolder)
{
    const QString parent = VMSParentFolder(AFolder);
    if (parent.isEmpty())
        return {};
    // A parent exists only when AFolder parsed with at least two levels, so the second parse needs
    // no test.
    return parent + ParseVMSFolder(AFolder)->Levels.last() + QStringLiteral(".DIR;1");
}

TVMSFilePath SplitVMSFilePath(const QString &APath)
{
    const qsizetype bracket = APath.indexOf(u']');
    if (bracket < 0)
        return {{}, APath};
    return {APath.left(bracket + 1), APath.mid(bracket + 1)};
}

TVMSVersionedName SplitVMSVersion(const QString &AName)
{
    const qsizetype semicolon = AName.lastIndexOf(u';');
    bool isNumber = false;
    const int version = semicolon > 0 ? AName.mid(semicolon + 1).toInt(&isNumber) : 0;
    // toInt also takes a sign or leading blanks, so the first character must be a digit: "A;+2"
    // stays whole. Without a usable semicolon isNumber is still false, and the test ends before
    // at() is reached.
    if (!isNumber || version < 0 || !AName.at(semicolon + 1).isDigit())
        return {AName, 0};
    return {AName.left(semicolon), version};
}
