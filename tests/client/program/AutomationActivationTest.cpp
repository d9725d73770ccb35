// The real client on a private session bus: a script's first call starts it hidden through the
// activation file, it writes its own activation file, and it ends once its last caller has gone
// (or, when no caller made a valid call, once it has been idle); a second start of the program
// makes a hidden first instance show.
#include "engine/script/ovRecordedScript.h"
#include "tests/client/program/ClientProgram.h"
#include "tests/fixtures/ClientSandbox.h"
#include "tests/fixtures/DbusSessionBus.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDeadlineTimer>
#include <QFile>
#include <QThread>

#include <gtest/gtest.h>

#include <limits>

namespace {

// Starts under sanitizers take their time; these only bound a wait.
constexpr int ActivationEndTimeoutMs = 60000;
// Qt keeps connections in a process-wide table by name, and connectToBus with a name still listed
// there returns the old connection. Each name therefore has to be released with disconnectFromBus
// before it is used for a new one.
const QString ActivationCaller = QStringLiteral("activation-test-caller");
const QString ActivationObserver = QStringLiteral("activation-test-observer");

QDBusMessage VisibleCall(const QString &ASessionID)
{
    QDBusMessage call = QDBusMessage::createMethodCall(ScriptObjectBusName, ScriptObjectPath, ScriptObjectInterface,
                                                       QStringLiteral("Visible"));
    call << ASessionID;
    return call;
}

// Asks the bus itself, not the client, so the check neither starts a client nor counts as a call
// to one. ABus must be connected: interface() is null on a placeholder such as
// QDBusConnection(QString()).
bool NameOwned(const QDBusConnection &ABus)
{
    return ABus.interface()->isServiceRegistered(ScriptObjectBusName).value();
}

// Tests the condition first and the deadline only after a false result, so a condition that turns
// true during the last sleep still counts. The sleep blocks the thread and no event loop runs, so
// ACondition has to query the state itself and cannot rely on a queued signal.
bool WaitFor(const std::function<bool()> &ACondition)
{
    const QDeadlineTimer deadline(ActivationEndTimeoutMs);
    while (!ACondition()) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(50);
    }
    return true;
}

class AutomationActivationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Sandbox.IsValid());
        QProcessEnvironment environment = Sandbox.Environment();
        AdjustClientEnvironment(environment);
        // Has to come before Start: clients started by the bus get their environment through it,
        // including what a derived fixture added in AdjustClientEnvironment.
        Bus.SetEnvironment(environment);
        ASSERT_TRUE(Bus.Start()) << Bus.Output().toStdString();
        Observer = QDBusConnection::connectToBus(Bus.Address(), ActivationObserver);
        ASSERT_TRUE(Observer.isConnected());
    }
    void TearDown() override
    {
        // A connection closes only when its name is released and no QDBusConnection object refers
        // to it any more, so the member is emptied first.
        Observer = QDBusConnection(QString());
        QDBusConnection::disconnectFromBus(ActivationObserver);
        // Repeated here for a test that a failed ASSERT ended before it released its caller.
        QDBusConnection::disconnectFromBus(ActivationCaller);
        Bus.Stop();
    }
    /// What the clients the bus starts get besides the sandbox's environment.
    virtual void AdjustClientEnvironment(QProcessEnvironment &) const {}
    // For clients that a test starts itself: they need the address of the private bus spelled out.
    // What AdjustClientEnvironment adds is not included.
    QProcessEnvironment ClientEnvironment() const
    {
        QProcessEnvironment environment = Sandbox.Environment();
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), Bus.Address());
        return environment;
    }

    // Members are destroyed in reverse order, so the sandbox's folders outlast the bus whose
    // clients use them.
    ClientSandbox Sandbox{ClientProgram};
    DbusSessionBus Bus;
    QDBusConnection Observer{QString()};
};

