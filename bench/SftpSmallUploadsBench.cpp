// A folder of small files uploaded over one loopback SFTP session (TSftpSession against sshd), each
// file as its own upload the way a worker sends them: opened when its upload starts, or opened
// behind the close of the file before (the next file named to the upload before it). The two ways
// take turns round after round, each into a fresh folder; every copy is compared with its source.
//
//   build/release/bench/SftpSmallUploadsBench [--files=1000] [--rounds=5] [benchmark flags]
//
// --files: files of 4-64 KiB. Counters, medians over the rounds: "opened_ms_file" and
// "ahead_ms_file", the milliseconds per file, and "ahead_vs_opened", the ratio of the speeds in
// each round (above 1 opening ahead is faster).
#include "bench/BenchFolderTree.h"
#include "platform/ssh/SftpSession.h"
#include "platform/ssh/SshSession.h"
#include "tests/fixtures/SshdServer.h"
#include "tests/support/TestBytes.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

int Files = 1000;
int Rounds = 5;

double Median(std::vector<double> AValues)
{
    std::sort(AValues.begin(), AValues.end());
    return AValues.empty() ? 0 : AValues[AValues.size() / 2];
}

void SmallUploads(benchmark::State &state)
{
    SshdServer server;
    QTemporaryDir local;
    if (!server.Start()) {
        state.SkipWithError(server.Diagnostics().c_str());
        return;
    }
    std::vector<QByteArray> contents;
    for (int i = 0; i < Files; ++i) {
        contents.push_back(PseudoRandomBytes(4096 + (quint32(i) * 7919u) % (60 * 1024), quint32(i)));
        QFile file(local.filePath(QStringLiteral("f%1.bin").arg(i)));
        if (!file.open(QIODevice::WriteOnly) || file.write(contents.back()) != contents.back().size()) {
            state.SkipWithError("cannot write the files");
            return;
        }
    }
    TSshSession ssh;
    ssh.SetHost(SshdServer::Host());
    ssh.SetPort(server.Port());
    ssh.SetUser(server.User());
    ssh.SetPassword(server.Password());
    ssh.SetTimeout(30);
    TSftpSession sftp(ssh);
    if (!ssh.Connect([](const QString &) { return true; }) || !sftp.Open()) {
        state.SkipWithError("cannot log in");
        return;
    }
    // One round of one way into a fresh folder: its seconds, negative on a failure or a copy that
    // differs.
    const auto upload = [&](bool AAhead, int ARound) {
        const QString folder = QStringLiteral("%1-%2").arg(AAhead ? "ahead" : "opened").arg(ARound);
        if (!server.Folder().MakeFolder(folder))
            return -1.0;
        const auto remote = [&](int AFile) { return server.Folder().FilePath(folder + QStringLiteral("/f%1.bin").arg(AFile)); };
        QElapsedTimer clock;
        clock.start();
        for (int i = 0; i < Files; ++i) {
            const TSftpSession::TNextUpload next = [&, i] { return i + 1 < Files ? remote(i + 1) : QString(); };
            if (!sftp.Upload(local.filePath(QStringLiteral("f%1.bin").arg(i)), remote(i), false, {},
                             AAhead ? next : TSftpSession::TNextUpload()))
                return -1.0;
        }
        const double seconds = double(clock.nsecsElapsed()) / 1e9;
        for (int i = 0; i < Files; ++i) {
            QFile copy(remote(i));
            if (!copy.open(QIODevice::ReadOnly) || copy.readAll() != contents[size_t(i)])
                return -1.0;
        }
        return seconds;
    };
    std::vector<double> opened, ahead, ratios;
    for (auto _ : state) {
        for (int round = 0; round < Rounds; ++round) {
            // The way that goes first turns with the round.
            const bool aheadFirst = round % 2 == 1;
            const double first = upload(aheadFirst, round);
            const double second = upload(!aheadFirst, round);
            if (first < 0 || second < 0) {
                state.SkipWithError(qPrintable(QStringLiteral("an upload failed: %1").arg(sftp.LastError())));
                return;
            }
            const double openedSeconds = aheadFirst ? second : first;
            const double aheadSeconds = aheadFirst ? first : second;
            std::fprintf(stderr, "round %d: opened %.3f s, ahead %.3f s\n", round + 1, openedSeconds, aheadSeconds);
            opened.push_back(openedSeconds * 1000 / Files);
            ahead.push_back(aheadSeconds * 1000 / Files);
            ratios.push_back(openedSeconds / aheadSeconds);
        }
    }
    state.counters["opened_ms_file"] = Median(opened);
    state.counters["ahead_ms_file"] = Median(ahead);
    state.counters["ahead_vs_opened"] = Median(ratios);
}

BENCHMARK(SmallUploads)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    const QByteArray files = NamedArgument(argc, argv, "files");
    Files = files.isEmpty() ? Files : std::max(1, files.toInt());
    const QByteArray rounds = NamedArgument(argc, argv, "rounds");
    Rounds = rounds.isEmpty() ? Rounds : std::max(1, rounds.toInt());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
