#pragma once
// The window's commands that delete remote objects or change their permissions, wired to the
// remote pane (ovRemoteDelete.h, ovRemotePermissions.h).
#include <QObject>

class TfrmFTPTrakonMain;

class TRemoteObjectCommands : public QObject
{
public:
    explicit TRemoteObjectCommands(TfrmFTPTrakonMain &AForm);

private:
    TfrmFTPTrakonMain &FForm;
};
