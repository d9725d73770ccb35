#include "platform/ssh/FileReadAhead.h"

#include <QIODevice>

namespace {

// Blocks read ahead: enough that the upload never waits for a read, few enough to stay small.
constexpr size_t Depth = 4;

} // namespace

TFileReadAhead::TFileReadAhead(QIODevice &source, qsizetype headRoom, qsizetype blockSize)
    : FSource(source), FHeadRoom(headRoom), FBlockSize(blockSize)
{
    const bool ahead = source.size() - source.pos() > qint64(Depth) * blockSize;
    FBuffers.assign(ahead ? Depth : 1, std::vector<char>(size_t(headRoom + blockSize)));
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
    return FSource.read(FBuffers[slot].data() + FHeadRoom, FBlockSize);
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
