/*
 * Checks the file helpers against real files in a temporary folder: optimizing text, shrinking a
 * folder, setting and reading file dates, sizes, and the choice of the servers file name. A test
 * puts its input on disk with write(), calls the helper on a path() below the temporary folder,
 * and compares the bytes that read() returns or the state of the folder. The helpers take their
 * options from global settings, so the fixture resets these before and after each test, and a test
 * may change them freely. The last test also redirects the data folders through environment
 * variables and has to put them back itself.
 */
#include "engine/globals/OrvoGlobalsFiles.h"
#include "engine/globals/OrvoGlobalsTextFile.h"
#include "engine/options/OrvoGlobalsSettings.h"
#include "engine/options/ovDataFolders.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class OrvoGlobalsFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FTemp.isValid());
        ResetSettingsToDefaults();
    }
    void TearDown() override { ResetSettingsToDefaults(); }

    QString path(const QString &name) const { return FTemp.filePath(name); }

    // A non-zero age moves the modification time that many seconds into the past. A failed ASSERT
    // in here leaves only this helper, so the calling test goes on. Folders are not created: they
    // must exist before the call.
    void write(const QString &name, const QByteArray &data, int ageSeconds = 0)
    {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(data);
        file.flush(); // else the write at close would stamp the time again
        if (ageSeconds)
            file.setFileTime(QDateTime::currentDateTime().addSecs(-ageSeconds), QFileDevice::FileModificationTime);
    }

    // The "<missing>" answer keeps a file that cannot be opened apart from one that is empty.
    QByteArray read(const QString &name) const
    {
        QFile file(path(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    QTemporaryDir FTemp;
};

} // namespace

TEST_F(OrvoGlobalsFiles, OptimizingTextKeepsItsEncoding)
{
    const struct
    {
        const char *label;
        // The UTF-16 rows pass their length because a QByteArray built from a bare literal would
        // end at the first zero byte. The mark stands in a literal of its own where an "a"
        // follows, else the hex escape would swallow that letter.
        QByteArray source;
        QByteArray expected;
    } cases[] = {
        {"plain", "a  b\t\tc\r\n\r\n\r\nd", "a b c\nd"},
        {"utf-8 mark", "\xEF\xBB\xBF" "\xC3\xA9  \xC3\xA9", "\xEF\xBB\xBF" "\xC3\xA9 \xC3\xA9"},
        {"utf-8", "\xC3\xA9\t\xC3\xA9", "\xC3\xA9 \xC3\xA9"},
        {"ansi", "\xE9  \xE9\r\n", "\xE9 \xE9\n"},
        {"utf-16le", QByteArray("\xFF\xFE" "a\0 \0 \0b\0\r\0\n\0", 14), QByteArray("\xFF\xFE" "a\0 \0b\0\n\0", 10)},
        {"utf-16be", QByteArray("\xFE\xFF\0a\0\t\0\t\0b", 10), QByteArray("\xFE\xFF\0a\0 \0b", 8)},
    };
    // The rows also expect runs of spaces and tabs to shrink, which relies on those two settings
    // being on after the reset.
    g_HC_Returns = true;
    for (const auto &c : cases) {
        write(QStringLiteral("source"), c.source);
        const double ratio = OptimizeTextFile(path(QStringLiteral("source")), path(QStringLiteral("target")));
        EXPECT_EQ(read(QStringLiteral("target")), c.expected) << c.label;
        // The result is new size over old size, marks included: "plain" goes from 14 bytes to 7,
        // so 0.5.
        EXPECT_DOUBLE_EQ(ratio, double(c.expected.size()) / double(c.source.size())) << c.label;
    }
}

// Each setting acts alone: with tabs on and spaces off, the two tabs become one space while the
// two spaces stay. With returns off, the CR LF pairs are left as they are.
TEST_F(OrvoGlobalsFiles, OptimizingFollowsTheSettings)
{
    const QByteArray source = "a  b\t\tc\r\n\r\nd";
    const struct
    {
        bool spaces, tabs, returns;
        QByteArray expected;
    } cases[] = {
        {true, true, false, "a b c\r\n\r\nd"},
        {false, true, false, "a  b c\r\n\r\nd"},
        {true, false, false, "a b\t\tc\r\n\r\nd"},
        {false, false, true, "a  b\t\tc\nd"},
        {false, false, false, source},
    };
    // Written once for all rows, so the rows also rely on the source staying untouched by the
    // call.
    write(QStringLiteral("source"), source);
    for (const auto &c : cases) {
        g_HC_Spaces = c.spaces;
        g_HC_Tabs = c.tabs;
        g_HC_Returns = c.returns;
        OptimizeTextFile(path(QStringLiteral("source")), path(QStringLiteral("target")));
        EXPECT_EQ(read(QStringLiteral("target")), c.expected) << c.spaces << c.tabs << c.returns;
    }
}

TEST_F(OrvoGlobalsFiles, OptimizingFailures)
{
    write(QStringLiteral("empty"), QByteArray());
    EXPECT_EQ(OptimizeTextFile(path(QStringLiteral("empty")), path(QStringLiteral("target"))), -1);
    // The target is created even though the call returns -1; otherwise this would read
    // "<missing>".
    EXPECT_EQ(read(QStringLiteral("target")), QByteArray());
    EXPECT_EQ(OptimizeTextFile(path(QStringLiteral("missing")), path(QStringLiteral("target2"))), -1);
    write(QStringLiteral("source"), "x");
    EXPECT_EQ(OptimizeTextFile(path(QStringLiteral("source")), path(QStringLiteral("no/such/folder"))), -1);
}

TEST_F(OrvoGlobalsFiles, ShrinkingDeletesTheOldestFilesFirst)
{
    QDir().mkpath(path(QStringLiteral("quick/sub")));
    write(QStringLiteral("quick/old"), QByteArray(100, 'o'), 300);
    write(QStringLiteral("quick/middle"), QByteArray(100, 'm'), 200);
    write(QStringLiteral("quick/new"), QByteArray(100, 'n'), 100);
    // This file and the link's target are older and larger than the plain files, so counting
    // either would show at once in the checks below.
    write(QStringLiteral("quick/sub/inner"), QByteArray(1000, 'i'), 400);
    write(QStringLiteral("outside"), QByteArray(1000, 'x'), 500);
    QFile::link(path(QStringLiteral("outside")), path(QStringLiteral("quick/link")));

    const QString folder = path(QStringLiteral("quick"));
    ShrinkFolderToSize(folder, 300);
    // The three plain files add up to exactly 300 bytes, which is within the limit, so all five
    // entries stay.
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(), 5);
    // Removing "old" leaves 200 bytes, still too many; removing "middle" leaves 100, and the
    // deleting stops there.
    ShrinkFolderToSize(folder, 150);
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("quick/old"))));
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("quick/middle"))));
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("quick/new"))));
    ShrinkFolderToSize(folder, 0);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::NoDotAndDotDot | QDir::NoSymLinks), QStringList());
    // Sub-folders, what is in them, and links with their targets stay.
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("quick/sub/inner"))));
    EXPECT_TRUE(QFileInfo(path(QStringLiteral("quick/link"))).isSymLink());
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("outside"))));
    // Nothing to compare here: the call just has to return when the folder does not exist.
    ShrinkFolderToSize(path(QStringLiteral("missing")), 0);
}

