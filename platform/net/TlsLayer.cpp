#include "platform/net/TlsLayer.h"

#include "platform/net/WSocketErrors.h"

#include <cstring>

namespace {

// Ciphertext read per readable event, in as few reads as the layer below allows; the socket's
// notifier tells again when more is there. The plain text of one event stays in the caches.
constexpr qint64 MaxReadPerEvent = 256 * 1024;
// Plain text encrypted per Write; the next Write waits until the layer below took the records.
constexpr qint64 LayerWriteChunk = 256 * 1024;
// Plain bytes a peer may send behind a close-notify nobody asked for (no CCC running) before
// the connection counts as broken: they are held, not given to the user.
constexpr qsizetype MaxUnaskedTrailing = 64 * 1024;

} // namespace

TTlsLayer::TTlsLayer(std::shared_ptr<TlsSession> session, TTlsLayerEvents *events)
    : FSession(std::move(session)), FEvents(events)
{
}

TTlsLayer::~TTlsLayer()
{
    *FAlive = false;
}

// ---------------------------------------------------------------------------------------------
// From below

void TTlsLayer::Start()
{
    FStarted = true;
    // A proxy layer may hold bytes it read together with its own answer.
    if (Lower()->HasBufferedData())
        ReadLower();
    Pump();
}

void TTlsLayer::LayerReadable()
{
    if (FPlain) {
        Upper()->LayerReadable();
        return;
    }
    ReadLower();
    Pump();
}

void TTlsLayer::LayerWritable()
{
    if (FPlain && FCipherOffset >= FCipherOut.size()) {
        Upper()->LayerWritable();
        return;
    }
    Pump();
}

void TTlsLayer::ReadLower()
{
    if (FLowerEnded)
        return;
    // What is there goes to the session in one piece, so that it decrypts into one buffer; the
    // input buffer keeps its room from event to event.
    FCipherIn.resize(MaxReadPerEvent);
    qsizetype filled = 0;
    bool ended = false;
    int endError = 0;
    while (filled < MaxReadPerEvent) {
        int error = 0;
        const qint64 count = Lower()->Read(FCipherIn.data() + filled, MaxReadPerEvent - filled, error);
        if (count > 0) {
            filled += count;
            continue;
        }
        if (count == 0 || error != WSAEWOULDBLOCK) {
            ended = true;
            endError = count < 0 ? error : 0;
        }
        break;
    }
    FSession->FeedCiphertext(FCipherIn.constData(), filled);
    if (ended) {
        FLowerEnded = true;
        FLowerError = endError;
        FSession->FeedEndOfStream();
    }
}

void TTlsLayer::FlushCiphertext()
{
    if (!FStarted)
        return; // the first records wait for the connection
    const QByteArray records = FSession->TakeCiphertext();
    if (!records.isEmpty()) {
        if (FCipherOffset >= FCipherOut.size()) {
            FCipherOut = records;
            FCipherOffset = 0;
        } else {
            FCipherOut += records;
        }
    }
    while (FCipherOffset < FCipherOut.size()) {
        int error = 0;
        const qint64 count = Lower()->Write(FCipherOut.constData() + FCipherOffset, FCipherOut.size() - FCipherOffset, error);
        if (count < 0) {
            if (!FWriteError)
                FWriteError = error ? error : WSAECONNABORTED;
            FCipherOut.clear();
            FCipherOffset = 0;
            return;
        }
        FCipherOffset += count;
        if (FCipherOffset < FCipherOut.size())
            return; // the layer below calls LayerWritable
    }
    FCipherOut.clear();
    FCipherOffset = 0;
    if (FLowerShutdownDue) {
        FLowerShutdownDue = false;
        Lower()->ShutdownSend();
    }
}

// ---------------------------------------------------------------------------------------------
// The state machine: runs after every change until nothing more happens. Handlers run from
// here may pump the event loop (a certificate dialog): a nested call only asks for another turn.

