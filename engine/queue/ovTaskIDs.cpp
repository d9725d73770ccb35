#include "engine/queue/ovTaskIDs.h"

#include <QDateTime>

#include <atomic>

namespace {

std::atomic<quint32> &TaskIDCounter()
{
    // Seeded once from the wall clock, so that ids of one run differ from those of the last.
    static std::atomic<quint32> counter{static_cast<quint32>(QDateTime::currentMSecsSinceEpoch())};
    return counter;
}

} // namespace

quint32 NewTaskID()
{
    quint32 id = 0;
    while (id == 0)
        id = TaskIDCounter().fetch_add(1) + 1;
    return id;
}
