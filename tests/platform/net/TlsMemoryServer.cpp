/*
 * Runs an OpenSSL server over two memory buffers: Feed fills the one it reads, Take empties the
 * one it writes, and Read returns what decrypts. Nothing moves on its own, so the caller feeds,
 * lets OpenSSL work, then takes the answer.
 */
#include "tests/platform/net/TlsMemoryServer.h"

#include <gtest/gtest.h>
#include <openssl/ssl.h>

TlsMemoryServer::TlsMemoryServer(const TestCertificateFiles &files, const std::function<void(SSL_CTX *)> &configure)
{
    FContext = SSL_CTX_new(TLS_server_method());
    if (configure)
        configure(FContext);
    EXPECT_EQ(SSL_CTX_use_certificate_file(FContext, files.CertFile.toLocal8Bit(), SSL_FILETYPE_PEM), 1);
    EXPECT_EQ(SSL_CTX_use_PrivateKey_file(FContext, files.KeyFile.toLocal8Bit(), SSL_FILETYPE_PEM), 1);
    Ssl = SSL_new(FContext);
    FIn = BIO_new(BIO_s_mem());
    FOut = BIO_new(BIO_s_mem());
    // Ssl owns both buffers from here on, so SSL_free releases them and the destructor must not.
    SSL_set_bio(Ssl, FIn, FOut);
    SSL_set_accept_state(Ssl);
}

TlsMemoryServer::~TlsMemoryServer()
{
    SSL_free(Ssl);
    SSL_CTX_free(FContext);
}

void TlsMemoryServer::Feed(const QByteArray &bytes)
{
    BIO_write(FIn, bytes.constData(), static_cast<int>(bytes.size()));
}

QByteArray TlsMemoryServer::Take()
{
    QByteArray bytes(static_cast<qsizetype>(BIO_ctrl_pending(FOut)), Qt::Uninitialized);
    BIO_read(FOut, bytes.data(), static_cast<int>(bytes.size()));
    return bytes;
}

QByteArray TlsMemoryServer::Read()
{
    QByteArray text;
    char buffer[4096];
    int read;
    // Ends on any result of 0 or less, so waiting for bytes, a close-notify and an error look
    // alike.
    while ((read = SSL_read(Ssl, buffer, sizeof buffer)) > 0)
        text.append(buffer, read);
    return text;
}
