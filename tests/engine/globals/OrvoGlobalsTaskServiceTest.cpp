#include "engine/globals/OrvoGlobalsTaskService.h"
#include "engine/globals/OrvoGlobalsTaskServiceProcess.h"
#include "engine/globals/OrvoGlobalsTaskServiceSystemd.h"
#include "engine/translations/ovMessageTexts.h"
#include "platform/core/Exception.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <csignal>
#include <deque>
#include <optional>

namespace {

using enum TTaskServiceState;

// Time that passes only when the code under test sleeps.
class TFakeClock : public TServiceWaitClock
{
public:
    qint64 NowMs() override { return Now; }
    void Sleep(int Ms) override { Now += Ms; ++Sleeps; }
    qint64 Now = 1000;
    int Sleeps = 0;
};

// A service that moves through the states it is given, one per query; the last one stays.
class TScriptedBackend : public TTaskServiceBackend
{
public:
    bool QueryState(TTaskServiceState &State) override
    {
        if (States.empty())
            return false;
        State = States.front();
        if (States.size() > 1)
            States.pop_front();
        return true;
    }
    bool Start() override { ++Starts; States = AfterRequest; return RequestWorks; }
    bool Stop() override { ++Stops; States = AfterRequest; return RequestWorks; }

    std::deque<TTaskServiceState> States;
    std::deque<TTaskServiceState> AfterRequest;
    bool RequestWorks = true;
    int Starts = 0;
    int Stops = 0;
};

} // namespace

TEST(TaskServiceControl, StartingAndStoppingWaitForTheState)
{
    const struct
    {
        const char *label;
        bool start;
        std::deque<TTaskServiceState> states;
        std::deque<TTaskServiceState> afterRequest;
        bool requestWorks;
        bool expected;
        int requests;
        bool timesOut;
    } cases[] = {
        {"start: runs already", true, {tssRunning}, {}, true, true, 0, false},
        {"start: starting already", true, {tssStartPending}, {}, true, true, 0, false},
        {"start: stopped", true, {tssStopped}, {tssStartPending, tssStartPending, tssRunning}, true, true, 1, false},
        {"start: stopping", true, {tssStopPending}, {tssRunning}, true, true, 1, false},
        {"start: refused", true, {tssStopped}, {tssStopped}, false, false, 1, false},
        {"start: never runs", true, {tssStopped}, {tssStartPending}, true, false, 1, true},
        {"start: dies", true, {tssStopped}, {tssStartPending, tssStopped}, true, false, 1, true},
        {"stop: stopped", false, {tssStopped}, {}, true, true, 0, false},
        {"stop: runs", false, {tssRunning}, {tssStopPending, tssStopped}, true, true, 1, false},
        {"stop: stopping", false, {tssStopPending, tssStopPending, tssStopped}, {}, true, true, 0, false},
        {"stop: stopping, then runs", false, {tssStopPending, tssRunning}, {tssStopped}, true, true, 1, false},
        {"stop: never stops", false, {tssRunning}, {tssStopPending}, true, false, 1, true},
        {"stop: stuck stopping", false, {tssStopPending}, {}, true, false, 0, true},
        {"stop: refused", false, {tssRunning}, {}, false, false, 1, false},
    };
    for (const auto &c : cases) {
        TScriptedBackend backend;
        backend.States = c.states;
        backend.AfterRequest = c.afterRequest;
        backend.RequestWorks = c.requestWorks;
        TFakeClock clock;
        const bool result = c.start ? StartTaskService(backend, clock) : StopTaskService(backend, clock);
        EXPECT_EQ(result, c.expected) << c.label;
        EXPECT_EQ(backend.Starts + backend.Stops, c.requests) << c.label;
        // A wait gives up soon after 30 s of polling in 100 ms steps.
        EXPECT_EQ(clock.Now - 1000 > 30000, c.timesOut) << c.label;
        EXPECT_LE(clock.Now - 1000, 30200) << c.label;
    }
}

