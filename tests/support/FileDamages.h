#pragma once
// The damages a stored file meets, as a table for the tests of each loader: cut in half, random
// bytes, unreadable (mode 000; the loads run inside a FileAccessChecksScope, since root reads any
// mode). And the copies a loader kept aside (platform/core/DamagedFile.h).
#include "tests/support/TestBytes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <sys/stat.h>

enum class TFileDamage { CutInHalf, RandomBytes, Unreadable };

struct TFileDamageCase
{
    const char *Name;
    TFileDamage Damage;
};

inline constexpr TFileDamageCase FileDamageCases[] = {
    {"cut in half", TFileDamage::CutInHalf},
    {"random bytes", TFileDamage::RandomBytes},
    {"mode 000", TFileDamage::Unreadable},
};

/// Damages the file in place; answers the bytes it holds afterwards.
inline QByteArray DamageFile(const QString &AFileName, TFileDamage ADamage)
{
    QFile file(AFileName);
    if (!file.open(QIODevice::ReadWrite))
        return {};
    QByteArray data = file.readAll();
    switch (ADamage) {
    case TFileDamage::CutInHalf:
        // Inside a line, so that a text form cannot end where a whole line does.
        data.truncate(data.size() / 2);
        while (data.endsWith('\n'))
            data.chop(1);
        file.resize(data.size());
        break;
    case TFileDamage::RandomBytes:
        data = PseudoRandomBytes(data.size() + 100, 7);
        file.seek(0);
        file.write(data);
        break;
    case TFileDamage::Unreadable:
        ::chmod(QFile::encodeName(AFileName).constData(), 0);
        break;
    }
    return data;
}

/// The copies kept aside of AFileName, oldest name first.
inline QStringList KeptCopies(const QString &AFileName)
{
    const QFileInfo info(AFileName);
    QStringList names = QDir(info.path()).entryList({info.fileName() + QStringLiteral(".damaged-*")}, QDir::Files,
                                                    QDir::Name);
    for (QString &name : names)
        name = info.path() + u'/' + name;
    return names;
}

/// A file's bytes, whatever its mode.
inline QByteArray BytesOf(const QString &AFileName)
{
    ::chmod(QFile::encodeName(AFileName).constData(), 0600);
    QFile file(AFileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
