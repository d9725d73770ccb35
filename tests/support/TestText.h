#pragma once
#include <QString>

/// A QString from UTF-8 text written in a test.
inline QString Q(const char *AText)
{
    return QString::fromUtf8(AText);
}
