#include "tests/engine/sites/SiteSamples.h"
#include "tests/engine/sites/SitesFileHelpers.h"

#include <QFileInfo>
#include <QLocale>


namespace {

// The tree that HandWrittenSites.config holds.
void buildHandWrittenTree(TServers &servers)
{
    TRemoteServerInfo *one = servers.FTPServers().Add();
    fillSite(*one, 1);
    one->ServerID = "{11111111-2222-3333-4444-555555555555}";
    TRemoteServerInfo *work = servers.FTPServers().Add();
    work->ProfileName = "Work";
    work->IsFolder = true;
    TRemoteServerInfo *plain = work->Servers().Add();
    plain->ProfileName = "Plain";
    plain->ServerID = "{AAAAAAAA-BBBB-CCCC-DDDD-EEEEEEEEEEEE}";
    TRemoteServerInfo *empty = work->Servers().Add();
    empty->ProfileName = "Empty";
    empty->IsFolder = true;
}

// A sites file holding one site with the given elements.
QByteArray oneSite(const QByteArray &elements)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Orvo-Ftp><Servers><Server Name=\"S\">" + elements
        + "</Server></Servers></Orvo-Ftp>";
}

class SitesXmlFile : public ::testing::Test
{
protected:
    QString fileName(const char *name = "orvoftpsrvs.config") const { return FDir.filePath(QString::fromLatin1(name)); }

    // Loads a file of the given content into a new tree.
    std::unique_ptr<TServers> load(const QByteArray &content)
    {
        writeFile(fileName("in.config"), content);
        auto servers = std::make_unique<TServers>();
        servers->LoadFromFile(fileName("in.config"));
        return servers;
    }

    QTemporaryDir FDir;
};

} // namespace

