#pragma once
// Which folders the target-folder dialog lets the user pick for a move on the server, without
// its widgets. Remote paths are compared by their parts, never as text prefixes.
#include <QList>
#include <QString>
#include <QStringList>

/// APath is AFolder or lies below it: "/a/b/c" and "/a/b/" are within "/a/b", "/a/bc" is not.
bool RemotePathWithin(const QString &APath, const QString &AFolder);

class TMoveToFolderRules
{
public:
    /// AForFiles: the selected entries ASelectedNames of ACurrentFolder move; else the folder
    /// ACurrentFolder itself moves.
    TMoveToFolderRules(bool AForFiles, const QString &ACurrentFolder, const QStringList &ASelectedNames);

    /// OK may take ATarget. A folder never goes into itself, below itself or into the folder it
    /// is already in; entries never go into the folder they are in, nor into a moving folder.
    bool Allows(const QString &ATarget) const;

private:
    bool FForFiles;
    QStringList FCurrent;          // the parts of the current folder
    QList<QStringList> FMoving;    // the parts of each selected entry's path
};
