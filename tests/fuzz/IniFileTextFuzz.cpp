// Any bytes as an ini file: the reader stops cleanly, and what it kept writes out and reads
// back the same.
#include "platform/ini/IniFileText.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    IniSections sections;
    IniFileText::Parse(QByteArray(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size)), sections);
    const QByteArray written = IniFileText::Format(sections);
    IniSections again;
    if (!IniFileText::Parse(written, again).isEmpty() || IniFileText::Format(again) != written)
        std::abort();
    return 0;
}
