#pragma once
// What a folder transfer could not do on the server. A folder it cannot list (or make) leaves
// its files untransferred, so the operation has failed even when every queued file arrives: each
// such folder is logged as it comes and named in the operation's result.
#include <QString>

class TfrmFTPTrakonMain;

/// Logs that the remote folder APath could not be listed, with the server's last reply, and
/// gives the text that names it.
QString NoteUnlistedFolder(TfrmFTPTrakonMain &AForm, const QString &APath);
/// Logs that ACount lines of the listing of the remote folder APath could not be read, so that
/// their entries are not transferred, and gives that text.
QString NoteUnreadEntries(TfrmFTPTrakonMain &AForm, const QString &APath, int ACount);
/// The text that names the remote folder APath as one that could be neither made nor found.
QString UnmadeFolderText(const QString &APath);
