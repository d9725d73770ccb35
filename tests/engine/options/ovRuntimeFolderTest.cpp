// The private runtime folder: made closed to others, refused when someone else could reach it.
#include "engine/options/ovRuntimeFolder.h"
#include "tests/support/RuntimeFolderScope.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <optional>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

// GoogleTest builds a new fixture for each test, so each starts with its own runtime folder in
// FRuntime. folder() is where the private folder is expected inside it; the fixture only names
// that path and does not create it.
class RuntimeFolder : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(FRuntime.IsValid()); }

    QString folder() const { return FRuntime.FilePath(QStringLiteral("OrvoFtp10")); }

    RuntimeFolderScope FRuntime;
};

// Uses lstat so that a link is judged itself and not by its target. The mask drops the file type
// but keeps the set-id and sticky bits along with the permissions. A path that cannot be read
// gives 0, which never equals the expected 0700.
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
    // Each row breaks one condition and keeps the others. The linked folder, for example, has mode
    // 0700 and the right owner, so only the link can be the reason for the refusal.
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
        // After the link row folder() is a link, which cannot be removed as a directory, so
        // QFile::remove takes it away before the next row makes a real folder there.
        QDir(folder()).removeRecursively();
        QFile::remove(folder());
        const QString target = row.Link ? FRuntime.FilePath(QStringLiteral("target")) : folder();
        ASSERT_TRUE(QDir().mkpath(target));
        // The mode is set after the folder is made because the umask could take away bits such as
        // group write at creation.
        ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), row.Mode), 0);
        if (row.Link) {
            ASSERT_TRUE(QFile::link(target, folder()));
        }
        // Only the last row gets here with another owner; gid_t(-1) leaves the group alone.
        // Without the right to change owners the test is reported as skipped, after the three rows
        // before it have been checked.
        if (row.Owner != ::geteuid() && ::chown(QFile::encodeName(target).constData(), row.Owner, gid_t(-1)) != 0)
            GTEST_SKIP() << "giving a folder away needs root";
        EXPECT_EQ(GetPrivateRuntimeFolder(), QString());
    }
}

// Anyone may make a folder in /tmp first: without a runtime folder the private one lies in the
// user's own cache folder.
TEST_F(RuntimeFolder, WithoutARuntimeFolderItLiesInTheUsersCache)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QByteArray savedHome = qgetenv("HOME");
    const QByteArray savedCache = qgetenv("XDG_CACHE_HOME");
    const QString cache = home.filePath(QStringLiteral("cache"));
    const QString inHome = home.filePath(QStringLiteral(".cache/Keltrix/ORVO-FTP 10/run/"));
    const QString inCache = cache + QStringLiteral("/Keltrix/ORVO-FTP 10/run/");
    const struct {
        const char *Name;
        // nullopt leaves the variable unset, while an empty QByteArray sets it to nothing; both
        // have to lead to the cache folder.
        std::optional<QByteArray> Runtime;
        std::optional<QByteArray> Cache;
        QString Expected;
    } cases[] = {
        {"no runtime folder", std::nullopt, std::nullopt, inHome},
        {"an empty runtime folder", QByteArray(), std::nullopt, inHome},
        {"a relative runtime folder", QByteArray("relative/run"), std::nullopt, inHome},
        {"a cache folder of its own", std::nullopt, QFile::encodeName(cache), inCache},
        {"a relative cache folder", std::nullopt, QByteArray("relative/cache"), inHome},
    };
    qputenv("HOME", QFile::encodeName(home.path()));
    for (const auto &row : cases) {
        SCOPED_TRACE(row.Name);
        const auto set = [](const char *AName, const std::optional<QByteArray> &AValue) {
            if (AValue)
                qputenv(AName, *AValue);
            else
                qunsetenv(AName);
        };
        set("XDG_RUNTIME_DIR", row.Runtime);
        set("XDG_CACHE_HOME", row.Cache);
        EXPECT_EQ(GetPrivateRuntimeFolder(), row.Expected);
        EXPECT_EQ(modeOf(row.Expected), mode_t(0700));
        // And refused once others could reach it.
        ASSERT_EQ(::chmod(QFile::encodeName(row.Expected).constData(), 0755), 0);
        // A folder that is too open is refused, not repaired. Four of the rows share the folder
        // under home, so its mode has to go back to 0700 below or the next of them would fail.
        EXPECT_EQ(GetPrivateRuntimeFolder(), QString());
        ASSERT_EQ(::chmod(QFile::encodeName(row.Expected).constData(), 0700), 0);
    }
    // Without a home of its own there is no private place at all.
    qunsetenv("XDG_RUNTIME_DIR");
    qunsetenv("XDG_CACHE_HOME");
    qputenv("HOME", "/");
    EXPECT_EQ(GetPrivateRuntimeFolder(), QString());
    qputenv("HOME", savedHome);
    // qgetenv gives a null array for a variable that was not set, so isNull tells that from one
    // set to nothing, and the variable is unset again instead of being left empty.
    if (savedCache.isNull())
        qunsetenv("XDG_CACHE_HOME");
    else
        qputenv("XDG_CACHE_HOME", savedCache);
}

} // namespace
