// The blocks an upload reads: every byte once and in order, from the source's position on, for a
// file read where it is asked for and for one read on a thread; a small file that grows after its
// first block comes whole all the same.
#include "platform/ssh/FileReadAhead.h"
#include "tests/support/TestBytes.h"

#include <QBuffer>
#include <gtest/gtest.h>

namespace {

constexpr qsizetype HeadRoom = 13;
constexpr qsizetype BlockSize = 4096;

} // namespace

TEST(FileReadAhead, GivesEveryByteOnceBehindTheHeadRoom)
{
    const struct
    {
        const char *Name;
        qint64 Size;
        qint64 Start;  // the source's position at the start
        qint64 Growth; // bytes added once the reads started
    } cases[] = {
        {"empty", 0, 0, 0},
        {"shorter than a block", 1000, 0, 0},
        {"a block", BlockSize, 0, 0},
        {"a few blocks, from a position", 3 * BlockSize + 5, 100, 0},
        {"read on a thread", 20 * BlockSize + 7, 0, 0},
        {"small, then grown past a block", 1000, 0, 2 * BlockSize},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        QByteArray data = PseudoRandomBytes(c.Size + c.Growth, quint32(c.Size));
        QBuffer source;
        source.setData(data.left(c.Size));
        ASSERT_TRUE(source.open(QIODevice::ReadOnly));
        ASSERT_TRUE(source.seek(c.Start));
        TFileReadAhead blocks(source, HeadRoom, BlockSize);
        QByteArray read;
        bool grown = false;
        for (int count = 0; count < 1000; ++count) {
            const TFileReadAhead::TBlock block = blocks.Next();
            ASSERT_GE(block.Size, 0);
            ASSERT_LE(block.Size, BlockSize);
            // Only where no thread reads it: the source is the caller's alone then.
            if (!grown && c.Growth > 0) {
                source.buffer().append(data.mid(c.Size));
                grown = true;
            }
            if (block.Size == 0)
                break;
            read.append(block.Buffer + HeadRoom, block.Size);
        }
        EXPECT_EQ(read, data.mid(c.Start));
    }
}