TEST(TaskServiceControl, AFailedFirstQueryRaises)
{
    TScriptedBackend backend;
    TFakeClock clock;
    try {
        StartTaskService(backend, clock);
        FAIL() << "no exception";
    } catch (const Exception &error) {
        EXPECT_EQ(error.Message(), MessageText(strSC_NoAccessToServicesManager));
        EXPECT_FALSE(error.Message().isEmpty());
    }
    EXPECT_THROW(StopTaskService(backend, clock), Exception);

    // A query failing while waiting ends the wait with false.
    backend.States = {tssRunning};
    EXPECT_FALSE(StopTaskService(backend, clock));
}

// On the event loop: the call returns at once, other events run during the waits, and a wait
// whose context is gone ends without a word.
TEST(TaskServiceControl, TheWaitsRunOnTheEventLoop)
{
    const auto pumpUntil = [](const std::function<bool()> &ACondition) {
        const QDeadlineTimer deadline(30000);
        while (!ACondition() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        return ACondition();
    };
    QObject context;
    auto backend = std::make_unique<TScriptedBackend>();
    backend->States = {tssStopped};
    backend->AfterRequest = {tssStartPending, tssStartPending, tssRunning};
    TScriptedBackend &started = *backend;
    std::optional<bool> outcome;
    std::optional<bool> pendingWhenFired;
    QTimer::singleShot(0, &context, [&] { pendingWhenFired = !outcome.has_value(); });
    StartTaskServiceAsync(std::move(backend), context, [&](bool AReached) { outcome = AReached; });
    EXPECT_FALSE(outcome.has_value());
    EXPECT_EQ(started.Starts, 1);
    ASSERT_TRUE(pumpUntil([&] { return outcome.has_value(); }));
    EXPECT_TRUE(*outcome);
    EXPECT_EQ(pendingWhenFired, std::optional<bool>(true));

    // Nothing to wait for: the outcome comes at once.
    backend = std::make_unique<TScriptedBackend>();
    backend->States = {tssStopped};
    outcome.reset();
    StopTaskServiceAsync(std::move(backend), context, [&](bool AReached) { outcome = AReached; });
    EXPECT_EQ(outcome, std::optional<bool>(true));

    // A failing first query raises before anything waits.
    EXPECT_THROW(StartTaskServiceAsync(std::make_unique<TScriptedBackend>(), context, [](bool) {}), Exception);

    // The context goes while the service is still stopping.
    auto gone = std::make_unique<QObject>();
    backend = std::make_unique<TScriptedBackend>();
    backend->States = {tssRunning};
    backend->AfterRequest = {tssStopPending};
    bool called = false;
    StopTaskServiceAsync(std::move(backend), *gone, [&](bool) { called = true; });
    EXPECT_EQ(gone->children().size(), 1);
    gone.reset();
    QTimer later;
    later.start(350);
    bool passed = false;
    QObject::connect(&later, &QTimer::timeout, [&] { passed = true; });
    ASSERT_TRUE(pumpUntil([&] { return passed; }));
    EXPECT_FALSE(called);
}

namespace {

volatile std::sig_atomic_t GStopRequested = 0;

} // namespace

// The service stand-in started by the process backend: it takes the pid file and lives until
// it is told to stop (or a minute has passed, so that no test leaves it behind). Like the
// service, it lets go of the pid file a while before it has ended.
TEST(TaskServiceChild, DISABLED_Service)
{
    std::signal(SIGTERM, [](int) { GStopRequested = 1; });
    {
        TTaskServicePidFile pidFile;
        ASSERT_TRUE(pidFile.Acquire(qEnvironmentVariable("ORVO_TEST_PID_FILE")));
        for (int i = 0; i < 600 && !GStopRequested; ++i)
            QThread::msleep(100);
    }
    QThread::msleep(1500);
}

TEST(TaskServiceProcess, StartQueryAndStopARealProcess)
{
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const QString pidFile = temp.filePath(QStringLiteral("ovTaskService10.pid"));
    qputenv("ORVO_TEST_PID_FILE", QFile::encodeName(pidFile));
    TProcessTaskServiceBackend backend(QCoreApplication::applicationFilePath(),
                                       {QStringLiteral("--gtest_filter=TaskServiceChild.DISABLED_Service"),
                                        QStringLiteral("--gtest_also_run_disabled_tests")},
                                       pidFile);
    TTaskServiceState state;
    ASSERT_TRUE(backend.QueryState(state));
    EXPECT_EQ(state, tssStopped);

    TSteadyServiceWaitClock clock;
    ASSERT_TRUE(StartTaskService(backend, clock));
    ASSERT_TRUE(backend.QueryState(state));
    EXPECT_EQ(state, tssRunning);
    EXPECT_TRUE(IsProcessRunning(QFileInfo(QCoreApplication::applicationFilePath()).fileName().toUpper()));
    QFile pidText(pidFile);
    ASSERT_TRUE(pidText.open(QIODevice::ReadOnly));
    const QString exe = QStringLiteral("/proc/%1/exe").arg(pidText.readAll().trimmed().toInt());
    ASSERT_FALSE(QFileInfo(exe).symLinkTarget().isEmpty());

    // A second copy finds the file taken.
    TTaskServicePidFile second;
    EXPECT_FALSE(second.Acquire(pidFile));
    EXPECT_EQ(QFileInfo(pidFile).permissions() & (QFile::ReadOther | QFile::ReadGroup), 0);

    // Another backend, as in another client, finds the running service by its pid file alone.
    TProcessTaskServiceBackend other(QCoreApplication::applicationFilePath(), {}, pidFile);
    ASSERT_TRUE(other.QueryState(state));
    EXPECT_EQ(state, tssRunning);
    // It starts nothing when the service runs.
    EXPECT_TRUE(StartTaskService(other, clock));

    ASSERT_TRUE(StopTaskService(other, clock));
    EXPECT_TRUE(QFileInfo(exe).symLinkTarget().isEmpty()) << "a stop is over only when the process has ended";
    ASSERT_TRUE(backend.QueryState(state));
    EXPECT_EQ(state, tssStopped);
    EXPECT_TRUE(StopTaskService(backend, clock));
    // The pid file stays but no longer means anything: the lock went with the process.
    EXPECT_TRUE(QFileInfo::exists(pidFile));
    EXPECT_TRUE(second.Acquire(pidFile));
    qunsetenv("ORVO_TEST_PID_FILE");
}

TEST(TaskServiceProcess, ALockHolderThatIsNotTheProgramIsNoService)
{
    QTemporaryDir temp;
    const QString pidFile = temp.filePath(QStringLiteral("ovTaskService10.pid"));
    // This process holds the lock, but a lock is seen only from other processes; and the
    // program named is another one.
    TTaskServicePidFile holder;
    ASSERT_TRUE(holder.Acquire(pidFile));
    TProcessTaskServiceBackend backend(QStringLiteral("/bin/sh"), {}, pidFile);
    TTaskServiceState state;
    ASSERT_TRUE(backend.QueryState(state));
    EXPECT_EQ(state, tssStopped);
    EXPECT_FALSE(backend.Stop());

    TProcessTaskServiceBackend missing(temp.filePath(QStringLiteral("ovTaskService10")), {}, pidFile);
    EXPECT_FALSE(missing.QueryState(state));
}

namespace {

// A stand-in for systemctl on PATH. It logs its arguments and answers "show" from a state file
// whose first line it drops after each answer while more lines remain; "start" and "stop"
// write the states that follow.
class FakeSystemctl : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FTemp.isValid());
        const QString script = FTemp.filePath(QStringLiteral("systemctl"));
        QFile file(script);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\n"
                   "dir=\"$(dirname \"$0\")\"\n"
                   "echo \"$*\" >> \"$dir/calls\"\n"
                   "[ \"$1\" = --user ] || exit 1\n"
                   "case \"$2\" in\n"
                   "show)\n"
                   "  [ -f \"$dir/down\" ] && exit 1\n"
                   "  if [ \"$4\" = LoadState ]; then cat \"$dir/load\"; exit 0; fi\n"
                   "  head -n 1 \"$dir/state\"\n"
                   "  if [ \"$(wc -l < \"$dir/state\")\" -gt 1 ]; then\n"
                   "    tail -n +2 \"$dir/state\" > \"$dir/state.new\"; mv \"$dir/state.new\" \"$dir/state\"\n"
                   "  fi ;;\n"
                   "start) printf 'activating\\nactive\\n' > \"$dir/state\" ;;\n"
                   "stop) printf 'deactivating\\ninactive\\n' > \"$dir/state\" ;;\n"
                   "*) exit 1 ;;\n"
                   "esac\n");
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        writeText(QStringLiteral("load"), "loaded\n");
        writeText(QStringLiteral("state"), "inactive\n");
        FSavedPath = qgetenv("PATH");
        qputenv("PATH", QFile::encodeName(FTemp.path()) + ":" + FSavedPath);
    }
    void TearDown() override { qputenv("PATH", FSavedPath); }

    void writeText(const QString &name, const QByteArray &text)
    {
        QFile file(FTemp.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    }
    QString calls() const
    {
        QFile file(FTemp.filePath(QStringLiteral("calls")));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    QTemporaryDir FTemp;
    QByteArray FSavedPath;
};

} // namespace

