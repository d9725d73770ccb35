// The process-wide objects of the client and the done counters of transfer ids with the names
// of their failed files.
#include "client/mainform/ovMainUnit.h"
#include "engine/sites/ovRemoteFileStorageSitesProfile.h"
#include "engine/sites/ovRemoteFileStorageSitesTree.h"
#include "tests/support/TestText.h"

#include <gtest/gtest.h>

namespace {

class MainUnit : public ::testing::Test
{
protected:
    void SetUp() override { InitializeMainUnit(); }
    // Also runs after tests that have finalized already, so FinalizeMainUnit has to bear a second
    // call. A closing flag left set would make each task look finished in later tests.
    void TearDown() override
    {
        FinalizeMainUnit();
        ApplicationClosing = false;
    }
};

TEST_F(MainUnit, ObjectsLiveBetweenInitializeAndFinalize)
{
    ASSERT_NE(PersonalServers(), nullptr);
    ASSERT_NE(SharedServers(), nullptr);
    EXPECT_NE(PersonalServers(), SharedServers());
    EXPECT_EQ(PersonalServers()->Name, QStringLiteral("Servers1"));
    EXPECT_EQ(SharedServers()->Name, QStringLiteral("Servers2"));
    EXPECT_NE(Favorites(), nullptr);
    FinalizeMainUnit();
    EXPECT_EQ(PersonalServers(), nullptr);
    EXPECT_EQ(SharedServers(), nullptr);
    EXPECT_EQ(Favorites(), nullptr);
}

TEST_F(MainUnit, TaskIsFinishedOnceItsFilesAreCounted)
{
    // Ids up to the largest unsigned 32-bit value are counted apart.
    for (int i = 0; i < 3; ++i)
        RaiseTaskDoneCounter(4000000000u);
    RaiseTaskDoneCounter(7);
    // A task is finished once its counter has reached Count: after three raises 2 and 3 are met, 4
    // is not. An id never raised counts as 0, so 0 and -1 are met but 1 is not.
    const struct {
        quint32 TaskID;
        int Count;
        bool Finished;
    } cases[] = {
        {4000000000u, 2, true},  {4000000000u, 3, true}, {4000000000u, 4, false}, {7, 1, true},
        {7, 2, false},           {8, 1, false},          {8, 0, true},            {8, -1, true},
        {4294967295u, 1, false}, {0, 1, false},
    };
    for (const auto &row : cases)
        EXPECT_EQ(IsTaskFinished(row.TaskID, row.Count), row.Finished) << row.TaskID << " " << row.Count;
}

TEST_F(MainUnit, FailedFilesAreCountedApartFromTheFinishedOnesAndNamed)
{
    // Failed files count towards the end as well: one done and two failed make the 3 checked
    // below. The names keep the order of the calls, b before a, and are not sorted.
    RaiseTaskFailedCounter(4000000000u, Q("/r/b.bin"));
    RaiseTaskDoneCounter(4000000000u);
    RaiseTaskFailedCounter(4000000000u, Q("/r/a.bin"));
    RaiseTaskFailedCounter(7, Q("/l/c.bin"));
    EXPECT_TRUE(IsTaskFinished(4000000000u, 3));
    EXPECT_EQ(TaskFailedCount(4000000000u), 2);
    EXPECT_EQ(TaskFailedFiles(4000000000u), QStringList({Q("/r/b.bin"), Q("/r/a.bin")}));
    EXPECT_EQ(TaskFailedFiles(7), QStringList{Q("/l/c.bin")});
    EXPECT_EQ(TaskFailedCount(8), 0);
    EXPECT_EQ(TaskFailedFiles(8), QStringList());
    // A new start of the unit forgets both the failed counts and the names.
    FinalizeMainUnit();
    InitializeMainUnit();
    EXPECT_EQ(TaskFailedCount(4000000000u), 0);
    EXPECT_EQ(TaskFailedFiles(4000000000u), QStringList());
}

TEST_F(MainUnit, EverythingIsFinishedWhileClosingAndCountsStartAgain)
{
    // The flag overrides the counters: nothing has been counted for id 1, yet even 1000 files pass
    // as finished.
    ApplicationClosing = true;
    EXPECT_TRUE(IsTaskFinished(1, 1000));
    ApplicationClosing = false;
    RaiseTaskDoneCounter(1);
    EXPECT_TRUE(IsTaskFinished(1, 1));
    FinalizeMainUnit();
    InitializeMainUnit();
    EXPECT_FALSE(IsTaskFinished(1, 1));
}

} // namespace
