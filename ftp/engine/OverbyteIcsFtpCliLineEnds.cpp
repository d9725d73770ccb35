/*
 * Converts text transfers block by block; FPendingCR carries a trailing CR from one ToLocal call
 * to the next, so an object must see one file's blocks in order, with LocalRest called last.
 */
#include "ftp/engine/OverbyteIcsFtpCliLineEnds.h"

QByteArray TFtpLineEnds::ToLocal(const char *data, qint64 count)
{
    QByteArray out;
    out.reserve(count + 1);
    for (qint64 i = 0; i < count; ++i) {
        const char c = data[i];
        if (FPendingCR) {
            FPendingCR = false;
            // In CR CR LF the first CR is written here; the second is held and dropped at the LF.
            if (c != '\n')
                out.append('\r');
        }
        if (c == '\r')
            FPendingCR = true;
        else
            out.append(c);
    }
    return out;
}

QByteArray TFtpLineEnds::LocalRest()
{
    const bool pending = FPendingCR;
    FPendingCR = false;
    return pending ? QByteArray(1, '\r') : QByteArray();
}

QByteArray TFtpLineEnds::ToNetwork(const char *data, qint64 count)
{
    QByteArray out;
    out.reserve(count + count / 16 + 1);
    for (qint64 i = 0; i < count; ++i) {
        if (data[i] == '\n')
            out.append('\r');
        out.append(data[i]);
    }
    return out;
}
