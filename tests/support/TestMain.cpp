// Every test program runs its cases inside a Qt application, so that code under test can rely
// on an event loop on the main thread: a QCoreApplication, as the Task Planner service has, or
// a QApplication in widget tests (built with ORVO_TEST_WIDGETS), which draw offscreen. Every
// data folder, registry hive and the home folder point into a temporary folder of the run, so no
// test touches the real ones; each case gets fresh ones, so that a program run whole passes as
// its cases do one process each.
#include "CaseEnvironment.h"
#include "CaseWatchdog.h"
#include "MachinePins.h"
#include "TestDataFolders.h"
#include "platform/messaging/WorkerThread.h"

#ifdef ORVO_TEST_WIDGETS
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A case that waits on something that never comes costs this much, far below ctest's limit; the
// slowest cases take a few minutes on a loaded two-core machine.
constexpr std::chrono::seconds kCaseBound{600};

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir root;
    QList<QByteArray> ours;
    for (const TTestDataFolder &folder : kTestDataFolders) {
        if (!qEnvironmentVariableIsSet(folder.Variable)) {
            QDir().mkpath(root.filePath(QLatin1String(folder.Folder)));
            qputenv(folder.Variable, QFile::encodeName(root.filePath(QLatin1String(folder.Folder))));
            ours << folder.Variable;
        }
    }
    // The home folder always: the local pane starts there, and a test whose set-up went wrong must
    // never copy over or delete the real user's files.
    QDir().mkpath(root.filePath(QStringLiteral("home")));
    qputenv("HOME", QFile::encodeName(root.filePath(QStringLiteral("home"))));
    PinMachine(root);
    // The threads under test run the event loop the programs give them.
    TWorkerThread::UseQtEventLoops();

    TestApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new TCaseEnvironment(ours));
    ::testing::UnitTest::GetInstance()->listeners().Append(new TCaseWatchdog(kCaseBound));
    return RUN_ALL_TESTS();
}
