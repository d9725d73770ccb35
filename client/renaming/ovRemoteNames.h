#pragma once
// The rules a name typed for a new or renamed object (remote or local) must follow, and the
// look-up that tells whether a remote folder already holds an object of a name. Other commands (uploads of folder
// trees, synchronisation, mirroring) use RemoteObjectExists too.
#include <QString>

#include <optional>

class TfrmFTPTrakonMain;

/// The characters no file or folder name may hold, separated by single blanks: "/ \ : ? * " < > |".
QString ForbiddenNameCharacters();
/// "." and ".." name other folders than a new object of their own; they are refused as names.
bool IsDotName(const QString &AName);
/// AName without the characters below code 33 at both ends.
QString TrimmedName(const QString &AName);

/// The prompt of a name's input box, padded with 48 blanks that widen the box.
QString PaddedPrompt(const char *AId, const char *AEnglish);
/// A refused name, told in a warning task message with a Close button.
void TellNameRefused(const QString &ATitle, const QString &AText);
/// True when ANewName may name a file (AFolder false) or a folder; else the user was told why:
/// an empty name, a forbidden character, "." or "..".
bool NameAccepted(const QString &ANewName, bool AFolder);
/// Tells that a rename found an object of the new name (a folder with AFolder, else a file).
void TellNameTaken(bool AFolder);
/// Tells that a rename was not sent because AFolder could not be listed to look for ANewName.
void TellNameNotChecked(const QString &AFolder, const QString &ANewName);

/// Whether a fresh listing of AFolder (the tree and the file list untouched) holds an object whose
/// name is exactly the last "/"-separated part of AName (case counts) and whose folder flag is
/// AIsFolder. A link to a folder counts as a folder. False when the folder cannot be listed.
bool RemoteObjectExists(TfrmFTPTrakonMain &AForm, const QString &AFolder, const QString &AName, bool AIsFolder);
/// The same look-up, empty when the folder cannot be listed: for the callers that would replace
/// an unseen object.
std::optional<bool> RemoteObjectFound(TfrmFTPTrakonMain &AForm, const QString &AFolder, const QString &AName,
                                      bool AIsFolder);
