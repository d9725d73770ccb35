// The step for a file whose target exists: "newer" compares time stamps to the second, since a
// listing that shows the minute only gives hh:mm:00.999 for a file of hh:mm:00.xxx.
#include "client/transfers/ovConflictAnswer.h"
#include "platform/core/DateTime.h"

#include <gtest/gtest.h>

namespace {

TEST(ConflictAnswerTest, NewerComparesTimeStampsToTheSecond)
{
    const TDateTime day = EncodeDate(2026, 12, 15);
    const auto at = [day](int ASecond, int AMsec) { return day + EncodeTime(10, 20, ASecond, AMsec); };
    struct Case
    {
        TModalResult Answer;
        TDateTime Source, Target;
        qint64 TargetSize;
        TConflictStep Step;
    };
    const Case cases[] = {
        {crOverwriteNewer, at(0, 999), at(0, 500), 10, TConflictStep::Skip},
        {crOverwriteNewer, at(0, 500), at(0, 999), 10, TConflictStep::Skip},
        {crOverwriteNewer, at(1, 0), at(0, 999), 10, TConflictStep::Transfer},
        {crOverwriteNewer + crApplyAll, at(0, 0), at(1, 0), 10, TConflictStep::Skip},
        {crOverwriteSizeDate, at(0, 999), at(0, 1), 10, TConflictStep::Skip},
        {crOverwriteSizeDate, at(0, 999), at(0, 1), 11, TConflictStep::Transfer},
        {crOverwriteSizeDate, at(2, 0), at(1, 999), 10, TConflictStep::Transfer},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::Message() << "answer " << c.Answer << ", source " << c.Source << ", target " << c.Target);
        EXPECT_EQ(ConflictFileStep(c.Answer, 10, c.Source, c.TargetSize, c.Target), c.Step);
    }
}

} // namespace
