#pragma once
// The remote pane's commands that name objects: "Rename", "Rename directory", "New directory"
// and "Find file...", and the in-place editors of the file list and the folder tree (F2), whose
// typed names go to the same renames. A child of the main window.
#include <QObject>

class TRemoteExplorerPage;
class TfrmFTPTrakonMain;

class TRemoteNameCommands : public QObject
{
public:
    explicit TRemoteNameCommands(TfrmFTPTrakonMain &AForm);

private:
    void WirePage(TRemoteExplorerPage *APage);

    TfrmFTPTrakonMain &FForm;
};
