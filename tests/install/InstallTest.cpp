// Installing the built programs: "cmake --install" into a temporary prefix and the Debian package
// CPack builds from the same rules hold the programs side by side and what the desktop looks for,
// and the client started from there finds the Task Planner service beside itself.
#include "client/ovElevatedSupportForRunAs.h"
#include "engine/OrvoGlobalsTaskService.h"
#include "engine/OrvoGlobalsTaskServiceProcess.h"
#include "service/ovServiceUnit.h"
#include "tests/fixtures/ClientSandbox.h"
#include "tests/support/TestText.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QString IconName = QStringLiteral("com.keltrix.OrvoFtp10");
const int IconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

// The files below the prefix, sorted.
QStringList ExpectedFiles()
{
    QStringList files = {
        Q("bin/OrvoFtp10"),
        Q("bin/ovScriptRunner"),
        Q("bin/ovTaskService10"),
        Q("lib/systemd/user/OrvoFtp10Service.service"),
        Q("share/applications/com.keltrix.OrvoFtp10.desktop"),
        Q("share/dbus-1/services/com.keltrix.OrvoFtp10.service"),
        Q("share/icons/hicolor/scalable/apps/com.keltrix.OrvoFtp10.svg"),
    };
    for (int size : IconSizes)
        files << QStringLiteral("share/icons/hicolor/%1x%1/apps/%2.png").arg(size).arg(IconName);
    files.sort();
    return files;
}

// Runs a program to its end; its standard output, and the exit code in AExitCode.
QByteArray Run(const QString &AProgram, const QStringList &AArguments, int &AExitCode)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(AProgram, AArguments);
    AExitCode = WaitExitCode(process, 300000);
    KillProcess(process);
    return process.readAllStandardOutput();
}

