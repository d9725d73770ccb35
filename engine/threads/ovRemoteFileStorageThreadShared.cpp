/*
 * Holds the process-wide state through which transfer workers and the scheduler meet. The token
 * pools, the idle pool and the list of changed folders are function-local statics, built on first
 * use in a way the language makes thread safe. The idle pool locks its own mutex in each method,
 * and the running count is atomic. The folder list is handed out bare, so whoever uses it directly
 * must hold ChangedDirectoriesLock; AddChangedDirectory takes that lock itself.
 */
#include "engine/threads/ovRemoteFileStorageThreadShared.h"

#include "engine/queue/ovRemoteFileStorageTaskInfo.h"
#include "engine/threads/ovRemoteFileStorageThread.h"

#include <algorithm>
#include <atomic>

const QString strstOK = QStringLiteral("OK");

namespace {

std::atomic<int> g_RunningThreadCount{0};

// Each row pairs a message key with its English text. The %s places are filled in the order of the
// caller's list: PostFailureLogLine gives local, remote, reason for an upload but remote, local,
// reason for a download. A reworded text must keep that order.
constexpr TTranslationRow kTransferStateTextRows[] = {
    {"strstRunning", "Active"},
    {"strstPending", "Pending"},
    {"strstError", "Error"},
    {"strstCancel", "Canceled"},
    {"strstFailed", "Failed"},
    {"strstStopped", "Stopped"},
    // A row whose later attempt moves bytes again, with that attempt's number.
    {"strstRetrying", "Attempt %s"},
    {"strstErrorDecrypting", "Unable to decrypt file!"},
    {"strSOCKETINIERROR", "!! Could not connect; connecting once more..."},
    {"strSTARTCONNECT", "! Connecting for upload/download..."},
    // The simple log's line when a transfer has failed for good, beside its "Uploading"/"Downloading" line.
    {"strUploadFailed", "Uploading %s to %s failed: %s"},
    {"strDownloadFailed", "Downloading %s to %s failed: %s"},
    // Why, in the client's words (FailureReason).
    {"strReasonConnect", "could not connect to %s (%s)"},
    {"strReasonConnectCode", "could not connect to %s (error %s)"},
    {"strReasonClosed", "the server closed the connection"},
    {"strReasonLost", "the connection to the server was lost (%s)"},
    {"strReasonReply", "the server answered \"%s\""},
    {"strReasonNone", "no reason was given"},
    {"strReasonLocal", "the local file could not be written (%s)"},
};

} // namespace

TTranslationRows TransferStateTextRows()
{
    return kTransferStateTextRows;
}

std::optional<TTokenFamily> TokenFamilyOf(TRemoteConnectionProtocol AProtocol)
{
    switch (AProtocol.ToByte()) {
    case TRemoteConnectionProtocol::rcpFTP:
    case TRemoteConnectionProtocol::rcpFTPS:
    case TRemoteConnectionProtocol::rcpFTPES:
        return TTokenFamily::tfFTP;
    case TRemoteConnectionProtocol::rcpSFTP:
        return TTokenFamily::tfSFTP;
    case TRemoteConnectionProtocol::rcpDropbox:
        return TTokenFamily::tfDropbox;
    default:
        return std::nullopt;
    }
}

TTokenPools &TransferTokenPools()
{
    static TTokenPools pools;
    return pools;
}

int RunningThreadCount()
{
    return g_RunningThreadCount.load();
}

void IncrementRunningThreadCount()
{
    ++g_RunningThreadCount;
}

void DecrementRunningThreadCount()
{
    int value = g_RunningThreadCount.load();
    // A failed exchange reloads value, so the test for 0 is repeated on the current count. If two
    // threads decrement a count of 1, one stores 0 and the other then sees 0 and stops, where a
    // plain decrement would reach -1.
    while (value > 0 && !g_RunningThreadCount.compare_exchange_weak(value, value - 1)) {
    }
}

