#pragma once
// Moving files and folders within one server of the active tab: every object moves by a rename,
// nothing is copied. Two walks do it: MoveDirectoryContent for drag and drop inside the remote
// pane, MoveRemoteObjects for "Move to..." and "Move directory to...". Both ask through the move
// conflict dialogs when the target holds an object of the same name, merge folders by recursion,
// report what could not be moved, and remove a source folder whose whole content moved once a
// fresh listing finds it empty. A source that cannot be listed is reported and left as it is; an
// object is reported and stays when the target cannot be listed before it.
//
// The two answers (files, folders) go by reference through every level: 0 ask; crOverwrite
// (folders: merge); crStoreUnique; crSkip; mrCancel; crApplyAll added: the same for all further
// conflicts of that kind without a question. A cancelled level ends at once; the levels above go
// on until their next conflict of the same kind, whose stored answer is then mrCancel.
//
// A link is one object: it is renamed, never entered, so no merge reaches outside the moved tree.
// Folders are given as remote paths; a trailing "/" is added where missing.
#include "engine/globals/ovUserPrompts.h"

#include <QString>
#include <QStringList>

class TfrmFTPTrakonMain;

/// On a VMS server nothing is moved: its folders are renamed as directory files in their parents,
/// which the walks, built on "/"-separated paths, do not name. True, after telling the user, there.
bool MoveRefusedOnVMS(TfrmFTPTrakonMain &AForm);

/// The move question: "the selected %d objects" for more than one object, else the folder or
/// the file AName, with both folders; True only for Yes.
bool ConfirmMove(TfrmFTPTrakonMain &AForm, const QString &ADirFrom, const QString &ADirTo, int ACount, bool AIsFolder,
                 const QString &AName);

/// Moves the objects of ADirFrom named in AJustOnlyObjects (exact names; empty: all, and only
/// then is the emptied source removed) into ADirTo. Objects are matched with the target's by name
/// and kind: a file meets no folder of its name, its rename fails and is reported. A folder onto
/// an empty one is renamed onto it where the server allows that (FTP), else merged. Unique names:
/// "<id>_<name>" for folders, "<name>_<id><ext>" for files. False when the user cancelled at the
/// first object of ADirFrom or when ADirFrom could not be listed; True otherwise, also when objects
/// failed. The changed folders' tree nodes are marked not loaded; the storage's HostDirName is
/// restored.
bool MoveDirectoryContent(TfrmFTPTrakonMain &AForm, const QString &ADirFrom, const QString &ADirTo,
                          const QStringList &AJustOnlyObjects, TModalResult &AOverwriteAnswerFile,
                          TModalResult &AOverwriteAnswerFolder);

/// The same walk for the window's commands: the target is matched by name of any kind, and its
/// kind picks the dialog (a file meeting a folder is a folder conflict). Renames go through
/// DoRename; unique names are "<id>_<name>" for both kinds. Afterwards the storage's HostDirName is
/// the path of the selected tree folder.
bool MoveRemoteObjects(TfrmFTPTrakonMain &AForm, const QString &ADirFrom, const QString &ADirTo,
                       const QStringList &AJustOnlyObjects, TModalResult &AOverwriteAnswerFile,
                       TModalResult &AOverwriteAnswerFolder);
