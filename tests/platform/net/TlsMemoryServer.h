#pragma once
// An OpenSSL server in this process over memory buffers: the test moves its bytes by hand.
#include "tests/platform/net/TlsTestCertificates.h"

#include <QByteArray>

#include <functional>

typedef struct ssl_st SSL;
typedef struct ssl_ctx_st SSL_CTX;
typedef struct bio_st BIO;

class TlsMemoryServer
{
public:
    // `configure` may change the context before the server is made.
    explicit TlsMemoryServer(const TestCertificateFiles &files, const std::function<void(SSL_CTX *)> &configure = {});
    ~TlsMemoryServer();
    TlsMemoryServer(const TlsMemoryServer &) = delete;
    TlsMemoryServer &operator=(const TlsMemoryServer &) = delete;

    // Bytes from the client.
    void Feed(const QByteArray &bytes);
    // Bytes for the client.
    QByteArray Take();
    // The plain text received.
    QByteArray Read();

    SSL *Ssl = nullptr;

private:
    SSL_CTX *FContext = nullptr;
    BIO *FIn = nullptr;
    BIO *FOut = nullptr;
};
