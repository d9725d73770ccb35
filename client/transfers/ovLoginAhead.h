#pragma once
// The login of a folder command's first transfer, made alongside the window's own. A hidden
// window that connects in order to walk a folder and queue its files would otherwise log in
// twice in a row: first itself, then, once the walk has queued the first file, the worker of
// that file. While a TLoginAhead lives, the window's next connect starts a worker that logs in
// with the connection's login at the same time and parks; the scheduler hands it the first
// item of that login (ovTransferScheduler.h). The worker is an ordinary transfer worker with a
// connection of its own; the window's connection stays the window's.
//
// Only a hidden window does this: there no question of the connect (password, certificate)
// waits for a user, so the worker logs in with what the window logs in with. Only the FTP family
// and SFTP, and only when the login is known without asking (a password, an anonymous FTP login,
// an SSH key alone).
#include "engine/storage/ovRemoteFileStorageTypes.h"

class TCustomRemoteFileStorage;
class TfrmFTPTrakonMain;

class TLoginAhead
{
public:
    /// ADirection: the kind of items the command queues (their login is that of the items the
    /// storage makes for that direction).
    TLoginAhead(TfrmFTPTrakonMain &AForm, TTaskType ADirection);
    ~TLoginAhead();
    TLoginAhead(const TLoginAhead &) = delete;
    TLoginAhead &operator=(const TLoginAhead &) = delete;

    /// Starts the worker for AStorage's login when it applies; at most once.
    void Start(TCustomRemoteFileStorage &AStorage);

private:
    TfrmFTPTrakonMain &FForm;
    const TTaskType FDirection;
    bool FStarted = false;
};
