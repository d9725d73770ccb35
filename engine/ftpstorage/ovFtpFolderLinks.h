#pragma once
// Links in a walk listed by LIST. Such a listing names a link's target but not what it is: a
// link the server lets us enter leads to a folder, as the window finds when it opens one. Where
// the server then says the folder lies (PWD) tells a link back up, also one reached through other
// links, as the real paths of SFTP do.
#include <QHash>
#include <QString>

#include <functional>

class TCustomRemoteFileList;

class TFtpFolderLinks
{
public:
    /// Enters the folder APath; where the server says it lies then, empty when it cannot be
    /// entered.
    using TEnter = std::function<QString(const QString &APath)>;

    void Clear();
    /// Makes each link of AEntries (the listing of AFolder) that can be entered a link to a folder
    /// and learns where that folder lies.
    void ReadListing(const QString &AFolder, TCustomRemoteFileList &AEntries, const TEnter &AEnter);
    /// That the server says the folder APath lies at AReached.
    void Learn(const QString &APath, const QString &AReached);
    /// Where the link APath that the walk entered leads; empty for any other path.
    QString Reached(const QString &APath) const;
    /// Where the walk found the folder APath lies; APath itself where it has not learnt it.
    QString RealPath(const QString &APath) const;

private:
    QHash<QString, QString> FRealPaths;
};
