/*
 * Sets the core size limit to 0 and, if asked, clears the dumpable flag; only the exact value "1"
 * leaves both alone.
 */
#include "platform/core/CoreDumps.h"

#include <cstdlib>
#include <cstring>
#include <sys/prctl.h>
#include <sys/resource.h>

void TurnOffCoreDumps(TCoreDumpGuard AGuard)
{
    const char *allow = std::getenv(AllowCoreDumpsVariable);
    if (allow && std::strcmp(allow, "1") == 0)
        return;
    // The hard limit falls too, so an unprivileged process cannot raise it again.
    const rlimit none{0, 0};
    ::setrlimit(RLIMIT_CORE, &none);
    if (AGuard == TCoreDumpGuard::LimitAndUndumpable)
        ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
}
