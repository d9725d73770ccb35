// The prompts are reached only from the thread that installed them (the window's thread).
#include "engine/globals/ovUserPrompts.h"

#include <QThread>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <thread>

namespace {

class NoPrompts : public IUserPrompts
{
public:
    bool InputPassword(const QString &, const QString &, const QString &, QString &, bool &, bool) override { return false; }
    TModalResult MessageDlgWithCheck(const QString &, TMsgDlgType, TMsgDlgButtons, bool &, const QString &, int) override
    {
        return mrNo;
    }
    void ErrorTaskDialog(const QString &, const QString &) override {}
};

} // namespace

TEST(UserPrompts, RefusedOffTheThreadThatInstalledThem)
{
    NoPrompts prompts;
    SetUserPrompts(&prompts);
    EXPECT_EQ(UserPrompts(), &prompts);
    // Each runs the look-up on another thread; seen starts as the prompts, so a look-up that
    // did not run fails too.
    const struct
    {
        const char *Name;
        std::function<void(const std::function<void()> &)> RunOnThread;
    } others[] = {
        {"a QThread",
         [](const std::function<void()> &ALookUp) {
             const std::unique_ptr<QThread> thread(QThread::create(ALookUp));
             thread->start();
             thread->wait();
         }},
        {"a plain thread", [](const std::function<void()> &ALookUp) { std::thread(ALookUp).join(); }},
    };
    for (const auto &other : others) {
        SCOPED_TRACE(other.Name);
        IUserPrompts *seen = &prompts;
        other.RunOnThread([&] { seen = UserPrompts(); });
        EXPECT_EQ(seen, nullptr);
    }
    EXPECT_EQ(UserPrompts(), &prompts);
    SetUserPrompts(nullptr);
    EXPECT_EQ(UserPrompts(), nullptr);
}
