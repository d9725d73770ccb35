/*
 * Cuts received bytes into lines and keeps a long listing in little memory. Each line is stored as
 * UTF-8 behind its length in an open block, which is packed with zstd once it is full. Blocks
 * carry the number of their first line, so a read finds its block by binary search and unpacks
 * just that one. A TPlace holds the unpacked block and the position in it between reads, which
 * lets TRemoteListingTextLines walk the whole text part by part without unpacking a block for each
 * part.
 */
#include "engine/storage/ovRemoteListingText.h"

#include <zstd.h>

#include <algorithm>
#include <new>

namespace {

// A block is packed once it holds this much; a short listing stays unpacked.
constexpr qsizetype kBlockBytes = 256 * 1024;
// The fastest of the regular levels: listing lines still pack about tenfold, and a long listing
// must not wait for its packing.
constexpr int kPackLevel = 1;

// Packing and unpacking text packed here fail only when memory runs out.
QByteArray Pack(const QByteArray &AText)
{
    // Room for the worst case, so packing can't fail for want of space; the surplus is given back
    // below.
    QByteArray packed(qsizetype(ZSTD_compressBound(size_t(AText.size()))), Qt::Uninitialized);
    const size_t size =
        ZSTD_compress(packed.data(), size_t(packed.size()), AText.constData(), size_t(AText.size()), kPackLevel);
    if (ZSTD_isError(size))
        throw std::bad_alloc();
    packed.resize(qsizetype(size));
    packed.squeeze();
    return packed;
}

QByteArray Unpack(const QByteArray &APacked)
{
    // ZSTD_compress writes the text's size into the frame, so the room needed is known before
    // unpacking.
    const unsigned long long size = ZSTD_getFrameContentSize(APacked.constData(), size_t(APacked.size()));
    if (size == ZSTD_CONTENTSIZE_ERROR || size == ZSTD_CONTENTSIZE_UNKNOWN)
        throw std::bad_alloc();
    QByteArray text(qsizetype(size), Qt::Uninitialized);
    if (ZSTD_isError(ZSTD_decompress(text.data(), size_t(size), APacked.constData(), size_t(APacked.size()))))
        throw std::bad_alloc();
    return text;
}

// Seven bits a byte, lowest first, with the top bit set while more follow: 300 becomes AC 02 in
// hex, and a length up to 127 takes one byte.
void appendLength(QByteArray &AOut, quint64 ALength)
{
    for (; ALength >= 0x80; ALength >>= 7)
        AOut += char(0x80 | (ALength & 0x7f));
    AOut += char(ALength);
}

// Undoes appendLength and leaves AOffset at the first byte of the line itself: AC 02 gives 44 + (2
// << 7) = 300.
qsizetype readLength(const QByteArray &AIn, qsizetype &AOffset)
{
    quint64 length = 0;
    for (int shift = 0;; shift += 7) {
        const auto byte = quint8(AIn.at(AOffset++));
        length |= quint64(byte & 0x7f) << shift;
        if (!(byte & 0x80))
            return qsizetype(length);
    }
}

} // namespace

// Ends a line at CR, LF or CR LF, even when a part ends in between: "ab\r" then "\ncd" gives "ab",
// skips the "\n" and keeps "cd" in FRest. Empty lines are handed over too. ALine must copy what it
// wants to keep, as its view points into ABytes or into FRest, which is emptied right after.
void TListingLineSplitter::Add(QByteArrayView ABytes, const TLine &ALine)
{
    qsizetype start = 0;
    if (FAfterCR && !ABytes.isEmpty()) {
        FAfterCR = false;
        if (ABytes.front() == '\n')
            start = 1;
    }
    for (qsizetype i = start; i < ABytes.size(); ++i) {
        const char c = ABytes[i];
        if (c != '\r' && c != '\n')
            continue;
        const QByteArrayView line = ABytes.sliced(start, i - start);
        if (FRest.isEmpty()) {
            ALine(line);
        } else {
            FRest += line;
            ALine(FRest);
            FRest.resize(0);
        }
        if (c == '\r') {
            if (i + 1 == ABytes.size())
                FAfterCR = true;
            else if (ABytes[i + 1] == '\n')
                ++i;
        }
        start = i + 1;
    }
    FRest += ABytes.sliced(start);
}

void TListingLineSplitter::Finish(const TLine &ALine)
{
    // The last line may lack a line end; after a line end the rest is empty and no extra line is
    // made.
    if (!FRest.isEmpty())
        ALine(FRest);
    FRest.clear();
    FAfterCR = false;
}

