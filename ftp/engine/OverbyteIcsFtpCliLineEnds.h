#pragma once
// The two forms of a type A (text) transfer: the network's line end is CR LF, the local one LF.
#include <QByteArray>

class TFtpLineEnds
{
public:
    /// Network to local: each CR LF becomes LF. A CR at a block's end waits for the next block.
    QByteArray ToLocal(const char *data, qint64 count);
    /// The CR the last block held back, at the end of the file.
    QByteArray LocalRest();
    /// Local to network: each LF becomes CR LF.
    static QByteArray ToNetwork(const char *data, qint64 count);

private:
    bool FPendingCR = false;
};
