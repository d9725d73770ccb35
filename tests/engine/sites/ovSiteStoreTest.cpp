// The site store on the two process-wide site lists.
#include "engine/sites/ovSiteStore.h"

#include "tests/engine/sites/SiteSamples.h"

#include "engine/globals/OrvoGlobalsFiles.h"
#include "engine/options/ovDataFolders.h"
#include "engine/sites/ovRemoteFileStorageSitesLists.h"
#include "engine/sites/ovRemoteFileStorageSitesReload.h"
#include "platform/core/Exception.h"
#include "tests/support/FileAccessChecksScope.h"
#include "tests/support/FileDamages.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

namespace {

TRemoteServerInfo *addItem(TRemoteServers &level, const char *name, bool folder = false)
{
    TRemoteServerInfo *item = level.Add();
    item->ProfileName = QString::fromUtf8(name);
    item->IsFolder = folder;
    return item;
}

// Personal: Customers { Web, Inner { Zed } }, alpha. Common: Web (the personal Web's id),
// Shared { beta }.
class SiteStore : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CreateSiteLists();
        TRemoteServers &personal = PersonalServers()->FTPServers();
        FCustomers = addItem(personal, "Customers", true);
        FWeb = addItem(FCustomers->Servers(), "Web");
        FZed = addItem(addItem(FCustomers->Servers(), "Inner", true)->Servers(), "Zed");
        FAlpha = addItem(personal, "alpha");
        TRemoteServers &common = SharedServers()->FTPServers();
        FCommonWeb = addItem(common, "Web");
        FCommonWeb->ServerID = FWeb->ServerID;
        FBeta = addItem(addItem(common, "Shared", true)->Servers(), "beta");
    }
    void TearDown() override
    {
        FreeSiteLists();
        QFile::remove(GetServersFileName(true, true));
        QFile::remove(GetServersFileName(false, true));
    }

    TRemoteServerInfo *FCustomers, *FWeb, *FZed, *FAlpha, *FCommonWeb, *FBeta;
};

TEST_F(SiteStore, FindProfileResolvesSitePaths)
{
    const struct {
        const char *path;
        TRemoteServerInfo *expected;
    } cases[] = {
        {"\\\\ovp\\Customers\\Web\\", FWeb},
        {"\\\\OVP\\customers\\WEB", FWeb},
        {"Customers\\Web", FWeb},
        {"  \\\\ovp\\Customers\\Web\\ ", FWeb},
        {"\\\\ovp\\Customers\\", FCustomers},
        {"\\\\ovp\\Customers\\Inner\\Zed\\", FZed},
        {"\\\\ovc\\Web\\", FCommonWeb},
        {"\\\\ovc\\shared\\BETA", FBeta},
        {"\\\\ovc\\Customers\\Web\\", nullptr},  // the common list only
        {"\\\\ovp\\Shared\\beta\\", nullptr},
        {"\\\\ovp\\", nullptr},
        {"", nullptr},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TSiteStore::FindProfile(QString::fromUtf8(c.path)), c.expected)
            << c.path;
}

TEST_F(SiteStore, FindProfileByIDPrefersThePersonalList)
{
    EXPECT_EQ(TSiteStore::FindProfileByID(FWeb->ServerID), FWeb);
    EXPECT_EQ(TSiteStore::FindProfileByID(FBeta->ServerID.toLower()), FBeta);
    EXPECT_EQ(TSiteStore::FindProfileByID(FAlpha->ServerID), FAlpha);
    EXPECT_EQ(TSiteStore::FindProfileByID(NewServerID()), nullptr);
    EXPECT_EQ(TSiteStore::FindProfileByID(FCustomers->ServerID), nullptr) << "folders are no sites";
}

