#pragma once
// What the folder benchmarks share: their own command-line values and the tree of files they
// move.
#include "tests/support/TestBytes.h"

#include <QByteArray>
#include <QLatin1Char>
#include <QString>

#include <functional>

/// The value of "--<AName>=", which benchmark::Initialize leaves in place; empty without one.
inline QByteArray NamedArgument(int argc, char **argv, const QByteArray &AName)
{
    const QByteArray prefix = "--" + AName + '=';
    for (int i = 1; i < argc; ++i) {
        const QByteArray argument(argv[i]);
        if (argument.startsWith(prefix))
            return argument.mid(prefix.size());
    }
    return {};
}

/// The case's tree through AWrite, below "tree/": file i holds MinBytes to MaxBytes.
template <typename TCase>
bool WriteTree(const TCase &ACase, const std::function<bool(const QString &, const QByteArray &)> &AWrite)
{
    const int spread = ACase.MaxBytes - ACase.MinBytes + 1;
    for (int folder = 0; folder < ACase.Folders; ++folder) {
        for (int file = 0; file < ACase.FilesPerFolder; ++file) {
            const int index = folder * ACase.FilesPerFolder + file;
            const QString path =
                QStringLiteral("tree/d%1/f%2.bin").arg(folder, 3, 10, QLatin1Char('0')).arg(file, 3, 10, QLatin1Char('0'));
            if (!AWrite(path, PseudoRandomBytes(ACase.MinBytes + (index * 7919) % spread, quint32(index))))
                return false;
        }
    }
    return true;
}
