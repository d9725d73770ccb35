// The Quick View folder: private to the user, and marked when Quick View made it.
#include "engine/globals/ovQuickViewFolder.h"
#include "tests/support/TestText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Answers only the permission bits, without the file type; a path that stat cannot reach gives 0,
// which fails a comparison with 0700 instead of passing by chance.
uint QuickViewFolderMode(const QString &APath)
{
    struct stat info{};
    return ::stat(QFile::encodeName(APath).constData(), &info) == 0 ? info.st_mode & 0777 : 0;
}

TEST(QuickViewFolder, MadeFoldersArePrivateAndMarked)
{
    QTemporaryDir dir;
    const QString deep = dir.filePath(Q("a/b/QuickView/"));
    ASSERT_TRUE(ForceQuickViewFolder(deep));
    EXPECT_EQ(QuickViewFolderMode(deep), 0700u);
    EXPECT_TRUE(IsOwnQuickViewFolder(deep));
    // Made once: a second call finds it.
    EXPECT_TRUE(ForceQuickViewFolder(deep));

    const QString def = DefaultQuickViewFolder();
    // A folder that already stands at the default path with mode 0755 must be narrowed to 0700 and
    // marked, although the next test shows another existing folder left alone. Removing it first
    // drops a mark or mode from an earlier run.
    QDir(def).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(def));
    ASSERT_TRUE(QFile::setPermissions(def, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                               | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther));
    ASSERT_TRUE(ForceQuickViewFolder(def));
    EXPECT_EQ(QuickViewFolderMode(def), 0700u);
    EXPECT_TRUE(IsOwnQuickViewFolder(def));
}

TEST(QuickViewFolder, TheUsersOwnFoldersStayAsTheyAre)
{
    QTemporaryDir dir;
    const QString own = dir.filePath(Q("Documents"));
    ASSERT_TRUE(QDir().mkdir(own));
    const uint mode = QuickViewFolderMode(own);
    EXPECT_TRUE(ForceQuickViewFolder(own));
    EXPECT_EQ(QuickViewFolderMode(own), mode);
    EXPECT_FALSE(IsOwnQuickViewFolder(own));
    EXPECT_FALSE(IsOwnQuickViewFolder(dir.filePath(Q("missing"))));

    QFile file(dir.filePath(Q("plain")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // A plain file stands where the parent folder should be, so the path cannot be made; an empty
    // path is refused as well.
    EXPECT_FALSE(ForceQuickViewFolder(dir.filePath(Q("plain/QuickView"))));
    EXPECT_FALSE(ForceQuickViewFolder(QString()));
}

} // namespace
