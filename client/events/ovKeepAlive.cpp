/*
 * Keeps remote connections in use by sending a dummy command over them on a timer's ticks. Tick()
 * stops the timer first, so that its next tick does not fall into the running round, lets
 * KeepConnectionsAlive() pick the connections, and then sets a new random interval. With several
 * connections that interval is also the idle limit a storage's LastActionTime is compared with.
 */
#include "client/events/ovKeepAlive.h"

#include "client/mainform/ovMainForm.h"
#include "client/panes/ovRemoteExplorer.h"
#include "client/transfers/ovTransferBatch.h"
#include "engine/options/OrvoGlobalsSettings.h"
#include "engine/storage/ovRemoteFileStorage.h"

#include <QDeadlineTimer>
#include <QTimer>

#include <algorithm>
#include <limits>

namespace {

bool IsSet(const std::function<bool()> &AState)
{
    return AState && AState();
}

} // namespace

int ReanimateInterval(int ARefreshTime, QRandomGenerator &ARandom)
{
    constexpr qint64 largestHalf = std::numeric_limits<int>::max() / 2;
    // A period of 60 s gives a half of 30000 and a result from 30000 to 59999 ms. The product is
    // formed in 64 bits and the half is capped, so that the sum still fits an int for the longest
    // periods.
    const qint64 half = std::min(qint64(std::max(ARefreshTime, 1)) * 1000 / 2, largestHalf);
    return int(half + ARandom.bounded(qint64(half)));
}

TKeepAlive::TKeepAlive(TfrmFTPTrakonMain &AForm, QTimer &ATimer)
    : QObject(&AForm), FForm(AForm), FTimer(ATimer), FRandom(QRandomGenerator::securelySeeded())
{
    connect(&FTimer, &QTimer::timeout, this, [this] { Tick(); });
}

void TKeepAlive::Tick()
{
    FTimer.stop();
    SwallowExceptions([this] { KeepConnectionsAlive(); });
    // Set after the round, because the idle test in KeepConnectionsAlive() needs the interval that
    // has just run out.
    FTimer.setInterval(ReanimateInterval(g_RefreshTime, FRandom));
    if (g_Reanimate)
        FTimer.start();
}

void TKeepAlive::KeepConnectionsAlive()
{
    TRemoteExplorer &pane = FForm.RemoteExplorer();
    if (pane.ConnectStarted() || FForm.AreActionsDisabled())
        return;
    if (!pane.MultiConnections()) {
        if (pane.CorrectConnected() && !PreparingTransfer)
            SendDummyCommand(*pane.FileStorage());
        return;
    }
    const QList<TCustomRemoteFileStorage *> storages = pane.FileStorages();
    for (qsizetype i = storages.size() - 1; i >= 0; --i) {
        // The list is a snapshot, so this pointer may be stale: it must be found in the pane's
        // current list before anything reads through it.
        TCustomRemoteFileStorage *storage = storages[i];
        // The commands pump events: a tab may have gone meanwhile.
        if (FForm.Destroying() || !pane.FileStorages().contains(storage) || !storage->Connected())
            continue;
        if (QDeadlineTimer::current().deadline() - storage->LastActionTime < FTimer.interval())
            continue;
        if (storage == pane.FileStorage() && (PreparingTransfer || IsSet(RefreshFilesLocked)))
            continue;
        SendDummyCommand(*storage);
    }
}

void TKeepAlive::SendDummyCommand(TCustomRemoteFileStorage &AStorage)
{
    if (FRunning)
        return;
    FRunning = true;
    // A command that fails changes nothing: the end of the session reports a lost connection.
    SwallowExceptions([&AStorage] { AStorage.DummyCommand(); });
    FRunning = false;
}
