#pragma once
// The main tool bar's Upload and Download buttons follow the half of a pane that was entered:
// a file list gives the button its file command and the drop-down of file transfers, a folder
// tree the folder command and the drop-down of folder transfers; the menu items "... file" and
// "... directory" of the window's menu show the one that applies.
class TfrmFTPTrakonMain;

struct TTransferButton
{
    const char *FileAction;   // also the action the button is made for
    const char *FolderAction;
    const char *FileItem;     // the window's menu items
    const char *FolderItem;
    const char *FileMenu;     // the drop-downs' object names
    const char *FolderMenu;
    const char *FileEntries[8]; // the drop-downs' actions, up to the first null
    const char *FolderEntries[8];
};

extern const TTransferButton UploadButton;
extern const TTransferButton DownloadButton;

/// Sets the button, its drop-down and the two menu items for the list (AList) or the tree.
void SwitchTransferButton(TfrmFTPTrakonMain &AForm, const TTransferButton &AButton, bool AList);
