/*
 * Checks the temporary folder and the files created in it. A global test environment points TMPDIR
 * at a private folder before the first test runs, because the program reads that variable once;
 * the tests then share the folder and have to leave it in place for each other.
 */
#include "engine/globals/ovTempFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <memory>
#include <sys/stat.h>
#include <vector>

namespace {

// The temporary folder is read once per process, so every test of this program sees the same
// private folder, named without a trailing "/".
class TTempFolderEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        Folder = std::make_unique<QTemporaryDir>();
        ASSERT_TRUE(Folder->isValid());
        qputenv("TMPDIR", QFile::encodeName(Folder->path()));
    }
    void TearDown() override { Folder.reset(); }

    static inline std::unique_ptr<QTemporaryDir> Folder;
};

// The variable exists for its initializer, which registers the environment before main runs the
// tests. GoogleTest takes ownership of the object and deletes it.
[[maybe_unused]] ::testing::Environment *const GTempFolder =
    ::testing::AddGlobalTestEnvironment(new TTempFolderEnvironment);

} // namespace

TEST(TempFiles, TheFolderIsTmpdirWithATrailingSlashOnEveryThread)
{
    const QString expected = TTempFolderEnvironment::Folder->path() + QLatin1Char('/');
    // Makes sure that the slash in the expected path is added by GetTempDirectory and does not
    // come from TMPDIR.
    ASSERT_FALSE(TTempFolderEnvironment::Folder->path().endsWith(QLatin1Char('/')));

    // Sized in advance, because each thread writes through a reference to its own element and a
    // growing vector would move them. The results are read only after the threads have been waited
    // for.
    std::vector<QString> seen(8);
    std::vector<std::unique_ptr<QThread>> threads;
    for (QString &result : seen) {
        threads.emplace_back(QThread::create([&result] { result = GetTempDirectory(); }));
        threads.back()->start();
    }
    for (auto &thread : threads)
        ASSERT_TRUE(thread->wait());
    for (const QString &result : seen)
        EXPECT_EQ(result, expected);
    EXPECT_EQ(GetTempDirectory(), expected);
}

TEST(TempFiles, EachNameIsANewPrivateFile)
{
    const QString first = CreateTempFileName();
    const QString second = CreateTempFileName();
    ASSERT_FALSE(first.isEmpty());
    EXPECT_NE(first, second);

    // The name is "kel", eight upper-case hex digits and ".tmp".
    static const QRegularExpression pattern(QStringLiteral("^kel[0-9A-F]{8}\\.tmp$"));
    for (const QString &name : {first, second}) {
        const QFileInfo info(name);
        EXPECT_EQ(info.absolutePath() + QLatin1Char('/'), GetTempDirectory());
        EXPECT_TRUE(pattern.match(info.fileName()).hasMatch()) << name.toStdString();
        ASSERT_TRUE(info.exists());
        EXPECT_EQ(info.size(), 0);
        struct stat status {};
        ASSERT_EQ(::stat(QFile::encodeName(name).constData(), &status), 0);
        EXPECT_EQ(status.st_mode & 0777, 0600u);
        QFile::remove(name);
    }
}

TEST(TempFiles, NoFileGivesAnEmptyName)
{
    const QString folder = GetTempDirectory();
    // With the folder gone no file can be created, and the answer is an empty name. The folder is
    // made again at the end because the other tests use it too.
    ASSERT_TRUE(QDir(folder).removeRecursively());
    EXPECT_EQ(CreateTempFileName(), QString());
    ASSERT_TRUE(QDir().mkpath(folder));
}
