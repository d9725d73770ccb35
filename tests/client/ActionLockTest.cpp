// The action lock and the synchronised-browsing lock of the main window.
#include "tests/client/MainFormTesting.h"

#include <QAction>

namespace {

// True for an empty list as well, so the result means something only because the test checks the
// list's size first.
bool AllEnabled(const TfrmFTPTrakonMain &AWindow, bool AEnabled)
{
    for (const QAction *action : AWindow.LockedActions()) {
        if (action->isEnabled() != AEnabled)
            return false;
    }
    return true;
}

} // namespace

// Replays short call sequences on one window and compares depth, enabled state and number of
// refreshes after each. The actions come back only when the depth is 0 again.
TEST_F(MainFormTest, TheActionLockNests)
{
    TfrmFTPTrakonMain &window = MakeWindow();
    ASSERT_EQ(window.LockedActions().size(), 27);
    for (const QAction *action : window.LockedActions())
        EXPECT_EQ(action->property("Tag").toInt(), 555) << action->objectName().toStdString();

    // '+' DisableActions, '-' EnableActions; then the depth and whether the actions are enabled.
    const struct
    {
        const char *Calls;
        // The depth stops at 0: "--+" ends at 1 and not at -1, so a surplus EnableActions does not
        // weaken a later lock.
        int Depth;
        bool Enabled;
        // Each EnableActions that ends at depth 0 refreshes, even when nothing was locked. "+--+-"
        // passes through the depths 1, 0, 0, 1, 0 and so refreshes three times, while "++-" stops
        // at 1 and does not refresh.
        int Refreshes;
    } cases[] = {
        {"", 0, true, 0},
        {"+", 1, false, 0},
        {"+-", 0, true, 1},
        {"++-", 1, false, 0},
        {"++--", 0, true, 1},
        {"-", 0, true, 1},
        {"--+", 1, false, 2},
        {"+--+-", 0, true, 3},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Calls);
        // The cases share the window, so locks left by the one before, such as "++-", are released
        // first. The log is cleared only afterwards, or these releases would count as refreshes of
        // the new case.
        while (window.AreActionsDisabled())
            window.EnableActions();
        Log.Calls.clear();
        for (const char *call = c.Calls; *call; ++call) {
            if (*call == '+')
                window.DisableActions();
            else
                window.EnableActions();
        }
        EXPECT_EQ(window.ActionsDisableCount(), c.Depth);
        EXPECT_EQ(window.AreActionsDisabled(), c.Depth > 0);
        EXPECT_TRUE(AllEnabled(window, c.Enabled));
        EXPECT_EQ(Log.Calls.count(QStringLiteral("RefreshActionStates")), c.Refreshes);
    }
}

TEST_F(MainFormTest, TheSyncBrowsingLockNests)
{
    TfrmFTPTrakonMain &window = MakeWindow();
    const struct
    {
        const char *Calls;
        // As with the actions, surplus unlocks are not remembered: "+--" ends at 0 and "--+" at 1.
        int Depth;
    } cases[] = {{"", 0}, {"+", 1}, {"++", 2}, {"++-", 1}, {"-", 0}, {"--+", 1}, {"+--", 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Calls);
        // Cases such as "++" leave the lock held, so it is released before the next sequence
        // starts from 0.
        while (window.IsSyncBrowsingLocked())
            window.UnlockSyncBrowsing();
        for (const char *call = c.Calls; *call; ++call) {
            if (*call == '+')
                window.LockSyncBrowsing();
            else
                window.UnlockSyncBrowsing();
        }
        EXPECT_EQ(window.SyncBrowsingLockCount(), c.Depth);
        EXPECT_EQ(window.IsSyncBrowsingLocked(), c.Depth > 0);
    }
}
