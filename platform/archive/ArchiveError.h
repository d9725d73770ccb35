#pragma once
// The error every archive reader and writer raises: it names the archive and what went wrong.
#include "platform/core/Exception.h"

class EArchiveError : public Exception
{
public:
    using Exception::Exception;
};
