// The script runner's own cost per call: 1,000 ChangeCurrentDir calls made as the runner makes
// them, through a private session bus, to an automation object that answers at once (aim: under
// 5 ms per call). The client's work behind a member is not part of it.
#include "runner/ovScriptRunner.h"
#include "tests/fixtures/DbusSessionBus.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusVirtualObject>
#include <QThread>
#include <benchmark/benchmark.h>

#include <chrono>

namespace {

QCoreApplication &RunnerBenchApplication()
{
    static int argc = 1;
    static char name[] = "ScriptRunnerBench";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

// Answers ChangeCurrentDir with Result 0, in a thread of its own so that the calls may block.
class TInstantAutomation : public QDBusVirtualObject
{
public:
    QString introspect(const QString &) const override { return QString(); }
    bool handleMessage(const QDBusMessage &AMessage, const QDBusConnection &AConnection) override
    {
        AConnection.send(AMessage.createReply(QVariantList{0}));
        return true;
    }
};

void BM_RunnerChangeCurrentDir(benchmark::State &state)
{
    RunnerBenchApplication();
    DbusSessionBus bus;
    if (!bus.Start()) {
        state.SkipWithError("no dbus-daemon");
        return;
    }
    QThread serving;
    TInstantAutomation object;
    object.moveToThread(&serving);
    serving.start();
    {
        QDBusConnection server = QDBusConnection::connectToBus(bus.Address(), QStringLiteral("bench-server"));
        QDBusConnection runner = QDBusConnection::connectToBus(bus.Address(), QStringLiteral("bench-runner"));
        if (!server.registerService(ScriptObjectBusName) || !server.registerVirtualObject(ScriptObjectPath, &object)) {
            state.SkipWithError("the object could not be served");
        } else {
            constexpr int Calls = 1000;
            QDBusMessage call = QDBusMessage::createMethodCall(ScriptObjectBusName, ScriptObjectPath,
                                                               ScriptObjectInterface, QStringLiteral("ChangeCurrentDir"));
            call.setArguments({QStringLiteral("1"), QStringLiteral("/pub/a")});
            int failed = 0;
            for (auto _ : state) {
                const auto start = std::chrono::steady_clock::now();
                for (int i = 0; i < Calls; ++i)
                    failed += TScriptRunner::Call(runner, call).type() != QDBusMessage::ReplyMessage;
                const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
                state.counters["ms_per_call"] = took.count() / Calls;
            }
            state.counters["failed"] = failed;
            server.unregisterObject(ScriptObjectPath);
        }
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("bench-server"));
    QDBusConnection::disconnectFromBus(QStringLiteral("bench-runner"));
    serving.quit();
    serving.wait();
}
BENCHMARK(BM_RunnerChangeCurrentDir)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace
