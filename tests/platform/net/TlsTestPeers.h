#pragma once
// The TLS peers of the tests, each on a free loopback port.
#include "tests/fixtures/ServerProcess.h"
#include "tests/platform/net/TlsTestCertificates.h"

// openssl s_server echoing each line reversed (-rev); `options` adds e.g. "-tls1_2".
bool StartOpenSslServer(ServerProcess &server, const TestCertificateFiles &certificate,
                        const QStringList &options = {});
// tls_test_peer.py in one of its modes.
bool StartScriptedPeer(ServerProcess &server, const QString &mode, const TestCertificateFiles &certificate);
