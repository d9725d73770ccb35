#pragma once
// The rules a name typed for a new or renamed remote object must follow, and the look-up that
// tells whether a folder already holds an object of a name. Other commands (uploads of folder
// trees, synchronisation, mirroring) use RemoteObjectExists too.
#include <QString>

class TfrmFTPTrakonMain;

/// The characters no file or folder name may hold, separated by single blanks: "/ \ : ? * " < > |".
QString ForbiddenNameCharacters();
/// "." and ".." name other folders than a new object of their own; they are refused as names.
bool IsDotName(const QString &AName);
/// AName without the characters below code 33 at both ends.
QString TrimmedName(const QString &AName);

/// Whether a fresh listing of AFolder (the tree and the file list untouched) holds an object whose
/// name is exactly the last "/"-separated part of AName (case counts) and whose folder flag is
/// AIsFolder. A link to a folder counts as a folder. False when the folder cannot be listed.
bool RemoteObjectExists(TfrmFTPTrakonMain &AForm, const QString &AFolder, const QString &AName, bool AIsFolder);
