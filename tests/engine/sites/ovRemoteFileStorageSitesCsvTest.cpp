// Sites in CSV files: the header, the export walk, the round trip and the import rules.
#include "engine/sites/ovRemoteFileStorageSitesCsv.h"

#include "tests/engine/sites/SiteSamples.h"
#include "tests/engine/sites/SitesFileHelpers.h"

#include "engine/options/ovOptionsCommaText.h"
#include "platform/core/Exception.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace {

// Leaves all properties but the name and the folder flag as Add() made them.
TRemoteServerInfo *addSite(TRemoteServers &level, const char *name, bool folder = false)
{
    TRemoteServerInfo *site = level.Add();
    site->ProfileName = QString::fromUtf8(name);
    site->IsFolder = folder;
    return site;
}

// The value line of a site without its ServerID, which an import renews.
QStringList valuesWithoutID(const TRemoteServerInfo &site)
{
    // The column is found by name, so the helper still works when columns are added. Both sides of
    // a comparison lose the same position and stay aligned.
    QStringList lines;
    AppendCSVLine(&site, lines);
    QStringList values = CommaTextToList(lines.first());
    values.removeAt(SiteCsvColumns().indexOf(QStringLiteral("ServerID")));
    return values;
}

// Offers an empty list and numbered files in a temporary folder that goes away with each test.
class SitesCsv : public ::testing::Test
{
protected:
    // Each call writes a new file, sites1.csv, then sites2.csv, so cases in a loop never overwrite
    // each other.
    QString file(const QByteArray &content)
    {
        const QString name = dir.filePath(QStringLiteral("sites%1.csv").arg(++files));
        writeFile(name, content);
        return name;
    }

    QTemporaryDir dir;
    TServers list;
    // Refers into list and must stay declared after it, as members are initialised in the order of
    // declaration.
    TRemoteServers &top = list.FTPServers();
    int files = 0;
};

TEST_F(SitesCsv, HeaderHoldsTheTextPropertiesInNameOrder)
{
    // The order ignores case: Username stands before UseUTF8, which a plain byte comparison would
    // turn round. Token, the two dates, TimeOffset and the TLS settings have no column.
    const QStringList expected = {
        "AbsolutePath", "Account", "Authentication", "Binary", "CheckCRC", "Comments", "ConvertFileName",
        "DownloadLimit", "HostDirName", "HostFingerprint", "Hostname", "IsFolder", "KeyPassword", "ListParam",
        "LocalFolder", "LogActive", "Passive", "Password", "Port", "PrivateKey", "ProfileName", "ProxyName",
        "ProxyPassword", "ProxyPort", "ProxyType", "ProxyUser", "ServerClass", "ServerID", "ServerType",
        "StatisticsActive", "SyncBrowsing", "UploadLimit", "UseGlobalLimits", "UseGlobalProxy", "Username", "UseUTF8"};
    EXPECT_EQ(SiteCsvColumns(), expected);
    QStringList lines;
    AppendCSVHeader(addSite(top, "any"), lines);
    EXPECT_EQ(lines, QStringList{expected.join(u',')});
}

TEST_F(SitesCsv, ExportWalksFoldersAndWritesNoFolderLine)
{
    TRemoteServerInfo *folder = addSite(top, "Customers", true);
    addSite(folder->Servers(), "Web");
    addSite(folder->Servers(), "Mail");
    addSite(top, "Top");
    const QStringList lines = SitesCsvLines(top);
    // One header and three sites; the folder adds no line. The assertion comes first because the
    // loop below indexes the lines.
    ASSERT_EQ(lines.size(), 4);
    const qsizetype name = SiteCsvColumns().indexOf(QStringLiteral("ProfileName"));
    QStringList names;
    for (qsizetype i = 1; i < lines.size(); ++i)
        names << CommaTextToList(lines[i]).value(name);
    // A folder's sites appear where the folder stands, so Web and Mail come before Top.
    EXPECT_EQ(names, (QStringList{"Web", "Mail", "Top"}));

    TServers empty;
    EXPECT_THROW(SitesCsvLines(empty.FTPServers()), Exception);
    QStringList none;
    EXPECT_THROW(AppendCSVLine(nullptr, none), Exception);
    TServers foldersOnly;
    addSite(foldersOnly.FTPServers(), "Empty", true);
    // Caught by hand rather than with EXPECT_THROW, because the message is checked too.
    // ADD_FAILURE is reached only if nothing was thrown.
    try {
        SitesCsvLines(foldersOnly.FTPServers());
        ADD_FAILURE() << "no site, no export";
    } catch (const Exception &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("No server description items found in data!"));
    }
}

TEST_F(SitesCsv, RoundTripKeepsEveryValueAndGivesNewServerIDs)
{
    TRemoteServerInfo *site = top.Add();
    fillSite(*site, 1);
    // The comma forces quotes around the value; the next one also has quotes of its own, which are
    // doubled in the file, and a tab, which stays as it is.
    site->Password = QStringLiteral("pa,ss word");
    site->Comments = QStringLiteral("say \"hi\", then\tgo");
    const QString name = dir.filePath(QStringLiteral("export.csv"));
    WriteSitesCsvFile(name, SitesCsvLines(top));

    const QByteArray written = readFile(name);
    EXPECT_FALSE(written.startsWith("\xEF\xBB\xBF")) << "no byte-order mark";
    EXPECT_TRUE(written.endsWith('\n'));
    EXPECT_TRUE(written.contains("\"pa,ss word\""));
    EXPECT_TRUE(written.contains("\"say \"\"hi\"\", then\tgo\""));
    // The keyword struct is needed, since stat alone names the function called below.
    struct stat info {};
    ASSERT_EQ(stat(QFile::encodeName(name).constData(), &info), 0);
    // The mask keeps just the permission bits; 0600 lets the owner read and write and gives nobody
    // else access.
    EXPECT_EQ(info.st_mode & 0777, 0600u) << "passwords stand in it in plain text";

    TServers imported;
    EXPECT_EQ(ImportSitesCsvFile(name, imported.FTPServers()), 1);
    ASSERT_EQ(imported.FTPServers().Count(), 1);
    const TRemoteServerInfo &copy = *imported.FTPServers().Items(0);
    // Compares the columns of the file only. Properties that have no column, such as Token, are
    // not covered here.
    EXPECT_EQ(valuesWithoutID(copy), valuesWithoutID(*site));
    EXPECT_EQ(copy.Password, site->Password);
    EXPECT_EQ(copy.Comments, site->Comments);
    EXPECT_FALSE(copy.ServerID.isEmpty());
    EXPECT_NE(copy.ServerID, site->ServerID);
}