void TTlsLayer::Pump()
{
    if (FInPump) {
        FPumpAgain = true;
        return;
    }
    const std::shared_ptr<bool> alive = FAlive;
    FInPump = true;
    bool again = true;
    while (again) {
        again = false;
        FPumpAgain = false;
        if (!Step(again)) {
            if (*alive)
                FInPump = false;
            return;
        }
        again = again || FPumpAgain;
    }
    FInPump = false;
}

bool TTlsLayer::Step(bool &again)
{
    const std::shared_ptr<bool> alive = FAlive;
    FlushCiphertext();
    if (!FHandshakeReported) {
        switch (FSession->State()) {
        case TlsState::Idle:
        case TlsState::Handshaking:
            return FWriteError ? ReportHandshake(FWriteError) : true;
        case TlsState::VerifyingPeer: {
            int ok = FSession->PeerCertificate().IsVerified() ? 1 : 0;
            FEvents->TlsVerifyPeer(ok, FSession->PeerCertificate());
            if (Gone(alive))
                return false;
            FSession->SetPeerVerdict(ok != 0);
            again = true;
            return true;
        }
        case TlsState::Failed:
            return ReportHandshake(FLowerError ? FLowerError : TlsErrHandshakeFailed);
        default:
            again = true;
            return ReportHandshake(FWriteError);
        }
    }

    if (FSession->State() == TlsState::PeerClosed) {
        // Answer the peer's close-notify; a peer that already dropped the connection makes the
        // answer fail, which changes nothing.
        FSession->Shutdown();
        FlushCiphertext();
    }
    CollectPlainText();

    if (FShutdownRequested && !FShutdownReported) {
        int result = -1;
        switch (FSession->State()) {
        case TlsState::Closed:
            result = FWriteError;
            break;
        case TlsState::ShuttingDown:
            result = FWriteError ? FWriteError : -1;
            break;
        default:
            result = FWriteError ? FWriteError : FLowerError ? FLowerError : TlsErrProtocol;
        }
        if (result >= 0) {
            FShutdownReported = true;
            if (result == 0) {
                FPlain = true;
                if (!FTrailing.isEmpty())
                    FReadableDue = true;
            }
            FEvents->TlsShutdownDone(result);
            if (Gone(alive))
                return false;
        }
    }

    if (FReadableDue) {
        FReadableDue = false;
        Upper()->LayerReadable();
        if (Gone(alive))
            return false;
    }
    const TlsState state = FSession->State();
    const bool waiting = !FAccepted || FCipherOffset < FCipherOut.size()
        || (state == TlsState::ShuttingDown && FShutdownRequested && !FPlain);
    if (FUpperWantsWrite && !waiting) {
        FUpperWantsWrite = false;
        Upper()->LayerWritable();
        if (Gone(alive))
            return false;
    }
    return true;
}

bool TTlsLayer::ReportHandshake(int error)
{
    const std::shared_ptr<bool> alive = FAlive;
    FHandshakeReported = true;
    bool disconnect = false;
    FEvents->TlsHandshakeDone(error, FSession->PeerCertificate(), disconnect);
    if (Gone(alive))
        return false;
    if (!error && disconnect) {
        FRefused = true;
        error = TlsErrHandshakeFailed;
    }
    FAccepted = !error;
    Upper()->LayerConnected(error);
    return !Gone(alive);
}

void TTlsLayer::CollectPlainText()
{
    const qint64 available = FSession->BytesAvailable();
    if (available > FPlainAnnounced)
        FReadableDue = true;
    FPlainAnnounced = available;
    if (FSession->State() == TlsState::Closed) {
        FTrailing += FSession->TakeTrailingPlainText();
        if (FPlain && !FTrailing.isEmpty())
            FReadableDue = true;
    }
    if (!FEndSignalled && EndOfStream() >= 0) {
        FEndSignalled = true;
        FReadableDue = true;
    }
}

int TTlsLayer::EndOfStream() const
{
    if (FRefused)
        return TlsErrHandshakeFailed;
    if (!FShutdownRequested && FTrailing.size() > MaxUnaskedTrailing)
        return TlsErrProtocol;
    switch (FSession->State()) {
    case TlsState::Failed:
        // After our own close-notify (the end of an upload) the peer may just close.
        if (FHalfClosed && FLowerEnded && !FLowerError)
            return 0;
        if (FLowerError)
            return FLowerError;
        return FSession->IsTruncated() ? TlsErrTruncated : TlsErrProtocol;
    case TlsState::Closed:
    case TlsState::PeerClosed:
        // The TLS stream ended properly: a reset after it loses nothing.
        return FLowerEnded ? 0 : -1;
    default:
        return -1;
    }
}

