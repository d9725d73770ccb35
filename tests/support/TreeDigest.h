#pragma once
// The content of a folder tree by SHA-256, to compare a copy with its source.
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QStringList>

/// The SHA-256 of a file's content; empty when it cannot be read.
inline QByteArray FileSha256(const QString &APath)
{
    QFile file(APath);
    return file.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256)
                                          : QByteArray();
}

/// The files below ARoot as "relative path=SHA-256", sorted.
inline QStringList TreeDigest(const QString &ARoot)
{
    QStringList lines;
    QDirIterator it(ARoot, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        lines << QDir(ARoot).relativeFilePath(path) + u'=' + QString::fromLatin1(FileSha256(path).toHex());
    }
    lines.sort();
    return lines;
}
