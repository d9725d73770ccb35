/*
 * Checks the binary stream form of the sites list: its exact bytes for a new site, a full round
 * trip through a file, the ids given on loading, and what remains of a damaged file. Two small
 * helpers build the expected bytes piece by piece. The fixture gives each test a temporary
 * directory of its own, which disappears with the test. The file tests save one list and load it
 * into a second, so what they compare has really passed through the file.
 */
#include "tests/engine/sites/SiteSamples.h"
#include "tests/engine/sites/SitesFileHelpers.h"

#include "platform/streaming/ComponentStream.h"

namespace {

// A short string as the stream stores it: one length byte, then the characters. S("Port") gives 04
// 50 6f 72 74. The length has to fit in that one byte.
QByteArray S(const QByteArray &text)
{
    return char(text.size()) + text;
}

// Hex text allows zero bytes, as in "0e00", which a plain C string would end at.
QByteArray H(const char *hex)
{
    return QByteArray::fromHex(hex);
}

class SitesStreamFile : public ::testing::Test
{
protected:
    QString fileName() const { return FDir.filePath(QStringLiteral("orvoftpsrvs.bin")); }
    QTemporaryDir FDir;
};

} // namespace

TEST_F(SitesStreamFile, NewSiteIsWrittenWithTheStoringRulesOfEachProperty)
{
    TServers servers;
    servers.Name = "Servers1";
    TRemoteServerInfo *site = servers.FTPServers().Add();
    // The generated id differs from run to run, so a fixed one is needed to compare bytes.
    site->ServerID = "{ID}";
    site->Password.clear();
    // Each property is its name followed by a kind byte and the value: 06 a string, 07 an
    // identifier, 08 false, 02 a one-byte integer, 0e a collection, with 0e00 an empty one. The
    // four zeros at the end close the item, the collection, the component's properties and its
    // list of children. What is missing matters as well: the empty Password and a TimeOffset of 0
    // are not written, but a ProxyType of 0 is.
    const QByteArray expected = "TPF0" + S("TServers") + S("Servers1")
        + S("FTPServers") + H("0e")
        +   H("01")
        +     S("ProfileName") + H("06") + S("New FTP server")
        +     S("Port") + H("06") + S("21")
        +     S("Username") + H("06") + S("anonymous")
        +     S("Passive") + H("08")
        +     S("IsFolder") + H("08")
        +     S("ProxyType") + H("0200")
        +     S("Servers") + H("0e00")
        +     S("ServerType") + H("0200")
        +     S("Authentication") + H("0201")
        +     S("ServerStatistics") + H("0e00")
        +     S("SSLConnectionInfo.Active") + H("08")
        +     S("SSLConnectionInfo.SSLAuthType") + H("07") + S("sslatTLS")
        +     S("ServerID") + H("06") + S("{ID}")
        +     S("SyncBrowsing") + H("08")
        +     S("ConvertFileName") + H("0200")
        +   H("00")
        + H("00")
        + H("00")
        + H("00");
    EXPECT_EQ(WriteComponent(servers, TServers::Published(), servers.Name).toHex(' '), expected.toHex(' '));
}