TEST_F(SitesXmlFile, SavedFileHasTheElementsOfTheHandWrittenOneInOrder)
{
    TServers servers;
    buildHandWrittenTree(servers);
    servers.SaveToFile(fileName());

    const QByteArray written = readFile(fileName());
    EXPECT_TRUE(written.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>")) << written.left(60).constData();
    const QStringList expected = flattenSitesXml(readFile(testDataFile("HandWrittenSites.config")));
    const QStringList actual = flattenSitesXml(written);
    EXPECT_EQ(actual.join(u'\n').toStdString(), expected.join(u'\n').toStdString());
    EXPECT_EQ(QFileInfo(fileName()).permissions() & 0x0FFF & ~(QFile::ReadUser | QFile::WriteUser | QFile::ReadOwner | QFile::WriteOwner), 0);

    // Secrets are plain again in memory after the save.
    EXPECT_EQ(servers.FTPServers().Items(0)->Password, QStringLiteral("p\u00e4ss\u4e2d1"));
    EXPECT_EQ(servers.FTPServers().Items(0)->SSLConnectionInfo().Password, QStringLiteral("tls pass 1"));
}

TEST_F(SitesXmlFile, HandWrittenFileLoads)
{
    TServers servers;
    servers.LoadFromFile(testDataFile("HandWrittenSites.config"));
    TServers expected;
    buildHandWrittenTree(expected);
    expectSameLevel(expected.FTPServers(), servers.FTPServers());
    EXPECT_TRUE(servers.FTPServers().Items(0)->DirFormat.isEmpty());
}

TEST_F(SitesXmlFile, TreeSurvivesSaveAndLoad)
{
    TServers servers;
    buildSampleTree(servers);
    servers.FTPServers().Items(0)->ServerStatistics().Add(45000);
    servers.FTPServers().Items(0)->DirFormat = "Unix";
    const QString folderID = servers.FTPServers().Items(1)->ServerID;
    servers.SaveToFile(fileName());

    TServers loaded;
    loaded.LoadFromFile(fileName());
    expectSameLevel(servers.FTPServers(), loaded.FTPServers());
    EXPECT_EQ(loaded.FTPServers().Items(0)->ServerStatistics().Count(), 0);  // statistics are not in this form
    EXPECT_TRUE(loaded.FTPServers().Items(0)->DirFormat.isEmpty());
    EXPECT_LT(loaded.FTPServers().Items(0)->TimeOffset, 0);  // the sign of the offset is kept
    EXPECT_EQ(loaded.FTPServers().Items(1)->ServerID.size(), 38);
    EXPECT_NE(loaded.FTPServers().Items(1)->ServerID, folderID);  // folders get new ids
}

TEST_F(SitesXmlFile, LoadingReplacesTheTreeButAMissingFileChangesNothing)
{
    TServers servers;
    buildSampleTree(servers);
    servers.LoadFromFile(fileName("missing.config"));
    EXPECT_EQ(servers.FTPServers().Count(), 3);

    writeFile(fileName(), "<Orvo-Ftp/>");
    servers.LoadFromFile(fileName());
    EXPECT_EQ(servers.FTPServers().Count(), 0);
}

TEST_F(SitesXmlFile, ValueTextsAsOlderFilesAndOtherProgramsWriteThem)
{
    const struct {
        const char *text;
        bool value;
    } flags[] = {{" ON ", true}, {"Yes", true}, {"TRUE", true}, {"y", true}, {"1", true},
                 {"no", false},  {"0", false},  {"", false},      {"2", false}, {"yes please", false}};
    for (const auto &c : flags) {
        const auto servers = load(oneSite(QByteArray("<Passive>") + c.text + "</Passive>"));
        EXPECT_EQ(servers->FTPServers().Items(0)->Passive, c.value) << c.text;
    }

    const struct {
        const char *text;
        int value;
    } numbers[] = {{"42", 42}, {" -5", -5}, {"0x10", 16}, {"$1F", 31}, {"", 0}, {"many", 0}};
    for (const auto &c : numbers) {
        const auto servers = load(oneSite(QByteArray("<UploadLimit>") + c.text + "</UploadLimit>"));
        EXPECT_EQ(servers->FTPServers().Items(0)->UploadLimit, c.value) << c.text;
    }

    const struct {
        const char *text;
        TDateTime value;
    } times[] = {{"02:00:00", EncodeTime(2, 0, 0, 0)},
                 {"-00:30:00", -EncodeTime(0, 30, 0, 0)},
                 {"26:00:00", 1 + EncodeTime(2, 0, 0, 0)},
                 {"", 0},
                 {"soon", 0}};
    for (const auto &c : times) {
        const auto servers = load(oneSite(QByteArray("<TimeOffset>") + c.text + "</TimeOffset>"));
        EXPECT_EQ(servers->FTPServers().Items(0)->TimeOffset, c.value) << c.text;
    }
}

TEST_F(SitesXmlFile, DatesInTheFixedFormAndInTheLocaleForms)
{
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const QByteArray shortDate = QLocale().toString(QDate(2023, 11, 5), QLocale::ShortFormat).toUtf8();
    const QByteArray longTime = QLocale().toString(QTime(14, 30, 15), QLocale::LongFormat).toUtf8();
    const struct {
        QByteArray text;
        TDateTime value;
    } cases[] = {
        {"2023-11-05 14:30:15.250", ComposeDateTime(EncodeDate(2023, 11, 5), EncodeTime(14, 30, 15, 250))},
        {"2023-11-05T14:30:15", ComposeDateTime(EncodeDate(2023, 11, 5), EncodeTime(14, 30, 15, 0))},
        {"1899-12-30", 0},
        {shortDate + ' ' + longTime, ComposeDateTime(EncodeDate(2023, 11, 5), EncodeTime(14, 30, 15, 0))},
        {shortDate, EncodeDate(2023, 11, 5)},
        {"2023-02-30", 0},
        {"yesterday", 0},
    };
    for (const auto &c : cases) {
        const auto servers = load(oneSite("<LastAccessed>" + c.text + "</LastAccessed>"));
        EXPECT_EQ(servers->FTPServers().Items(0)->LastAccessed, c.value) << c.text.constData();
    }
    QLocale::setDefault(previous);
}

TEST_F(SitesXmlFile, MissingAndUnknownElements)
{
    const auto servers = load(
        "<Orvo-Ftp><Unknown/><Servers>"
        "<Comment>not an item</Comment>"
        "<Server Name=\"Bare\"><Extra><Nested>x</Nested></Extra>"
        "<UseGlobalProxy>Yes</UseGlobalProxy><ProxyName>p</ProxyName><ProxyPort>1</ProxyPort></Server>"
        "<Directory Name=\"Folder\"><Note/><Servers><Server Name=\"Inner\"/></Servers><Servers><Server/></Servers></Directory>"
        "</Servers><Servers><Server Name=\"Second list\"/></Servers></Orvo-Ftp>");
    const TRemoteServers &top = servers->FTPServers();
    ASSERT_EQ(top.Count(), 2);
    const TRemoteServerInfo &bare = *top.Items(0);
    EXPECT_EQ(bare.ProfileName, QStringLiteral("Bare"));
    EXPECT_EQ(bare.ServerID.size(), 38);  // no ServerID element: a new id
    EXPECT_TRUE(bare.Password.isEmpty());  // no secret elements: empty secrets, and the load goes on
    EXPECT_TRUE(bare.KeyPassword.isEmpty());
    EXPECT_TRUE(bare.UseGlobalProxy());
    EXPECT_EQ(bare.ProxyName, QStringLiteral("p"));  // read after the switch, so the file's value stands
    EXPECT_EQ(bare.Port, QString());  // a missing element reads as an empty text
    EXPECT_FALSE(bare.Binary);
    EXPECT_EQ(bare.SSLConnectionInfo().SSLAuthType, sslatSSL);
    ASSERT_EQ(top.Items(1)->Servers().Count(), 1);
    EXPECT_EQ(top.Items(1)->Servers().Items(0)->ProfileName, QStringLiteral("Inner"));
}

TEST_F(SitesXmlFile, DamagedDocumentRaisesAndKeepsWhatWasRead)
{
    const QByteArray good = readFile(testDataFile("HandWrittenSites.config"));
    const QByteArray cases[] = {
        good.left(good.indexOf("<Server Name=\"Plain\">") + 200),
        good + "<Second-root/>",
        "",
        "not xml at all",
        good.left(good.indexOf("<Directory")) + "<Directory Name=\"W\"><Servers></Directory></Servers></Orvo-Ftp>",
    };
    for (const QByteArray &content : cases) {
        writeFile(fileName(), content);
        TServers servers;
        try {
            servers.LoadFromFile(fileName());
            ADD_FAILURE() << "no error for: " << content.right(40).constData();
        } catch (const Exception &error) {
            EXPECT_TRUE(error.Message().startsWith(QStringLiteral("Damaged sites file at line "))) << error.what();
        }
    }

    // What was read before the damage stays, with plain secrets.
    writeFile(fileName(), cases[0]);
    TServers servers;
    EXPECT_THROW(servers.LoadFromFile(fileName()), Exception);
    ASSERT_GE(servers.FTPServers().Count(), 1);
    EXPECT_EQ(servers.FTPServers().Items(0)->Password, QStringLiteral("p\u00e4ss\u4e2d1"));
}

TEST_F(SitesXmlFile, DamagedSecretRaisesAfterTheWholeFileWasRead)
{
    QByteArray content = readFile(testDataFile("HandWrittenSites.config"));
    content.replace("<Password>LOf7QYsgH11oEUA1V77+jOs/9cEYQ0PbRfoy/5UQBxw=</Password>", "<Password>*</Password>");
    writeFile(fileName(), content);
    TServers servers;
    EXPECT_THROW(servers.LoadFromFile(fileName()), Exception);
    ASSERT_EQ(servers.FTPServers().Count(), 2);
    EXPECT_TRUE(servers.FTPServers().Items(0)->Password.isEmpty());
    EXPECT_EQ(servers.FTPServers().Items(0)->ProxyPassword, QStringLiteral("ppass1"));
    EXPECT_EQ(servers.FTPServers().Items(1)->Servers().Items(0)->Password, QStringLiteral("guest@example.com"));
}

TEST_F(SitesXmlFile, FailedSaveKeepsThePreviousFileAndPlainSecrets)
{
    TServers servers;
    buildSampleTree(servers);
    EXPECT_THROW(servers.SaveToFile(FDir.filePath("no/such/folder/orvoftpsrvs.config")), Exception);
    EXPECT_EQ(servers.FTPServers().Items(0)->Password, QStringLiteral("p\u00e4ss\u4e2d1"));

    // A name of the longest length a file may have: the file itself can be written, the
    // temporary file beside it cannot, so the save fails after the old file was there.
    const QString longest = FDir.filePath(QString(255 - 7, u'x') + QStringLiteral(".config"));
    writeFile(longest, "previous");
    servers.FTPServers().Items(0)->ProfileName = "Changed";
    EXPECT_THROW(servers.SaveToFile(longest), Exception);
    EXPECT_EQ(readFile(longest), QByteArray("previous"));
    EXPECT_EQ(servers.FTPServers().Items(0)->Password, QStringLiteral("p\u00e4ss\u4e2d1"));
}

TEST_F(SitesXmlFile, OnlyTheExactExtensionSelectsXml)
{
    TServers servers;
    buildSampleTree(servers);
    servers.SaveToFile(fileName("sites.Config"));
    EXPECT_TRUE(readFile(fileName("sites.Config")).startsWith("TPF0"));
    servers.SaveToFile(fileName("sites.config"));
    EXPECT_TRUE(readFile(fileName("sites.config")).startsWith("<?xml"));
}
