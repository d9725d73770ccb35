// The program block run in this process with a window factory of the test's: what has happened
// when the main window is made, what the loop sees, and what is gone when it returns.
#include "client/mainform/ovMainUnit.h"
#include "client/program/ovProgram.h"
#include "client/program/ovSplashMain.h"
#include "engine/options/OrvoGlobalsSettings.h"
#include "engine/options/ovOptions.h"
#include "platform/core/Exception.h"
#include "tests/client/program/ClientProgram.h"
#include "tests/fixtures/ClientSandbox.h"
#include "tests/support/RuntimeFolderScope.h"

#include <QApplication>
#include <QDir>
#include <QMainWindow>
#include <QPointer>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// The command line of a run: the program's name, then the parameters.
class CommandLine
{
public:
    explicit CommandLine(const QStringList &params)
    {
        FArguments.append(QByteArrayLiteral("OrvoFtp10"));
        for (const QString &param : params)
            FArguments.append(param.toLocal8Bit());
        for (QByteArray &argument : FArguments)
            FPointers.push_back(argument.data());
        FPointers.push_back(nullptr);
    }
    int Count() const { return int(FArguments.size()); }
    char **Values() { return FPointers.data(); }

private:
    QByteArrayList FArguments;
    std::vector<char *> FPointers;
};

int runProgram(const QStringList &params, const TMainFormFactory &factory)
{
    CommandLine commandLine(params);
    return RunProgram(commandLine.Count(), commandLine.Values(), factory);
}

TfrmSplashMain *findSplash()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *splash = dynamic_cast<TfrmSplashMain *>(widget))
            return splash;
    }
    return nullptr;
}

// Each test gets its own runtime folder, so that it is the first instance there.
class ProgramBlock : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FRuntime.IsValid());
    }
    void TearDown() override
    {
        ResetSettingsToDefaults();
        SetHiddenMode(false);
    }

    RuntimeFolderScope FRuntime;
};

struct StartCase
{
    const char *Name;
    QStringList Params;
    bool Hidden;
};

const StartCase StartCases[] = {
    {"no parameter", {}, false},
    {"hidden switch", {QStringLiteral("/ns")}, true},
    // Only the exact text as the first parameter hides the window.
    {"switch in capitals", {QStringLiteral("/NS")}, false},
    {"switch second", {QStringLiteral("/tmp"), QStringLiteral("/ns")}, false},
};

TEST_F(ProgramBlock, StartsInOrderAndEndsAfterTheWindow)
{
    for (const StartCase &start : StartCases) {
        SCOPED_TRACE(start.Name);
        g_Theme = QStringLiteral("Windows10 Blue");
        SaveOptions();
        ResetSettingsToDefaults();

        QStringList trace;
        QPointer<QMainWindow> window;
        const int code = runProgram(start.Params, [&]() -> QMainWindow * {
            // Settings loaded, title set, objects of the process made, splash up unless hidden.
            trace << QStringLiteral("create");
            EXPECT_EQ(g_Theme, QStringLiteral("Windows10 Blue"));
            EXPECT_EQ(QGuiApplication::applicationDisplayName(), QStringLiteral("ORVO-FTP 10"));
            // No display name of its own: the window system would add it to every window title.
            QCoreApplication::setApplicationName(QStringLiteral("probe"));
            EXPECT_EQ(QGuiApplication::applicationDisplayName(), QStringLiteral("probe"));
            QCoreApplication::setApplicationName(QStringLiteral("ORVO-FTP 10"));
            EXPECT_NE(PersonalServers(), nullptr);
            EXPECT_NE(Favorites(), nullptr);
            EXPECT_EQ(IsHiddenMode(), start.Hidden);
            TfrmSplashMain *splash = findSplash();
            EXPECT_EQ(splash != nullptr && splash->isVisible(), !start.Hidden);
            window = new QMainWindow;
            QObject::connect(window, &QObject::destroyed, [&] {
                trace << QStringLiteral("destroyed");
                EXPECT_NE(PersonalServers(), nullptr) << "the process's objects go after the window";
            });
            QTimer::singleShot(0, window, [&] {
                trace << QStringLiteral("loop");
                EXPECT_EQ(findSplash(), nullptr);
                EXPECT_EQ(window->isVisible(), !start.Hidden);
                QCoreApplication::quit();
            });
            return window;
        });
        EXPECT_EQ(code, 0);
        EXPECT_EQ(trace, (QStringList{QStringLiteral("create"), QStringLiteral("loop"), QStringLiteral("destroyed")}));
        EXPECT_TRUE(window.isNull());
        EXPECT_EQ(PersonalServers(), nullptr);
        EXPECT_EQ(Favorites(), nullptr);
    }
}

TEST_F(ProgramBlock, AnEscapingExceptionGivesExitCodeOne)
{
    const int code = runProgram({}, []() -> QMainWindow * {
        EXPECT_NE(findSplash(), nullptr);
        throw Exception(QStringLiteral("no window"));
    });
    EXPECT_EQ(code, 1);
    EXPECT_EQ(findSplash(), nullptr) << "the splash goes also when the window could not be made";
    EXPECT_EQ(PersonalServers(), nullptr);
}

// A folder that others can reach holds no lock and no socket: the start runs alone.
TEST_F(ProgramBlock, StartsAloneWithoutAPrivateFolder)
{
    const QString folder = FRuntime.FilePath(QStringLiteral("OrvoFtp10"));
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                  QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                                  QFile::ExeOther));
    bool created = false;
    const int code = runProgram({}, [&]() -> QMainWindow * {
        created = true;
        auto *window = new QMainWindow;
        QTimer::singleShot(0, window, [] { QCoreApplication::quit(); });
        return window;
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(created);
    EXPECT_TRUE(QDir(folder).isEmpty());
}

// A second start of the real program, as hidden or visible start, raises the minimized window
// of this first instance and ends.
TEST_F(ProgramBlock, SecondStartRaisesTheWindow)
{
    for (const QStringList &params : {QStringList(), QStringList{QStringLiteral("/ns")}}) {
        SCOPED_TRACE(params.join(QLatin1Char(' ')).toStdString());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        int secondExitCode = -2;
        bool minimizedAtEnd = true;
        QProcess second;
        second.setProcessEnvironment(environment);
        second.setProcessChannelMode(QProcess::ForwardedChannels);
        const int code = runProgram({}, [&]() -> QMainWindow * {
            auto *window = new QMainWindow;
            window->setWindowState(Qt::WindowMinimized);
            QObject::connect(&second, &QProcess::finished, window, [&, window] {
                secondExitCode = second.exitStatus() == QProcess::NormalExit ? second.exitCode() : -1;
                minimizedAtEnd = window->isMinimized();
                QCoreApplication::quit();
            });
            // Bounded: a second start that never ends fails the test rather than hanging it.
            QTimer::singleShot(120000, window, [] { QCoreApplication::quit(); });
            QTimer::singleShot(0, window, [&] { second.start(ClientProgram, params); });
            return window;
        });
        KillProcess(second);
        EXPECT_EQ(code, 0);
        EXPECT_EQ(secondExitCode, 0);
        EXPECT_FALSE(minimizedAtEnd);
    }
}

} // namespace
