/*
 * Works on names and paths purely as text: nothing here asks the file system, so a path need not
 * exist. The local name helpers build on one another, from the name part to its extension to the
 * stem.
 */
#include "engine/globals/OrvoGlobalsNames.h"

#include "platform/core/StrUtils.h"

#include <algorithm>

namespace {

// Apart from "/", which separates folders here, these are characters that Windows does not allow
// in names.
const QString kInvalidNameChars = QStringLiteral("/\\:?*\"<>|");

} // namespace

QString BoolToYesNo(bool Value)
{
    return Value ? QStringLiteral("Yes") : QStringLiteral("No");
}

bool TextToBool(const QString &Text)
{
    const QString value = Trim(Text).toLower();
    return value == u"true" || value == u"yes" || value == u"on" || value == u"y" || value == u"1";
}

QString ExtractFileName(const QString &Path)
{
    // Without a "/" lastIndexOf gives -1, and -1 + 1 = 0 keeps the whole text.
    return Path.mid(Path.lastIndexOf(QLatin1Char('/')) + 1);
}

QString ExtractFileExt(const QString &Path)
{
    const QString name = ExtractFileName(Path);
    // The dot is sought in the name alone, so /a.b/c has no extension.
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot);
}

QString ExtractFileNameNoExt(const QString &Path)
{
    const QString name = ExtractFileName(Path);
    // The extension is cut at its own place, the end; an earlier equal text stays.
    return name.left(name.size() - ExtractFileExt(name).size());
}

bool IsValidFileName(const QString &Name)
{
    // Only the characters count: an empty name passes, and so does "..".
    return std::none_of(Name.begin(), Name.end(), [](QChar ch) { return kInvalidNameChars.contains(ch); });
}

bool IsValidDirectoryName(const QString &Name)
{
    return IsValidFileName(Name);
}

QString MakeValidFileName(const QString &Name)
{
    QString result = Name;
    for (QChar &ch : result) {
        if (kInvalidNameChars.contains(ch))
            ch = QLatin1Char('_');
    }
    return result;
}

bool IsConfigFileName(const QString &Name)
{
    return ExtractFileExt(Name) == u".config";
}

QString ExtractUrlFileName(const QString &RemotePath)
{
    return RemotePath.mid(RemotePath.lastIndexOf(QLatin1Char('/')) + 1);
}

QString ExtractUrlPath(const QString &RemotePath)
{
    return RemotePath.left(RemotePath.lastIndexOf(QLatin1Char('/')) + 1);
}

QString IncludeLeadingSlash(const QString &RemotePath)
{
    return RemotePath.startsWith(QLatin1Char('/')) ? RemotePath : QLatin1Char('/') + RemotePath;
}

QString IncludeTrailingSlash(const QString &RemotePath)
{
    // An empty path stays empty, as a "/" would turn it into the root.
    if (RemotePath.isEmpty() || RemotePath.endsWith(QLatin1Char('/')))
        return RemotePath;
    return RemotePath + QLatin1Char('/');
}

QString ExcludeTrailingSlash(const QString &RemotePath)
{
    // At most one slash goes: "a//" gives "a/", and the root "/" gives an empty text.
    return RemotePath.endsWith(QLatin1Char('/')) ? RemotePath.chopped(1) : RemotePath;
}

QString PermissionsToOctal(const QString &Permissions)
{
    if (Permissions.size() != 10)
        return Permissions;
    QString result;
    for (int group = 0; group < 3; ++group) {
        int digit = 0;
        for (int bit = 0; bit < 3; ++bit) {
            // Index 0 is the type letter, so the groups start at 1, 4 and 7. In drwxr-xr-x the
            // second group, r-x, gives 4 + 0 + 1 = 5; an "s" or "t" in the last place counts 1
            // like an "x".
            if (Permissions.at(1 + group * 3 + bit) != u'-')
                digit += 4 >> bit;
        }
        result += QChar(u'0' + digit);
    }
    return result;
}

QString WithoutDoubleSlashes(QString RemotePath)
{
    return RemotePath.replace(QLatin1String("//"), QLatin1String("/"));
}
