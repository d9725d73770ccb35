#pragma once
// What the transfer worker threads share with the main window's scheduler: the token pools of
// the protocol families, the pool of parked threads, the running-thread counter, the folders that
// transfers changed and the state texts of the transfer view.
#include "engine/globals/ovServices.h"
#include "engine/sites/ovRemoteFileStorageSitesProtocol.h"
#include "engine/translations/ovTranslationRows.h"
#include "platform/messaging/TokenPool.h"

#include <QReadWriteLock>
#include <QString>
#include <QStringList>

#include <mutex>
#include <optional>
#include <vector>

class TCustomRemoteFileStorageThread;
class TTaskInfo;

/// The token family of a protocol: FTP, FTPS and FTPES share one; values above Dropbox have none.
std::optional<TTokenFamily> TokenFamilyOf(TRemoteConnectionProtocol AProtocol);

/// FtpSemaphore, SftpSemaphore and DropboxSemaphore: the scheduler creates them on first need and
/// resets them when nothing runs; a thread gives a token back through them.
TTokenPools &TransferTokenPools();

/// Threads inside their body, parked ones included.
int RunningThreadCount();
void IncrementRunningThreadCount();
/// Never below 0.
void DecrementRunningThreadCount();

/// The parked threads. A thread leaves it exactly once: taken by the scheduler or removing itself
/// when it ends.
class TIdleThreadPool
{
public:
    void Add(TCustomRemoteFileStorageThread *AThread);
    void Remove(TCustomRemoteFileStorageThread *AThread);
    /// Takes a parked thread logged in with the item's login (TTransferLogin: protocol, host,
    /// port, user, password, TLS settings and proxy; exact comparison) and claims it, so that its idle end can no longer happen; null when there is
    /// none. Hand it the item with Restart.
    TCustomRemoteFileStorageThread *TakeFor(const TTaskInfo &AItem);
    /// A thread that logs in ahead with the item's login is in the pool and has not parked yet.
    bool AwaitsLoginFor(const TTaskInfo &AItem) const;
    /// A thread with the item's login is parked and ready, or logs in ahead.
    bool HasThreadFor(const TTaskInfo &AItem) const;
    bool Contains(TCustomRemoteFileStorageThread *AThread) const;
    int Count() const;

private:
    /// A thread with the item's login that AWhich accepts.
    bool AnyFor(const TTaskInfo &AItem, bool (*AWhich)(TCustomRemoteFileStorageThread &)) const;

    mutable std::mutex FMutex;
    std::vector<TCustomRemoteFileStorageThread *> FThreads;
};

TIdleThreadPool &IdleThreads();

/// Host name followed by remote folder, for every folder a transfer changed; sorted, case
/// sensitive, without duplicates. Writers take the write side of the lock, readers the read side.
QStringList &ChangedDirectories();
QReadWriteLock &ChangedDirectoriesLock();
/// Inserts under the write lock.
void AddChangedDirectory(const QString &AHostAndFolder);

/// The English texts of the transfer view's state names and of the threads' connect and
/// decryption lines ("strstRunning" ... "strSTARTCONNECT"); read them through the message set in
/// use (ovMessageTexts.h).
TTranslationRows TransferStateTextRows();
/// The state name of completed items, never translated.
extern const QString strstOK;
