// Any bytes as a registry hive file: the reader stops cleanly, and what it kept writes out and
// reads back the same.
#include "platform/registry/RegistryKey.h"
#include "platform/registry/RegistryText.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    RegistryKey root;
    RegistryText::Parse(QByteArray(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size)), root);
    const QByteArray written = RegistryText::Format(root);
    RegistryKey again;
    if (!RegistryText::Parse(written, again).isEmpty() || RegistryText::Format(again) != written)
        std::abort();
    return 0;
}
