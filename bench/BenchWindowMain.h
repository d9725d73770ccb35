#pragma once
// The main() of benchmarks that run the client's windows: offscreen unless a display is chosen,
// the settings and data folders redirected into a folder of this run, then every benchmark.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <unistd.h>

/// The resident memory of the process in bytes; 0 when it cannot be read.
inline qint64 ResidentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    return statm.readAll().split(' ').value(1).toLongLong() * sysconf(_SC_PAGESIZE);
}

inline int RunWindowBenchmarks(int argc, char **argv)
{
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
