// Downloads of many files over one SFTP session against OpenSSH's sshd: every file whole, and no
// answer of the server left waiting in the session, where each later answer would be looked for
// behind it (a folder of small files then slows down with every file).
#include "tests/platform/ssh/SftpSessionFixture.h"
#include "tests/support/TestBytes.h"

#include <QBuffer>
#include <gtest/gtest.h>

namespace {

class SftpDownloadTest : public SftpSessionFixture
{
protected:
    void SetUp() override { Connect(); }
};

} // namespace

TEST_F(SftpDownloadTest, FilesOfEverySizeComeWholeAndLeaveNoAnswerBehind)
{
    // Around the 64 KiB of a read, empty, and more than the reads one window holds.
    const qint64 block = 64 * 1024;
    const qint64 sizes[] = {0, 1, 1024, block - 1, block, block + 1, 100 * 1024, 40 * block + 7};
    quint32 seed = 0;
    for (const qint64 size : sizes) {
        SCOPED_TRACE(size);
        const QString name = QStringLiteral("f%1.bin").arg(size);
        const QByteArray content = PseudoRandomBytes(size, ++seed);
        ASSERT_TRUE(FServer.Folder().WriteFile(name, content));
        QBuffer local;
        local.open(QIODevice::ReadWrite);
        ASSERT_TRUE(FSftp.Download(Remote(name), local, 0, {})) << FSftp.LastError().toStdString();
        EXPECT_EQ(local.data(), content);
        // A request's answer comes after those of the reads before it: once it is in, every
        // answer of the download has arrived.
        QString resolved;
        ASSERT_TRUE(FSftp.RealPath(Remote(name), resolved)) << FSftp.LastError().toStdString();
        EXPECT_EQ(FSftp.UnclaimedAnswersForTests(), 0);
    }
}

TEST_F(SftpDownloadTest, ResumedDownloadTakesTheRestAndLeavesNoAnswerBehind)
{
    const QByteArray content = PseudoRandomBytes(300 * 1024 + 5, 7);
    ASSERT_TRUE(FServer.Folder().WriteFile(QStringLiteral("r.bin"), content));
    for (const qint64 offset : {qint64(0), qint64(1000), qint64(content.size())}) {
        SCOPED_TRACE(offset);
        QBuffer local;
        local.open(QIODevice::ReadWrite);
        local.write(content.left(offset));
        ASSERT_TRUE(FSftp.Download(Remote(QStringLiteral("r.bin")), local, offset, {}))
            << FSftp.LastError().toStdString();
        EXPECT_EQ(local.data(), content);
        QString resolved;
        ASSERT_TRUE(FSftp.RealPath(FServer.Root(), resolved));
        EXPECT_EQ(FSftp.UnclaimedAnswersForTests(), 0);
    }
}

// A size the caller knows from a listing stands in for asking the server; a file that grew or
// shrank since still comes whole, and one shorter than the caller thought is no failure.
TEST_F(SftpDownloadTest, KnownSizeThatNoLongerHoldsStillGivesTheWholeFile)
{
    const qint64 block = 64 * 1024;
    const QByteArray content = PseudoRandomBytes(3 * block + 11, 9);
    ASSERT_TRUE(FServer.Folder().WriteFile(QStringLiteral("k.bin"), content));
    const struct
    {
        qint64 Offset;
        qint64 KnownSize;
    } cases[] = {
        {0, content.size()},            // as listed
        {0, 1},                         // grew since
        {0, block},                     // grew by more than the reads asked for
        {0, content.size() + 5 * block}, // shrank since
        {1000, content.size() + 1},     // shrank since, resumed
        {2 * block, 1000},              // listed shorter than the local part
        {0, 0},
    };
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testing::Message() << testCase.Offset << " " << testCase.KnownSize);
        QBuffer local;
        local.open(QIODevice::ReadWrite);
        local.write(content.left(testCase.Offset));
        ASSERT_TRUE(FSftp.Download(Remote(QStringLiteral("k.bin")), local, testCase.Offset, {}, testCase.KnownSize))
            << FSftp.LastError().toStdString();
        EXPECT_EQ(local.data(), content);
        QString resolved;
        ASSERT_TRUE(FSftp.RealPath(FServer.Root(), resolved));
        EXPECT_EQ(FSftp.UnclaimedAnswersForTests(), 0);
    }
}
