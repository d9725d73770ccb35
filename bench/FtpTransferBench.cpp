// Download and upload of a large file over loopback FTP through our engine (plain, and explicit
// TLS with protected data connections that must resume the control connection's TLS session),
// next to curl and lftp against the same vsftpd in the same run.
//
//   build/release/bench/FtpTransferBench [--sizes=256,1024,4096] [--rounds=5] [benchmark flags]
//
// --sizes: the file sizes in MiB, each a case of its own (default 256,1024), so that one run
// shows whether the engine's memory stays flat; --rounds: how often each client runs per case.
// The clients take turns (engine, curl, lftp, engine, ...), so that a slow moment of the machine
// falls on all of them; every client is timed from nothing to the end of its connection: for
// the tools their process from start to exit, for the engine its TLS context, connection,
// login, transfer and QUIT. Both tools verify the server's certificate as the engine does. In
// the first round the content every client moved is compared with the source by its hash.
//
// Downloads also run through the transfer worker thread of the client program, whole ("worker")
// and in four parts by four threads ("worker4"), next to "lftp_pget4" (lftp's pget -n 4); the
// worker is timed from its start to its completion message, its connection and login included.
//
// Per client ("engine", "curl", "lftp"): "_MB_s" the median throughput in 10^6 bytes per second
// of wall-clock time, "_spread_%" how far the rounds lie apart ((slowest - fastest) / median),
// "_cpu_s" the median CPU time of the client (user and system). "vs_curl" and "vs_lftp" are the
// median of the rounds' ratios engine MB/s / tool MB/s, each with its spread. For the engine,
// "rss_growth_KiB" is what the resident set grew by over the transfer and "peak_growth_KiB" how
// far its peak went above the resident set before it (the largest of the rounds): both must stay
// the same from the smallest size to the largest, also when the local side is slower than the
// network (EngineSlowWriter); "KiB_per_event" the bytes moved per progress event; "login_ms" the
// median time to the end of the login, part of the engine's figure.
#include "engine/options/OrvoGlobalsSettings.h"
#include "engine/storage/ovRemoteFileStorageFactory.h"
#include "engine/threads/ovRemoteFileStorageThreadShared.h"
#include "tests/support/TrustedTestCertificate.h"
#include "ftp/engine/OverbyteIcsFtpCliSsl.h"
#include "platform/messaging/MessageReceiver.h"
#include "platform/net/TlsContext.h"
#include "tests/engine/threads/TransferItems.h"
#include "tests/fixtures/FixtureFolder.h"
#include "tests/fixtures/TestAccount.h"
#include "tests/fixtures/VsftpdServer.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QCryptographicHash>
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

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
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

// A file of `size` bytes: one random MiB over and over, each copy starting with its number, so
// that nothing on the way can compress it and a lost or repeated block shows in the hash.
// `hash` receives the content's hash.
bool MakeFile(const QString &path, qint64 size, QByteArray &hash)
{
    QByteArray block(MiB, Qt::Uninitialized);
    QRandomGenerator::global()->fillRange(reinterpret_cast<quint32 *>(block.data()), MiB / 4);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QCryptographicHash content(QCryptographicHash::Sha256);
    for (qint64 written = 0; written < size; written += MiB) {
        std::memcpy(block.data(), &written, sizeof written);
        const QByteArray part = block.first(qMin(MiB, size - written));
        if (file.write(part) != part.size())
            return false;
        content.addData(part);
    }
    hash = content.result();
    return true;
}

QByteArray HashOf(const QString &path)
{
    QFile file(path);
    QCryptographicHash content(QCryptographicHash::Sha256);
    if (!file.open(QIODevice::ReadOnly) || !content.addData(&file))
        return {};
    return content.result();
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
    QString FError;
};

// A source file and the hash of its content.
struct TSource
{
    QString Path;
    QByteArray Hash;
};

// Temporary folders are named as the fixtures name theirs, so that the next run sweeps away what
// an interrupted one left.
struct TBenchData
{
    QTemporaryDir Dir{FixtureFolder::Template(QDir::tempPath())};
    QMap<qint64, TSource> Sources; // by size
    std::unique_ptr<TServerSetup> Plain;
    std::unique_ptr<TServerSetup> Explicit;
    int Rounds = 5;

    TServerSetup &Setup(bool tls) { return tls ? *Explicit : *Plain; }
};

TBenchData *Data = nullptr;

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

