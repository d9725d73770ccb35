#pragma once
// What the download and the upload walk share (ovDownloadDirectoryTree.cpp,
// ovUploadDirectoryTree.cpp); not for other callers.
#include "client/folders/ovFolderTransferWalks.h"
#include "engine/script/ovRecordedScriptWriter.h"

class TActiveTab;

/// Puts the tab's storage back into the remote folder it was in, however a walk level ends.
class TKeptStorageFolder
{
public:
    explicit TKeptStorageFolder(const TActiveTab &ATab);
    ~TKeptStorageFolder();
    TKeptStorageFolder(const TKeptStorageFolder &) = delete;
    TKeptStorageFolder &operator=(const TKeptStorageFolder &) = delete;

private:
    const TActiveTab &FTab;
    QString FFolder;
};

/// Lets pending messages run; False when the walk must stop: the "Generating list" window's
/// Cancel, or the tab, its connection or the window went.
bool WalkGoesOn(const TActiveTab &ATab);
/// ANames holds AName, compared ignoring case (no names: every name).
bool NameSelected(const QStringList &ANames, const QString &AName);
/// False, with a simple-log line naming AFolder + AName, when AName cannot be a path component
/// (in a VMS folder AFolder: when it would change more of the path than the name).
bool CheckPlainName(TfrmFTPTrakonMain &AForm, const QString &AFolder, const QString &AName);
/// The server of the recorded line of a folder transfer: the site's path, else the storage's
/// host, user and password; the proxy in both cases.
TScriptServer RecordedServer(TfrmFTPTrakonMain &AForm);
/// The overwrite dialog of AKind; the answer becomes ARun's file or folder answer.
TModalResult AskConflict(TConflictKind AKind, const TConflictQuestion &AQuestion, TModalResult &AAnswer);
