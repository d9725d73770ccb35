// Backups of a site list: written without the component name, read apart from the list, and
// every damage reported.
#include "engine/sites/ovRemoteFileStorageSitesBackup.h"

#include "tests/engine/sites/SiteSamples.h"
#include "tests/engine/sites/SitesFileHelpers.h"

#include "platform/streaming/ComponentStream.h"

namespace {

// Gives each test a fresh sample tree and a temporary folder of its own, which is deleted together
// with the fixture.
class SitesBackup : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A recognisable name, so that the tests can search the written file for it and see that
        // the list still has it.
        servers.Name = QStringLiteral("Servers1");
        buildSampleTree(servers);
    }
    // Only joins the names and creates nothing, so a name inside a folder that does not exist
    // makes a write fail.
    QString path(const char *name) const { return dir.filePath(QLatin1String(name)); }

    QTemporaryDir dir;
    TServers servers;
};

// The file name selects the form. The .bbn row skips all three property groups, the .config row
// none; ServerID is compared in both.
TEST_F(SitesBackup, BothFormsComeBackWithTheSameSitesAndIds)
{
    const struct {
        const char *name;
        SiteFieldsSkipped skip;
    } cases[] = {
        {"sites.bbn", SiteFieldsSkipped{.Token = true, .BinaryAndCheckCRC = true, .TlsVersionFlags = true}},
        {"sites.config", SiteFieldsSkipped{}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        SaveServersBackup(servers, path(c.name));
        EXPECT_EQ(servers.Name, QStringLiteral("Servers1"));
        EXPECT_FALSE(readFile(path(c.name)).contains("Servers1")) << "written without the component name";
        TServers restored;
        LoadServersBackup(path(c.name), restored);
        expectSameLevel(servers.FTPServers(), restored.FTPServers(), c.skip);
    }
    // Reads the .bbn file left by the loop directly, because the component name in the stream can
    // be seen only in the read result.
    TServers probe;
    const ComponentReadResult result = ReadComponent(readFile(path("sites.bbn")), probe, TServers::Published());
    EXPECT_TRUE(result.Ok);
    EXPECT_TRUE(result.ComponentName.isEmpty());
}

TEST_F(SitesBackup, FailedWriteRaisesAndKeepsTheName)
{
    // The exception must not leave the list nameless, so the name is checked on this path as well.
    EXPECT_THROW(SaveServersBackup(servers, path("missing-folder/sites.bbn")), Exception);
    EXPECT_EQ(servers.Name, QStringLiteral("Servers1"));
}

TEST_F(SitesBackup, EveryDamageIsReported)
{
    SaveServersBackup(servers, path("whole.bbn"));
    const QByteArray whole = readFile(path("whole.bbn"));
    // Begins like a valid backup and breaks off halfway, so a check of the beginning alone would
    // not catch it.
    writeFile(path("truncated.bbn"), whole.left(whole.size() / 2));
    writeFile(path("garbage.bbn"), "not a backup at all");
    writeFile(path("empty.bbn"), QByteArray());
    writeFile(path("broken.config"), "<?xml version=\"1.0\"?><Servers><Server");
    // The last name is never written and stands for a file that does not exist.
    for (const char *name : {"truncated.bbn", "garbage.bbn", "empty.bbn", "broken.config", "missing.bbn"}) {
        // A new list for each file, so nothing from a failed load reaches the next one.
        TServers restored;
        EXPECT_THROW(LoadServersBackup(path(name), restored), Exception) << name;
    }
}

} // namespace
