// The elevation switch and its exit codes: the switch's detection and parameters, the codes a
// start with the switch ends with, in this process with scripted handlers and as real processes
// of root and of the test account.
#include "engine/globals/OrvoGlobalsTaskServiceSystemd.h"
#include "engine/program/ovElevatedSupportForRunAs.h"
#include "platform/core/Exception.h"
#include "tests/client/program/ClientProgram.h"
#include "tests/fixtures/ClientSandbox.h"
#include "tests/fixtures/TestAccount.h"

#include <QCoreApplication>

#include <cstdlib>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

// The slash form in the token's own spelling. The tests build the dash, small-letter, longer and
// shorter forms from this or from ElevationToken, so none of them spells the text out.
const QString Switch = QLatin1Char('/') + ElevationToken;

// Handlers by command, as the tests script them.
quint32 scriptedHandler(const QString &command)
{
    // EAbort is told apart from other exceptions: an elevated start turns it into 1223, while
    // Exception and the thrown int both give 31.
    if (command == QLatin1String("Abort"))
        throw EAbort(QString());
    if (command == QLatin1String("Fail"))
        throw Exception(QStringLiteral("failed"));
    if (command == QLatin1String("Throw"))
        throw 7;
    // A command that is a number is its own result, "42" giving 42. Any other text gives 0, so a
    // misspelt "Abort" or "Fail" would look like success.
    return command.toUInt();
}

class ElevatedHandler : public ::testing::Test
{
protected:
    // OnElevateProc is shared by the whole process, and some tests set lambdas that refer to their
    // local variables. Clearing it keeps a later test from calling one of those.
    void TearDown() override { OnElevateProc = nullptr; }
};

// A whole parameter has to match: slash or dash, then the token in any case, at any position. The
// bare token, a backslash, one character more and one character less are all refused.
TEST(ElevationSwitch, IsFoundWithEitherPrefixAndInAnyCase)
{
    const struct {
        QStringList Params;
        bool Found;
    } cases[] = {
        {{Switch}, true},
        {{QLatin1Char('-') + ElevationToken.toLower()}, true},
        {{QStringLiteral("x"), Switch, QStringLiteral("y")}, true},
        {{ElevationToken}, false},
        {{QLatin1Char('\\') + ElevationToken}, false},
        {{Switch + QLatin1Char('0')}, false},
        {{Switch.left(Switch.size() - 1)}, false},
        {{QStringLiteral("/ns")}, false},
        {{}, false},
    };
    for (const auto &row : cases)
        EXPECT_EQ(HasElevationSwitch(row.Params), row.Found) << row.Params.join(QLatin1Char(' ')).toStdString();
}

// The remaining parameters are joined with single blanks in their old order. One that holds a
// blank is put in quotes and its inner quotes are doubled, so say "hi" now becomes "say ""hi""
// now", whereas x"y stays as it is.
TEST(ElevationSwitch, ParamsLeaveItOutAndQuoteBlanks)
{
    const struct {
        QStringList Params;
        const char *Expected;
    } cases[] = {
        {{Switch, QStringLiteral("StartService")}, "StartService"},
        {{QStringLiteral("StopService"), QLatin1Char('-') + ElevationToken.toLower()}, "StopService"},
        {{Switch, QStringLiteral("a b"), QStringLiteral("c")}, "\"a b\" c"},
        {{QStringLiteral("say \"hi\" now")}, "\"say \"\"hi\"\" now\""},
        // Only blanks ask for quotes.
        {{QStringLiteral("x\"y"), QStringLiteral("t\tu")}, "x\"y t\tu"},
        {{Switch}, ""},
        {{}, ""},
    };
    for (const auto &row : cases)
        EXPECT_EQ(GetElevatedParams(row.Params), QString::fromUtf8(row.Expected));
}

