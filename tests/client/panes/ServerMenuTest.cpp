// The server-list menu and the captions of connection tabs, built from site lists without a
// window.
#include "client/connect/ovServerMenu.h"
#include "client/panes/ovConnectionTabCaption.h"
#include "engine/ftpstorage/ovRemoteFTPStorage.h"
#include "engine/sites/ovRemoteFileStorageSitesProfile.h"
#include "tests/support/TestText.h"

#include <QImage>
#include <QMenu>
#include <gtest/gtest.h>

namespace {

// Checks how FTP sites and connections are presented: as a menu filled from site lists, as the
// caption of a connection tab and as a state icon. The menu test builds a tree of sites with Add
// and flattens the finished menu with Entries, so that order and nesting are compared as one list
// of texts. The caption test makes a storage either from a stored site or from an address set by
// hand.
TRemoteServerInfo *Add(TRemoteServers &ALevel, const char *AName, bool AFolder = false)
{
    TRemoteServerInfo *item = ALevel.Add();
    item->ProfileName = Q(AName);
    item->IsFolder = AFolder;
    return item;
}

// The entries of a menu as "caption" or "caption/" for a submenu followed by its entries.
QStringList Entries(const QMenu &AMenu, const QString &APrefix = QString())
{
    QStringList result;
    for (const QAction *item : AMenu.actions()) {
        if (const QMenu *sub = item->menu()) {
            result << APrefix + item->text() + u'/';
            // Each level adds two spaces to the prefix, so the indentation in the expected list
            // stands for the depth.
            result << Entries(*sub, APrefix + QStringLiteral("  "));
        } else {
            result << APrefix + item->text();
        }
    }
    return result;
}

} // namespace

TEST(ServerMenu, FoldersAndSitesSortedWithoutEmptyFolders)
{
    TServers personal, shared;
    TRemoteServers &top = personal.FTPServers();
    Add(top, "zeta");
    TRemoteServerInfo *rnd = Add(top, "R&D");
    TRemoteServers &work = Add(top, "Work", true)->Servers();
    Add(work, "web");
    Add(Add(work, "Archive", true)->Servers(), "old");
    // A folder whose only content is another empty folder. Neither may appear, so emptiness is
    // judged by the sites at any depth below.
    Add(Add(work, "Empty", true)->Servers(), "Nothing below", true);
    Add(top, "alpha");
    Add(top, "Bare", true);
    Add(shared.FTPServers(), "Shared");

    QMenu menu;
    TRemoteServerInfo *chosen = nullptr;
    for (int round = 0; round < 2; ++round) // a second fill replaces the first
        BuildServerMenuItems(menu, &personal, &shared, nullptr, [&](TRemoteServerInfo *ASite) { chosen = ASite; });
    // Sites and folders are sorted together and without regard to case: by character codes "R&D"
    // and "Work" would come before "alpha".
    EXPECT_EQ(Entries(menu), (QStringList{Q("My FTP Servers/"), Q("  alpha"), Q("  R&&D"), Q("  Work/"),
                                          Q("    Archive/"), Q("      old"), Q("    web"), Q("  zeta"),
                                          Q("Common FTP Servers/"), Q("  Shared")}));
    // The four are My FTP Servers, Work, Archive and Common FTP Servers; findChildren searches all
    // levels, so leftovers of the first fill would raise the count.
    EXPECT_EQ(menu.findChildren<QMenu *>().size(), 4) << "the menus of the first fill are gone";

    QAction *rndItem = menu.actions().at(0)->menu()->actions().at(1);
    // "&&" is how a menu shows one ampersand.
    EXPECT_EQ(rndItem->iconText(), Q("R&D"));
    // A status tip is plain text, so the ampersand is not doubled here.
    EXPECT_EQ(rndItem->statusTip(), Q("Connect to \"R&D\" profile"));
    rndItem->trigger();
    // The callback receives the very item from the list, not a copy of it.
    EXPECT_EQ(chosen, rnd);

    BuildServerMenuItems(menu, &personal, nullptr, nullptr, [](TRemoteServerInfo *) {});
    EXPECT_EQ(menu.actions().size(), 1) << "a hidden common list is left out";
}

