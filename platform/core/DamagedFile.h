#pragma once
// Keeping a file that failed to load (damaged, cut short, unreadable): it moves aside under a
// name of its own, so that new data can be saved in its place without ever writing over it.
#include <QString>

struct TKeptFile
{
    QString KeptAs;  // the file's new name; empty when it could not be moved
    QString Message; // for the user: what could not be read, why, and where the file is now
    bool Kept() const { return !KeptAs.isEmpty(); }
};

// Renames FileName to FileName + ".damaged-" + the local time as "yyyyMMdd-HHmmss", adding "-2",
// "-3"... while that name is taken, so a later damage never replaces a file kept before. Reason
// says what was wrong with it. A file that cannot be moved stays where it is, and the caller must
// not save over it.
TKeptFile KeepDamagedFile(const QString &fileName, const QString &reason);
