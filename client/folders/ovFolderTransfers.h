#pragma once
// The remote pane's folder transfers: Download and Upload with their variants (a new name, a
// mask, unpacked, decrypted, packed, encrypted). Each is one operation: one transfer batch with
// its "Generating list" window, one task id for all its items, one pair of overwrite answers
// starting at g_DefaultDownload or g_DefaultUpload, and a scheduler pass at the end. Local folders
// end in "/".
#include "engine/globals/OrvoGlobalsFilesFilter.h"

#include <QString>
#include <QStringList>

class TfrmFTPTrakonMain;

/// The last masks entered for a download or an upload with mask; for the run only.
extern TFilesFilter DownloadMaskFilter;
extern TFilesFilter UploadMaskFilter;

/// ARemoteFiles of ARemoteDirFrom (names, not paths) into ALocalDirTo, sub-folders included.
void DownloadRemoteDirectoryContent(TfrmFTPTrakonMain &AForm, const QString &ARemoteDirFrom,
                                    const QString &ALocalDirTo, const QStringList &ARemoteFiles, bool AAskNewName,
                                    bool ARequestMask, bool AUnpack, bool ADoDeleteSource);
void DownloadRemoteDirectoryContent(TfrmFTPTrakonMain &AForm, const QString &ARemoteDirFrom,
                                    const QString &ALocalDirTo, const QStringList &ARemoteFiles);
/// The selected names of the remote list, from the current remote folder into the folder
/// selected in the local tree.
void DownloadRemoteDirectoryContent(TfrmFTPTrakonMain &AForm, bool AAskNewName, bool ARequestMask, bool AUnpack,
                                    bool ADoDeleteSource);
void DownloadRemoteDirectoryContent(TfrmFTPTrakonMain &AForm);
/// Downloads that the workers decrypt, with the method and pass phrase of the encryption prompt.
void DownloadRemoteDirectoryContentDecrypted(TfrmFTPTrakonMain &AForm, const QString &ARemoteDirFrom,
                                             const QString &ALocalDirTo, const QStringList &ARemoteFiles);
void DownloadRemoteDirectoryContentDecrypted(TfrmFTPTrakonMain &AForm);

/// ALocalFiles of ALocalDirFrom into ARemoteDirTo, sub-folders included.
void UploadLocalDirectoryContent(TfrmFTPTrakonMain &AForm, const QString &ALocalDirFrom, const QString &ARemoteDirTo,
                                 const QStringList &ALocalFiles, bool AAskNewName, bool ARequestMask,
                                 bool ADoDeleteSource, bool ADoOptimize, bool ADoBinary);
void UploadLocalDirectoryContent(TfrmFTPTrakonMain &AForm, const QString &ALocalDirFrom, const QString &ARemoteDirTo,
                                 const QStringList &ALocalFiles);
/// The selection of the local list into the current remote folder.
void UploadLocalDirectoryContent(TfrmFTPTrakonMain &AForm);
/// Each name packed into an archive of g_DefaultCompression's kind, the archives uploaded and
/// then removed.
void UploadLocalDirectoryContentCompressed(TfrmFTPTrakonMain &AForm, const QString &ALocalDirFrom,
                                           const QString &ARemoteDirTo, const QStringList &ALocalFiles);
/// Each file (folders are passed over) enciphered into "<name>.enc" in a private folder of the
/// operation, uploaded and then removed. A file that cannot be enciphered is reported and left out.
void UploadLocalDirectoryContentEncrypted(TfrmFTPTrakonMain &AForm, const QString &ALocalDirFrom,
                                          const QString &ARemoteDirTo, const QStringList &ALocalFiles);

/// The names of the selected rows of the remote list.
QStringList SelectedRemoteNames(const TfrmFTPTrakonMain &AForm);

/// Every selected remote file ends in an archive extension (".enc" or ".pgp" for decryption),
/// compared with its last extension ignoring case; False without a selection.
bool CanDownloadAndDecompress(TfrmFTPTrakonMain &AForm);
bool CanDownloadAndDecrypt(TfrmFTPTrakonMain &AForm);