// What one client's run of a transfer took; the memory figures are the engine's only.
struct TRun
{
    double Seconds = 0;
    double CpuSeconds = 0;
    double LoginSeconds = 0;
    qint64 RssGrowthKiB = 0;
    qint64 PeakGrowthKiB = 0;
    qint64 Events = 0;
};

// ---------------------------------------------------------------------------------------------
// Our engine

bool EngineLogin(TSslFtpClient &e, TServerSetup &setup)
{
    e.SetHostName(VsftpdServer::Host());
    e.SetPort(QString::number(setup.Server().Port()));
    e.SetUserName(setup.Server().User());
    e.SetPassWord(setup.Server().Password());
    e.SetPassive(true);
    if (setup.Tls()) {
        auto context = std::make_shared<TlsContext>();
        context->SetCaFile(setup.Server().CertificatePath());
        e.SetSslContext(context);
        e.SetSslType(sslTypeAuthTls);
    }
    bool ok = e.Connect() && e.TypeBinary();
    if (ok && setup.Tls()) {
        e.SetProtLevel(QStringLiteral("P"));
        ok = e.Pbsz() && e.Prot();
    }
    return ok;
}

bool EngineTransfer(TSslFtpClient &e, TServerSetup &setup, Direction direction, qint64 size)
{
    if (direction == Direction::Download) {
        e.SetHostFileName(TServerSetup::RemoteName(size));
        e.SetLocalFileName(setup.ArrivedPath());
        return e.Get();
    }
    e.SetHostFileName(TServerSetup::UploadName());
    e.SetLocalFileName(Data->Sources.value(size).Path);
    return e.Put();
}

// One session from nothing: TLS context, connection, login, the transfer and QUIT.
// `slowWriter`: the download's local side waits 250 µs per block, so it takes far less than the
// network gives (a slow disk); what the engine holds must still not grow with the file.
bool RunEngine(TServerSetup &setup, Direction direction, qint64 size, bool slowWriter, TRun &run, QString &error)
{
    const TClock clock;
    TSslFtpClient e;
    e.OnProgress64 = [&run, slowWriter](TCustomFtpCli *, qint64, bool &) {
        ++run.Events;
        if (slowWriter)
            std::this_thread::sleep_for(std::chrono::microseconds(250));
    };
    bool ok = EngineLogin(e, setup);
    run.LoginSeconds = clock.Seconds();
    ResetPeakMemory();
    const TMemory before = ReadMemory();
    ok = ok && EngineTransfer(e, setup, direction, size);
    const TMemory after = ReadMemory();
    if (!ok)
        error = e.ErrorMessage() + QStringLiteral(" / ") + e.LastResponse();
    e.Quit();
    run.Seconds = clock.Seconds();
    run.CpuSeconds = clock.CpuSeconds();
    run.RssGrowthKiB = after.RssKiB - before.RssKiB;
    run.PeakGrowthKiB = after.HwmKiB - before.RssKiB;
    return ok;
}

// ---------------------------------------------------------------------------------------------
// curl and lftp, as processes of their own

// Runs a program to its end; answers false with its output in `error` when it failed.
bool RunProgram(const QStringList &arguments, const QString &outputPath, QString &error)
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
        arguments += {QStringLiteral("--ssl-reqd"), QStringLiteral("--cacert"), setup.Server().CertificatePath()};
    if (direction == Direction::Download)
        arguments += {QStringLiteral("-o"), setup.ArrivedPath(), base + TServerSetup::RemoteName(size)};
    else
        arguments += {QStringLiteral("-T"), Data->Sources.value(size).Path, base + TServerSetup::UploadName()};
    return arguments;
}

