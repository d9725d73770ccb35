/*
 * Checks what an SFTP session reports about files, links and paths. Each test starts with an open
 * session, makes its files through the local file system in the server's folder, then asks for
 * them over the protocol and compares the two, which works only because the server runs on the
 * same machine. Failed calls are checked for their status and for leaving the session usable.
 */
#include "tests/platform/ssh/SftpSessionFixture.h"

#include <QFile>
#include <gtest/gtest.h>

#include <libssh/sftp.h>

#include <algorithm>
#include <functional>

namespace {

class SftpSessionTest : public SftpSessionFixture
{
protected:
    // Connect asserts, and a fatal failure in SetUp keeps GoogleTest from running the body, so the
    // tests can take the session as open.
    void SetUp() override { Connect(); }
};

// 5,368,709,120 bytes, more than 32 bits can hold: a size cut to 32 bits would come out as 1 GiB
// and fail the check.
constexpr qint64 FiveGiBSize = 5LL << 30;

} // namespace

TEST_F(SftpSessionTest, ListsEntriesWithTheirAttributes)
{
    ASSERT_TRUE(FServer.Folder().WriteFile(QStringLiteral("a.txt"), "hello"));
    ASSERT_TRUE(FServer.Folder().MakeFolder(QStringLiteral("sub")));
    ASSERT_TRUE(QFile::link(QStringLiteral("a.txt"), FServer.Folder().FilePath(QStringLiteral("link"))));
    QFile big(FServer.Folder().FilePath(QStringLiteral("big.bin")));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly) && big.resize(FiveGiBSize)); // sparse
    big.close();
    ASSERT_TRUE(QFile::setPermissions(FServer.Folder().FilePath(QStringLiteral("a.txt")),
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));

    QList<TSftpEntry> entries;
    ASSERT_TRUE(FSftp.ListDirectory(FServer.Root(), entries)) << FSftp.LastError().toStdString();
    // A name missing from the listing gives a default entry, so the name check fails instead of
    // the end iterator being read.
    const auto find = [&](const QString &name) {
        const auto found = std::find_if(entries.cbegin(), entries.cend(), [&](const TSftpEntry &e) { return e.Name == name; });
        return found == entries.cend() ? TSftpEntry() : *found;
    };
    using K = TSftpEntry::TKind;
    const struct
    {
        QString Name;
        K Kind;
        qint64 Size; // -1: not checked
    } cases[] = {
        {QStringLiteral("a.txt"), K::File, 5},
        {QStringLiteral("sub"), K::Directory, -1},
        {QStringLiteral("link"), K::Link, -1},
        {QStringLiteral("big.bin"), K::File, FiveGiBSize},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name.toStdString());
        const TSftpEntry entry = find(c.Name);
        EXPECT_EQ(entry.Name, c.Name);
        EXPECT_EQ(entry.Kind, c.Kind);
        if (c.Size >= 0) {
            EXPECT_EQ(qint64(entry.Size), c.Size);
        }
        EXPECT_GT(entry.ModificationTime, 0);
    }
    // Compares the permission bits alone: a raw mode with the file type in it, 0100640, would not
    // match.
    EXPECT_EQ(find(QStringLiteral("a.txt")).Permissions, 0640u);
    EXPECT_EQ(find(QStringLiteral("a.txt")).Uid, TestAccount::Get().Uid());
}

TEST_F(SftpSessionTest, ResolvesPathsAndReadsAttributesOfLinksOrTargets)
{
    ASSERT_TRUE(FServer.Folder().WriteFile(QStringLiteral("a.txt"), "hello"));
    ASSERT_TRUE(QFile::link(QStringLiteral("a.txt"), FServer.Folder().FilePath(QStringLiteral("link"))));
    QString resolved;
    ASSERT_TRUE(FSftp.RealPath(QStringLiteral("."), resolved)) << FSftp.LastError().toStdString();
    EXPECT_EQ(resolved, FServer.Root());

    TSftpEntry entry;
    ASSERT_TRUE(FSftp.Attributes(Remote(QStringLiteral("link")), false, entry)) << FSftp.LastError().toStdString();
    EXPECT_EQ(entry.Kind, TSftpEntry::TKind::Link);
    ASSERT_TRUE(FSftp.Attributes(Remote(QStringLiteral("link")), true, entry)) << FSftp.LastError().toStdString();
    EXPECT_EQ(entry.Kind, TSftpEntry::TKind::File);
    EXPECT_EQ(entry.Size, 5u);
    // The name comes from the path asked for, even when the link is followed to a.txt.
    EXPECT_EQ(entry.Name, QStringLiteral("link"));
}

TEST_F(SftpSessionTest, FailuresCarryTheServersStatus)
{
    const QString missing = Remote(QStringLiteral("missing"));
    QList<TSftpEntry> entries;
    TSftpEntry entry;
    QString resolved;
    // OpenSSH resolves a path when only its last part is missing, so the real path case goes one
    // level below the missing name.
    const struct
    {
        const char *Name;
        std::function<bool()> Call;
    } cases[] = {
        {"list", [&] { return FSftp.ListDirectory(missing, entries); }},
        {"attributes", [&] { return FSftp.Attributes(missing, true, entry); }},
        {"real path", [&] { return FSftp.RealPath(missing + QStringLiteral("/deeper"), resolved); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_FALSE(c.Call());
        EXPECT_EQ(FSftp.LastErrorCode(), SSH_FX_NO_SUCH_FILE);
        EXPECT_TRUE(FSftp.LastError().contains(QStringLiteral("No such file"))) << FSftp.LastError().toStdString();
    }
    EXPECT_TRUE(entries.isEmpty());
    // A failure leaves the session usable.
    EXPECT_TRUE(FSftp.RealPath(QStringLiteral("."), resolved)) << FSftp.LastError().toStdString();
    // A success resets the code that the failures before it left.
    EXPECT_EQ(FSftp.LastErrorCode(), 0);
}
