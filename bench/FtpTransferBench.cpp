// Download and upload of a large file over loopback FTP through our engine (plain, and explicit
// TLS with protected data connections that must resume the control connection's TLS session),
// next to curl and lftp against the same vsftpd in the same run.
//
//   build/release/bench/FtpTransferBench
//
// "MB_s" is the throughput in 10^6 bytes per second of wall-clock time (the tools are timed from
// their start to their exit, so their connection and login count as ours do). For our engine,
// "rss_growth_KiB" is what the resident set grew by over the transfer and "peak_growth_KiB" how
// far its peak went above the resident set before it; both must stay the same for 256 MiB and
// 1 GiB, also when the local side is slower than the network (EngineSlowWriter). "cpu_s" is the
// CPU time the client used (for the tools: their process); "KiB_per_event" the bytes moved per
// progress event of the engine; "login_ms" the engine's connection and login, which the MB_s
// figure includes.
#include "ftp/engine/OverbyteIcsFtpCliSsl.h"
#include "platform/net/TlsContext.h"
#include "tests/fixtures/FixtureFolder.h"
#include "tests/fixtures/TestAccount.h"
#include "tests/fixtures/VsftpdServer.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>
#include <vector>

extern char **environ;

namespace {

constexpr qint64 MiB = 1LL << 20;
constexpr qint64 WarmUpSize = MiB;

enum class Direction
{
    Download,
    Upload,
};

// A file of `size` bytes: one random MiB over and over, so that nothing on the way can compress it.
bool MakeFile(const QString &path, qint64 size)
{
    QByteArray block(MiB, Qt::Uninitialized);
    QRandomGenerator::global()->fillRange(reinterpret_cast<quint32 *>(block.data()), MiB / 4);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    for (qint64 written = 0; written < size; written += MiB) {
        if (file.write(block) != MiB)
            return false;
    }
    return true;
}

struct TMemory
{
    qint64 RssKiB = 0;
    qint64 HwmKiB = 0;
};

TMemory ReadMemory()
{
    TMemory memory;
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return memory;
    for (const QByteArray &line : status.readAll().split('\n')) {
        const auto value = [&] { return line.mid(6).trimmed().split(' ').value(0).toLongLong(); };
        if (line.startsWith("VmRSS:"))
            memory.RssKiB = value();
        else if (line.startsWith("VmHWM:"))
            memory.HwmKiB = value();
    }
    return memory;
}

// Sets the peak resident set back to the current one, so that the next peak is the transfer's.
void ResetPeakMemory()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

// One vsftpd with the big files in its folder, and a local folder for what arrives.
class TServerSetup
{
public:
    explicit TServerSetup(FtpTls tls) : FTls(tls), FServer(VsftpdOptions{.Tls = tls}) {}

    bool Start(const QMap<qint64, QString> &sources)
    {
        if (!FServer.Start() || !FLocal.isValid()) {
            FError = QString::fromStdString(FServer.Diagnostics());
            return false;
        }
        // The server sees the sources under a name of their own; hard links cost no room.
        for (auto it = sources.begin(); it != sources.end(); ++it) {
            const QString path = FServer.Folder().FilePath(RemoteName(it.key()));
            if (::link(QFile::encodeName(it.value()).constData(), QFile::encodeName(path).constData()) != 0
                && !QFile::copy(it.value(), path)) {
                FError = QStringLiteral("cannot put %1 into %2").arg(it.value(), path);
                return false;
            }
            TestAccount::Get().GiveTo(path);
        }
        FContext = std::make_shared<TlsContext>();
        FContext->SetCaFile(FServer.CertificatePath());
        // curl and lftp read the login from files rather than from their command line.
        QFile netrc(LocalPath(QStringLiteral("netrc")));
        if (!netrc.open(QIODevice::WriteOnly)
            || netrc.write(QStringLiteral("machine %1 login %2 password %3\n")
                               .arg(VsftpdServer::Host(), FServer.User(), FServer.Password())
                               .toUtf8())
                   < 0) {
            FError = QStringLiteral("cannot write the netrc file");
            return false;
        }
        return true;
    }

    bool Tls() const { return FTls != FtpTls::None; }
    const QString &Error() const { return FError; }
    VsftpdServer &Server() { return FServer; }
    const std::shared_ptr<TlsContext> &Context() const { return FContext; }