void TIdleThreadPool::Add(TCustomRemoteFileStorageThread *AThread)
{
    std::lock_guard lock(FMutex);
    // A thread may be listed only once: TakeFor erases a single entry, so a duplicate would leave
    // a claimed thread in the pool.
    if (std::find(FThreads.begin(), FThreads.end(), AThread) == FThreads.end())
        FThreads.push_back(AThread);
}

void TIdleThreadPool::Remove(TCustomRemoteFileStorageThread *AThread)
{
    std::lock_guard lock(FMutex);
    // The pool holds plain pointers and deletes no thread; removing one that is not listed changes
    // nothing.
    FThreads.erase(std::remove(FThreads.begin(), FThreads.end(), AThread), FThreads.end());
}

TCustomRemoteFileStorageThread *TIdleThreadPool::TakeFor(const TTaskInfo &AItem)
{
    std::lock_guard lock(FMutex);
    for (auto it = FThreads.begin(); it != FThreads.end(); ++it) {
        TCustomRemoteFileStorageThread *thread = *it;
        // TryClaim stands last so that only a ready thread with the right login is ever claimed.
        // If the claim fails, the search goes on with the next thread.
        if (thread->Ready() && thread->LoggedInAs(TTransferLogin::Of(AItem))
            && thread->TryClaim()) {
            // Erasing invalidates the iterator, which is harmless only because the loop is left at
            // once.
            FThreads.erase(it);
            return thread;
        }
    }
    return nullptr;
}

bool TIdleThreadPool::AnyFor(const TTaskInfo &AItem, bool (*AWhich)(TCustomRemoteFileStorageThread &)) const
{
    std::lock_guard lock(FMutex);
    if (FThreads.empty())
        return false;
    // Built once for the whole search, and not at all for an empty pool.
    const TTransferLogin login = TTransferLogin::Of(AItem);
    return std::any_of(FThreads.begin(), FThreads.end(), [&](TCustomRemoteFileStorageThread *AThread) {
        // AWhich runs with FMutex held, and the mutex is not recursive, so a predicate must not
        // call back into the pool.
        return AWhich(*AThread) && AThread->LoggedInAs(login);
    });
}

bool TIdleThreadPool::AwaitsLoginFor(const TTaskInfo &AItem) const
{
    return AnyFor(AItem, [](TCustomRemoteFileStorageThread &AThread) { return AThread.LogsInAhead(); });
}

bool TIdleThreadPool::HasThreadFor(const TTaskInfo &AItem) const
{
    return AnyFor(AItem,
                  [](TCustomRemoteFileStorageThread &AThread) { return AThread.LogsInAhead() || AThread.Ready(); });
}

bool TIdleThreadPool::Contains(TCustomRemoteFileStorageThread *AThread) const
{
    std::lock_guard lock(FMutex);
    // The answer can be out of date as soon as the lock is released; to get hold of a thread use
    // TakeFor, which finds and claims under one lock.
    return std::find(FThreads.begin(), FThreads.end(), AThread) != FThreads.end();
}

int TIdleThreadPool::Count() const
{
    std::lock_guard lock(FMutex);
    return static_cast<int>(FThreads.size());
}

TIdleThreadPool &IdleThreads()
{
    static TIdleThreadPool pool;
    return pool;
}

QStringList &ChangedDirectories()
{
    static QStringList list;
    return list;
}

QReadWriteLock &ChangedDirectoriesLock()
{
    static QReadWriteLock lock;
    return lock;
}

void AddChangedDirectory(const QString &AHostAndFolder)
{
    QWriteLocker lock(&ChangedDirectoriesLock());
    QStringList &list = ChangedDirectories();
    // lower_bound gives the first entry not less than the new one, which is both the place to
    // insert and the only place a duplicate could be. With a/x and a/z listed, a/y lands before
    // a/z, and a second a/y finds itself and is dropped. The search relies on the list staying
    // sorted.
    const auto at = std::lower_bound(list.begin(), list.end(), AHostAndFolder);
    if (at == list.end() || *at != AHostAndFolder)
        list.insert(at, AHostAndFolder);
}