TEST_F(SitesStreamFile, TreeSurvivesSaveAndLoadExceptWhatTheFormDoesNotCarry)
{
    TServers servers;
    buildSampleTree(servers);
    TDailyServerLogItem *day = servers.FTPServers().Items(0)->ServerStatistics().Add(45000);
    // Larger than 4294967295, so the value survives only if the stream carries it in 64 bits.
    day->SetBytesDown(5000000000LL);
    day->SetFilesUp(2);
    servers.SaveToFile(fileName());
    EXPECT_EQ(servers.LastError, 0);
    // Saving must not leave enciphered text in the list in memory, which goes on being used.
    EXPECT_EQ(servers.FTPServers().Items(0)->Password, QStringLiteral("p\u00e4ss\u4e2d1"));

    TServers loaded;
    // Set beforehand so that the check after loading proves that LoadFromFile resets the flag.
    loaded.ChangedInternally = true;
    loaded.LoadFromFile(fileName());
    EXPECT_FALSE(loaded.ChangedInternally);
    expectSameLevel(servers.FTPServers(), loaded.FTPServers(),
                    SiteFieldsSkipped{.Token = true, .BinaryAndCheckCRC = true, .TlsVersionFlags = true});
    const TRemoteServerInfo &site = *loaded.FTPServers().Items(0);
    // What the stream does not carry is not left undefined: these fields hold what a new site
    // starts with, such as Binary set and TLS 1.2 on.
    EXPECT_TRUE(site.Binary);
    EXPECT_FALSE(site.CheckCRC);
    EXPECT_TRUE(site.Token.isEmpty());
    EXPECT_TRUE(site.SSLConnectionInfo().UseTLS1_2);
    EXPECT_FALSE(site.SSLConnectionInfo().UseSSL2);
    EXPECT_EQ(loaded.FTPServers().Items(1)->ServerID, servers.FTPServers().Items(1)->ServerID);
    ASSERT_EQ(site.ServerStatistics().Count(), 1);
    EXPECT_EQ(site.ServerStatistics().Items(0)->BytesDown(), 5000000000LL);
    EXPECT_EQ(site.ServerStatistics().Items(0)->FilesUp(), 2);
    EXPECT_EQ(site.ServerStatistics().Items(0)->LogDate(), 45000);
    EXPECT_EQ(site.ServerStatistics().TopOwner(), &loaded);
}

TEST_F(SitesStreamFile, ItemsWithoutIdGetOneWhenLoaded)
{
    TServers servers;
    // NewItem leaves the id empty, so the file really holds an entry without one.
    servers.FTPServers().NewItem()->ProfileName = "no id";
    servers.SaveToFile(fileName());
    TServers loaded;
    loaded.LoadFromFile(fileName());
    ASSERT_EQ(loaded.FTPServers().Count(), 1);
    EXPECT_EQ(loaded.FTPServers().Items(0)->ServerID.size(), 38);
}

TEST_F(SitesStreamFile, DamagedStreamStopsSilentlyAndKeepsThePlainSitesReadBefore)
{
    TServers servers;
    buildSampleTree(servers);
    servers.SaveToFile(fileName());
    const QByteArray whole = readFile(fileName());
    const qsizetype lastSite = whole.lastIndexOf("Site 4");

    // The cuts fall inside the last site's name, just before the final byte, inside the class name
    // (4 bytes of signature, 1 of length, then 5 of its 8 letters) and at the very start, which
    // leaves an empty file.
    for (const qsizetype cut : {lastSite + 3, whole.size() - 1, qsizetype(10), qsizetype(0)}) {
        SCOPED_TRACE(cut);
        writeFile(fileName(), whole.left(cut));
        TServers loaded;
        EXPECT_NO_THROW(loaded.LoadFromFile(fileName()));
        // With the two longer cuts the sites before the damage are complete. Their passwords have
        // to be plain text, so deciphering must also take place when reading stops early.
        if (cut > lastSite) {
            ASSERT_GE(loaded.FTPServers().Count(), 2);
            EXPECT_EQ(loaded.FTPServers().Items(0)->Password, QStringLiteral("p\u00e4ss\u4e2d1"));
            EXPECT_EQ(loaded.FTPServers().Items(1)->Servers().Items(0)->KeyPassword, QStringLiteral("kpass2"));
        }
    }

    writeFile(fileName(), "TPF0 this is no sites file");
    TServers loaded;
    // An entry that is already there has to go even though the file cannot be read: the list is
    // emptied and not left with its old content.
    loaded.FTPServers().Add();
    EXPECT_NO_THROW(loaded.LoadFromFile(fileName()));
    EXPECT_EQ(loaded.FTPServers().Count(), 0);
}
