#pragma once
// Stands in for the main window of the transfer threads: it records every message in the order
// it arrives, applies the server-to-server leg, frees each thread on its last message and plays
// the scheduler where a test asks for it (tokens, restarts of parked threads).
#include "engine/queue/ovRemoteFileStorageTaskInfo.h"
#include "engine/sites/ovRemoteFileStorageSitesTree.h"
#include "engine/storage/ovRemoteFileStorageFactory.h"
#include "engine/threads/ovRemoteFileStorageThread.h"
#include "engine/threads/ovRemoteFileStorageThreadShared.h"
#include "platform/messaging/MessageReceiver.h"
#include "platform/messaging/WorkerThread.h"

#include <QElapsedTimer>
#include <QStringList>

#include <functional>
#include <set>

struct TRecordedMessage
{
    int Number = 0;
    TTaskInfo *Item = nullptr;
    TCustomRemoteFileStorageThread *Thread = nullptr;
};

class TTransferRecorder
{
public:
    TTransferRecorder()
        : Receiver([this](const TMessage &AMessage) { return Handle(AMessage); })
    {
    }

    ~TTransferRecorder()
    {
        // Threads still running end here; their last messages are not needed any more.
        WaitAllFinished(30000);
    }

    /// Called for WM_PUMP_AND_START_NEXT, as the scheduler would.
    std::function<void(TCustomRemoteFileStorageThread *AThread)> OnParked;
    /// Answers WM_UNPACK_NAME_TAKEN as the window would; unset, both files are kept.
    std::function<qint64(const TUnpackNameMessage &AQuestion)> OnUnpackName;
    /// Called for every message after it was recorded.
    std::function<void(const TRecordedMessage &AMessage)> OnMessage;

    std::vector<TRecordedMessage> Messages;
    QStringList LogLines;       // WM_LOG_LINE
    QStringList SimpleLogLines; // WM_SIMPLE_LOG_LINE
    QStringList LogServerIDs;
    std::set<TCustomRemoteFileStorageThread *> Live;
    int Finished = 0;
    TMessageReceiver Receiver;

    /// The messages of an item (or all with null), by number, in order; progress and log lines
    /// left out.
    std::vector<int> Numbers(const TTaskInfo *AItem = nullptr) const
    {
        std::vector<int> numbers;
        for (const TRecordedMessage &message : Messages) {
            if (message.Number != WM_TRANSFER_PROGRESS && message.Number != WM_CRYPT_PROGRESS
                && message.Number != WM_LOG_LINE && message.Number != WM_SIMPLE_LOG_LINE
                && (!AItem || message.Item == AItem))
                numbers.push_back(message.Number);
        }
        return numbers;
    }
    int Count(int ANumber) const
    {
        int count = 0;
        for (const TRecordedMessage &message : Messages)
            count += message.Number == ANumber ? 1 : 0;
        return count;
    }

    /// Starts the protocol's worker for an item, as the scheduler does after taking a token.
    TCustomRemoteFileStorageThread *Start(TTaskInfo *AItem)
    {
        auto *thread = GetRemoteFileStorageThreadClass(AItem->Protocol)(&Receiver, nullptr, AItem, 0);
        Live.insert(thread);
        return thread;
    }

    /// Waits, handling the main thread's messages, until the condition holds; false when it does
    /// not within the bound (a hang, not a speed measure).
    static bool PumpUntil(const std::function<bool()> &ACondition, int ABoundMs = 60000)
    {
        QElapsedTimer timer;
        timer.start();
        while (!ACondition()) {
            if (timer.elapsed() > ABoundMs)
                return false;
            TWorkerThread::PumpMessages(20);
        }
        return true;
    }

    /// Every thread started here or by a first part's thread has sent its last message.
    bool WaitAllFinished(int ABoundMs = 60000)
    {
        return PumpUntil([this] { return Live.empty() && RunningThreadCount() == 0 && FinishedAll(); }, ABoundMs);
    }

private:
    bool FinishedAll() const { return Pending.empty(); }

    // Threads that sent something but not yet their last message.
    std::set<TCustomRemoteFileStorageThread *> Pending;

    qint64 Handle(const TMessage &AMessage)
    {
        TRecordedMessage recorded{AMessage.Number};
        if (const auto *transfer = AMessage.PayloadAs<TTransferMessage>()) {
            recorded.Item = transfer->Item;
            recorded.Thread = transfer->Thread;
        } else if (const auto *leg = AMessage.PayloadAs<TSecondLegMessage>()) {
            recorded.Item = leg->Transfer.Item;
            recorded.Thread = leg->Transfer.Thread;
            ApplySecondLeg(*leg->Transfer.Item, *leg);
        } else if (const auto *question = AMessage.PayloadAs<TUnpackNameMessage>()) {
            recorded.Item = question->Transfer.Item;
            recorded.Thread = question->Transfer.Thread;
            Messages.push_back(recorded);
            return OnUnpackName ? OnUnpackName(*question) : static_cast<qint64>(TUnpackCollision::KeepBoth);
        } else if (const auto *line = AMessage.PayloadAs<TLogLineMessage>()) {
            (AMessage.Number == WM_LOG_LINE ? LogLines : SimpleLogLines) << line->Text;
            LogServerIDs << line->ServerID;
        }
        Messages.push_back(recorded);
        if (recorded.Thread && AMessage.Number != WM_TRANSFER_THREAD_FINISHED)
            Pending.insert(recorded.Thread);
        if (OnMessage)
            OnMessage(recorded);
        if (AMessage.Number == WM_PUMP_AND_START_NEXT && OnParked)
            OnParked(recorded.Thread);
        if (AMessage.Number == WM_TRANSFER_THREAD_FINISHED && recorded.Thread) {
            ++Finished;
            // Also a part thread that a first thread started.
            Live.erase(recorded.Thread);
            Pending.erase(recorded.Thread);
            delete recorded.Thread;
        }
        return 1;
    }
};