    static QString RemoteName(qint64 size) { return QStringLiteral("source-%1.bin").arg(size); }
    static QString UploadName() { return QStringLiteral("upload.bin"); }
    QString LocalPath(const QString &name) const { return QDir(FLocal.path()).filePath(name); }
    QString ArrivedPath() const { return LocalPath(QStringLiteral("arrived.bin")); }
    // Where a transfer's bytes end up.
    QString Target(Direction direction)
    {
        return direction == Direction::Download ? ArrivedPath() : FServer.Folder().FilePath(UploadName());
    }

    // Removes what a transfer left, so that the next one starts from nothing.
    void Clean()
    {
        QFile::remove(ArrivedPath());
        QFile::remove(FServer.Folder().FilePath(UploadName()));
    }

private:
    FtpTls FTls;
    VsftpdServer FServer;
    QTemporaryDir FLocal{FixtureFolder::Template(QDir::tempPath())};
    std::shared_ptr<TlsContext> FContext;
    QString FError;
};

// Temporary folders are named as the fixtures name theirs, so that the next run sweeps away what
// an interrupted one left.
struct TBenchData
{
    QTemporaryDir Dir{FixtureFolder::Template(QDir::tempPath())};
    QMap<qint64, QString> Sources; // size -> local file
    std::unique_ptr<TServerSetup> Plain;
    std::unique_ptr<TServerSetup> Explicit;

    TServerSetup &Setup(bool tls) { return tls ? *Explicit : *Plain; }
};

TBenchData *Data = nullptr;

void Skip(benchmark::State &state, const QString &why)
{
    state.SkipWithError(why.toStdString().c_str());
}

// Wall-clock time and the CPU time this process (or its finished children) used meanwhile.
class TClock
{
public:
    TClock() : FStart(std::chrono::steady_clock::now()), FCpu(CpuNow()) {}
    double Seconds() const { return std::chrono::duration<double>(std::chrono::steady_clock::now() - FStart).count(); }
    double CpuSeconds() const { return CpuNow() - FCpu; }

private:
    static double CpuNow()
    {
        double total = 0;
        for (int who : {RUSAGE_SELF, RUSAGE_CHILDREN}) {
            rusage usage{};
            getrusage(who, &usage);
            for (const timeval &t : {usage.ru_utime, usage.ru_stime})
                total += static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
        }
        return total;
    }

