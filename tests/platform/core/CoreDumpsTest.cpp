// A crashing program's core file holds its secrets: the guard turns core dumps off in a child
// process (the test's own stays as it is), unless the environment asks for them.
#include "platform/core/CoreDumps.h"

#include <QtGlobal>
#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Runs AGuard in a child with the variable set to AAllow (nullptr: unset) and answers what the
// child saw: bit 0 the hard core limit is 0, bit 1 the process is not dumpable, bit 2 the hard
// limit is as before. -1 when the child did not end normally.
int GuardInChild(TCoreDumpGuard AGuard, const char *AAllow)
{
    // Set before the fork: the child calls nothing that could wait for a lock another thread held.
    if (AAllow)
        qputenv(AllowCoreDumpsVariable, AAllow);
    else
        qunsetenv(AllowCoreDumpsVariable);
    const pid_t child = ::fork();
    if (child == 0) {
        rlimit before{};
        ::getrlimit(RLIMIT_CORE, &before);
        TurnOffCoreDumps(AGuard);
        rlimit after{};
        ::getrlimit(RLIMIT_CORE, &after);
        const int seen = (after.rlim_max == 0 && after.rlim_cur == 0 ? 1 : 0)
                         | (::prctl(PR_GET_DUMPABLE, 0, 0, 0, 0) == 0 ? 2 : 0)
                         | (after.rlim_max == before.rlim_max ? 4 : 0);
        ::_exit(seen);
    }
    qunsetenv(AllowCoreDumpsVariable);
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

TEST(CoreDumps, OffUnlessTheEnvironmentAsks)
{
    rlimit mine{};
    ASSERT_EQ(::getrlimit(RLIMIT_CORE, &mine), 0);
    const int sameHard = mine.rlim_max == 0 ? 1 | 4 : 1; // a hard limit of 0 stays 0
    EXPECT_EQ(GuardInChild(TCoreDumpGuard::Limit, nullptr), sameHard);
    EXPECT_EQ(GuardInChild(TCoreDumpGuard::LimitAndUndumpable, nullptr), sameHard | 2);
    EXPECT_EQ(GuardInChild(TCoreDumpGuard::LimitAndUndumpable, "0"), sameHard | 2) << "only 1 asks";
    // Asked for: nothing changes.
    const int untouched = (mine.rlim_max == 0 && mine.rlim_cur == 0 ? 1 : 0) | 4;
    EXPECT_EQ(GuardInChild(TCoreDumpGuard::LimitAndUndumpable, "1"), untouched);
    EXPECT_EQ(::prctl(PR_GET_DUMPABLE, 0, 0, 0, 0), 1) << "the test's own process is untouched";
}

} // namespace
