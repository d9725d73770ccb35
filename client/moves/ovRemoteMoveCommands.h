#pragma once
// The window's move commands: "Move to..." and "Move directory to..." move on the server
// (ovRemoteMoves.h) into a folder picked in the target-folder dialog; "Move to server" and "Move
// to local system" are folder transfers that delete each source after its transfer.
#include <QObject>

class TfrmFTPTrakonMain;

class TRemoteMoveCommands : public QObject
{
public:
    explicit TRemoteMoveCommands(TfrmFTPTrakonMain &AForm);

private:
    TfrmFTPTrakonMain &FForm;
};

/// "Move to...": the selected rows of the remote list into a picked folder.
void MoveRemoteRowsToFolder(TfrmFTPTrakonMain &AForm);
/// "Move directory to...": the folder selected in the remote tree into a picked folder.
void MoveRemoteFolderToFolder(TfrmFTPTrakonMain &AForm);
