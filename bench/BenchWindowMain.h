#pragma once
// The main() of benchmarks that run the client's windows: offscreen unless a display is chosen,
// the settings and data folders redirected into a folder of this run, then every benchmark.
#include "platform/core/ProcessHeap.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <vector>
#include <unistd.h>

/// The resident memory of the process in bytes; 0 when it cannot be read.
inline qint64 ResidentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    return statm.readAll().split(' ').value(1).toLongLong() * sysconf(_SC_PAGESIZE);
}

/// Starts the process's peak resident memory afresh from its present size.
inline void ResetPeakResident()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

/// The process's peak resident memory in bytes since it started or ResetPeakResident; 0 when it
/// cannot be read.
inline qint64 PeakResidentBytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return 0;
}

/// The middle value (the upper one of an even count); 0 for none.
inline double Median(std::vector<double> AValues)
{
    std::sort(AValues.begin(), AValues.end());
    return AValues.empty() ? 0 : AValues[AValues.size() / 2];
}

/// The value of "--rounds=", which benchmark::Initialize leaves in place; ADefault without one.
inline int RoundsArgument(int argc, char **argv, int ADefault)
{
    for (int i = 1; i < argc; ++i) {
        const QByteArray argument(argv[i]);
        if (argument.startsWith("--rounds="))
            return std::max(1, argument.mid(9).toInt());
    }
    return ADefault;
}

inline int RunWindowBenchmarks(int argc, char **argv)
{
    // The heap as the programs set it up.
    ReturnLargeBlocksWhenFreed();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The windows read and save their settings: into a folder of this run.
    QTemporaryDir folder;
    for (const char *variable : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "ORVO_USER_DATA_DIR", "ORVO_COMMON_DATA_DIR",
                                 "ORVO_REGISTRY_HKCU", "ORVO_REGISTRY_HKLM"}) {
        const QString path = folder.filePath(QLatin1String(variable));
        QDir().mkpath(path);
        qputenv(variable, QFile::encodeName(path));
    }
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
