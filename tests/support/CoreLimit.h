#pragma once
// The core file size limits of a running process as /proc shows them: "soft hard", such as "0 0"
// for a program that writes no core file.
#include <QFile>
#include <QString>

inline QString CoreFileSizeLimits(qint64 APid)
{
    QFile limits(QStringLiteral("/proc/%1/limits").arg(APid));
    if (!limits.open(QIODevice::ReadOnly))
        return QString();
    for (const QByteArray &line : limits.readAll().split('\n')) {
        if (line.startsWith("Max core file size")) {
            const QList<QByteArray> fields = line.mid(int(sizeof "Max core file size") - 1).simplified().split(' ');
            return fields.size() >= 2 ? QString::fromLatin1(fields[0] + ' ' + fields[1]) : QString();
        }
    }
    return QString();
}
