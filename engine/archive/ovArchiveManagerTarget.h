#pragma once
// The folder an archive unpacks into. Whatever the entry names say, nothing lands outside it:
// absolute names and ".." are refused, no write goes through a link (one of the archive's own or
// one that was there before), and links from the archive are made last and kept only when they
// resolve inside. Each file is written under a temporary name and renamed when complete, so a
// failed archive never destroys an existing file, and a name already taken is replaced only when
// the caller says so. What would land among the hidden files and folders of the home is left out
// unless the caller, asked once, lets it in.
#include "engine/archive/ovUnpackExisting.h"

#include <QList>
#include <QPair>
#include <QString>
#include <functional>
#include <optional>

// Fills `buffer` with up to `size` bytes; 0 at the end; raises on errors.
using TReadBlock = std::function<qint64(char *buffer, qint64 size)>;

// Writes everything `read` gives into the open file `fd`; raises EArchiveError naming `fileName`.
void WriteBlocks(int fd, const TReadBlock &read, const QString &fileName);

class TArchiveTargetFolder
{
public:
    // `root` must exist.
    explicit TArchiveTargetFolder(const QString &root, TUnpackQuestions questions = {});

    // The entry name as a path below the root ("\" also separates folders, "." parts are dropped).
    // Raises EArchiveError for an empty name, an absolute name and any ".." part.
    QString CheckedName(const QString &entryName) const;

    // Creates the folder and its missing parents below the root; raises EArchiveError when a part
    // exists as something other than a folder (a link included).
    void MakeFolder(const QString &path);

    // Whether an entry may go to `path`: everywhere but among the hidden places of the home,
    // there only after the caller's yes.
    bool MayPlace(const QString &path);

    // Writes a file, complete or not at all; a taken name is dealt with as `questions` say.
    // `modTime` (seconds since 1970) is set when not negative.
    void WriteFile(const QString &path, const TReadBlock &read, qint64 modTime = -1);

    // A hard link to an entry unpacked before becomes a copy of it.
    void CopyFile(const QString &path, const QString &existingPath);

    // A symbolic link; made by Finish.
    void AddLink(const QString &path, const QString &target);

    // Makes the links. One that resolves outside the root is removed again and raises
    // EArchiveError.
    void Finish();

private:
    QString FullPath(const QString &path) const { return FRoot + path; }
    void MakeParent(const QString &path);
    bool StaysInside(const QString &path) const;
    // Puts the complete temporary object at `full`, or beside it, or drops it; answers where it
    // went, empty when dropped.
    QString Place(const QString &temp, const QString &full, qint64 size);

    QString FRoot;  // ends with "/"
    TUnpackQuestions FQuestions;
    std::optional<bool> FIntoHidden; // the caller's answer, once asked
    QList<QPair<QString, QString>> FLinks;
};
