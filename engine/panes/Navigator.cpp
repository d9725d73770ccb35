/*
 * Moves locations between the back and forward lists. SetLocation puts the current one at the
 * front of the back list, while Step passes entries from one list to the other by way of the
 * current location. Both do nothing while a lock is held.
 */
#include "engine/panes/Navigator.h"

TNavigator::TNavigator(const QString &AInitialLocation) : FLocation(AInitialLocation) {}

void TNavigator::SetLocation(const QString &AValue)
{
    if (Locked() || AValue == FLocation)
        return;
    FForward.clear();
    if (!FLocation.isEmpty())
        FBack.prepend(FLocation);
    Trim(FBack);
    FLocation = AValue;
}

void TNavigator::SetMaxCount(int AValue)
{
    if (AValue < 0 || AValue == FMaxCount)
        return;
    FMaxCount = AValue;
    Trim(FBack);
    Trim(FForward);
}

void TNavigator::Reset(const QString &ALocation)
{
    FBack.clear();
    FForward.clear();
    FLocation = ALocation;
}

void TNavigator::Unlock()
{
    // Locks nest, one Unlock for each Lock. The count stops at 0, or a surplus Unlock would cancel
    // the next Lock.
    if (FLocked > 0)
        --FLocked;
}

void TNavigator::Step(QStringList &AFrom, QStringList &ATo, int ASteps)
{
    // A step of no entries would ask about the entry before the first one.
    if (Locked() || ASteps < 1)
        return;
    if (OnNavigating) {
        if (AFrom.size() < ASteps)
            return;
        bool allow = true;
        OnNavigating(this, AFrom.at(ASteps - 1), allow);
        if (!allow)
            return;
    }
    // Two steps back from D with the back list C, B, A put D and then C at the front of the
    // forward list, giving C, D; B becomes the location and A stays behind.
    ATo.prepend(FLocation);
    for (int i = 1; i < ASteps && !AFrom.isEmpty(); ++i)
        ATo.prepend(AFrom.takeFirst());
    if (!AFrom.isEmpty())
        FLocation = AFrom.takeFirst();
    Trim(ATo);
}

void TNavigator::Trim(QStringList &AList) const
{
    // The front is nearest, so the farthest entries go; a maximum of 0 empties the list.
    while (AList.size() > FMaxCount)
        AList.removeAt(FMaxCount);
}
