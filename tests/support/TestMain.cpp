// Every test program runs its cases inside a Qt application, so that code under test can rely
// on an event loop on the main thread: a QCoreApplication, as the Task Planner service has, or
// a QApplication in widget tests (built with ORVO_TEST_WIDGETS), which draw offscreen. Every
// data folder, registry hive and the home folder point into a temporary folder of the run, so no
// test touches the real ones.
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

void redirect(const char *variable, const QTemporaryDir &root, const QString &folder)
{
    if (!qEnvironmentVariableIsSet(variable)) {
        QDir().mkpath(root.filePath(folder));
        qputenv(variable, QFile::encodeName(root.filePath(folder)));
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir root;
    redirect("XDG_CONFIG_HOME", root, QStringLiteral("config"));
    redirect("XDG_DATA_HOME", root, QStringLiteral("data"));
    redirect("ORVO_USER_DATA_DIR", root, QStringLiteral("user-data"));
    redirect("ORVO_COMMON_DATA_DIR", root, QStringLiteral("common-data"));
    redirect("ORVO_REGISTRY_HKCU", root, QStringLiteral("hkcu"));
    redirect("ORVO_REGISTRY_HKLM", root, QStringLiteral("hklm"));
    // The home folder always: the local pane starts there, and a test whose set-up went wrong must
    // never copy over or delete the real user's files.
    QDir().mkpath(root.filePath(QStringLiteral("home")));
    qputenv("HOME", QFile::encodeName(root.filePath(QStringLiteral("home"))));

    TestApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