QStringList FilesBelow(const QString &AFolder)
{
    QStringList files;
    QDirIterator it(AFolder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(AFolder).relativeFilePath(it.next());
    files.sort();
    return files;
}

QString ReadText(const QString &AFileName)
{
    QFile file(AFileName);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The width and height of a PNG picture, from its header.
QSize PngSize(const QString &AFileName)
{
    QFile file(AFileName);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray header = file.read(24);
    if (header.size() < 24 || !header.startsWith("\x89PNG"))
        return {};
    const auto number = [&](int AOffset) {
        return (uchar(header[AOffset]) << 24) | (uchar(header[AOffset + 1]) << 16) | (uchar(header[AOffset + 2]) << 8)
            | uchar(header[AOffset + 3]);
    };
    return QSize(number(16), number(20));
}

// The files that name the programs by path, checked for programs installed at APrefix.
void ExpectFilesNaming(const QString &ARoot, const QString &APrefix)
{
    const QString client = APrefix + Q("/bin/OrvoFtp10");
    const QString desktop = ReadText(ARoot + APrefix + Q("/share/applications/com.keltrix.OrvoFtp10.desktop"));
    EXPECT_TRUE(desktop.startsWith(Q("[Desktop Entry]\n"))) << desktop.toStdString();
    EXPECT_TRUE(desktop.contains(Q("\nExec=\"") + client + Q("\"\n"))) << desktop.toStdString();
    EXPECT_TRUE(desktop.contains(Q("\nIcon=") + IconName + u'\n')) << desktop.toStdString();
    EXPECT_EQ(ReadText(ARoot + APrefix + Q("/share/dbus-1/services/com.keltrix.OrvoFtp10.service")),
              Q("[D-BUS Service]\nName=com.keltrix.OrvoFtp10\nExec=\"") + client + Q("\" /ns\n"));
    EXPECT_EQ(ReadText(ARoot + APrefix + Q("/lib/systemd/user/OrvoFtp10Service.service")),
              ServiceUnitText(APrefix + Q("/bin/ovTaskService10")));
    for (int size : IconSizes)
        EXPECT_EQ(PngSize(ARoot + APrefix + QStringLiteral("/share/icons/hicolor/%1x%1/apps/%2.png").arg(size).arg(IconName)),
                  QSize(size, size));
}

// The installed client, asked to start the Task Planner service, starts the one beside it: that
// program then holds the service's pid file. It is stopped again.
void ExpectClientStartsTheServiceBesideIt(const QString &ABinFolder)
{
    ClientSandbox sandbox(ABinFolder + Q("/OrvoFtp10"));
    ASSERT_TRUE(sandbox.IsValid());
    const std::unique_ptr<QProcess> client = sandbox.Start({u'-' + ElevationToken, Q("StartService")});
    EXPECT_EQ(WaitExitCode(*client, 120000), 0);
    KillProcess(*client);
    TProcessTaskServiceBackend service(ABinFolder + u'/' + TaskServiceProgramName, {},
                                       sandbox.Path() + Q("/user-data/TaskPlanner/") + TaskServicePidFileName);
    TTaskServiceState state = TTaskServiceState::tssStopped;
    EXPECT_TRUE(service.QueryState(state));
    EXPECT_EQ(state, TTaskServiceState::tssRunning);
    if (state == TTaskServiceState::tssRunning) {
        TSteadyServiceWaitClock clock;
        EXPECT_TRUE(StopTaskService(service, clock));
    }
}

TEST(InstallTest, CmakeInstallPutsTheFilesUnderAnyPrefix)
{
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    // A prefix with a blank: the files that name the programs quote them.
    const QString prefix = temp.filePath(Q("my prefix"));
    int exitCode = -1;
    Run(Q(ORVO_CMAKE), {Q("--install"), Q(ORVO_BUILD_DIR), Q("--prefix"), prefix}, exitCode);
    ASSERT_EQ(exitCode, 0);
    EXPECT_EQ(FilesBelow(prefix), ExpectedFiles());
    ExpectFilesNaming(QString(), prefix);
    ExpectClientStartsTheServiceBesideIt(prefix + Q("/bin"));
}

TEST(InstallTest, TheDebianPackageHoldsTheSameFiles)
{
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    int exitCode = -1;
    Run(Q(ORVO_CPACK), {Q("-G"), Q("DEB"), Q("--config"), Q(ORVO_BUILD_DIR "/CPackConfig.cmake"), Q("-B"), temp.path()},
        exitCode);
    ASSERT_EQ(exitCode, 0);
    const QStringList packages = QDir(temp.path()).entryList({Q("*.deb")}, QDir::Files);
    ASSERT_EQ(packages.size(), 1) << packages.join(u' ').toStdString();
    const QString package = temp.filePath(packages.first());

    // "-rwxr-xr-x root/root 123 2026-12-16 02:10 ./usr/bin/OrvoFtp10": the files, without folders.
    const QString listing = QString::fromUtf8(Run(Q("dpkg-deb"), {Q("-c"), package}, exitCode));
    ASSERT_EQ(exitCode, 0);
    QStringList listed;
    for (const QString &line : listing.split(u'\n', Qt::SkipEmptyParts)) {
        if (!line.startsWith(u'd'))
            listed << line.section(u' ', -1).remove(0, int(qstrlen("./usr/")));
    }
    listed.sort();
    EXPECT_EQ(listed, ExpectedFiles());

    const QString fields = QString::fromUtf8(Run(Q("dpkg-deb"), {Q("-f"), package, Q("Package"), Q("Depends")}, exitCode));
    EXPECT_TRUE(fields.startsWith(Q("Package: orvo-ftp\n"))) << fields.toStdString();
    EXPECT_TRUE(fields.contains(Q("qt6-qpa-plugins"))) << fields.toStdString();
    EXPECT_TRUE(fields.contains(Q("libqt6widgets6"))) << fields.toStdString();

    // Unpacked into a root of its own, the package's client finds its service.
    const QString root = temp.filePath(Q("root"));
    Run(Q("dpkg-deb"), {Q("-x"), package, root}, exitCode);
    ASSERT_EQ(exitCode, 0);
    ExpectFilesNaming(root, Q("/usr"));
    ExpectClientStartsTheServiceBesideIt(root + Q("/usr/bin"));
}

} // namespace
