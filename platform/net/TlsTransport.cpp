/*
 * Connects OpenSSL to memory instead of a socket. The three BIO callbacks find their transport
 * through the BIO's data pointer: reads take the kept bytes first and then the lent ones, writes
 * go to the end of FOutput. A caller lends what it received, runs the OpenSSL call, calls KeepRest
 * before its buffer goes away, and then sends what TakeOutput returns.
 */
#include "platform/net/TlsTransport.h"

#include <openssl/bio.h>

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

const BIO_METHOD *TransportMethod(int (*read)(BIO *, char *, int), int (*write)(BIO *, const char *, int),
                                  long (*control)(BIO *, int, long, void *))
{
    // Made once and kept for the life of the process, as OpenSSL's own methods are.
    static BIO_METHOD *const method = [&] {
        BIO_METHOD *made = BIO_meth_new(BIO_get_new_index() | BIO_TYPE_SOURCE_SINK, "TLS transport");
        BIO_meth_set_read(made, read);
        BIO_meth_set_write(made, write);
        BIO_meth_set_ctrl(made, control);
        return made;
    }();
    return method;
}

TlsTransport *TransportOf(BIO *bio)
{
    return static_cast<TlsTransport *>(BIO_get_data(bio));
}

} // namespace

BIO *TlsTransport::NewBio()
{
    BIO *bio = BIO_new(TransportMethod(ReadBio, WriteBio, ControlBio));
    if (bio) {
        BIO_set_data(bio, this);
        // OpenSSL refuses to read or write through a BIO that is not marked as initialised.
        BIO_set_init(bio, 1);
    }
    return bio;
}

void TlsTransport::Reset()
{
    FKept.clear();
    FKeptOffset = 0;
    FLent = nullptr;
    FLentSize = FLentOffset = 0;
    FInputEnded = false;
    FOutput.clear();
}

void TlsTransport::Lend(const char *data, qsizetype size)
{
    FLent = data;
    FLentSize = size;
    FLentOffset = 0;
}

void TlsTransport::KeepRest()
{
    // The part already read goes first, so that the lent rest lands right behind the unread kept
    // bytes. With 10 kept bytes of which 4 are read, and 8 lent of which 5 are read, FKept ends up
    // with 6 + 3 = 9 bytes.
    if (FKeptOffset > 0) {
        FKept.remove(0, FKeptOffset);
        FKeptOffset = 0;
    }
    if (FLentOffset < FLentSize)
        FKept.append(FLent + FLentOffset, FLentSize - FLentOffset);
    FLent = nullptr;
    FLentSize = FLentOffset = 0;
}

QByteArray TlsTransport::TakeInput()
{
    KeepRest();
    return std::exchange(FKept, QByteArray());
}

QByteArray TlsTransport::TakeOutput()
{
    return std::exchange(FOutput, QByteArray());
}

qsizetype TlsTransport::Read(char *data, qsizetype size)
{
    qsizetype count = 0;
    if (FKeptOffset < FKept.size()) {
        count = std::min(size, FKept.size() - FKeptOffset);
        std::memcpy(data, FKept.constData() + FKeptOffset, static_cast<size_t>(count));
        FKeptOffset += count;
    }
    if (count < size && FLentOffset < FLentSize) {
        const qsizetype lent = std::min(size - count, FLentSize - FLentOffset);
        std::memcpy(data + count, FLent + FLentOffset, static_cast<size_t>(lent));
        FLentOffset += lent;
        count += lent;
    }
    return count;
}

int TlsTransport::ReadBio(BIO *bio, char *data, int size)
{
    BIO_clear_retry_flags(bio);
    TlsTransport *transport = TransportOf(bio);
    const qsizetype count = size > 0 ? transport->Read(data, size) : 0;
    if (count > 0 || size <= 0)
        return static_cast<int>(count);
    if (transport->FInputEnded)
        return 0;
    // The retry flag is what makes OpenSSL report "want read" for this -1; without it an empty
    // buffer would count as a failed connection.
    BIO_set_retry_read(bio);
    return -1;
}

int TlsTransport::WriteBio(BIO *bio, const char *data, int size)
{
    BIO_clear_retry_flags(bio);
    if (size > 0)
        TransportOf(bio)->FOutput.append(data, size);
    // Memory takes the whole record, so a write has no short count and no retry.
    return std::max(size, 0);
}

long TlsTransport::ControlBio(BIO *bio, int command, long, void *)
{
    const TlsTransport *transport = TransportOf(bio);
    switch (command) {
    case BIO_CTRL_PENDING:
        return static_cast<long>(transport->InputPending());
    case BIO_CTRL_EOF:
        return transport->FInputEnded && transport->InputPending() == 0 ? 1 : 0;
    // OpenSSL flushes its BIO during the handshake and treats 0 as a failure, though nothing here
    // waits to be flushed.
    case BIO_CTRL_FLUSH:
        return 1;
    default:
        return 0;
    }
}
