/*
 * Starts a transfer worker that logs in while a hidden window makes its own connection. The
 * constructor hooks into the connector, whose call before the login reaches Start. Start checks
 * the protocol and the login, has the storage make a sample task carrying that login, and hands it
 * to a new worker, which the window's workers then adopt.
 */
#include "client/transfers/ovLoginAhead.h"

#include "client/connect/ovConnect.h"
#include "client/mainform/ovMainForm.h"
#include "client/mainform/ovMainUnit.h"
#include "client/transfers/ovTransfers.h"
#include "engine/queue/ovRemoteFileStorageTaskInfo.h"
#include "engine/storage/ovRemoteFileStorage.h"
#include "engine/storage/ovRemoteFileStorageFactory.h"
#include "engine/storage/ovRemoteFileStorageFileList.h"
#include "engine/threads/ovRemoteFileStorageThread.h"
#include "engine/threads/ovRemoteFileStorageThreadShared.h"
#include "engine/transfers/ovTransferWorkers.h"

#include <memory>

TLoginAhead::TLoginAhead(TfrmFTPTrakonMain &AForm, TTaskType ADirection) : FForm(AForm), FDirection(ADirection)
{
    if (IsHiddenMode())
        FForm.Connector().BeforeLogin = [this](TCustomRemoteFileStorage &AStorage) { Start(AStorage); };
}

TLoginAhead::~TLoginAhead()
{
    // The hook holds a pointer to this object, so it must not outlive it.
    FForm.Connector().BeforeLogin = nullptr;
}

namespace {

// A worker asks nobody: only a login that needs no answer from the user is made ahead.
bool LoginKnown(const TCustomRemoteFileStorage &AStorage)
{
    if (!AStorage.Password().isEmpty())
        return true;
    switch (RemoteStorageFamily(AStorage.Protocol())) {
    case TRemoteStorageFamily::FTP:
        return IsAnonymousLogin(AStorage.Username());
    case TRemoteStorageFamily::SFTP:
        return AStorage.Authentication() == 2; // the key alone
    default:
        return false;
    }
}

} // namespace

void TLoginAhead::Start(TCustomRemoteFileStorage &AStorage)
{
    const TRemoteStorageFamily family = RemoteStorageFamily(AStorage.Protocol());
    // A connect that does not qualify leaves FStarted unset, so a later one may still start the
    // worker.
    if (FStarted || (family != TRemoteStorageFamily::FTP && family != TRemoteStorageFamily::SFTP)
        || !LoginKnown(AStorage))
        return;
    FStarted = true;
    // The login of the items to come is that of an item the storage makes now.
    auto login = std::make_unique<TTaskInfoContainer>();
    // The names stay empty and the entry is the root, because only the login in the item is
    // wanted.
    if (FDirection == ttGet) {
        const std::unique_ptr<TCustomRemoteFileListItem> entry(AStorage.CreateRootFileListItem());
        AStorage.CreateDownloadTask(login.get(), entry.get(), QString(), QString(), false, false, false, false, false,
                                    false, 0, QString(), 1);
    } else {
        AStorage.CreateUploadTask(login.get(), QString(), QString(), false, false, false, false, false, false, 1);
    }
    TTaskInfo *item = login->TaskInfoItems().Count() == 1 ? login->TaskInfoItems().Items(0) : nullptr;
    if (!item)
        return;
    // It stands for the items to come: not pending itself.
    item->SetTaskState(TTaskInfo::tsStopped);
    // A parked thread with this login already serves the purpose. The check comes before the
    // container, which owns the item, is moved away.
    if (IdleThreads().HasThreadFor(*item))
        return;
    TTransferWorkers &workers = FForm.Transfers().Workers();
    if (TCustomRemoteFileStorageThread *thread = TCustomRemoteFileStorageThread::LogInAhead(workers.Receiver(), std::move(login)))
        workers.Adopt(thread);
}
