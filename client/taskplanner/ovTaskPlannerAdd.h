#pragma once
// Tasks made from the panes and from the queue: the names a task gets from the selection, and
// the three "Add to Task Planner" commands.
#include <QString>

class TfrmFTPTrakonMain;
class TTaskInfo;

struct TTaskNames
{
    QString LocalName;
    QString RemoteName;
    bool operator==(const TTaskNames &) const = default;
};

/// The name without the site's folder in front, when it begins with it.
QString WithoutHostDirName(const QString &AName, const QString &AHostDirName);

/// What a transfer item becomes as a task: the path of its own site, and its remote name below
/// that site's folder. SitePath is empty when the item has no saved site (a Quick Connect).
struct TTransferTask
{
    QString SitePath;
    QString RemoteName;
};
TTransferTask TaskOfTransfer(const TTaskInfo &AItem);

/// The names of an upload task. ALocalFolder is the pane's folder (ending in "/"), ARemoteFolder
/// the selected remote folder's relative path; AFileName the selected file, empty for the folder
/// itself. A local name that is a folder ends in "/", and its remote name too.
TTaskNames UploadTaskNames(const QString &ALocalFolder, const QString &ARemoteFolder, const QString &AFileName,
                           const QString &AHostDirName);

/// The names of a download task. AItemName is the selected entry (a folder when AItemIsFolder),
/// empty for the selected remote folder itself, whose name is AFolderName. On a VMS server the
/// remote name is the file or folder in the bracket form ("DISK$USER:[ME.SUB]A.TXT;1").
TTaskNames DownloadTaskNames(const QString &ARemoteFolder, bool AIsVMS, const QString &ALocalFolder,
                             const QString &AItemName, bool AItemIsFolder, const QString &AFolderName,
                             const QString &AHostDirName);

/// The window's three commands; each makes its action and hangs it where it belongs.
void CreateAddToTaskPlannerCommands(TfrmFTPTrakonMain &AForm);
/// Shows the pane's two commands only while the service is installed.
void ShowAddToTaskPlannerCommands(TfrmFTPTrakonMain &AForm, bool AInstalled);
