#include "engine/storage/ovRemoteNamePool.h"

#include <algorithm>

namespace {

// Characters of a block: small enough that a few names kept after their folder went hold little.
constexpr qsizetype kBlockChars = 4096;
// Longer names get strings of their own.
constexpr qsizetype kLongestPooled = 256;

} // namespace

QString TRemoteNamePool::Copy(QStringView AText)
{
    if (AText.isEmpty() || AText.size() > kLongestPooled)
        return AText.toString();
    // Each name is followed by its terminating zero, as every string's text is.
    const qsizetype needed = AText.size() + 1;
    if (FBlock.capacity() - FBlock.size() < needed) {
        // Not reserve(): its mark would go with every name, and a name changed later would keep
        // a whole block's room.
        FBlock = QString(kBlockChars, Qt::Uninitialized);
        FBlock.data_ptr().size = 0;
    }
    // Written behind the handed-out part, where no name points: the names sharing the block must
    // not make the block be copied, as appending to it would.
    QString::DataPointer &block = FBlock.data_ptr();
    char16_t *text = block.data() + block.size;
    std::copy(AText.utf16(), AText.utf16() + AText.size(), text);
    text[AText.size()] = u'\0';
    block.size += needed;
    QString::DataPointer name(block);
    name.ptr = text;
    name.size = AText.size();
    return QString(std::move(name));
}
