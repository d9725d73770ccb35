#pragma once
// The clock that the listing routines read "now" from, and the zone they convert with.
// Year guessing depends on it, so tests replace it; the program uses the system clock.
#include "platform/core/DateTime.h"

class TIdListingClock
{
public:
    virtual ~TIdListingClock() = default;
    /// Now, local time.
    virtual TDateTime Now() const = 0;
    /// Zone moves with the offset in force on that date.
    virtual TDateTime LocalToUTC(TDateTime local) const = 0;
    virtual TDateTime UTCToLocal(TDateTime utc) const = 0;
};

/// The machine's clock and zone.
class TIdSystemListingClock : public TIdListingClock
{
public:
    TDateTime Now() const override;
    TDateTime LocalToUTC(TDateTime local) const override;
    TDateTime UTCToLocal(TDateTime utc) const override;
};

/// The clock in use; the system clock unless one was set.
const TIdListingClock &ListingClock();
/// Replaces the clock (nullptr restores the system clock). The clock must outlive its use;
/// meant for start-up and tests, not for a change while listings are parsed.
void SetListingClock(const TIdListingClock *clock);

/// "Now" as the listing routines see it: the moment frozen by an active TIdListingNowScope on
/// this thread, else the clock's now.
TDateTime ListingNow();
/// The year of ListingNow().
int ListingCurrentYear();

/// Freezes "now" on this thread while it lives, so that every line of one listing is judged
/// against the same moment (and the clock is read once per listing, not per line). Nested
/// scopes keep the outer moment.
class TIdListingNowScope
{
public:
    TIdListingNowScope();
    ~TIdListingNowScope();
    TIdListingNowScope(const TIdListingNowScope &) = delete;
    TIdListingNowScope &operator=(const TIdListingNowScope &) = delete;

private:
    bool FOwner;
};
