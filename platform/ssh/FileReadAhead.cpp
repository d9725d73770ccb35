#include "platform/ssh/FileReadAhead.h"

#include <QIODevice>

#include <algorithm>

namespace {

// Blocks read ahead: enough that the upload never waits for a read, few enough to stay small.
constexpr size_t Depth = 4;

} // namespace

TFileReadAhead::TFileReadAhead(QIODevice &source, qsizetype headRoom, qsizetype blockSize)
    : FSource(source), FHeadRoom(headRoom)
{
    const qint64 left = std::max<qint64>(source.size() - source.pos(), 0);
    const bool ahead = left > qint64(Depth) * blockSize;
    // A small file's one buffer holds what it has (a file that grows meanwhile comes in more
    // blocks): a whole block for each of many small files would be cleared and touched for nothing.
    const qsizetype room = ahead ? blockSize : qsizetype(std::clamp<qint64>(left, 1, blockSize));
    FBuffers.assign(ahead ? Depth : 1, std::vector<char>(size_t(headRoom + room)));
    FSizes.assign(FBuffers.size(), 0);
    if (ahead)
        FThread = std::thread([this] { Read(); });
}

TFileReadAhead::~TFileReadAhead()
{
    if (!FThread.joinable())
        return;
    {
        const std::lock_guard lock(FLock);
        FStopping = true;
    }
    FChanged.notify_all();
    FThread.join();
}

qint64 TFileReadAhead::ReadInto(size_t slot)
{
    return FSource.read(FBuffers[slot].data() + FHeadRoom, qint64(FBuffers[slot].size()) - FHeadRoom);
}

void TFileReadAhead::Read()
{
    std::unique_lock lock(FLock);
    for (;;) {
        FChanged.wait(lock, [this] { return FStopping || (FHeld ? 1 : 0) + FReady < FBuffers.size(); });
        if (FStopping)
            return;
        // The slot behind those in use is the thread's alone until it is counted as ready.
        const size_t slot = (FFirst + (FHeld ? 1 : 0) + FReady) % FBuffers.size();
        lock.unlock();
        const qint64 got = ReadInto(slot);
        lock.lock();
        FSizes[slot] = got;
        ++FReady;
        if (got <= 0)
            FEnd = got;
        FChanged.notify_all();
        if (got <= 0)
            return;
    }
}

TFileReadAhead::TBlock TFileReadAhead::Next()
{
    if (!FThread.joinable()) {
        FSizes[0] = ReadInto(0);
        return {FBuffers[0].data(), FSizes[0]};
    }
    std::unique_lock lock(FLock);
    if (FHeld) {
        FFirst = (FFirst + 1) % FBuffers.size();
        FHeld = false;
        FChanged.notify_all();
    }
    FChanged.wait(lock, [this] { return FReady > 0 || FEnd <= 0; });
    if (FReady == 0)
        return {FBuffers[FFirst].data(), FEnd};
    --FReady;
    FHeld = true;
    return {FBuffers[FFirst].data(), FSizes[FFirst]};
}