TEST_F(ElevatedHandler, ExitCodesOfAnElevatedStart)
{
    // Without root the switch gives 5 whatever the handler would return, as the process cases
    // further down expect.
    if (!IsProcessElevated())
        GTEST_SKIP() << "the codes of an elevated start need root";
    OnElevateProc = scriptedHandler;
    // No value means that the switch is absent and the normal start goes on, which differs from a
    // code of 0. A result of 42 passes unchanged, but 259 is replaced by 31.
    const struct {
        QStringList Params;
        std::optional<quint32> Code;
    } cases[] = {
        {{QStringLiteral("0")}, std::nullopt},
        {{Switch, QStringLiteral("0")}, 0u},
        {{Switch, QStringLiteral("42")}, 42u},
        {{Switch, QStringLiteral("259")}, 31u},
        {{Switch, QStringLiteral("Abort")}, 1223u},
        {{Switch, QStringLiteral("Fail")}, 31u},
        {{Switch, QStringLiteral("Throw")}, 31u},
    };
    for (const auto &row : cases)
        EXPECT_EQ(ElevatedStartExitCode(row.Params), row.Code) << row.Params.join(QLatin1Char(' ')).toStdString();

    QString seen;
    OnElevateProc = [&seen](const QString &command) -> quint32 {
        seen = command;
        return 0;
    };
    // The handler gets one string in the form GetElevatedParams makes: the switch is gone, and
    // "two words" arrives quoted.
    ElevatedStartExitCode({QStringLiteral("first"), Switch, QStringLiteral("two words")});
    EXPECT_EQ(seen, QStringLiteral("first \"two words\""));

    // A switch without a handler has its own code, 127, apart from the 31 of a handler that
    // failed.
    OnElevateProc = nullptr;
    EXPECT_EQ(ElevatedStartExitCode({Switch, QStringLiteral("0")}), 127u);
}

TEST_F(ElevatedHandler, RunElevatedRunsTheHandlerHere)
{
    // Relies on no handler being set at this point. The text of the exception is checked too,
    // which EXPECT_THROW alone could not do.
    try {
        RunElevated(QStringLiteral("StartService"));
        ADD_FAILURE() << "no exception without a handler";
    } catch (const Exception &error) {
        EXPECT_EQ(error.Message(), QStringLiteral("OnElevateProc must be assigned before calling RunElevated"));
    }
    pid_t handledIn = 0;
    OnElevateProc = [&handledIn](const QString &command) -> quint32 {
        handledIn = ::getpid();
        return command.size();
    };
    // The handler returns the length of its command, and "StopService" has 11 characters, so the
    // result is passed on unchanged.
    EXPECT_EQ(RunElevated(QStringLiteral("StopService")), 11u);
    EXPECT_EQ(handledIn, ::getpid());
    OnElevateProc = scriptedHandler;
    // Here EAbort reaches the caller as an exception; only ElevatedStartExitCode turns it into a
    // number.
    EXPECT_THROW(RunElevated(QStringLiteral("Abort")), EAbort);
}

// Commands are compared exactly, unlike the switch: another case or a blank at either end makes a
// command unknown.
TEST(ElevatedCommandHandler, UnknownCommandsGiveThirtyOne)
{
    for (const char *command : {"", "Bogus", "startservice", "STOPSERVICE", " StartService", "StartService "})
        EXPECT_EQ(ElevatedCommandHandler(QString::fromLatin1(command)), 31u) << command;
}

// No service program lies beside the test program, so the service control raises: the command
// reached it.
TEST(ElevatedCommandHandler, ServiceCommandsGoToTheServiceControl)
{
    // The expected exception depends on there being no unit; with one installed these commands
    // could act on the user's real service.
    if (TSystemdTaskServiceBackend::UnitInstalled())
        GTEST_SKIP() << "a Task Planner unit is installed for this user";
    for (const char *command : {"StartService", "StopService"})
        EXPECT_THROW(ElevatedCommandHandler(QString::fromLatin1(command)), Exception) << command;
}

// The test program again in a child process, as root or as the test account, where the case
// below runs the child's part: the switch with a scripted handler, or the rights report.
constexpr char ChildVariable[] = "ORVO_ELEVATED_CHILD";

// Never returns to gtest. _Exit skips static destructors and exit handlers, so the status is
// exactly the one given. The parameters are split at blanks, so no case may have a blank inside
// one.
[[noreturn]] void runChild()
{
    const QStringList params = qEnvironmentVariable(ChildVariable).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // Bit 1 stands for IsUserAdmin and bit 2 for IsProcessElevated: root gives 3, a sudo member 1,
    // a plain user 0.
    if (params.value(0) == QLatin1String("rights"))
        std::_Exit((IsUserAdmin() ? 1 : 0) | (IsProcessElevated() ? 2 : 0));
    OnElevateProc = params.contains(QLatin1String("NoHandler")) ? TElevateProc() : TElevateProc(scriptedHandler);
    HandleElevatedStart(params);
    // Reached only if HandleElevatedStart returned instead of ending the process; no case expects
    // 100.
    std::_Exit(100);
}

