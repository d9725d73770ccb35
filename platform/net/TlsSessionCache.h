#pragma once
// The TLS session of one control connection, for its data connections to resume: servers that
// check session reuse (vsftpd's default) refuse a data connection that does not resume the
// control connection's session. The control connection's TlsSession stores every new session
// it gets (with TLS 1.3 the tickets arrive after the handshake, often two); each data
// connection starts from the newest one. Shared ownership: a data connection that outlives
// its control connection still holds a valid session.
#include <memory>

typedef struct ssl_session_st SSL_SESSION;

class TlsSessionCache
{
public:
    using Session = std::shared_ptr<SSL_SESSION>;

    // Takes over the caller's reference to a session; one that cannot be resumed is dropped.
    void Store(SSL_SESSION *session);
    // The newest resumable session, or null.
    Session Newest() const { return FNewest; }
    void Clear() { FNewest.reset(); }

private:
    Session FNewest;
};
