#include "platform/net/TlsSessionCache.h"

#include <openssl/ssl.h>

void TlsSessionCache::Store(SSL_SESSION *session)
{
    if (!session)
        return;
    // A copy of its own: OpenSSL marks a session that ends without a close-notify as not
    // resumable, and the connection that made this one may end that way.
    SSL_SESSION *copy = SSL_SESSION_is_resumable(session) ? SSL_SESSION_dup(session) : nullptr;
    SSL_SESSION_free(session);
    if (copy)
        FNewest = Session(copy, SSL_SESSION_free);
}