TEST_F(SiteStore, FullPathToProfileNamesEveryEntryOfBothLists)
{
    const struct {
        TRemoteServerInfo *entry;
        const char *path;
    } cases[] = {
        {FWeb, "\\\\ovp\\Customers\\Web\\"},
        {FZed, "\\\\ovp\\Customers\\Inner\\Zed\\"},
        {FCustomers, "\\\\ovp\\Customers\\"},
        {FAlpha, "\\\\ovp\\alpha\\"},
        {FCommonWeb, "\\\\ovc\\Web\\"},
        {FBeta, "\\\\ovc\\Shared\\beta\\"},
    };
    for (const auto &c : cases) {
        const QString path = TSiteStore::FullPathToProfile(c.entry);
        EXPECT_EQ(path, QString::fromUtf8(c.path));
        EXPECT_EQ(TSiteStore::FindProfile(path), c.entry) << c.path;
    }

    TServers elsewhere;
    EXPECT_EQ(TSiteStore::FullPathToProfile(addItem(elsewhere.FTPServers(), "Web")), QString());
    EXPECT_EQ(TSiteStore::FullPathToProfile(nullptr), QString());

    // Two empty folder names in a row: the run of three backslashes becomes two.
    TRemoteServerInfo *outer = addItem(PersonalServers()->FTPServers(), "", true);
    TRemoteServerInfo *deep = addItem(addItem(outer->Servers(), "", true)->Servers(), "X");
    EXPECT_EQ(TSiteStore::FullPathToProfile(deep), QStringLiteral("\\\\ovp\\\\X\\"));

    HideSharedServers();
    EXPECT_EQ(TSiteStore::FullPathToProfile(FBeta), QString()) << "a hidden list has no paths";
}

TEST(SitePathCaption, TheNamesWithoutTheListsPrefix)
{
    const struct {
        const char *path;
        const char *caption;
    } cases[] = {
        {"\\\\ovp\\Local FTP\\", "Local FTP"},
        {"\\\\ovp\\Customers\\Inner\\Zed\\", "Customers / Inner / Zed"},
        {"\\\\OVC\\Shared\\beta", "Shared / beta"},
        {"Customers\\Web\\", "Customers / Web"},
        {"  ", ""},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TSiteStore::SitePathCaption(QString::fromUtf8(c.path)), QString::fromUtf8(c.caption)) << c.path;
}

TEST_F(SiteStore, GetServerListIsSortedWithoutFoldersAndSkipsAHiddenCommonList)
{
    const auto names = [] {
        TServerList list;
        list.append({QStringLiteral("kept"), nullptr});
        TSiteStore::GetServerList(list);
        QStringList result;
        for (const auto &[name, site] : list)
            result << name + (site && site->Collection()->Owner() == SharedServers() ? QStringLiteral("/c") : QString());
        return result;
    };
    EXPECT_EQ(names(), QStringList({"alpha", "beta/c", "kept", "Web", "Web/c", "Zed"}));
    HideSharedServers();
    EXPECT_TRUE(SharedServersHidden());
    EXPECT_EQ(names(), QStringList({"alpha", "kept", "Web", "Zed"}));
}

TEST_F(SiteStore, SaveAndLoadRoundTripBothFiles)
{
    fillSite(*FAlpha, 1);
    fillSite(*FBeta, 2);
    EXPECT_EQ(TSiteStore::SaveServers(), QString());

    // Both files hold the lists, read back with the sites-file loader.
    for (const auto &[personal, list] : {std::pair{true, PersonalServers()}, std::pair{false, SharedServers()}}) {
        TServers read;
        read.LoadFromFile(GetServersFileName(personal, true));
        expectSameLevel(list->FTPServers(), read.FTPServers());
    }

    // Loading replaces every entry by the file's.
    TServers expectedPersonal;
    expectedPersonal.LoadFromFile(GetServersFileName(true, false));
    const QString alphaID = FAlpha->ServerID;
    FAlpha->Hostname = QStringLiteral("changed.example.com");
    addItem(SharedServers()->FTPServers(), "unsaved");
    TSiteStore::LoadServers();
    expectSameLevel(PersonalServers()->FTPServers(), expectedPersonal.FTPServers());
    EXPECT_EQ(SharedServers()->FTPServers().Count(), 2);
    EXPECT_EQ(TSiteStore::FindProfileByID(alphaID)->Hostname, QStringLiteral("ftp1.example.com"));
    EXPECT_EQ(PersonalServers()->Name, QStringLiteral("Servers1"));
    EXPECT_EQ(SharedServers()->Name, QStringLiteral("Servers2"));

    // A missing file leaves its list as it is.
    ASSERT_TRUE(QFile::remove(GetServersFileName(false, true)));
    addItem(SharedServers()->FTPServers(), "kept");
    TSiteStore::LoadServers();
    EXPECT_EQ(SharedServers()->FTPServers().Count(), 3);
}