    std::chrono::steady_clock::time_point FStart;
    double FCpu;
};

// "cpu_s": the client's CPU time (user and system) for the transfer.
void Report(benchmark::State &state, qint64 bytes, double seconds, double cpuSeconds)
{
    state.SetIterationTime(seconds);
    state.SetBytesProcessed(bytes);
    state.counters["MB_s"] = benchmark::Counter(static_cast<double>(bytes) / 1e6 / seconds);
    state.counters["cpu_s"] = benchmark::Counter(cpuSeconds);
}

bool SizeIs(const QString &path, qint64 size, benchmark::State &state)
{
    const qint64 actual = QFileInfo(path).size();
    if (actual == size)
        return true;
    Skip(state, QStringLiteral("%1 has %2 bytes, not %3").arg(path).arg(actual).arg(size));
    return false;
}

// ---------------------------------------------------------------------------------------------
// Our engine

bool EngineLogin(TSslFtpClient &e, TServerSetup &setup, benchmark::State &state)
{
    e.SetHostName(VsftpdServer::Host());
    e.SetPort(QString::number(setup.Server().Port()));
    e.SetUserName(setup.Server().User());
    e.SetPassWord(setup.Server().Password());
    e.SetPassive(true);
    if (setup.Tls()) {
        e.SetSslContext(setup.Context());
        e.SetSslType(sslTypeAuthTls);
    }
    bool ok = e.Connect() && e.TypeBinary();
    if (ok && setup.Tls()) {
        e.SetProtLevel(QStringLiteral("P"));
        ok = e.Pbsz() && e.Prot();
    }
    if (!ok)
        Skip(state, e.ErrorMessage() + QStringLiteral(" / ") + e.LastResponse());
    return ok;
}

// One transfer of `size` bytes (the 1 MiB file for the warm-up).
bool EngineTransfer(TSslFtpClient &e, TServerSetup &setup, Direction direction, qint64 size)
{
    setup.Clean();
    if (direction == Direction::Download) {
        e.SetHostFileName(TServerSetup::RemoteName(size));
        e.SetLocalFileName(setup.ArrivedPath());
        return e.Get();
    }
    e.SetHostFileName(TServerSetup::UploadName());
    e.SetLocalFileName(Data->Sources.value(size));
    return e.Put();
}

// `slowWriter`: the download's local side waits 250 µs per block, so it takes far less than the
// network gives (a slow disk); what the engine holds must still not grow with the file.
void BM_Engine(benchmark::State &state, bool tls, Direction direction, qint64 size, bool slowWriter)
{
    TServerSetup &setup = Data->Setup(tls);
    for (auto _ : state) {
        TSslFtpClient e;
        const TClock login;
        if (!EngineLogin(e, setup, state))
            break;
        const double loginSeconds = login.Seconds();
        // What the first transfer of a process sets up once is not what a transfer costs.
        if (!EngineTransfer(e, setup, direction, WarmUpSize)) {
            Skip(state, e.ErrorMessage() + QStringLiteral(" / ") + e.LastResponse());
            break;
        }
        qint64 events = 0;
        e.OnProgress64 = [&events, slowWriter](TCustomFtpCli *, qint64, bool &) {
            ++events;
            if (slowWriter)
                std::this_thread::sleep_for(std::chrono::microseconds(250));
        };
        ResetPeakMemory();
        const TMemory before = ReadMemory();
        const TClock transfer;
        const bool ok = EngineTransfer(e, setup, direction, size);
        const double seconds = loginSeconds + transfer.Seconds();
        const double cpu = transfer.CpuSeconds();
        const TMemory after = ReadMemory();
        if (!ok) {
            Skip(state, e.ErrorMessage() + QStringLiteral(" / ") + e.LastResponse());
            break;
        }
        if (!SizeIs(setup.Target(direction), size, state))
            break;
        Report(state, size, seconds, cpu);
        state.counters["login_ms"] = benchmark::Counter(loginSeconds * 1000);
        state.counters["rss_growth_KiB"] = benchmark::Counter(static_cast<double>(after.RssKiB - before.RssKiB));
        state.counters["peak_growth_KiB"] = benchmark::Counter(static_cast<double>(after.HwmKiB - before.RssKiB));
        state.counters["KiB_per_event"] =
            benchmark::Counter(static_cast<double>(size) / 1024 / static_cast<double>(qMax<qint64>(events, 1)));
        e.Quit();
    }
    setup.Clean();
}

// ---------------------------------------------------------------------------------------------
// curl and lftp, as processes of their own

// Runs a program to its end; answers false with its output in `error` when it failed.
bool RunTool(const QStringList &arguments, const QString &outputPath, QString &error)
{
    std::vector<QByteArray> bytes;
    for (const QString &argument : arguments)
        bytes.push_back(argument.toLocal8Bit());
    std::vector<char *> argv;
    for (QByteArray &argument : bytes)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const QByteArray output = QFile::encodeName(outputPath);
    posix_spawn_file_actions_addopen(&actions, 1, output.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        error = QStringLiteral("cannot start %1").arg(arguments.first());
        return false;
    }
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) {
        error = QStringLiteral("lost %1").arg(arguments.first());
        return false;
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
        return true;
    QFile log(outputPath);
    error = arguments.first() + QStringLiteral(" failed: ")
            + (log.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(log.readAll()).trimmed() : QString());
    return false;
}

QStringList CurlArguments(TServerSetup &setup, Direction direction, qint64 size)
{
    const QString base = QStringLiteral("ftp://%1:%2/").arg(VsftpdServer::Host()).arg(setup.Server().Port());
    QStringList arguments = {QStringLiteral("curl"), QStringLiteral("-sS"), QStringLiteral("--netrc-file"),
                             setup.LocalPath(QStringLiteral("netrc"))};
    if (setup.Tls())
        arguments += {QStringLiteral("--ssl-reqd"), QStringLiteral("-k")};
    if (direction == Direction::Download)
        arguments += {QStringLiteral("-o"), setup.ArrivedPath(), base + TServerSetup::RemoteName(size)};
    else
        arguments += {QStringLiteral("-T"), Data->Sources.value(size), base + TServerSetup::UploadName()};
    return arguments;
}

QStringList LftpArguments(TServerSetup &setup, Direction direction, qint64 size)
{
    QStringList script = {QStringLiteral("set cmd:fail-exit yes"), QStringLiteral("set net:max-retries 1"),
                          QStringLiteral("set ftp:passive-mode yes")};
    if (setup.Tls()) {
        script += {QStringLiteral("set ftp:ssl-force yes"), QStringLiteral("set ftp:ssl-protect-data yes"),
                   QStringLiteral("set ssl:verify-certificate no")};
    } else {
        script += QStringLiteral("set ftp:ssl-allow no");
    }
    script += QStringLiteral("open -u '%1','%2' -p %3 %4")
                  .arg(setup.Server().User(), setup.Server().Password())
                  .arg(setup.Server().Port())
                  .arg(VsftpdServer::Host());
    if (direction == Direction::Download)
        script += QStringLiteral("get %1 -o '%2'").arg(TServerSetup::RemoteName(size), setup.ArrivedPath());
    else
        script += QStringLiteral("put '%1' -o %2").arg(Data->Sources.value(size), TServerSetup::UploadName());
    script += QStringLiteral("quit");
    const QString path = setup.LocalPath(QStringLiteral("lftp-script"));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(script.join(u'\n').toUtf8() + '\n');
    return {QStringLiteral("lftp"), QStringLiteral("-f"), path};
}

void BM_Tool(benchmark::State &state, bool tls, Direction direction, qint64 size, bool curl)
{
    TServerSetup &setup = Data->Setup(tls);
    for (auto _ : state) {
        setup.Clean();
        const QStringList arguments =
            curl ? CurlArguments(setup, direction, size) : LftpArguments(setup, direction, size);
        QString error;
        const TClock clock;
        const bool ok = RunTool(arguments, setup.LocalPath(QStringLiteral("tool-output")), error);
        const double seconds = clock.Seconds();
        if (!ok) {
            Skip(state, error);
            break;
        }
        if (!SizeIs(setup.Target(direction), size, state))
            break;
        Report(state, size, seconds, clock.CpuSeconds());
    }
    setup.Clean();
}

bool Prepare(TBenchData &data, const std::vector<qint64> &sizes)
{
    if (!data.Dir.isValid())
        return false;
    for (qint64 size : sizes) {
        const QString path = QDir(data.Dir.path()).filePath(QStringLiteral("source-%1.bin").arg(size));
        if (!MakeFile(path, size)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return false;
        }
        data.Sources.insert(size, path);
    }
    data.Plain = std::make_unique<TServerSetup>(FtpTls::None);
    data.Explicit = std::make_unique<TServerSetup>(FtpTls::Explicit);
    for (TServerSetup *setup : {data.Plain.get(), data.Explicit.get()}) {
        if (!setup->Start(data.Sources)) {
            std::fprintf(stderr, "%s\n", qPrintable(setup->Error()));
            return false;
        }
    }
    return true;
}

void Register()
{
    for (bool tls : {false, true}) {
        for (Direction direction : {Direction::Download, Direction::Upload}) {
            const std::string prefix = std::string(tls ? "Explicit" : "Plain") + "/"
                                       + (direction == Direction::Download ? "Download" : "Upload");
            for (qint64 size : {256 * MiB, 1024 * MiB}) {
                for (bool slow : {false, true}) {
                    if (slow && direction == Direction::Upload)
                        continue;
                    const std::string name =
                        prefix + (slow ? "/EngineSlowWriter/" : "/Engine/") + std::to_string(size / MiB) + "MiB";
                    benchmark::RegisterBenchmark(name.c_str(), BM_Engine, tls, direction, size, slow)
                        ->Iterations(1)
                        ->UseManualTime()
                        ->Unit(benchmark::kMillisecond);
                }
            }
            for (bool curl : {true, false}) {
                benchmark::RegisterBenchmark((prefix + (curl ? "/curl" : "/lftp") + "/1024MiB").c_str(), BM_Tool, tls,
                                             direction, 1024 * MiB, curl)
                    ->Iterations(1)
                    ->UseManualTime()
                    ->Unit(benchmark::kMillisecond);
            }
        }
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    int result = 1;
    {
        TBenchData data;
        if (Prepare(data, {WarmUpSize, 256 * MiB, 1024 * MiB})) {
            Data = &data;
            Register();
            benchmark::RunSpecifiedBenchmarks();
            Data = nullptr;
            result = 0;
        }
    }
    benchmark::Shutdown();
    return result;
}
