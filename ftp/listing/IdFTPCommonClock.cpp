/*
 * Gives listing code its "now" through one replaceable clock, kept in an atomic pointer shared by
 * all threads, with a per-thread frozen moment laid over it. A scope object fills that moment
 * once, and both readers prefer it to the clock until the owning scope ends.
 */
#include "ftp/listing/IdFTPCommonClock.h"

#include <atomic>

namespace {

const TIdSystemListingClock systemClock;
std::atomic<const TIdListingClock *> currentClock{nullptr};

struct FrozenNow
{
    bool Active = false;
    TDateTime Now = 0;
    int Year = 0;
};
thread_local FrozenNow frozen;

int yearOf(TDateTime value)
{
    int y, m, d;
    DecodeDate(value, y, m, d);
    return y;
}

} // namespace

TDateTime TIdSystemListingClock::Now() const
{
    return ::Now();
}

TDateTime TIdSystemListingClock::LocalToUTC(TDateTime local) const
{
    return ::LocalToUTC(local);
}

TDateTime TIdSystemListingClock::UTCToLocal(TDateTime utc) const
{
    return ::UTCToLocal(utc);
}

const TIdListingClock &ListingClock()
{
    const TIdListingClock *clock = currentClock.load(std::memory_order_acquire);
    return clock ? *clock : systemClock;
}

void SetListingClock(const TIdListingClock *clock)
{
    currentClock.store(clock, std::memory_order_release);
}

TDateTime ListingNow()
{
    return frozen.Active ? frozen.Now : ListingClock().Now();
}

int ListingCurrentYear()
{
    return frozen.Active ? frozen.Year : yearOf(ListingClock().Now());
}

TIdListingNowScope::TIdListingNowScope() : FOwner(!frozen.Active)
{
    if (!FOwner)
        return;
    frozen.Now = ListingClock().Now();
    // Derived from the frozen moment, not from a second clock reading, so that date and year
    // cannot fall on different sides of New Year.
    frozen.Year = yearOf(frozen.Now);
    frozen.Active = true;
}

TIdListingNowScope::~TIdListingNowScope()
{
    if (FOwner)
        frozen.Active = false;
}
