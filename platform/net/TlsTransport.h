#pragma once
// The byte buffers between a TlsSession's OpenSSL object and the network, behind one BIO that
// OpenSSL reads records from and writes records to.
//
// Received bytes are lent for the length of one call (Lend ... KeepRest): OpenSSL reads its
// records straight from the caller's buffer, and only what it has not read yet (a cut record,
// input held during the certificate check) is copied to be kept. Records OpenSSL writes are
// appended to one buffer that TakeOutput hands over whole.
#include <QByteArray>

typedef struct bio_st BIO;

class TlsTransport
{
public:
    TlsTransport() = default;
    TlsTransport(const TlsTransport &) = delete;
    TlsTransport &operator=(const TlsTransport &) = delete;

    // A new BIO over this transport (one reference, for SSL_set_bio); it must not outlive it.
    BIO *NewBio();
    void Reset();

    // The bytes are read after the kept ones until KeepRest; they must stay valid until then.
    void Lend(const char *data, qsizetype size);
    // Keeps a copy of the lent bytes not read yet and forgets the lent buffer.
    void KeepRest();
    // From now on an empty input reads as the end of the stream instead of "try later".
    void EndInput() { FInputEnded = true; }
    qsizetype InputPending() const { return FKept.size() - FKeptOffset + FLentSize - FLentOffset; }
    // Everything not read yet, kept and lent.
    QByteArray TakeInput();

    qsizetype OutputPending() const { return FOutput.size(); }
    QByteArray TakeOutput();

private:
    static int ReadBio(BIO *bio, char *data, int size);
    static int WriteBio(BIO *bio, const char *data, int size);
    static long ControlBio(BIO *bio, int command, long number, void *pointer);

    qsizetype Read(char *data, qsizetype size);

    QByteArray FKept;
    qsizetype FKeptOffset = 0;
    const char *FLent = nullptr;
    qsizetype FLentSize = 0;
    qsizetype FLentOffset = 0;
    bool FInputEnded = false;
    QByteArray FOutput;
};
