// Installing the built programs: "cmake --install" into a temporary prefix and the Debian package
// CPack builds from the same rules hold the programs side by side, what the desktop looks for and
// the manual pages, and the client started from there finds the Task Planner service beside
// itself; lintian finds no error in the package. A build for installing only has no tests.
#include "engine/globals/OrvoGlobalsTaskService.h"
#include "service/ovServiceUnit.h"
#include "tests/fixtures/ClientSandbox.h"
#include "tests/support/TestText.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSize>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>

namespace {

const QString IconName = QStringLiteral("com.keltrix.OrvoFtp10");
const int IconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};
// Starts under sanitizers take their time; this only bounds a wait.
constexpr int StartTimeoutMs = 120000;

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
        Q("share/doc/orvo-ftp/changelog.gz"),
        Q("share/doc/orvo-ftp/copyright"),
        Q("share/icons/hicolor/scalable/apps/com.keltrix.OrvoFtp10.svg"),
        Q("share/man/man1/OrvoFtp10.1.gz"),
        Q("share/man/man1/ovScriptRunner.1.gz"),
        Q("share/man/man1/ovTaskService10.1.gz"),
        Q("share/orvo-ftp/guide/en/index.html"),
    };
    for (int size : IconSizes)
        files << QStringLiteral("share/icons/hicolor/%1x%1/apps/%2.png").arg(size).arg(IconName);
    files.sort();
    return files;
}

// Runs a program to its end; its standard output, and the exit code in AExitCode.
QByteArray RunToEnd(const QString &AProgram, const QStringList &AArguments, int &AExitCode)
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
    // The class of the client's windows (tests/client/program finds its window by it).
    EXPECT_TRUE(desktop.contains(Q("\nStartupWMClass=ORVO-FTP 10\n"))) << desktop.toStdString();
    EXPECT_EQ(ReadText(ARoot + APrefix + Q("/share/dbus-1/services/com.keltrix.OrvoFtp10.service")),
              Q("[D-BUS Service]\nName=com.keltrix.OrvoFtp10\nExec=\"") + client + Q("\" /ns\n"));
    EXPECT_EQ(ReadText(ARoot + APrefix + Q("/lib/systemd/user/OrvoFtp10Service.service")),
              ServiceUnitText(APrefix + Q("/bin/ovTaskService10")));
    for (int size : IconSizes)
        EXPECT_EQ(PngSize(ARoot + APrefix + QStringLiteral("/share/icons/hicolor/%1x%1/apps/%2.png").arg(size).arg(IconName)),
                  QSize(size, size));
}

// The installed client started offscreen: once its window exists it writes its own activation
// file, naming itself, over the one a copy removed by hand left behind. It looks for the Task
// Planner service in the folder of its executable (the menu and the service's start depend on
// it), and finds it there.
void ExpectTheClientRunsWithTheServiceBesideIt(const QString &ABinFolder)
{
    const QString program = ABinFolder + Q("/OrvoFtp10");
    ClientSandbox sandbox(program);
    ASSERT_TRUE(sandbox.IsValid());
    const QString activation = sandbox.Path() + Q("/data/dbus-1/services/com.keltrix.OrvoFtp10.service");
    ASSERT_TRUE(QDir().mkpath(QFileInfo(activation).path()));
    {
        QFile stale(activation);
        ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
        stale.write("[D-BUS Service]\nName=com.keltrix.OrvoFtp10\nExec=\"/removed/copy/bin/OrvoFtp10\" /ns\n");
    }
    const std::unique_ptr<QProcess> client = sandbox.Start({});
    const QDeadlineTimer deadline(StartTimeoutMs);
    while (!ReadText(activation).contains(program) && client->state() == QProcess::Running && !deadline.hasExpired())
        QThread::msleep(50);
    EXPECT_TRUE(ReadText(activation).contains(Q("Exec=\"") + program + Q("\" /ns"))) << ReadText(activation).toStdString();
    const QString executable = QFileInfo(QStringLiteral("/proc/%1/exe").arg(client->processId())).symLinkTarget();
    EXPECT_EQ(executable, QFileInfo(program).canonicalFilePath());
    EXPECT_TRUE(QFileInfo(QFileInfo(executable).path() + u'/' + TaskServiceProgramName).isExecutable());
    // It ends in order on SIGTERM.
    client->terminate();
    EXPECT_EQ(WaitExitCode(*client, StartTimeoutMs), 0);
    KillProcess(*client);
}

TEST(InstallTest, CmakeInstallPutsTheFilesUnderAnyPrefix)
{
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    // A prefix with a blank: the files that name the programs quote them.
    const QString prefix = temp.filePath(Q("my prefix"));
    int exitCode = -1;
    RunToEnd(Q(ORVO_CMAKE), {Q("--install"), Q(ORVO_BUILD_DIR), Q("--prefix"), prefix}, exitCode);
    ASSERT_EQ(exitCode, 0);
    EXPECT_EQ(FilesBelow(prefix), ExpectedFiles());
    ExpectFilesNaming(QString(), prefix);
    ExpectTheClientRunsWithTheServiceBesideIt(prefix + Q("/bin"));
}

