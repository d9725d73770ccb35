/*
 * Starts the peer processes through ServerProcess, which hands each callback the port to put on
 * the command line. Both peers get the certificate and key as file paths, so those files must
 * exist before the start.
 */
#include "tests/platform/net/TlsTestPeers.h"

bool StartOpenSslServer(ServerProcess &server, const TestCertificateFiles &certificate, const QStringList &options)
{
    // `options` go last, after the fixed arguments.
    return server.Start(QStringLiteral("openssl"), [&](quint16 port) {
        return QStringList{QStringLiteral("s_server"), QStringLiteral("-accept"),
                           QStringLiteral("127.0.0.1:%1").arg(port), QStringLiteral("-cert"), certificate.CertFile,
                           QStringLiteral("-key"), certificate.KeyFile, QStringLiteral("-rev")}
            + options;
    });
}

bool StartScriptedPeer(ServerProcess &server, const QString &mode, const TestCertificateFiles &certificate)
{
    return server.Start(QStringLiteral("/usr/bin/python3"), [&](quint16 port) {
        return QStringList{QStringLiteral(ORVO_TEST_DATA_DIR "/tls_test_peer.py"), QString::number(port), mode,
                           certificate.CertFile, certificate.KeyFile};
    });
}