TEST_F(SiteStore, TheCommonFileIsWrittenOnlyWhileItsFolderIsWritable)
{
    const QString commonFile = GetServersFileName(false, true);
    CommonFolderWritable = false;
    EXPECT_EQ(TSiteStore::SaveServers(), QString());
    EXPECT_TRUE(QFile::exists(GetServersFileName(true, true)));
    EXPECT_FALSE(QFile::exists(commonFile));
    CommonFolderWritable = true;
    EXPECT_EQ(TSiteStore::SaveServers(), QString());
    EXPECT_TRUE(QFile::exists(commonFile));
}

TEST_F(SiteStore, AFailedPersonalSaveAnswersItsTextAndKeepsTheOldFile)
{
    EXPECT_EQ(TSiteStore::SaveServers(), QString());
    const QString personalFile = GetServersFileName(true, true);
    QFile file(personalFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();

    // A folder where the file belongs cannot be replaced by a file, not even by root.
    const QString blocker = QFileInfo(personalFile).absolutePath() + QStringLiteral("/blocked");
    ASSERT_TRUE(QDir().mkpath(blocker + QStringLiteral("/orvoftpsrvs.config/x")));
    qputenv("ORVO_USER_DATA_DIR", QFile::encodeName(blocker));
    ForgetDataFolders();
    FAlpha->Hostname = QStringLiteral("lost.example.com");
    EXPECT_TRUE(TSiteStore::SaveServers().contains(QStringLiteral("orvoftpsrvs.config")));
    EXPECT_TRUE(QFile::exists(GetServersFileName(false, true))) << "the common list is saved all the same";
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
}

TEST_F(SiteStore, ADamagedSitesFileIsKeptAsideAndNeverSavedOver)
{
    const QString personalFile = GetServersFileName(true, true);
    for (const TFileDamageCase &c : FileDamageCases) {
        SCOPED_TRACE(c.Name);
        ASSERT_EQ(TSiteStore::SaveServers(), QString());
        const QByteArray damaged = DamageFile(personalFile, c.Damage);
        const QStringList keptBefore = KeptCopies(personalFile);
        QString message;
        try {
            FileAccessChecksScope asAUser;
            TSiteStore::LoadServers();
        } catch (const Exception &e) {
            message = e.Message();
        }
        const QStringList kept = KeptCopies(personalFile);
        ASSERT_EQ(kept.size(), keptBefore.size() + 1) << "an earlier damaged file is never replaced";
        EXPECT_TRUE(message.contains(kept.last())) << "the user learns where it is: " << message.toStdString();
        addItem(PersonalServers()->FTPServers(), "new after the damage");
        EXPECT_EQ(TSiteStore::SaveServers(), QString());
        EXPECT_EQ(BytesOf(kept.last()), damaged);
        EXPECT_NO_THROW(TSiteStore::LoadServers()) << "the new data went beside it";
    }
}

// A script's hidden client that changes nothing saves nothing: the sites read before a damage
// must be in the sites file once the load is done, or the next run has none.
TEST_F(SiteStore, TheSitesReadBeforeADamageAreSavedAtOnce)
{
    const auto siteNames = [] {
        TServerList list;
        TSiteStore::GetServerList(list);
        QStringList names;
        for (const auto &[name, site] : list)
            names << TSiteStore::FullPathToProfile(site);
        return names.join(u' ').toStdString();
    };
    fillSite(*FWeb, 1);
    fillSite(*FZed, 2);
    fillSite(*FCommonWeb, 3);
    for (const bool personal : {true, false}) {
        SCOPED_TRACE(personal ? "personal" : "common");
        ASSERT_EQ(TSiteStore::SaveServers(), QString());
        DamageFile(GetServersFileName(personal, true), TFileDamage::CutInHalf);
        EXPECT_THROW(TSiteStore::LoadServers(), Exception);
        const std::string recovered = siteNames();
        ASSERT_TRUE(TSiteStore::FindProfile(QString::fromUtf8(personal ? "\\\\ovp\\Customers\\Site 1\\" : "\\\\ovc\\Site 3\\")))
            << "the first site comes before the damage: " << recovered;

        // The next run.
        FreeSiteLists();
        CreateSiteLists();
        EXPECT_NO_THROW(TSiteStore::LoadServers());
        EXPECT_EQ(siteNames(), recovered);
    }
}

// The common folder is the test's own (every case has fresh data folders), given a group of its own.
TEST_F(SiteStore, TheCommonFileIsReadableByTheGroupOfItsFolder)
{
    const QString commonFile = GetServersFileName(false, true);
    const gid_t group = 4242;
    ASSERT_EQ(::chown(QFile::encodeName(QFileInfo(commonFile).absolutePath()).constData(), uid_t(-1), group), 0);
    ASSERT_TRUE(CommonFolderWritable);
    for (int save = 0; save < 2; ++save) {
        SCOPED_TRACE(save == 0 ? "a new file" : "a file saved over");
        ASSERT_EQ(TSiteStore::SaveServers(), QString());
        struct stat info {};
        ASSERT_EQ(::stat(QFile::encodeName(commonFile).constData(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0640u);
        EXPECT_EQ(info.st_gid, group);
        // The personal file stays the user's alone.
        ASSERT_EQ(::stat(QFile::encodeName(GetServersFileName(true, true)).constData(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0600u);
    }
}

// Another user's common file of mode 0600: this user's start leaves it out with one line, and
// neither moves it aside nor saves over it.
TEST_F(SiteStore, ACommonFileThisUserMayNotReadIsLeftOut)
{
    ASSERT_EQ(TSiteStore::SaveServers(), QString());
    const QString commonFile = GetServersFileName(false, true);
    const QByteArray path = QFile::encodeName(commonFile);
    ASSERT_EQ(::chown(path.constData(), 4243, 4243), 0);
    ASSERT_EQ(::chmod(path.constData(), 0600), 0);
    const QByteArray before = BytesOf(commonFile);
    addItem(PersonalServers()->FTPServers(), "personal after the save");
    QString line;
    {
        FileAccessChecksScope asAUser;
        ASSERT_TRUE(asAUser.IsActive());
        EXPECT_NO_THROW(line = TSiteStore::LoadServers());
        EXPECT_TRUE(line.contains(commonFile)) << line.toStdString();
        EXPECT_EQ(PersonalServers()->FTPServers().Count(), 2) << "the personal list is read";
        addItem(SharedServers()->FTPServers(), "common after the load");
        TSiteStore::SaveServers();
    }
    EXPECT_TRUE(KeptCopies(commonFile).isEmpty());
    EXPECT_EQ(BytesOf(commonFile), before);

    // Readable again, it is read again.
    ASSERT_EQ(::chmod(path.constData(), 0644), 0);
    EXPECT_EQ(TSiteStore::LoadServers(), QString());
    EXPECT_EQ(SharedServers()->FTPServers().Count(), 2);
}

} // namespace