// A file takes the date it is given to the millisecond, also one its owner may not write and
// dates before 1970; a missing file fails.
TEST_F(OrvoGlobalsFiles, SettingAFileDate)
{
    struct TCase
    {
        const char *Name;
        TDateTime Date;
        bool ReadOnly;
    };
    const TCase cases[] = {
        {"writable", EncodeDate(2024, 3, 5) + EncodeTime(13, 14, 15, 250), false},
        {"read-only", EncodeDate(2019, 12, 31) + EncodeTime(23, 59, 59, 999), true},
        {"before 1970", EncodeDate(1969, 7, 20) + EncodeTime(20, 17, 40, 500), false},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        const QString file = path(QString::fromLatin1(c.Name));
        // The content has to be written before the permissions are taken away, as the file could
        // not be opened for writing afterwards.
        write(QString::fromLatin1(c.Name), "x", 0);
        if (c.ReadOnly) {
            ASSERT_TRUE(QFile::setPermissions(file, QFileDevice::ReadOwner));
        }
        // Remembered to show that setting the modification date leaves the access time alone.
        const QDateTime accessed = QFileInfo(file).lastRead();
        EXPECT_TRUE(SetFileTimeStamp(file, c.Date));
        const QFileInfo info(file);
        EXPECT_EQ(info.lastModified(), DateTimeToQDateTime(c.Date));
        EXPECT_EQ(info.lastRead(), accessed);
    }
    EXPECT_FALSE(SetFileTimeStamp(path(QStringLiteral("missing")), Now()));
}