// The flags TestAccount and ClientProgram share their names with the account's class and the
// program's path, so in the test the flags are always read through the row.
struct ProcessCase
{
    const char *Name;
    bool TestAccount;
    QStringList ExtraGroups; // for the test account: instead of its own groups
    bool ClientProgram;     // OrvoFtp10 itself, else this test program with a scripted handler
    QStringList Params;
    int ExitStatus;
};

TEST(ElevatedCopyProcess, ExitCodes)
{
    // Has to stay first: the child is started with a filter for this same test and would otherwise
    // start children of its own.
    if (qEnvironmentVariableIsSet(ChildVariable))
        runChild();
    const TestAccount &account = TestAccount::Get();
    if (!account.IsReady())
        GTEST_SKIP() << account.Error().toStdString();
    const QString lower = QLatin1Char('-') + ElevationToken.toLower();
    // In the row "handler without rights" the handler would return 0, so the 5 shows that the
    // rights decide before its result counts.
    const ProcessCase cases[] = {
        {"unknown command, root", false, {}, true, {Switch, QStringLiteral("Bogus")}, 31},
        {"switch in small letters, root", false, {}, true, {lower, QStringLiteral("startservice")}, 31},
        {"no rights", true, {}, true, {Switch, QStringLiteral("StartService")}, 5},
        {"handler result", false, {}, false, {Switch, QStringLiteral("0")}, 0},
        {"still active", false, {}, false, {Switch, QStringLiteral("259")}, 31},
        // Exit statuses keep eight bits: 1223 ends as 199.
        {"aborted", false, {}, false, {Switch, QStringLiteral("Abort")}, 1223 & 0xFF},
        {"failed", false, {}, false, {Switch, QStringLiteral("Fail")}, 31},
        {"no handler", false, {}, false, {Switch, QStringLiteral("NoHandler")}, 127},
        {"handler without rights", true, {}, false, {Switch, QStringLiteral("0")}, 5},
        {"rights of root", false, {}, false, {QStringLiteral("rights")}, 3},
        {"rights of a user", true, {}, false, {QStringLiteral("rights")}, 0},
        {"rights of a sudo member", true, {QStringLiteral("sudo")}, false, {QStringLiteral("rights")}, 1},
    };
    for (const ProcessCase &row : cases) {
        SCOPED_TRACE(row.Name);
        // Made anew for each row, so that the child variable of one row does not reach the next.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        QString program = ClientProgram;
        QStringList arguments = row.Params;
        // The command line of the child belongs to gtest, so the case's parameters travel in the
        // environment variable.
        if (!row.ClientProgram) {
            environment.insert(QLatin1String(ChildVariable), row.Params.join(QLatin1Char(' ')));
            program = QCoreApplication::applicationFilePath();
            arguments = {QStringLiteral("--gtest_filter=ElevatedCopyProcess.ExitCodes")};
        }
        // Has to follow the choice of program: setpriv takes on the account's ids and then runs
        // the program and arguments placed after its own options.
        if (row.TestAccount) {
            const QString groups = row.ExtraGroups.isEmpty() ? QStringLiteral("--init-groups")
                                                             : QStringLiteral("--groups=") + row.ExtraGroups.join(QLatin1Char(','));
            arguments = QStringList{QStringLiteral("--reuid=%1").arg(account.Uid()),
                                    QStringLiteral("--regid=%1").arg(account.Gid()), groups, program} +
                        arguments;
            program = QStringLiteral("setpriv");
        }
        QProcess process;
        process.setProcessEnvironment(environment);
        process.setProcessChannelMode(QProcess::ForwardedChannels);
        process.start(program, arguments);
        EXPECT_EQ(WaitExitCode(process, 60000), row.ExitStatus);
        // Matters when the wait ran out: a hanging child must not outlive its row.
        KillProcess(process);
    }
}

} // namespace