TEST_F(AutomationActivationTest, FirstCallStartsTheClientHiddenAndItsLastCallerEndsIt)
{
    ASSERT_TRUE(Bus.WriteServiceFile(ScriptObjectBusName, ClientProgram + QStringLiteral(" /ns")));
    {
        // The scope destroys this object, so that disconnectFromBus below drops the last reference
        // and the client really loses its caller.
        QDBusConnection caller = QDBusConnection::connectToBus(Bus.Address(), ActivationCaller);
        ASSERT_TRUE(caller.isConnected());
        // The reply comes only after the client has started, which may exceed the default D-Bus
        // timeout; the largest int means no timeout.
        const QDBusMessage reply = caller.call(VisibleCall(QStringLiteral("0")), QDBus::Block,
                                               std::numeric_limits<int>::max());
        ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
        EXPECT_EQ(reply.arguments(), QVariantList{false});
    }
    // The client wrote its own activation file into its data folder.
    QFile own(Sandbox.Path() + QStringLiteral("/data/dbus-1/services/") + ScriptObjectBusName
              + QStringLiteral(".service"));
    ASSERT_TRUE(own.open(QIODevice::ReadOnly));
    EXPECT_TRUE(own.readAll().contains(QFile::encodeName(ClientProgram) + "\" /ns"));
    // Read while the caller is still connected, because the name has no owner once the client has
    // ended. A pid of 0 would make the /proc check below meaningless.
    const uint pid = Observer.interface()->servicePid(ScriptObjectBusName).value();
    ASSERT_GT(pid, 0u);
    QDBusConnection::disconnectFromBus(ActivationCaller);
    EXPECT_TRUE(WaitFor([&] { return !NameOwned(Observer); }));
    // The name can go before the process does, so the end of the process is awaited separately.
    EXPECT_TRUE(WaitFor([&] { return !QFile::exists(QStringLiteral("/proc/%1").arg(pid)); }));
}

/// Hidden clients that wait one second for a caller.
class AutomationIdleEndTest : public AutomationActivationTest
{
protected:
    void AdjustClientEnvironment(QProcessEnvironment &AEnvironment) const override
    {
        AEnvironment.insert(QStringLiteral("ORVO_HIDDEN_IDLE_MS"), QStringLiteral("1000"));
    }
};

TEST_F(AutomationIdleEndTest, AClientStartedByACallerThatMakesNoValidCallEndsByItself)
{
    ASSERT_TRUE(Bus.WriteServiceFile(ScriptObjectBusName, ClientProgram + QStringLiteral(" /ns")));
    // setArguments replaces the string with one 32-bit integer: the method exists, but the
    // argument's type does not fit.
    QDBusMessage wrongTypes = VisibleCall(QString());
    wrongTypes.setArguments({qint32(0)});
    const struct
    {
        const char *Name;
        QDBusMessage Call;
        QDBusMessage::MessageType Answer;
    } cases[] = {
        {"introspection", QDBusMessage::createMethodCall(ScriptObjectBusName, ScriptObjectPath,
                                                         QStringLiteral("org.freedesktop.DBus.Introspectable"),
                                                         QStringLiteral("Introspect")),
         QDBusMessage::ReplyMessage},
        {"wrong argument types", wrongTypes, QDBusMessage::ErrorMessage},
    };
    // Each round needs a client of its own. The waits for the name and the process to go also keep
    // the next call from reaching the previous client.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        // The caller stays on the bus: only its calls do not count.
        QDBusConnection caller = QDBusConnection::connectToBus(Bus.Address(), ActivationCaller);
        ASSERT_TRUE(caller.isConnected());
        const QDBusMessage reply = caller.call(c.Call, QDBus::Block, std::numeric_limits<int>::max());
        EXPECT_EQ(reply.type(), c.Answer) << reply.errorMessage().toStdString();
        const uint pid = Observer.interface()->servicePid(ScriptObjectBusName).value();
        ASSERT_GT(pid, 0u);
        EXPECT_TRUE(WaitFor([&] { return !NameOwned(Observer); }));
        EXPECT_TRUE(WaitFor([&] { return !QFile::exists(QStringLiteral("/proc/%1").arg(pid)); }));
        // Shows that the client ended although its caller had not left the bus.
        EXPECT_TRUE(caller.isConnected());
        caller = QDBusConnection(QString());
        QDBusConnection::disconnectFromBus(ActivationCaller);
    }
}

TEST_F(AutomationActivationTest, SecondStartShowsTheHiddenFirstInstance)
{
    std::unique_ptr<QProcess> first = Sandbox.Start({QStringLiteral("/ns")}, ClientEnvironment());
    // Without this wait the second start could overtake the first and become the first instance
    // itself.
    ASSERT_TRUE(WaitFor([&] { return NameOwned(Observer); }));
    EXPECT_EQ(Observer.call(VisibleCall(QStringLiteral("0"))).arguments(), QVariantList{false});
    std::unique_ptr<QProcess> second = Sandbox.Start({}, ClientEnvironment());
    EXPECT_EQ(WaitExitCode(*second, ActivationEndTimeoutMs), 0);
    EXPECT_EQ(Observer.call(VisibleCall(QStringLiteral("0"))).arguments(), QVariantList{true});
    // Nothing else ends the first instance here, so it is killed and awaited before TearDown stops
    // its bus.
    first->kill();
    first->waitForFinished(ActivationEndTimeoutMs);
}

} // namespace