TEST_F(OrvoGlobalsFiles, SizesTimesAndSitesFileNames)
{
    write(QStringLiteral("five"), "12345", 3600);
    EXPECT_EQ(GetFileSizeByName(path(QStringLiteral("five"))), 5);
    EXPECT_EQ(GetFileSizeByName(path(QStringLiteral("missing"))), -1);
    EXPECT_EQ(GetFileSizeByName(FTemp.path()), -1);
    // A TDateTime counts in days: 3600 seconds are 1/24, and the tolerance is five seconds.
    EXPECT_NEAR(GetFileTimeStamp(path(QStringLiteral("five"))), Now() - 1.0 / 24, 1.0 / 86400 * 5);
    // A missing file yields the current time, not an error value, so callers cannot tell it from a
    // file just written.
    EXPECT_NEAR(GetFileTimeStamp(path(QStringLiteral("missing"))), Now(), 1.0 / 86400 * 5);
    // The milliseconds are cut off, not rounded: 15.999 seconds become 15, not 16.
    EXPECT_EQ(ClearMilliseconds(EncodeDate(2024, 3, 5) + EncodeTime(13, 14, 15, 999)),
              EncodeDate(2024, 3, 5) + EncodeTime(13, 14, 15, 0));

    const QByteArray saved = qgetenv("ORVO_USER_DATA_DIR");
    const QByteArray savedCommon = qgetenv("ORVO_COMMON_DATA_DIR");
    qputenv("ORVO_USER_DATA_DIR", QFile::encodeName(path(QStringLiteral("user"))));
    qputenv("ORVO_COMMON_DATA_DIR", QFile::encodeName(path(QStringLiteral("common"))));
    // Needed after each change of the variables, so that the names asked for next come from the
    // new folders.
    ForgetDataFolders();
    EXPECT_EQ(GetServersFileName(true, false), path(QStringLiteral("user/orvoftpsrvs.bin")));
    EXPECT_EQ(GetServersFileName(true, true), path(QStringLiteral("user/orvoftpsrvs.config")));
    EXPECT_EQ(GetServersFileName(false, false), path(QStringLiteral("common/orvoftpsrvs.bin")));
    write(QStringLiteral("common/orvoftpsrvs.config"), "<x/>");
    // Without the second argument the name is the .bin one until a .config file exists in the
    // folder; then that one is chosen.
    EXPECT_EQ(GetServersFileName(false, false), path(QStringLiteral("common/orvoftpsrvs.config")));
    EXPECT_TRUE(CommonFolderWritable);
    // The checks above are EXPECTs, so a failed one still gets here. Leaving early would keep
    // later tests on folders that are deleted with the fixture.
    qputenv("ORVO_USER_DATA_DIR", saved);
    qputenv("ORVO_COMMON_DATA_DIR", savedCommon);
    ForgetDataFolders();
}
