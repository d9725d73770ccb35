#pragma once
// A program that crashes leaves a core file with everything it held in memory: passwords, keys,
// access tokens. The client and the service write none, unless the user asks for them (to send a
// crash to a developer) with ORVO_ALLOW_CORE_DUMPS=1 in the environment.

inline constexpr char AllowCoreDumpsVariable[] = "ORVO_ALLOW_CORE_DUMPS";

enum class TCoreDumpGuard
{
    // The core size limit goes to 0, for good (the programs this one starts inherit it).
    Limit,
    // Also not dumpable: no core whatever the system's core handler does with limits, and no
    // other process of the user reads this one's memory. Its /proc entries then belong to root,
    // so a program that others must recognise by /proc/<pid>/exe (the service) takes Limit only.
    LimitAndUndumpable,
};

/// Turns core dumps off as AGuard says unless the variable is "1". First thing in main.
void TurnOffCoreDumps(TCoreDumpGuard AGuard);