TEST_F(SitesCsv, ImportRules)
{
    // Each row is imported into an empty list, and its site count must match both the returned
    // number and the list itself. In the Windows row the header comes after two blank lines, and
    // another blank line between C and D does not end the import, which gives 2.
    const struct {
        const char *what;
        QByteArray content;
        int sites;
        const char *profileName; // of the first new site
    } cases[] = {
        {"an unknown column is ignored", "ProfileName,Bogus,Port\nA,x,2121\n", 1, "A"},
        {"a line of empty values adds nothing", "ProfileName,Port\n,\nB,21\n", 1, "B"},
        {"blank lines only", "\n   \r\n\n", 0, ""},
        {"leading blank lines, Windows line ends", "\r\n  \r\nProfileName\r\nC\r\n\r\nD\r\n", 2, "C"},
        {"a byte-order mark is ignored", "\xEF\xBB\xBFProfileName\nE\n", 1, "E"},
        {"values beyond the header are ignored", "ProfileName\nF,G,H\n", 1, "F"},
        {"a header alone", "ProfileName,Port\n", 0, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        TServers fresh;
        EXPECT_EQ(ImportSitesCsvFile(file(c.content), fresh.FTPServers()), c.sites);
        ASSERT_EQ(fresh.FTPServers().Count(), c.sites);
        // With no site expected there is no Items(0) to look at.
        if (c.sites > 0) {
            EXPECT_EQ(fresh.FTPServers().Items(0)->ProfileName, QString::fromUtf8(c.profileName));
        }
    }
    // A missing file counts as nothing to import and raises no exception, unlike loading a missing
    // backup.
    EXPECT_EQ(ImportSitesCsvFile(dir.filePath(QStringLiteral("missing.csv")), top), 0);
}

TEST_F(SitesCsv, ImportSetsValuesThroughTheSetters)
{
    // Shows that an import appends: this site stays at index 0 and the new one is found at index
    // 1.
    addSite(top, "Existing");
    const QString id = NewServerID();
    // The column order matters, because values are set from left to right. ProxyName and ProxyPort
    // are filled first and then emptied when UseGlobalProxy becomes True; an export puts the
    // columns in the same order.
    const QString name = file("Passive,Port,ServerID,ProxyName,ProxyPort,UseGlobalProxy,ServerClass\n"
                              "True,2121," + id.toUtf8() + ",proxy,8080,True,Unix\n");
    EXPECT_EQ(ImportSitesCsvFile(name, top), 1);
    ASSERT_EQ(top.Count(), 2);
    const TRemoteServerInfo &site = *top.Items(1);
    EXPECT_TRUE(site.Passive);
    EXPECT_EQ(site.Port, QStringLiteral("2121"));
    EXPECT_FALSE(site.ServerID.isEmpty());
    // Even a well-formed ID from the file is replaced by a new one.
    EXPECT_NE(site.ServerID, id);
    EXPECT_TRUE(site.UseGlobalProxy());
    EXPECT_TRUE(site.ProxyName.isEmpty()) << "UseGlobalProxy True empties what came before it";
    EXPECT_TRUE(site.ProxyPort.isEmpty());
    EXPECT_EQ(site.ServerClass(), QStringLiteral("Unix"));
    // The header has no ProfileName column, so the name is the one a new site starts with.
    EXPECT_EQ(site.ProfileName, TRemoteServerSettings().ProfileName) << "the constructor's defaults";
}

TEST_F(SitesCsv, ValueThatIsNoValueOfItsPropertyStopsTheImport)
{
    // The bad values fail in different ways: 123456789012 does not fit 32 bits, 300 and -1 are
    // numbers their properties do not accept, "ten" is no number, and "Yes" is not taken for True.
    const struct {
        const char *column;
        const char *good;
        const char *bad;
    } cases[] = {
        {"UploadLimit", "1", "123456789012"}, {"ProxyType", "1", "300"}, {"ServerType", "1", "-1"},
        {"DownloadLimit", "1", "ten"},        {"Passive", "True", "Yes"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.column);
        TServers fresh;
        const QByteArray column(c.column);
        const QByteArray good(c.good);
        // For UploadLimit the lines are "first,1", "second,123456789012" and "third,1", so the bad
        // value has a good line on either side.
        const QString name =
            file("ProfileName," + column + "\nfirst," + good + "\nsecond," + QByteArray(c.bad) + "\nthird," + good + "\n");
        EXPECT_THROW(ImportSitesCsvFile(name, fresh.FTPServers()), Exception);
        // An import is not undone as a whole: "first" stays, "second" is not kept although its
        // name was valid, and "third" is never reached.
        ASSERT_EQ(fresh.FTPServers().Count(), 1) << "the sites before stay, the failing one does not";
        EXPECT_EQ(fresh.FTPServers().Items(0)->ProfileName, QStringLiteral("first"));
    }
}

} // namespace