// `parts` above 1: a download by pget in that many parts.
QStringList LftpArguments(TServerSetup &setup, Direction direction, qint64 size, int parts = 1)
{
    QStringList script = {QStringLiteral("set cmd:fail-exit yes"), QStringLiteral("set net:max-retries 1"),
                          QStringLiteral("set ftp:passive-mode yes")};
    if (setup.Tls()) {
        script += {QStringLiteral("set ftp:ssl-force yes"), QStringLiteral("set ftp:ssl-protect-data yes"),
                   QStringLiteral("set ssl:verify-certificate yes"),
                   QStringLiteral("set ssl:ca-file '%1'").arg(setup.Server().CertificatePath())};
    } else {
        script += QStringLiteral("set ftp:ssl-allow no");
    }
    script += QStringLiteral("open -u '%1','%2' -p %3 %4")
                  .arg(setup.Server().User(), setup.Server().Password())
                  .arg(setup.Server().Port())
                  .arg(VsftpdServer::Host());
    if (direction == Direction::Download && parts > 1)
        script += QStringLiteral("pget -n %1 %2 -o '%3'").arg(parts).arg(TServerSetup::RemoteName(size), setup.ArrivedPath());
    else if (direction == Direction::Download)
        script += QStringLiteral("get %1 -o '%2'").arg(TServerSetup::RemoteName(size), setup.ArrivedPath());
    else
        script += QStringLiteral("put '%1' -o %2").arg(Data->Sources.value(size).Path, TServerSetup::UploadName());
    script += QStringLiteral("quit");
    const QString path = setup.LocalPath(QStringLiteral("lftp-script"));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(script.join(u'\n').toUtf8() + '\n');
    return {QStringLiteral("lftp"), QStringLiteral("-f"), path};
}

// ---------------------------------------------------------------------------------------------
// The transfer worker thread, as the client program's scheduler starts it

// A download by the worker (in four parts with `segmented`), timed to its completion message; the
// threads' idle end afterwards is not counted.
bool RunWorker(TServerSetup &setup, qint64 size, bool segmented, TRun &run, QString &error)
{
    ResetSettingsToDefaults();
    g_UseMultipartDownload = segmented;
    g_MultipartSize = 1;
    g_MultipartCount = 4;
    TransferTokenPools().Reset();
    TransferTokenPools().Create(TTokenFamily::tfFTP, 1);
    if (setup.Tls())
        TrustForThisRun(setup.Server().CertificatePath(), setup.Server().Port());
    TTransferItems items;
    items.MakeSite(setup.Tls() ? TRemoteConnectionProtocol::rcpFTPES : TRemoteConnectionProtocol::rcpFTP,
                   setup.Server().Port(), setup.Server().User(), setup.Server().Password());
    TTaskInfo *item = items.MakeItem(ttGet, u'/' + TServerSetup::RemoteName(size), setup.ArrivedPath(), size);

    bool ended = false;
    bool completed = false;
    int finished = 0;
    QString lastLine;
    TMessageReceiver receiver([&](const TMessage &message) -> qint64 {
        if (message.Number == WM_TRANSFER_COMPLETED || message.Number == WM_TRANSFER_FAILED) {
            completed = message.Number == WM_TRANSFER_COMPLETED;
            ended = true;
        } else if (const auto *line = message.PayloadAs<TLogLineMessage>()) {
            lastLine = line->Text;
        } else if (message.Number == WM_TRANSFER_THREAD_FINISHED) {
            ++finished;
            delete message.PayloadAs<TTransferMessage>()->Thread;
        }
        return 1;
    });
    const TClock clock;
    TransferTokenPools().TryAcquire(TTokenFamily::tfFTP);
    GetRemoteFileStorageThreadClass(item->Protocol)(&receiver, nullptr, item, 0);
    while (!ended)
        TWorkerThread::PumpMessages(20);
    run.Seconds = clock.Seconds();
    run.CpuSeconds = clock.CpuSeconds();
    while (finished < (segmented ? 4 : 1) || RunningThreadCount() > 0)
        TWorkerThread::PumpMessages(20);
    TrustedCertificates().Clear();
    ResetSettingsToDefaults();
    if (!completed)
        error = QStringLiteral("worker: ") + lastLine;
    return completed;
}

// ---------------------------------------------------------------------------------------------
// The cases

enum class Client
{
    Engine,
    Curl,
    Lftp,
    Worker,
    Worker4,
    LftpPget4,
};

const char *NameOf(Client client)
{
    switch (client) {
    case Client::Engine: return "engine";
    case Client::Curl: return "curl";
    case Client::Lftp: return "lftp";
    case Client::Worker: return "worker";
    case Client::Worker4: return "worker4";
    case Client::LftpPget4: return "lftp_pget4";
    }
    return "";
}

