// Looking sites up in the personal and the common sites files, and the per-site logs.
#include "tests/engine/sites/SiteSamples.h"
#include "tests/engine/sites/SitesFileHelpers.h"

#include "engine/globals/OrvoGlobalsFiles.h"
#include "engine/options/ovDataFolders.h"

#include <QDir>

namespace {

// Personal: "Mine" and "Both"; common: "Both" (same id) and, in folder "Shared", "Theirs".
class SitesInFiles : public ::testing::Test
{
protected:
    // The lists are locals, so after SetUp the sites exist in the two files alone. The ids that
    // Add generated are copied into the fixture's strings first, as they are what the tests use to
    // ask for a site again.
    void SetUp() override
    {
        TServers personal;
        TRemoteServerInfo *mine = personal.FTPServers().Add();
        mine->ProfileName = "Mine";
        TRemoteServerInfo *both = personal.FTPServers().Add();
        both->ProfileName = "Both (personal)";
        FMineID = mine->ServerID;
        FBothID = both->ServerID;
        personal.SaveToFile(GetServersFileName(true, true));

        TServers common;
        TRemoteServerInfo *commonBoth = common.FTPServers().Add();
        commonBoth->ProfileName = "Both (common)";
        // Replaces the id that Add gave this entry, so that one id stands in both files under two
        // different names. The name a lookup returns then tells which file answered.
        commonBoth->ServerID = FBothID;
        TRemoteServerInfo *shared = common.FTPServers().Add();
        shared->ProfileName = "Shared";
        shared->IsFolder = true;
        TRemoteServerInfo *theirs = shared->Servers().Add();
        theirs->ProfileName = "Theirs";
        theirs->Password = "their secret";
        FTheirsID = theirs->ServerID;
        common.SaveToFile(GetServersFileName(false, true));
    }

    // Both files lie at paths that other tests can reach through GetServersFileName, so leaving
    // them behind would let these sites turn up in later lookups.
    void TearDown() override
    {
        QFile::remove(GetServersFileName(true, true));
        QFile::remove(GetServersFileName(false, true));
    }

    QString FMineID, FBothID, FTheirsID;
};

} // namespace

TEST_F(SitesInFiles, FindServerByIDInFilesSearchesThePersonalThenTheCommonFile)
{
    // The second row asks with a lower-case id, which has to match the upper-case one, and the id
    // is in both files, so "Both (personal)" shows that the personal file wins. The third id lies
    // inside a folder of the common file.
    const struct {
        QString id;
        const char *expected;  // nullptr: not found
    } cases[] = {
        {FMineID, "Mine"},
        {FBothID.toLower(), "Both (personal)"},
        {FTheirsID, "Theirs"},
        {QStringLiteral("{00000000-0000-0000-0000-000000000000}"), nullptr},
    };
    for (const auto &c : cases) {
        const std::unique_ptr<TRemoteServerInfo> site = FindServerByIDInFiles(c.id);
        if (!c.expected) {
            EXPECT_EQ(site, nullptr);
            continue;
        }
        ASSERT_NE(site, nullptr) << c.expected;
        EXPECT_EQ(site->ProfileName, QString::fromLatin1(c.expected));
        // The site comes back detached: no collection, no root behind its statistics. It belongs
        // to the caller's unique_ptr and does not depend on the list it was read from.
        EXPECT_EQ(site->Collection(), nullptr);
        EXPECT_EQ(site->ServerStatistics().TopOwner(), nullptr);
    }
    // The password has to read back as the plain text that was set before saving.
    EXPECT_EQ(FindServerByIDInFiles(FTheirsID)->Password, QStringLiteral("their secret"));
}

TEST_F(SitesInFiles, FindServerByIDInFilesWithAGivenFileStillFallsBackToTheCommonOne)
{
    // A third name under the id that is already in both standard files, so ProfileName again tells
    // which file was read.
    TServers other;
    TRemoteServerInfo *site = other.FTPServers().Add();
    site->ProfileName = "Other";
    site->ServerID = FBothID;
    const QString otherFile = QDir(qEnvironmentVariable("ORVO_USER_DATA_DIR")).filePath("other.config");
    other.SaveToFile(otherFile);

    // The given file takes the place of the personal one and is searched first. The common file
    // still follows, which finds "Theirs", but the personal file is left out, so the id of "Mine"
    // yields null.
    EXPECT_EQ(FindServerByIDInFiles(FBothID, otherFile)->ProfileName, QStringLiteral("Other"));
    EXPECT_EQ(FindServerByIDInFiles(FTheirsID, otherFile)->ProfileName, QStringLiteral("Theirs"));
    EXPECT_EQ(FindServerByIDInFiles(FMineID, otherFile), nullptr);

    // A damaged file yields nothing rather than an error.
    writeFile(otherFile, "<Orvo-Ftp><Servers>");
    // The common file holds this id too, so null means that damage in the given file ends the
    // search instead of passing it on to the common file.
    EXPECT_EQ(FindServerByIDInFiles(FBothID, otherFile), nullptr);
    QFile::remove(otherFile);
}

