#include "engine/globals/ovUserPrompts.h"

#include <QThread>

#include <atomic>

namespace {
std::atomic<IUserPrompts *> g_UserPrompts = nullptr;
// The thread that installed the prompts: the window's thread, the only one that may show them.
std::atomic<QThread *> g_PromptsThread = nullptr;
} // namespace

IUserPrompts *UserPrompts()
{
    IUserPrompts *prompts = g_UserPrompts.load();
    if (prompts && QThread::currentThread() != g_PromptsThread.load()) {
        // A dialog off the window's thread crashes or hangs: the caller takes the unattended path.
        qWarning("A prompt was refused: it was asked for off the window's thread");
        return nullptr;
    }
    return prompts;
}

void SetUserPrompts(IUserPrompts *APrompts)
{
    g_PromptsThread.store(APrompts ? QThread::currentThread() : nullptr);
    g_UserPrompts.store(APrompts);
}
