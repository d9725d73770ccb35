#pragma once
// The next items a window offers the workers it runs, so that a worker that finished its item
// goes on with the next one of the same login at once instead of parking and waiting for the
// window's thread to run a scheduler pass.
//
// The window's scheduler lays out the offers on its thread: the pending items behind the first
// one its pass could not start for want of a token, in the order of service. A worker takes only
// the first offer of its window, and only when it has the worker's login; it keeps its token for
// it. Otherwise it parks as before and the window starts that item. So items start in the same
// order and under the same limits as when the window starts every one of them.
//
// Taking sets the item's state to running in one step with the pending check, under the lock:
// an item cancelled meanwhile is dropped, never started. A taken item is counted as held until
// the window has handled the worker's WM_TRANSFER_TOOK_NEXT and told its item keeper
// (Acknowledge); before that Withdraw answers that a worker holds it, so it is not freed.
#include "engine/options/OrvoGlobalsSettingsValue.h"
#include "engine/threads/ovTransferLogin.h"

#include <QString>

#include <deque>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

class TMessageReceiver;
class TTaskInfo;
using PVirtualNode = struct TTransferViewNode *;

class TTransferHandOver
{
public:
    struct TOffer
    {
        TTaskInfo *Item = nullptr;
        PVirtualNode Node = nullptr;
        TTransferLogin Login;
        /// What a worker may prepare ahead, read on the window's thread: the remote file of a
        /// download or upload item (empty for any other), its type and its size (0: unknown).
        QString RemoteFile;
        bool Download = false;
        bool Binary = true;
        qint64 Size = 0;

        /// Window's thread: the offer of an item in the row ANode.
        static TOffer Of(TTaskInfo *AItem, PVirtualNode ANode);
    };
    /// What a worker takes: the item, its row and the window's settings when it was offered.
    struct THanded
    {
        TTaskInfo *Item = nullptr;
        PVirtualNode Node = nullptr;
        TSettingsPtr Settings;
    };

    /// Window's thread: AOffers in order replace the window's offers, all with ASettings.
    void Offer(const TMessageReceiver *AWindow, std::vector<TOffer> AOffers, TSettingsPtr ASettings);
    /// Window's thread: no offer of the window is left to take. Items taken stay taken.
    void WithdrawAll(const TMessageReceiver *AWindow);
    /// Window's thread: the item can no longer be taken. True when a worker has taken it and the
    /// window has not acknowledged that yet: the worker holds it.
    bool Withdraw(const TTaskInfo *AItem);
    /// A worker took the item and the window has not acknowledged it yet.
    bool Taken(const TTaskInfo *AItem) const;
    /// Window's thread: the window's item keeper knows the worker that took the item.
    void Acknowledge(const TTaskInfo *AItem);
    /// Window's thread, as the window goes (its workers have ended): forgets its offers and
    /// items taken.
    void Forget(const TMessageReceiver *AWindow);
    /// The number of offers of the window left to take.
    int OfferCount(const TMessageReceiver *AWindow) const;

    /// Worker's thread: the window's first offer when it has ALogin, its state set to running and
    /// its start time to now; offers of items no longer pending are dropped on the way. Null
    /// when the first offer is for another login or there is none.
    std::optional<THanded> Take(const TMessageReceiver *AWindow, const TTransferLogin &ALogin);
    /// Worker's thread: the remote file of the window's first pending offer when it is a download
    /// with ALogin, which a worker may prepare ahead; empty otherwise. Nothing is taken.
    QString NextDownload(const TMessageReceiver *AWindow, const TTransferLogin &ALogin) const;
    /// Worker's thread: a copy of the window's first pending offer when it has ALogin, whose item
    /// the worker must not read. Nothing is taken.
    std::optional<TOffer> NextOffer(const TMessageReceiver *AWindow, const TTransferLogin &ALogin) const;

private:
    /// The window's first pending offer when it has ALogin; null otherwise. FMutex held.
    const TOffer *FirstPending(const TMessageReceiver *AWindow, const TTransferLogin &ALogin) const;

    struct TEntry
    {
        const TMessageReceiver *Window;
        TOffer Offer;
        TSettingsPtr Settings;
    };
    mutable std::mutex FMutex;
    std::deque<TEntry> FOffers;
    /// Items taken and not yet acknowledged, with their window.
    std::vector<std::pair<const TMessageReceiver *, const TTaskInfo *>> FTaken;
};

TTransferHandOver &TransferHandOver();