// One transfer by `client` from a clean state, checked by size and, with `checkContent`, by hash.
bool RunClient(Client client, TServerSetup &setup, Direction direction, qint64 size, bool slowWriter,
               bool checkContent, TRun &run, QString &error)
{
    setup.Clean();
    bool ok = false;
    if (client == Client::Engine) {
        ok = RunEngine(setup, direction, size, slowWriter, run, error);
    } else if (client == Client::Worker || client == Client::Worker4) {
        ok = RunWorker(setup, size, client == Client::Worker4, run, error);
    } else {
        const QStringList arguments = client == Client::Curl        ? CurlArguments(setup, direction, size)
                                      : client == Client::LftpPget4 ? LftpArguments(setup, direction, size, 4)
                                                                    : LftpArguments(setup, direction, size);
        const TClock clock;
        ok = RunProgram(arguments, setup.LocalPath(QStringLiteral("tool-output")), error);
        run.Seconds = clock.Seconds();
        run.CpuSeconds = clock.CpuSeconds();
    }
    if (!ok)
        return false;
    const QString target = setup.Target(direction);
    const qint64 actual = QFileInfo(target).size();
    if (actual != size) {
        error = QStringLiteral("%1: %2 has %3 bytes, not %4").arg(QLatin1String(NameOf(client)), target).arg(actual).arg(size);
        return false;
    }
    if (checkContent && HashOf(target) != Data->Sources.value(size).Hash) {
        error = QStringLiteral("%1: %2 differs from the source").arg(QLatin1String(NameOf(client)), target);
        return false;
    }
    return true;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// (largest - smallest) / median, in percent.
double SpreadPercent(const std::vector<double> &values)
{
    const auto [smallest, largest] = std::minmax_element(values.begin(), values.end());
    return (*largest - *smallest) / Median(values) * 100;
}

void ReportSeries(benchmark::State &state, const std::string &name, const std::vector<double> &values)
{
    state.counters[name] = Median(values);
    state.counters[name + "_spread_%"] = SpreadPercent(values);
}

// `clients` take turns for Data->Rounds rounds after one untimed round of the engine with a small
// file, so that what the first transfer of a process sets up once is not counted as a transfer's
// cost (each tool pays its own start anyway).
void BM_Transfer(benchmark::State &state, bool tls, Direction direction, qint64 size, std::vector<Client> clients,
                 bool slowWriter)
{
    TServerSetup &setup = Data->Setup(tls);
    for (auto _ : state) {
        QString error;
        TRun warmUp;
        bool ok = RunClient(Client::Engine, setup, direction, WarmUpSize, false, false, warmUp, error);
        std::map<Client, std::vector<double>> rates;
        std::map<Client, std::vector<double>> cpu;
        std::vector<TRun> engineRuns;
        for (int round = 0; ok && round < Data->Rounds; ++round) {
            for (Client client : clients) {
                TRun run;
                ok = RunClient(client, setup, direction, size, slowWriter, round == 0, run, error);
                if (!ok)
                    break;
                rates[client].push_back(static_cast<double>(size) / 1e6 / run.Seconds);
                cpu[client].push_back(run.CpuSeconds);
                if (client == Client::Engine)
                    engineRuns.push_back(run);
            }
        }
        setup.Clean();
        if (!ok) {
            state.SkipWithError(error.toStdString().c_str());
            break;
        }
        for (Client client : clients) {
            ReportSeries(state, std::string(NameOf(client)) + "_MB_s", rates[client]);
            state.counters[std::string(NameOf(client)) + "_cpu_s"] = Median(cpu[client]);
            if (client == Client::Engine)
                continue;
            std::vector<double> ratios;
            for (int round = 0; round < Data->Rounds; ++round)
                ratios.push_back(rates[Client::Engine][round] / rates[client][round]);
            ReportSeries(state, std::string("vs_") + NameOf(client), ratios);
        }
        std::vector<double> logins;
        qint64 rssGrowth = 0;
        qint64 peakGrowth = 0;
        qint64 events = 0;
        for (const TRun &run : engineRuns) {
            logins.push_back(run.LoginSeconds * 1000);
            rssGrowth = std::max(rssGrowth, run.RssGrowthKiB);
            peakGrowth = std::max(peakGrowth, run.PeakGrowthKiB);
            events = std::max(events, run.Events);
        }
        state.counters["login_ms"] = Median(logins);
        state.counters["rss_growth_KiB"] = static_cast<double>(rssGrowth);
        state.counters["peak_growth_KiB"] = static_cast<double>(peakGrowth);
        state.counters["KiB_per_event"] = static_cast<double>(size) / 1024 / static_cast<double>(std::max<qint64>(events, 1));
        state.SetIterationTime(static_cast<double>(size) / 1e6 / Median(rates[Client::Engine]));
        state.SetBytesProcessed(size);
    }
}

bool Prepare(TBenchData &data, const std::vector<qint64> &sizes)
{
    if (!data.Dir.isValid())
        return false;
    for (qint64 size : sizes) {
        TSource source{QDir(data.Dir.path()).filePath(QStringLiteral("source-%1.bin").arg(size)), {}};
        if (!MakeFile(source.Path, size, source.Hash)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(source.Path));
            return false;
        }
        data.Sources.insert(size, source);
    }
    QMap<qint64, QString> paths;
    for (auto it = data.Sources.begin(); it != data.Sources.end(); ++it)
        paths.insert(it.key(), it->Path);
    data.Plain = std::make_unique<TServerSetup>(FtpTls::None);
    data.Explicit = std::make_unique<TServerSetup>(FtpTls::Explicit);
    for (TServerSetup *setup : {data.Plain.get(), data.Explicit.get()}) {
        if (!setup->Start(paths)) {
            std::fprintf(stderr, "%s\n", qPrintable(setup->Error()));
            return false;
        }
    }
    return true;
}

