/*
 * Recognises folders in an MLSD listing that are really the listed folder or one above it, by
 * comparing the "unique" facts the server gives. ReadListing keeps these facts by path from one
 * call to the next, so a walk downwards already has those of the folders above, and asks for the
 * ones it lacks. The loop links it finds belong to the latest listing alone. ServesWalks tells
 * whether a listing is fit for this.
 */
#include "engine/ftpstorage/ovMlsdFolderUniques.h"

#include "ftp/listing/IdFTPCommon.h"

#include <QDir>
#include <QStringList>

#include <algorithm>

namespace {

struct TMlsdEntry
{
    QString Type;
    QString Unique;
    QString Name;
};

TMlsdEntry ReadEntry(const QString &ALine)
{
    QStringList facts;
    TMlsdEntry entry;
    entry.Name = SplitFactsAndNameDecoded(ALine, facts);
    // Lower case here lets the comparisons below use plain lower-case texts.
    entry.Type = FactValue(facts, u"type").toLower();
    entry.Unique = FactValue(facts, u"unique");
    return entry;
}

void ForEachEntry(const TRemoteListingText &ALines, const std::function<void(const TMlsdEntry &)> &AEntry)
{
    TRemoteListingText::TPlace place;
    for (qsizetype i = 0; i < ALines.Count(); ++i)
        AEntry(ReadEntry(ALines.Line(i, place)));
}

// "/" or the path without its trailing "/", then each folder above it up to "/".
QStringList FolderAndAbove(const QString &AFolder)
{
    // "/a/b/" gives "/a/b", "/a" and "/". A folder's position in the list is the number of levels
    // up to it, which ReadListing passes to LinkUp.
    QString folder = QDir::cleanPath(AFolder.isEmpty() ? QStringLiteral("/") : AFolder);
    QStringList folders{folder};
    while (folder != QLatin1String("/")) {
        const qsizetype slash = folder.lastIndexOf(u'/');
        // A relative path never comes to "/", so the loop ends at its first part.
        if (slash < 0)
            break;
        folder = slash == 0 ? QStringLiteral("/") : folder.left(slash);
        folders.append(folder);
    }
    return folders;
}

// The relative link that climbs ALevels folders: 0 gives ".", 1 gives ".." and 2 gives "../..".
QString LinkUp(qsizetype ALevels)
{
    if (ALevels == 0)
        return QStringLiteral(".");
    QStringList ups;
    ups.fill(QStringLiteral(".."), ALevels);
    return ups.join(u'/');
}

} // namespace

QString MlsdUniqueFact(const QString &AFactsLine)
{
    return ReadEntry(AFactsLine).Unique;
}

bool TMlsdFolderUniques::ServesWalks(const TRemoteListingText &ALines)
{
    bool serves = true;
    // A single folder without a unique fact, or a single entry typed as a Unix link, is enough for
    // the answer false.
    ForEachEntry(ALines, [&serves](const TMlsdEntry &AEntry) {
        if ((AEntry.Type == u"dir" && AEntry.Unique.isEmpty()) || AEntry.Type.startsWith(u"os.unix=slink")
            || AEntry.Type.startsWith(u"os.unix=symlink"))
            serves = false;
    });
    return serves;
}

void TMlsdFolderUniques::Clear()
{
    FUniques.clear();
    FLoopLinks.clear();
}

void TMlsdFolderUniques::ReadListing(const QString &AFolder, const TRemoteListingText &ALines, const TAskUnique &AAsk)
{
    const QStringList above = FolderAndAbove(AFolder);
    // Subfolders are only collected during the pass and judged afterwards, because the listed
    // folder's own entry may come after them and its fact is needed for the comparison.
    QHash<QString, QString> folders;
    FLoopLinks.clear();
    ForEachEntry(ALines, [&](const TMlsdEntry &AEntry) {
        // The folder itself and its parent, whatever name the server gives them ("." and ".."
        // mostly), are no entries to enter.
        if (AEntry.Type == u"cdir" || AEntry.Type == u"pdir")
            FLoopLinks.insert(AEntry.Name, LinkUp(AEntry.Type == u"cdir" ? 0 : 1));
        if (AEntry.Type == u"cdir" && !AEntry.Unique.isEmpty())
            FUniques.insert(above.first(), AEntry.Unique);
        else if (AEntry.Type == u"dir")
            folders.insert(AEntry.Name, AEntry.Unique);
    });
    // Runs after the pass, so that a fact from the listing itself saves asking for that folder. An
    // empty answer is stored as well, which keeps the same folder from being asked about again.
    for (const QString &folder : above)
        if (!FUniques.contains(folder))
            FUniques.insert(folder, AAsk(folder));

    // The root already ends in a slash; a second one would make keys such as "//name" that no
    // cleaned path matches.
    const QString prefix = above.first() == QLatin1String("/") ? above.first() : above.first() + u'/';
    for (auto it = folders.cbegin(); it != folders.cend(); ++it) {
        const auto loop = std::find_if(above.cbegin(), above.cend(), [&](const QString &AAbove) {
            return FUniques.value(AAbove) == it.value();
        });
        // When "/a/b" is listed, a subfolder with the fact of "/a" is found at position 1 and gets
        // "..", and one with the fact of "/" gets "../..". Other subfolders have their facts
        // stored under their full path, ready for when the walk enters them.
        if (loop != above.cend())
            FLoopLinks.insert(it.key(), LinkUp(loop - above.cbegin()));
        else
            FUniques.insert(prefix + it.key(), it.value());
    }
}
