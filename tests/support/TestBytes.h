#pragma once
// Test data that does not compress away: a xorshift sequence, the same for the same seed.
#include <QByteArray>
#include <QtGlobal>

inline QByteArray PseudoRandomBytes(qint64 size, quint32 seed = 0)
{
    QByteArray data(size, Qt::Uninitialized);
    quint32 x = 2463534242u + seed;
    for (qint64 i = 0; i < size; ++i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        data[i] = char(x);
    }
    return data;
}
