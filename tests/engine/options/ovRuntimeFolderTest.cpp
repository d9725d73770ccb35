// The private runtime folder: made closed to others, refused when someone else could reach it.
#include "engine/ovRuntimeFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

class RuntimeFolder : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FRuntime.isValid());
        FSaved = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(FRuntime.path()));
    }
    void TearDown() override { qputenv("XDG_RUNTIME_DIR", FSaved); }

    QString folder() const { return FRuntime.filePath(QStringLiteral("OrvoFtp10")); }

    QTemporaryDir FRuntime;
    QByteArray FSaved;
};

mode_t modeOf(const QString &path)
{
    struct stat status;
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 ? (status.st_mode & 07777) : 0;
}

TEST_F(RuntimeFolder, IsMadeForThisUserAlone)
{
    EXPECT_EQ(GetPrivateRuntimeFolder(), folder() + QLatin1Char('/'));
    EXPECT_EQ(modeOf(folder()), mode_t(0700));
    // And taken as it is the next time.
    EXPECT_EQ(GetPrivateRuntimeFolder(), folder() + QLatin1Char('/'));
}

TEST_F(RuntimeFolder, IsRefusedWhenOthersCouldReachIt)
{
    const struct {
        const char *Name;
        mode_t Mode;
        bool Link;
        uid_t Owner;
    } cases[] = {
        {"open to the group", 0750, false, ::geteuid()},
        {"open to all", 0777, false, ::geteuid()},
        {"a link to a private folder", 0700, true, ::geteuid()},
        {"another user's", 0700, false, ::geteuid() + 1},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.Name);
        QDir(folder()).removeRecursively();
        QFile::remove(folder());
        const QString target = row.Link ? FRuntime.filePath(QStringLiteral("target")) : folder();
        ASSERT_TRUE(QDir().mkpath(target));
        ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), row.Mode), 0);
        if (row.Link) {
            ASSERT_TRUE(QFile::link(target, folder()));
        }
        if (row.Owner != ::geteuid() && ::chown(QFile::encodeName(target).constData(), row.Owner, gid_t(-1)) != 0)
            GTEST_SKIP() << "giving a folder away needs root";
        EXPECT_EQ(GetPrivateRuntimeFolder(), QString());
    }
}

TEST_F(RuntimeFolder, WithoutARuntimeFolderItLiesInTmp)
{
    for (const char *value : {"", "relative/run"}) {
        qputenv("XDG_RUNTIME_DIR", value);
        const QString expected = QStringLiteral("/tmp/OrvoFtp10-%1/").arg(::geteuid());
        EXPECT_EQ(GetPrivateRuntimeFolder(), expected) << value;
    }
}

} // namespace
