#pragma once
// What the benchmarks of one large file share: the file's random content and the two arguments
// that set its size and the number of rounds.
#include <QByteArray>
#include <QRandomGenerator>
#include <QString>

#include <algorithm>

/// ASize random bytes: content no compression or cache can shorten.
inline QByteArray RandomContent(qint64 ASize)
{
    QByteArray content(ASize, Qt::Uninitialized);
    QRandomGenerator::global()->fillRange(reinterpret_cast<quint32 *>(content.data()), content.size() / 4);
    return content;
}

/// Reads "--size=" (MiB) and "--rounds=", which benchmark::Initialize leaves in place.
inline void ReadSizeAndRounds(int argc, char **argv, qint64 &ASize, int &ARounds)
{
    constexpr qint64 MiB = 1024 * 1024;
    for (int i = 1; i < argc; ++i) {
        const QString argument = QString::fromLocal8Bit(argv[i]);
        if (argument.startsWith(u"--size="))
            ASize = std::max(1LL, argument.mid(7).toLongLong()) * MiB;
        else if (argument.startsWith(u"--rounds="))
            ARounds = std::max(1, argument.mid(9).toInt());
    }
}
