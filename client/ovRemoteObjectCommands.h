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
    /// Puts the action AName right after AKin in every menu that holds AKin.
    void PlaceAfter(const char *AKin, const char *AName);

    TfrmFTPTrakonMain &FForm;
};
