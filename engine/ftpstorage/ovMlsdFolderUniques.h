#pragma once
// Loops in a walk listed by MLSD. Such a listing follows links: a link to a folder comes as that
// folder, so a link back up cannot be told by its target. Its "unique" fact tells it instead: a
// folder entry with the unique of the listed folder or of a folder above it leads back up.
#include "engine/storage/ovRemoteListingText.h"

#include <QHash>
#include <QString>

#include <functional>

/// The unique fact of a line of facts ("type=dir;unique=fe00g2; name", or the fact line of an MLST
/// reply); empty when it has none.
QString MlsdUniqueFact(const QString &AFactsLine);

/// The uniques of the folders listed or seen listed during one walk, by path.
class TMlsdFolderUniques
{
public:
    /// Asks the server for a folder's unique (MLST); empty when it does not say.
    using TAskUnique = std::function<QString(const QString &AFolder)>;

    /// Whether an MLSD listing shows a walk what each entry is: every folder has a unique fact
    /// and no entry is a link (a server that lists links as links does not say where they lead).
    static bool ServesWalks(const TRemoteListingText &ALines);

    void Clear();
    /// Reads the MLSD listing of AFolder: its own unique from its cdir entry, else asked (as for
    /// each folder above it not known yet); then, for each folder entry, either that it leads back
    /// up (LoopLinks, as do the cdir and pdir entries) or its unique under its path.
    void ReadListing(const QString &AFolder, const TRemoteListingText &ALines, const TAskUnique &AAsk);
    /// The folder entries of the last listing read that lead back up, by name, each with the link
    /// that leads there from the listed folder ("." for itself, ".." for its parent and so on).
    const QHash<QString, QString> &LoopLinks() const { return FLoopLinks; }

private:
    QHash<QString, QString> FUniques;
    QHash<QString, QString> FLoopLinks;
};