void Register(const std::vector<qint64> &sizes)
{
    for (bool tls : {false, true}) {
        for (Direction direction : {Direction::Download, Direction::Upload}) {
            const QString prefix = QStringLiteral("%1/%2").arg(tls ? u"Explicit" : u"Plain",
                                                                 direction == Direction::Download ? u"Download" : u"Upload");
            for (qint64 size : sizes) {
                const auto name = [&](QStringView clients) {
                    return QStringLiteral("%1%2/%3MiB").arg(prefix, clients).arg(size / MiB).toStdString();
                };
                benchmark::RegisterBenchmark(name(u"").c_str(), BM_Transfer, tls, direction, size,
                                             std::vector<Client>{Client::Engine, Client::Curl, Client::Lftp}, false)
                    ->Iterations(1)
                    ->UseManualTime()
                    ->Unit(benchmark::kMillisecond);
                if (direction == Direction::Download)
                    benchmark::RegisterBenchmark(name(u"/WorkerThread").c_str(), BM_Transfer, tls, direction, size,
                                                 std::vector<Client>{Client::Engine, Client::Worker, Client::Worker4,
                                                                     Client::Curl, Client::LftpPget4},
                                                 false)
                        ->Iterations(1)
                        ->UseManualTime()
                        ->Unit(benchmark::kMillisecond);
                if (direction == Direction::Download)
                    benchmark::RegisterBenchmark(name(u"/EngineSlowWriter").c_str(), BM_Transfer, tls, direction,
                                                 size, std::vector<Client>{Client::Engine}, true)
                        ->Iterations(1)
                        ->UseManualTime()
                        ->Unit(benchmark::kMillisecond);
            }
        }
    }
}

// Reads "--sizes=" and "--rounds=", which benchmark::Initialize leaves in place.
bool ReadArguments(int argc, char **argv, std::vector<qint64> &sizes, int &rounds)
{
    for (int i = 1; i < argc; ++i) {
        const QString argument = QString::fromLocal8Bit(argv[i]);
        bool ok = false;
        if (argument.startsWith(u"--sizes=")) {
            sizes.clear();
            for (const QString &mib : argument.mid(8).split(u',')) {
                sizes.push_back(mib.toLongLong(&ok) * MiB);
                if (!ok || sizes.back() <= 0)
                    break;
            }
        } else if (argument.startsWith(u"--rounds=")) {
            rounds = argument.mid(9).toInt(&ok);
            ok = ok && rounds > 0;
        }
        if (!ok) {
            std::fprintf(stderr, "unknown or wrong argument: %s\n", argv[i]);
            return false;
        }
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    std::vector<qint64> sizes = {256 * MiB, 1024 * MiB};
    int rounds = 5;
    if (!ReadArguments(argc, argv, sizes, rounds))
        return 1;
    std::vector<qint64> files = sizes;
    files.push_back(WarmUpSize);
    int result = 1;
    {
        TBenchData data;
        data.Rounds = rounds;
        if (Prepare(data, files)) {
            Data = &data;
            Register(sizes);
            benchmark::RunSpecifiedBenchmarks();
            Data = nullptr;
            result = 0;
        }
    }
    benchmark::Shutdown();
    return result;
}
