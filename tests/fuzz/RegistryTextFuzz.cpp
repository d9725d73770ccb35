// Any bytes as a registry hive file: the reader stops cleanly, and what it kept writes out and
// reads back the same.
#include "platform/registry/RegistryKey.h"
#include "platform/registry/RegistryText.h"

#include <cstdlib>

namespace {

void parseAndCompare(const QByteArray &bytes)
{
    RegistryKey root;
    RegistryText::Parse(bytes, root);
    const QByteArray written = RegistryText::Format(root);
    RegistryKey again;
    if (!RegistryText::Parse(written, again).isEmpty() || RegistryText::Format(again) != written)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    parseAndCompare(bytes);
    // The corpus starts empty: also read the bytes behind a good first line, so that keys and
    // values are reached at once.
    parseAndCompare(QByteArray(RegistryText::Signature) + '\n' + bytes);
    return 0;
}
