#pragma once
// Failures of the TLS layer that the caller cannot go on from (a context that cannot be made,
// a certificate or key file that does not load), with OpenSSL's own text.
#include "platform/core/Exception.h"

class ETlsError : public Exception
{
public:
    using Exception::Exception;
};

// Takes every error OpenSSL queued on this thread and joins their reason texts with "; "
// (for example "wrong version number"). Gives `fallback` when the queue is empty.
QString TakeOpenSslErrors(const QString &fallback = QString());
