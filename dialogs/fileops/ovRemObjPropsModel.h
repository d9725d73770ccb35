#pragma once
// What the remote properties dialog shows of one entry, of a folder itself or of several
// entries, and the permission changes it makes on OK, without its widgets.
#include "dialogs/fileops/ovPermissionsModel.h"

#include <QList>
#include <QString>

class IMainLogging;
class IMainRecording;
class TFTPFileListItem;
class TCustomRemoteFileStorage;

/// The objects of the properties dialog and where its changes go.
struct TRemoteObjectsSelection
{
    TCustomRemoteFileStorage *Storage = nullptr;      // the remote pane's current storage
    const TFTPFileListItem *Folder = nullptr; // the folder shown, or the one holding Entries
    QString FolderPath;                       // the remote path holding the objects, ending in "/"
    QList<const TFTPFileListItem *> Entries;  // the selected entries; empty: the folder itself
    IMainRecording *Recording = nullptr;      // the main window's recorder; null: nothing recorded
    IMainLogging *Log = nullptr;              // the main window's logs; null: nothing logged
};

/// What the dialog shows.
struct TRemoteObjectsInfo
{
    enum TKind { OneEntry, TheFolder, SeveralEntries };
    TKind Kind = OneEntry;
    bool IsFolder = false;   // the one object shown is a folder
    QString Name;            // the name, or "Multiple objects"
    QString Location;        // the remote path holding the objects
    QString SizeText;        // empty: no size (the folder itself)
    QString DateText;        // empty: several entries
    QString Owner;
    QString Group;
    QList<TFilePermissions> Permissions; // of each object, in order
};

TRemoteObjectsInfo RemoteObjectsInfo(const TRemoteObjectsSelection &ASelection);
/// "%.2fKB (%d bytes)" of a size.
QString RemoteObjectsSizeText(qint64 ASize);
/// "%s Properties".
QString RemoteObjectsCaption(const QString &AName);

/// One chmod: the object's remote path and its mode.
struct TPermissionChange
{
    QString Target;
    QString Mode;
    bool operator==(const TPermissionChange &) const = default;
};

/// The changes OK makes: one object with the numeric text, several with each entry's own mode.
QList<TPermissionChange> PermissionChanges(const TRemoteObjectsSelection &ASelection, const TPermissionsModel &AModel);

/// Runs the changes on the selection's storage, each recorded (when the storage's connection
/// came from a site) before its chmod; a single object's success is logged. True when every
/// change succeeded; False without a request when the storage is not connected.
bool ApplyPermissionChanges(const TRemoteObjectsSelection &ASelection, const QList<TPermissionChange> &AChanges);
