// A TLS client session fed whatever a server may send: any bytes, in any cuts, with the
// certificate accepted or refused, then the end of the stream. It must end in some state
// without a crash, a hang or a leak.
#include "platform/net/TlsContext.h"
#include "platform/net/TlsError.h"
#include "platform/net/TlsSession.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static TlsContext context;
    if (size < 1)
        return 0;
    // The first byte chooses the cut length of the input and the certificate verdict.
    const size_t cut = 1 + (data[0] & 0x7F);
    const bool accept = (data[0] & 0x80) != 0;
    const char *bytes = reinterpret_cast<const char *>(data + 1);
    const size_t length = size - 1;

    TlsSession session;
    try {
        session.StartClient(context, QStringLiteral("localhost"));
    } catch (const ETlsError &) {
        return 0;
    }
    session.Write("USER fuzz\r\n");
    for (size_t offset = 0; offset < length; offset += cut) {
        session.FeedCiphertext(QByteArray(bytes + offset, static_cast<qsizetype>(qMin(cut, length - offset))));
        if (session.State() == TlsState::VerifyingPeer)
            session.SetPeerVerdict(accept);
        session.TakeCiphertext();
        session.Read();
        if (session.State() == TlsState::Established && offset % 3 == 0)
            session.Write("NOOP\r\n");
        if (session.State() == TlsState::PeerClosed)
            session.Shutdown();
    }
    session.FeedEndOfStream();
    session.TakeCiphertext();
    session.Read();
    session.TakeTrailingPlainText();
    session.HandshakeMessage();
    return 0;
}