// The build for installing only, as the README's Install section shows it: configured with
// -DORVO_BUILD_TESTS=OFF it builds the three programs, the icons and the guide, and neither a test
// program nor a benchmark.
TEST(InstallTest, AnInstallOnlyBuildHasNoTestsNorBenchmarks)
{
    const QString ninja = QStandardPaths::findExecutable(Q("ninja"));
    if (ninja.isEmpty())
        GTEST_SKIP() << "ninja is not installed (scripts/install-deps.sh installs it)";
    QTemporaryDir build;
    ASSERT_TRUE(build.isValid());
    int exitCode = -1;
    RunToEnd(Q(ORVO_CMAKE), {Q("-S"), Q(ORVO_SOURCE_DIR), Q("-B"), build.path(), Q("-G"), Q("Ninja"),
                             Q("-DCMAKE_BUILD_TYPE=Release"), Q("-DORVO_BUILD_TESTS=OFF")},
             exitCode);
    ASSERT_EQ(exitCode, 0);
    // Every file the default build makes ("build.ninja" names them relative to the build folder).
    const QString listing = QString::fromUtf8(RunToEnd(ninja, {Q("-C"), build.path(), Q("-t"), Q("targets"), Q("all")}, exitCode));
    ASSERT_EQ(exitCode, 0);
    QStringList built;
    for (const QString &line : listing.split(u'\n', Qt::SkipEmptyParts))
        built << line.section(QLatin1String(": "), 0, 0);
    for (const QString &wanted : {Q("bin/OrvoFtp10"), Q("bin/ovTaskService10"), Q("bin/ovScriptRunner"),
                                  Q("share/orvo-ftp/guide/en/index.html")})
        EXPECT_TRUE(built.contains(wanted)) << wanted.toStdString();
    const QStringList tests = built.filter(QRegularExpression(Q("^(tests|bench)/|gtest|benchmark")));
    EXPECT_TRUE(tests.isEmpty()) << tests.join(u' ').toStdString();
}

// The Debian package of the built programs, made once for the tests of this program; empty when
// CPack failed (the failure is recorded).
struct TBuiltPackage
{
    QTemporaryDir Folder;
    QString File;
};

const TBuiltPackage &BuiltPackage()
{
    static const std::unique_ptr<TBuiltPackage> built = [] {
        auto result = std::make_unique<TBuiltPackage>();
        int exitCode = -1;
        // Without the libraries' dependencies: dpkg-shlibdeps takes most of a minute on these programs.
        RunToEnd(Q(ORVO_CPACK),
                 {Q("-G"), Q("DEB"), Q("--config"), Q(ORVO_BUILD_DIR "/CPackConfig.cmake"), Q("-B"),
                  result->Folder.path(), Q("-D"), Q("CPACK_DEBIAN_PACKAGE_SHLIBDEPS=OFF")},
                 exitCode);
        const QStringList packages = QDir(result->Folder.path()).entryList({Q("*.deb")}, QDir::Files);
        if (exitCode == 0 && packages.size() == 1)
            result->File = result->Folder.filePath(packages.first());
        return result;
    }();
    EXPECT_FALSE(built->File.isEmpty()) << "cpack made no package";
    return *built;
}

TEST(InstallTest, TheDebianPackageHoldsTheSameFiles)
{
    const QString package = BuiltPackage().File;
    ASSERT_FALSE(package.isEmpty());
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    int exitCode = -1;

    // "-rwxr-xr-x root/root 123 2026-12-16 02:10 ./usr/bin/OrvoFtp10": the files, without folders.
    const QString listing = QString::fromUtf8(RunToEnd(Q("dpkg-deb"), {Q("-c"), package}, exitCode));
    ASSERT_EQ(exitCode, 0);
    QStringList listed;
    for (const QString &line : listing.split(u'\n', Qt::SkipEmptyParts)) {
        if (!line.startsWith(u'd'))
            listed << line.section(u' ', -1).remove(0, int(qstrlen("./usr/")));
    }
    listed.sort();
    EXPECT_EQ(listed, ExpectedFiles());

    const QString fields = QString::fromUtf8(RunToEnd(Q("dpkg-deb"), {Q("-f"), package, Q("Package"), Q("Depends")}, exitCode));
    EXPECT_TRUE(fields.startsWith(Q("Package: orvo-ftp\n"))) << fields.toStdString();
    EXPECT_TRUE(fields.contains(Q("Depends: qt6-qpa-plugins, libqt6svg6, adwaita-icon-theme, libcurl4, libarchive13, "
                                  "libgcab-1.0-0, libcanberra0")))
        << fields.toStdString();

    // Unpacked into a root of its own, the package's client finds its service.
    const QString root = temp.filePath(Q("root"));
    RunToEnd(Q("dpkg-deb"), {Q("-x"), package, root}, exitCode);
    ASSERT_EQ(exitCode, 0);
    ExpectFilesNaming(root, Q("/usr"));
    ExpectTheClientRunsWithTheServiceBesideIt(root + Q("/usr/bin"));
}

// lintian reports no error. The package made here has no library dependencies (see above), so the
// one error that leaves, the missing dependency on libc, is not asked for; the package that
// "cpack -G DEB" makes has it.
TEST(InstallTest, LintianFindsNoErrorInTheDebianPackage)
{
    if (QStandardPaths::findExecutable(Q("lintian")).isEmpty())
        GTEST_SKIP() << "lintian is not installed (scripts/install-deps.sh installs it)";
    const QString package = BuiltPackage().File;
    ASSERT_FALSE(package.isEmpty());
    int exitCode = -1;
    const QString report = QString::fromUtf8(RunToEnd(
        Q("lintian"), {Q("--fail-on"), Q("error"), Q("--suppress-tags"), Q("missing-dependency-on-libc"), package},
        exitCode));
    EXPECT_EQ(exitCode, 0) << report.toStdString();
    EXPECT_FALSE(report.contains(Q("E: "))) << report.toStdString();
}

} // namespace
