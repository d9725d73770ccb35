// Feeds arbitrary bytes to the component stream reader: as a root with every kind of property,
// and to the generic skipping of values and components. A stream that loads must write and
// load back to the same bytes.
#include "tests/platform/streaming/SampleClasses.h"

#include <cstdint>
#include <cstdlib>

namespace {

void loadAndCompare(const QByteArray &bytes)
{
    TSampleRoot root;
    if (!ReadComponent(bytes, root, TSampleRoot::Published()).Ok)
        return;
    const QByteArray written = WriteComponent(root, TSampleRoot::Published());
    TSampleRoot again;
    if (!ReadComponent(written, again, TSampleRoot::Published()).Ok ||
        WriteComponent(again, TSampleRoot::Published()) != written)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    loadAndCompare(bytes);

    // The corpus starts empty: also splice the input into a good stream at a place its first
    // two bytes choose, so that every part of a real stream meets damage early.
    if (size >= 2) {
        static const QByteArray sample = sampleStream();
        const qsizetype at = (data[0] | (data[1] << 8)) % (sample.size() + 1);
        loadAndCompare(sample.left(at) + bytes.mid(2));
    }

    ComponentReader values(bytes);
    try {
        while (true)
            values.SkipValue();
    } catch (const EReadError &) {
    }

    ComponentReader components(bytes);
    try {
        components.ReadSignature();
        components.SkipComponent();
    } catch (const EReadError &) {
    }
    return 0;
}