TEST_F(SitesInFiles, ServerIDFromPathLooksInTheTreeItsRootNames)
{
    // Unescaped, the first path is \\ovp\Mine. The root picks the tree, ovp the personal and ovc
    // the common one, and the rest is matched by name without regard to case. A path with no root,
    // as in the last row, finds the personal site.
    const struct {
        const char *path;
        QString expected;
    } cases[] = {
        {"\\\\ovp\\Mine", FMineID},
        {"\\\\ovp\\both (PERSONAL)", FBothID},
        {"\\\\ovc\\Shared\\Theirs", FTheirsID},
        {"\\\\ovc\\Mine", QString()},  // the common tree has no such site, and the path names no personal one
        {"\\\\ovp\\Nothing", QString()},
        {"Mine", FMineID},
    };
    for (const auto &c : cases) {
        // Starts with a leftover value so that the rows without a match prove that the id is
        // emptied and not just left alone.
        QString id = QStringLiteral("stale");
        ServerIDFromPath(QString::fromLatin1(c.path), id);
        EXPECT_EQ(id, c.expected) << c.path;
    }
}

TEST(SiteLog, AppendsTheCurrentLinesWhenLoggingIsOn)
{
    // SaveLogFile appends, so lines left by an earlier run would break the exact comparisons
    // below.
    QDir(GetServersLogFolder()).removeRecursively();
    TServers servers;
    TRemoteServerInfo &site = *servers.FTPServers().Add();
    site.ProfileName = "Logged";
    site.CurrentLog << "first" << QStringLiteral("zw\u00f6lf");
    EXPECT_EQ(site.LogFileName(), GetServersLogFolder() + QStringLiteral("Logged.log"));

    // Besides writing no file, this call has to leave CurrentLog alone: "first" and the second
    // line reach the file with the next save, once LogActive is set.
    site.SaveLogFile();  // logging off
    EXPECT_FALSE(QFile::exists(site.LogFileName()));

    site.LogActive = true;
    site.SaveLogFile();
    EXPECT_TRUE(site.CurrentLog.isEmpty());  // appended lines are not appended again
    site.CurrentLog = QStringList{"third"};
    site.SaveLogFile();
    // The log is UTF-8, with U+00F6 stored as the bytes c3 b6, and a single line feed ends each
    // line.
    EXPECT_EQ(readFile(site.LogFileName()), QByteArray("first\nzw\xc3\xb6lf\nthird\n"));

    // While IsFolder is set, a save writes nothing and keeps the line. The flag is taken back
    // before the list is cleared, so that "fourth" is still waiting when the site is freed.
    site.CurrentLog = QStringList{"fourth"};
    site.IsFolder = true;
    site.SaveLogFile();
    site.IsFolder = false;
    EXPECT_EQ(readFile(site.LogFileName()), QByteArray("first\nzw\xc3\xb6lf\nthird\n"));

    // Freeing the site appends what is left.
    servers.FTPServers().Clear();
    // The reference to the site is dangling after Clear, so the path is put together from the
    // folder and the name here instead of asking LogFileName.
    EXPECT_EQ(readFile(GetServersLogFolder() + QStringLiteral("Logged.log")),
              QByteArray("first\nzw\xc3\xb6lf\nthird\nfourth\n"));
}

TEST(SiteLog, ProfileNamesNeverLeadOutOfTheLogFolder)
{
    // Slashes, backslashes and ".." drop out of the name, while a space stays. For "../../evil"
    // that leaves "evil"; for ".." nothing is left and the file is just ".log".
    const struct {
        const char *profile, *file;
    } cases[] = {
        {"../../evil", "evil.log"},
        {"a/b\\c", "abc.log"},
        {"..", ".log"},
        {"x..y", "xy.log"},
        {"Plain name", "Plain name.log"},
    };
    TServers servers;
    TRemoteServerInfo &site = *servers.FTPServers().Add();
    site.LogActive = true;
    for (const auto &c : cases) {
        // Refilled in each pass, since a save with logging on empties the list.
        site.CurrentLog = QStringList{"line"};
        site.ProfileName = c.profile;
        EXPECT_EQ(site.LogFileName(), GetServersLogFolder() + QString::fromLatin1(c.file)) << c.profile;
        site.SaveLogFile();
        EXPECT_TRUE(QFile::exists(GetServersLogFolder() + QString::fromLatin1(c.file))) << c.profile;
    }
    // This is where the first profile name would have led if it had been joined to the folder
    // unchanged.
    EXPECT_FALSE(QFile::exists(QDir(GetServersLogFolder()).filePath("../../evil.log")));
    // Freeing a site saves its log once more, so logging is switched off before the list goes out
    // of scope.
    site.LogActive = false;
}