TEST_F(FakeSystemctl, TheUnitIsStartedQueriedAndStopped)
{
    EXPECT_TRUE(TSystemdTaskServiceBackend::UnitInstalled());
    EXPECT_NE(dynamic_cast<TSystemdTaskServiceBackend *>(OpenTaskServiceBackend().get()), nullptr);

    TSystemdTaskServiceBackend backend;
    TFakeClock clock;
    EXPECT_TRUE(StartTaskService(backend, clock));
    EXPECT_EQ(clock.Sleeps, 2);
    EXPECT_TRUE(StopTaskService(backend, clock));
    EXPECT_TRUE(calls().contains(QStringLiteral("--user start --no-block OrvoFtp10Service.service")));
    EXPECT_TRUE(calls().contains(QStringLiteral("--user stop --no-block OrvoFtp10Service.service")));
    EXPECT_TRUE(calls().contains(QStringLiteral("--user show -p ActiveState --value OrvoFtp10Service.service")));

    const struct
    {
        const char *activeState;
        TTaskServiceState expected;
    } states[] = {
        {"active", tssRunning},      {"reloading", tssRunning},     {"activating", tssStartPending},
        {"deactivating", tssStopPending}, {"inactive", tssStopped}, {"failed", tssStopped},
    };
    for (const auto &s : states) {
        writeText(QStringLiteral("state"), QByteArray(s.activeState) + "\n");
        TTaskServiceState state;
        ASSERT_TRUE(backend.QueryState(state));
        EXPECT_EQ(state, s.expected) << s.activeState;
    }
}

TEST_F(FakeSystemctl, WithoutTheUnitTheProcessBackendServes)
{
    writeText(QStringLiteral("load"), "not-found\n");
    EXPECT_FALSE(TSystemdTaskServiceBackend::UnitInstalled());
    EXPECT_NE(dynamic_cast<TProcessTaskServiceBackend *>(OpenTaskServiceBackend().get()), nullptr);

    // systemd not answering for the user: the same.
    writeText(QStringLiteral("load"), "loaded\n");
    writeText(QStringLiteral("down"), "");
    EXPECT_FALSE(TSystemdTaskServiceBackend::UnitInstalled());
    TSystemdTaskServiceBackend backend;
    TFakeClock clock;
    EXPECT_THROW(StartTaskService(backend, clock), Exception);
}