// ---------------------------------------------------------------------------------------------
// From above

qint64 TTlsLayer::Read(char *data, qint64 maxLen, int &error)
{
    if (maxLen <= 0)
        return 0;
    if (FSession->BytesAvailable() > 0) {
        const qint64 count = FSession->Read(data, maxLen);
        FPlainAnnounced = FSession->BytesAvailable();
        return count;
    }
    if (FPlain) {
        if (!FTrailing.isEmpty()) {
            const qint64 count = qMin<qint64>(maxLen, FTrailing.size());
            std::memcpy(data, FTrailing.constData(), static_cast<size_t>(count));
            FTrailing.remove(0, count);
            return count;
        }
        return Lower()->Read(data, maxLen, error);
    }
    const int end = FHandshakeReported ? EndOfStream() : -1;
    if (end < 0) {
        error = WSAEWOULDBLOCK;
        return -1;
    }
    FEndDelivered = true;
    error = end;
    return end == 0 ? 0 : -1;
}

qint64 TTlsLayer::Write(const char *data, qint64 len, int &error)
{
    if (FPlain) {
        if (FCipherOffset < FCipherOut.size()) {
            FUpperWantsWrite = true;
            return 0;
        }
        return Lower()->Write(data, len, error);
    }
    if (FWriteError) {
        error = FWriteError;
        return -1;
    }
    switch (FSession->State()) {
    case TlsState::Idle:
    case TlsState::Handshaking:
    case TlsState::VerifyingPeer:
        FUpperWantsWrite = true;
        return 0;
    case TlsState::Established: {
        if (!FAccepted) {
            if (FRefused)
                break;
            FUpperWantsWrite = true;
            return 0;
        }
        // Chunk by chunk while the layer below takes the records at once; the rest waits for
        // LayerWritable, which comes when the layer below has taken the records.
        qint64 taken = 0;
        while (taken < len && FCipherOffset >= FCipherOut.size()) {
            const qint64 count = qMin(len - taken, LayerWriteChunk);
            if (!FSession->Write(data + taken, count))
                break;
            taken += count;
            FlushCiphertext();
            if (FWriteError) {
                error = FWriteError;
                return -1;
            }
        }
        if (taken == 0 && FSession->State() != TlsState::Established)
            break;
        if (taken < len)
            FUpperWantsWrite = true;
        return taken;
    }
    case TlsState::ShuttingDown:
        if (FShutdownRequested) {
            // Goes out in plain text once the close went through.
            FUpperWantsWrite = true;
            return 0;
        }
        break;
    default:
        break;
    }
    // No plain text goes out on a connection whose TLS has ended without CCC.
    const int end = EndOfStream();
    error = end > 0 ? end : WSAESHUTDOWN;
    return -1;
}

int TTlsLayer::ShutdownSend()
{
    if (!FPlain) {
        FHalfClosed = true;
        FSession->Shutdown(); // our close-notify, when the session is established
    }
    FLowerShutdownDue = true;
    FlushCiphertext();
    return 0;
}

bool TTlsLayer::HasBufferedData() const
{
    if (FSession->BytesAvailable() > 0)
        return true;
    if (FPlain)
        return !FTrailing.isEmpty() || Lower()->HasBufferedData();
    return FHandshakeReported && !FEndDelivered && EndOfStream() >= 0;
}

void TTlsLayer::Shutdown()
{
    if (FShutdownRequested || FPlain)
        return;
    FShutdownRequested = true;
    const TlsState state = FSession->State();
    if (!FAccepted || (state != TlsState::Established && state != TlsState::PeerClosed && state != TlsState::Closed)) {
        FShutdownReported = true;
        FEvents->TlsShutdownDone(WSAENOTCONN);
        return;
    }
    FSession->Shutdown();
    Pump();
}
