#pragma once
// The two walks behind every folder transfer of the panes: the download walk turns names of a
// remote folder into download items, descending into sub-folders; the upload walk does the same
// for names of a local folder. They only make items (through the window's item maker) and settle
// conflicts with existing targets by the overwrite dialogs; call them inside a transfer batch.
//
// Names that are not plain path components ("", ".", "..", holding "/" or NUL) are passed over
// with a simple-log line, so a hostile listing cannot reach outside the target folder. Links to
// remote folders are never entered (the rule of every walk of the pane); a local folder is
// entered once per operation by its canonical path, so a link to a parent cannot loop.
#include "dialogs/transfers/ovConflictChoices.h"

#include <QSet>
#include <QString>
#include <QStringList>

class TfrmFTPTrakonMain;

/// What one operation carries through every level: the id all its items share (0 until the
/// first level takes one from the id counter) and the answers for files and folders, which start
/// at the default setting and, once given in a sub-folder, hold for the rest of the operation.
struct TFolderTransferRun
{
    quint32 TaskID = 0;
    TModalResult FileAnswer = mrNone;
    TModalResult FolderAnswer = mrNone;
    /// Canonical paths of the local folders the upload walk entered.
    QSet<QString> VisitedLocalFolders;
    /// The files queued, and those passed over: a skip answer, a name that cannot be a file's, a
    /// link that leads nowhere.
    int Queued = 0;
    int Skipped = 0;
    /// Entries of listed folders whose lines could not be read: failed, never transferred.
    int Unread = 0;
};

struct TDownloadWalkOptions
{
    bool AskNewName = false;
    bool DoDecrypt = false;
    bool Unpack = false;
    bool DoDeleteSource = false;
    int EncryptionMethod = 0;
    QString EncryptionPassword;
};

struct TUploadWalkOptions
{
    bool AskNewName = false;
    bool DoDeleteSource = false;
    bool DoOptimize = false;
    bool DoBinary = false;
};

/// Downloads ANames of ARemoteDir (every entry when empty) into ALocalDir. False when the walk was
/// stopped (a Cancel, a local folder that can be neither created nor found): the levels above
/// stop too; the items made so far stay. A remote folder that cannot be listed is passed over
/// with a log line that names it. Raises EAbort when the pane is not connected.
bool DownloadDirectoryTree(TfrmFTPTrakonMain &AForm, const QString &ARemoteDir, const QString &ALocalDir,
                           const QStringList &ANames, const TDownloadWalkOptions &AOptions, TFolderTransferRun &ARun);

/// Uploads ANames of ALocalDir (every entry when empty) into ARemoteDir; as above. A remote folder
/// that cannot be listed gets nothing: without its listing no existing file would be asked about.
bool UploadDirectoryTree(TfrmFTPTrakonMain &AForm, const QString &ALocalDir, const QString &ARemoteDir,
                         const QStringList &ANames, const TUploadWalkOptions &AOptions, TFolderTransferRun &ARun);

/// ABase with "_" and a number no other call of this run handed out, before the extension of a
/// file ("a.txt" gives "a_<n>.txt") or at the end of a folder's name.
QString UniqueTransferName(const QString &ABase, bool AFolder);
