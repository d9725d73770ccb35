// The real program on a real X server: its main window "ORVO-FTP 10" is found, also by the class
// its desktop entry names, captured from the outside and kept as "orvoftp10.png" in the build
// tree's screenshots folder for a person to look at; a second start then ends and adds no window.
#include "tests/client/program/ClientProgram.h"
#include "tests/fixtures/ClientSandbox.h"
#include "tests/support/Screenshot.h"
#include "tests/support/XWindowTools.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QRegularExpression>
#include <QThread>

#include <gtest/gtest.h>

namespace {

constexpr int StartTimeoutMs = 60000;
const QString MainWindowTitle = QStringLiteral("^ORVO-FTP 10$");

TEST(ProgramWindow, ScreenshotOnXvfb)
{
    for (const char *tool : {"Xvfb", "xdotool", "import"}) {
        if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
            GTEST_SKIP() << tool << " is not installed (scripts/install-deps.sh installs it)";
    }
    XvfbServer server;
    ASSERT_TRUE(server.Start());
    ClientSandbox sandbox(ClientProgram);
    ASSERT_TRUE(sandbox.IsValid());
    const QProcessEnvironment environment = server.ClientEnvironment(sandbox.Environment());
    std::unique_ptr<QProcess> program = sandbox.Start({}, environment);

    const QDeadlineTimer deadline(StartTimeoutMs);
    QStringList windows;
    while ((windows = FindShownWindows(MainWindowTitle, environment)).isEmpty() && !deadline.hasExpired() &&
           !program->waitForFinished(50)) {
    }
    ASSERT_EQ(windows.size(), 1) << "the program " << (program->state() == QProcess::Running ? "runs" : "ended")
                                 << "; Xvfb on " << server.Display().toStdString() << " wrote: " << server.Errors().toStdString();
    const QString id = windows.front();
    // The desktop entry names the window's class, so that a dock groups the window with it.
    QFile entry(QStringLiteral(ORVO_TEST_DATA_DIR "/../../../packaging/com.keltrix.OrvoFtp10.desktop.in"));
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    QString windowClass;
    for (const QString &line : QString::fromUtf8(entry.readAll()).split(u'\n')) {
        if (line.startsWith(QStringLiteral("StartupWMClass=")))
            windowClass = line.section(u'=', 1);
    }
    ASSERT_FALSE(windowClass.isEmpty());
    // The program's other windows (the first start's wizard) share the class.
    EXPECT_TRUE(FindShownWindowsOfClass(u'^' + QRegularExpression::escape(windowClass) + u'$', environment).contains(id));

    // The window may be up before its first frame is painted, the splash still showing over it,
    // and the first-start wizard opens over it: taken once two pictures in a row are the same.
    QImage shot;
    QImage before;
    while ((shot = CaptureWindow(id, environment)).isNull() || IsUnpaintedImage(shot) || shot != before) {
        if (deadline.hasExpired())
            break;
        before = shot;
        QThread::msleep(250);
    }
    ASSERT_FALSE(shot.isNull()) << "no picture of the window";
    EXPECT_FALSE(IsUnpaintedImage(shot));
    EXPECT_EQ(shot.size(), WindowGeometry(id, environment).size());
    EXPECT_GE(shot.width(), 400);
    EXPECT_GE(shot.height(), 300);
    EXPECT_TRUE(shot.save(ScreenshotFolder() + QStringLiteral("/orvoftp10.png")));

    std::unique_ptr<QProcess> second = sandbox.Start({}, environment);
    EXPECT_EQ(WaitExitCode(*second, StartTimeoutMs), 0);
    EXPECT_EQ(FindShownWindows(MainWindowTitle, environment), QStringList{id});
    KillProcess(*program);
}

} // namespace
