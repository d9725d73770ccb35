/*
 * Checks where the data folders are, which of them are made by asking for them, and when a result
 * is remembered. The fixture clears remembered folders before each test, so the order of calls
 * inside a test matters: GetCommonDataFolder also sets CommonFolderWritable. A separate test
 * covers the trailing delimiter.
 */
#include "engine/options/ovDataFolders.h"

#include "SettingsTestFolders.h"

#include <QDir>
#include <QFileInfo>

using DataFolders = SettingsTestFolders;

TEST_F(DataFolders, FoldersFollowTheEnvironmentAndAreMade)
{
    EXPECT_EQ(GetUserDataFolder(), path(QStringLiteral("user/")));
    EXPECT_EQ(GetServersUserFolder(), GetUserDataFolder());
    EXPECT_EQ(GetServersLogFolder(), path(QStringLiteral("user/ServersLog/")));
    // Asking for the log folder only names it, unlike the task planner folder, which exists after
    // the call.
    EXPECT_FALSE(QFileInfo::exists(GetServersLogFolder()));
    EXPECT_EQ(GetTaskPlannerFolder(), path(QStringLiteral("user/TaskPlanner/")));
    EXPECT_TRUE(QFileInfo(GetTaskPlannerFolder()).isDir());

    // Still false because the common folder has not been looked up since the fixture's reset; the
    // next call sets it.
    EXPECT_FALSE(CommonFolderWritable);
    EXPECT_EQ(GetCommonDataFolder(), path(QStringLiteral("common/")));
    EXPECT_TRUE(CommonFolderWritable);
    EXPECT_EQ(GetServersCommonFolder(), GetCommonDataFolder());
    // The probes leave nothing behind.
    EXPECT_TRUE(QDir(GetCommonDataFolder()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
}

TEST_F(DataFolders, AFolderThatCannotBeMadeIsNotWritableAndNotRemembered)
{
    writeFile(path(QStringLiteral("blocker")), "a file where a folder should be");
    // The path is still answered when the folder cannot be made, and only CommonFolderWritable
    // tells of the failure.
    qputenv("ORVO_COMMON_DATA_DIR", QFile::encodeName(path(QStringLiteral("blocker/common"))));
    EXPECT_EQ(GetCommonDataFolder(), path(QStringLiteral("blocker/common/")));
    EXPECT_FALSE(CommonFolderWritable);
    EXPECT_EQ(GetServersCommonFolder(), path(QStringLiteral("blocker/common/")));
    EXPECT_FALSE(CommonFolderWritable);

    // Looked up again at the next call.
    qputenv("ORVO_COMMON_DATA_DIR", QFile::encodeName(path(QStringLiteral("common"))));
    EXPECT_EQ(GetCommonDataFolder(), path(QStringLiteral("common/")));
    EXPECT_TRUE(CommonFolderWritable);
    // Once found, the folder stays for the run.
    qputenv("ORVO_COMMON_DATA_DIR", QFile::encodeName(path(QStringLiteral("elsewhere"))));
    EXPECT_EQ(GetCommonDataFolder(), path(QStringLiteral("common/")));
}

// Either delimiter at the end counts, whatever the flag says: a path ending in a backslash stays
// as it is with backslash false. The flag only chooses what is added, and an empty path becomes
// the delimiter alone.
TEST(IncludeTrailingDelimiter, AddsTheDelimiterOnlyWhenNoneEndsThePath)
{
    const struct
    {
        const char *path;
        bool backslash;
        const char *expected;
    } cases[] = {
        {"C:\\a", true, "C:\\a\\"},
        {"/dir/", false, "/dir/"},
        {"/dir", true, "/dir\\"},
        {"/dir\\", false, "/dir\\"},
        {"", false, "/"},
        {"", true, "\\"},
        {"/home/user", false, "/home/user/"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(IncludeTrailingDelimiter(QString::fromUtf8(c.path), c.backslash), QString::fromUtf8(c.expected))
            << c.path;
}