TRemoteListingText TRemoteListingText::FromLines(const QStringList &ALines)
{
    TRemoteListingText text;
    for (const QString &line : ALines)
        text.Append(line);
    return text;
}

void TRemoteListingText::Append(QStringView ALine)
{
    AppendUtf8(ALine.toUtf8());
}

// The size is checked after the whole line is in, so a line never spans two blocks, and a block
// may be larger than kBlockBytes.
void TRemoteListingText::AppendUtf8(QByteArrayView ALine)
{
    appendLength(FOpen, quint64(ALine.size()));
    FOpen += ALine;
    ++FCount;
    if (FOpen.size() < kBlockBytes)
        return;
    FBlocks.append({Pack(FOpen), FOpenFirstLine});
    FOpen.resize(0);
    // FCount already includes this line, so it is the number of the next one.
    FOpenFirstLine = FCount;
}

qsizetype TRemoteListingText::BlockOf(qsizetype ALine) const
{
    if (ALine >= FOpenFirstLine)
        return FBlocks.size();
    const auto after = std::upper_bound(FBlocks.cbegin(), FBlocks.cend(), ALine,
                                        [](qsizetype line, const TBlock &block) { return line < block.FirstLine; });
    return (after - FBlocks.cbegin()) - 1;
}

void TRemoteListingText::ReadLines(qsizetype AFirst, qsizetype ACount, TPlace &APlace,
                                   const std::function<bool(QByteArrayView ALine)> &ALine) const
{
    const qsizetype end = ACount < 0 ? FCount : std::min(FCount, AFirst + ACount);
    for (qsizetype line = AFirst; line < end;) {
        const qsizetype block = BlockOf(line);
        const bool open = block == FBlocks.size();
        const qsizetype blockFirst = open ? FOpenFirstLine : FBlocks.at(block).FirstLine;
        // Lines can only be stepped over forwards, since a length stands in front of its line. A
        // place in another block or already past the wanted line therefore starts at the block's
        // beginning.
        if (APlace.Block != block || APlace.Line > line) {
            APlace.Block = block;
            APlace.Bytes = open ? FOpen : Unpack(FBlocks.at(block).Packed);
            APlace.Line = blockFirst;
            APlace.Offset = 0;
        } else if (open) {
            // Lines may have been appended since.
            APlace.Bytes = FOpen;
        }
        const qsizetype blockEnd = open                         ? FCount
                                   : block + 1 < FBlocks.size() ? FBlocks.at(block + 1).FirstLine
                                                                : FOpenFirstLine;
        const qsizetype stop = std::min(end, blockEnd);
        for (; APlace.Line < line; ++APlace.Line)
            APlace.Offset += readLength(APlace.Bytes, APlace.Offset);
        for (; line < stop; ++line, ++APlace.Line) {
            const qsizetype length = readLength(APlace.Bytes, APlace.Offset);
            const QByteArrayView bytes(APlace.Bytes.constData() + APlace.Offset, length);
            APlace.Offset += length;
            if (!ALine(bytes))
                return;
        }
    }
}

QStringList TRemoteListingText::ReadLines(qsizetype AFirst, qsizetype ACount, TPlace &APlace) const
{
    QStringList lines;
    lines.reserve(std::clamp<qsizetype>(ACount < 0 ? FCount - AFirst : ACount, 0, FCount));
    ReadLines(AFirst, ACount, APlace, [&](QByteArrayView ALine) {
        lines << QString::fromUtf8(ALine);
        return true;
    });
    return lines;
}

// A packed block is unpacked anew on each call; for reads in a row, the overload with a TPlace
// keeps it.
QString TRemoteListingText::Line(qsizetype AIndex) const
{
    TPlace place;
    return Line(AIndex, place);
}

QString TRemoteListingText::Line(qsizetype AIndex, TPlace &APlace) const
{
    return ReadLines(AIndex, 1, APlace).value(0);
}

QStringList TRemoteListingText::Lines(qsizetype AFirst, qsizetype ACount) const
{
    TPlace place;
    return ReadLines(AFirst, ACount, place);
}

// Lines of white space alone do not count. The read stops at the first line with text, so later
// blocks are not unpacked.
bool TRemoteListingText::HasEntryLines() const
{
    bool found = false;
    TPlace place;
    ReadLines(0, -1, place, [&](QByteArrayView ALine) {
        found = !QString::fromUtf8(ALine).trimmed().isEmpty();
        return !found;
    });
    return found;
}

QStringList TRemoteListingTextLines::Next(int ACount)
{
    QStringList lines = FText.ReadLines(FNext, ACount, FPlace);
    // Moves on by the lines really read, so at the end the list is empty and stays so until lines
    // are added.
    FNext += lines.size();
    return lines;
}