TEST(ConnectionTabCaption, SiteNameAndAddressOrTheQuickConnectionsAddress)
{
    TRemoteServers sites(nullptr);
    // A site shows its name with the address in parentheses, with "/" for a missing folder, or the
    // name alone without a host. A quick connection shows only the address: the user "anonymous"
    // is left out, as are port 21 for FTP and FTPES and port 990 for FTPS, while 2121 stays. The
    // IPv6 host ::1 gets brackets to keep its colons apart from a port.
    const struct
    {
        const char *Profile; // null: a connection without a site
        const char *Host;
        const char *Folder;
        const char *Caption;
        TRemoteConnectionProtocol::TEnumeration Protocol = TRemoteConnectionProtocol::rcpFTP;
        const char *User = "";
        const char *Port = "";
    } cases[] = {
        {"R&D", "ftp.example.org", "/pub", "R&D (ftp://ftp.example.org/pub)"},
        {"Home", "ftp.example.org", "", "Home (ftp://ftp.example.org/)"},
        {"Unfinished", "", "/pub", "Unfinished"},
        // Quick connections: as the user would type the address.
        {nullptr, "ftp.example.org", "", "(ftp://ftp.example.org)"},
        {nullptr, "127.0.0.1", "", "(ftp://anna@127.0.0.1:2121)", TRemoteConnectionProtocol::rcpFTP, "anna", "2121"},
        {nullptr, "127.0.0.1", "", "(ftp://127.0.0.1)", TRemoteConnectionProtocol::rcpFTP, "anonymous", "21"},
        {nullptr, "::1", "", "(ftpes://bob@[::1])", TRemoteConnectionProtocol::rcpFTPES, "bob", "21"},
        {nullptr, "host", "", "(ftps://bob@host)", TRemoteConnectionProtocol::rcpFTPS, "bob", "990"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Caption);
        std::unique_ptr<TFTPFileStorage> storage;
        if (c.Profile) {
            // The list outlives the storage, which is destroyed at the end of each round, so the
            // site stays valid while the storage refers to it.
            TRemoteServerInfo *site = sites.Add();
            site->ProfileName = Q(c.Profile);
            site->Hostname = Q(c.Host);
            site->HostDirName = Q(c.Folder);
            storage = std::make_unique<TFTPFileStorage>(nullptr, site);
        } else {
            storage = std::make_unique<TFTPFileStorage>(nullptr, TRemoteConnectionProtocol(c.Protocol));
            storage->SetHostName(Q(c.Host));
            storage->SetUsername(Q(c.User));
            storage->SetPort(Q(c.Port));
        }
        EXPECT_EQ(ConnectionTabCaption(*storage), Q(c.Caption));
    }
}

TEST(ConnectionTabCaption, EveryStateAndProtocolHasAPicture)
{
    EXPECT_EQ(ConnectedImageIndex(TRemoteConnectionProtocol::rcpFTP), 2);
    EXPECT_EQ(ConnectedImageIndex(TRemoteConnectionProtocol::rcpDropbox), 6);
    QList<QImage> pictures;
    // The upper end comes from High(), so a protocol added at the end of the enumeration is
    // checked without a change here.
    for (int index = ciNoConnection; index <= ConnectedImageIndex(TRemoteConnectionProtocol::High()); ++index) {
        const QImage image = ConnectionStateIcon(index).pixmap(16, 16).toImage();
        ASSERT_FALSE(image.isNull()) << index;
        // QImage compares pixels, so two states drawn alike are caught even if their icons are
        // separate objects.
        EXPECT_FALSE(pictures.contains(image)) << index << " looks like another state";
        pictures << image;
    }
    EXPECT_TRUE(ConnectionStateIcon(7).isNull()) << "a protocol byte beyond the known ones";
    // An index on either side of the range gives a null icon.
    EXPECT_TRUE(ConnectionStateIcon(-1).isNull());
}
