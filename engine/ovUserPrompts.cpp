/*
 * Holds one process-wide pointer to the prompts object, null until set and not owned here.
 */
#include "engine/ovUserPrompts.h"

#include <atomic>

namespace {
std::atomic<IUserPrompts *> g_UserPrompts = nullptr;
}

IUserPrompts *UserPrompts()
{
    return g_UserPrompts.load();
}

void SetUserPrompts(IUserPrompts *APrompts)
{
    g_UserPrompts.store(APrompts);
}
