#pragma once
// The error every archive reader and writer raises: it names the archive or file and what went
// wrong.
#include "platform/core/Exception.h"

#include <cerrno>

class EArchiveError : public Exception
{
public:
    using Exception::Exception;
};

// Raises EArchiveError "<what> "<file>": <system error text of code>".
[[noreturn]] void ThrowFileError(const char *what, const QString &fileName, int code = errno);
