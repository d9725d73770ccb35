#pragma once
// The local pane's commands that change files: "Delete" (to the trash or for good), "Delete with
// mask...", "New directory" and "Rename" of files and folders. A child of the main window; it
// makes the actions and puts them in the pane's context menus.
//
// Files: this header, ovLocalFileOperations.cpp (the actions), ovLocalDelete.cpp (the deletes),
// ovLocalRename.cpp (new folder, renames).
#include <QObject>
#include <QString>

class TfrmFTPTrakonMain;
struct TFilesFilter;

class TLocalFileOperations : public QObject
{
public:
    explicit TLocalFileOperations(TfrmFTPTrakonMain &AForm);

    /// The selected rows of the file list, after the question; rows used by a running transfer
    /// stay.
    void DeleteFile();
    /// The selected tree folder with all it holds, after the question; its parent is selected.
    void DeleteFolder();
    /// Asks for a name and makes that folder in the selected one.
    void MakeDirectory();
    /// Asks for the new name of the selected row, then renames it.
    void RenameFile();
    /// Renames the selected row (file or folder); refusals are told and change nothing.
    void RenameFile(const QString &ANewFileName);
    void RenameFolder();
    void RenameFolder(const QString &ANewFolderName);
    /// The filter dialog, the question, and the delete by mask in the selected folder.
    void DeleteByMask();

private:
    void AddActions();
    /// The delete question with the "Delete to recycle bin" box, which sets g_DeleteToRecycle.
    bool AskDelete(const QString &AText, bool AFolder);
    /// Deletes APath as the setting says; a file the trash refused stays and the log says so.
    bool DeleteLocalObject(const QString &APath, bool ARecycle);
    bool UsedByTransfer(const QString &APath) const;

    TfrmFTPTrakonMain &FForm;
};

/// Deletes APath: to the freedesktop trash with ARecycle, else for good. A link goes itself,
/// never what it points to; a folder is emptied without entering the links it holds.
bool ShellDeleteFile(const QString &APath, bool ARecycle);

/// Moves every file of AFolder that passes AFilter to the trash, those of its sub-folders too
/// when the filter's ShowFolders is set (links to folders are not entered). The count moved.
int DeleteLocalFilesByMask(const QString &AFolder, const TFilesFilter &AFilter);
