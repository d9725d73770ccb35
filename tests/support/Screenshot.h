#pragma once
// Screenshots of windows drawn by a real X server. The tests draw offscreen, so a screenshot test
// runs itself again in a child process whose Qt talks to a fresh Xvfb on a free display; the
// child shows the window and saves its picture into the build tree's "screenshots" folder.
//
//   TEST(WaitDialog, Screenshot)
//   {
//       if (!IsScreenshotChild())
//           return RunScreenshotChild();   // starts Xvfb and this test again, checks the outcome
//       QWidget window; ...; window.show();
//       SaveScreenshot(window, "wait-dialog");
//   }
#include "tests/support/TestDataFolders.h"
#include "tests/support/XvfbServer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPixmap>
#include <QProcess>
#include <QStandardPaths>
#include <QElapsedTimer>
#include <QWindow>
#include <QWidget>
#include <gtest/gtest.h>

namespace screenshot_detail {

inline constexpr char kChildVariable[] = "ORVO_SCREENSHOT_CHILD";

} // namespace screenshot_detail

// True in the child that draws on Xvfb.
inline bool IsScreenshotChild()
{
    return qEnvironmentVariableIsSet(screenshot_detail::kChildVariable);
}

// Starts Xvfb and runs the current test in a child process on it; records a test failure when
// the child fails, and skips the test when Xvfb is not installed.
inline void RunScreenshotChild()
{
    if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty())
        GTEST_SKIP() << "Xvfb is not installed (scripts/install-deps.sh installs it)";
    XvfbServer server;
    ASSERT_TRUE(server.Start()) << "Xvfb did not start";
    const testing::TestInfo *test = testing::UnitTest::GetInstance()->current_test_info();
    QProcessEnvironment environment = server.ClientEnvironment(QProcessEnvironment::systemEnvironment());
    environment.insert(QLatin1String(screenshot_detail::kChildVariable), QStringLiteral("1"));
    // The child's run gets data folders of its own: what it saves (a sites file, settings) must
    // not reach the later tests of this program.
    for (const TTestDataFolder &folder : kTestDataFolders)
        environment.remove(QLatin1String(folder.Variable));
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=%1.%2").arg(QLatin1String(test->test_suite_name()), QLatin1String(test->name()))});
    ASSERT_TRUE(child.waitForFinished(120000));
    const QByteArray output = child.readAll();
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
}

// The build tree's "screenshots" folder, created when missing.
inline QString ScreenshotFolder()
{
    // The build tree is the first folder above the test program that holds CMakeCache.txt.
    QDir dir(QCoreApplication::applicationDirPath());
    while (!dir.exists(QStringLiteral("CMakeCache.txt")) && dir.cdUp()) {
    }
    dir.mkpath(QStringLiteral("screenshots"));
    return dir.filePath(QStringLiteral("screenshots"));
}

// Waits until the window is on the screen, grabs it and writes "<name>.png" into the build
// tree's "screenshots" folder; answers the file's path (empty after a failure, which is recorded).
inline QString SaveScreenshot(QWidget &window, const QString &name)
{
    window.show();
    QElapsedTimer waited;
    waited.start();
    while (!(window.windowHandle() && window.windowHandle()->isExposed()) && waited.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    if (!window.windowHandle() || !window.windowHandle()->isExposed()) {
        ADD_FAILURE() << "the window was not shown";
        return QString();
    }
    QCoreApplication::processEvents();
    const QString path = ScreenshotFolder() + QLatin1Char('/') + name + QStringLiteral(".png");
    if (!window.grab().save(path)) {
        ADD_FAILURE() << "cannot write " << path.toStdString();
        return QString();
    }
    return path;
}
