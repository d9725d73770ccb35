// A channel of its own sizes its reads and writes to what OpenSSH's server says it takes.
#include "platform/ssh/SftpChannel.h"
#include "tests/platform/ssh/SftpSessionFixture.h"

namespace {

class SftpChannelTest : public SftpSessionFixture
{
protected:
    void SetUp() override { Connect(); }
};

} // namespace

TEST_F(SftpChannelTest, ReadsAndWritesGoUpToTheServersLimits)
{
    bool started = false;
    quint32 readSize = 0;
    quint32 writeSize = 0;
    FSsh.Call([&] {
        TSftpChannel channel(FSsh.Handle());
        started = channel.Start();
        readSize = channel.ReadSize();
        writeSize = channel.WriteSize();
    });
    ASSERT_TRUE(started);
    // OpenSSH's server names 256 KiB packets and 255 KiB reads and writes; without its answer
    // both would stay at 64 KiB.
    EXPECT_EQ(readSize, 255u * 1024);
    EXPECT_EQ(writeSize, 255u * 1024);
}
