// The site tree's rules without a window: names of new and copied entries, where a dragged
// entry may go, and the enabled states of the entry operations.
#include "dialogs/sites/ovServersTreeRules.h"

#include "engine/sites/ovRemoteFileStorageSitesProfile.h"
#include "engine/sites/ovRemoteFileStorageSitesTree.h"

#include <gtest/gtest.h>

namespace {

// The plain name is used while it is free; otherwise the lowest free number from 1 is added. With
// the plain name and "(2)" taken the result is "(1)", so gaps are filled rather than counting on
// from the highest.
TEST(SiteTreeRules, NewEntryNames)
{
    const struct {
        QStringList children;
        const char *expected;
    } cases[] = {
        {{}, "New FTP Server"},
        {{"alpha"}, "New FTP Server"},
        {{"New FTP Server"}, "New FTP Server (1)"},
        {{"New FTP Server", "New FTP Server (1)"}, "New FTP Server (2)"},
        {{"New FTP Server", "New FTP Server (2)"}, "New FTP Server (1)"},
        // Letter case counts.
        {{"new ftp server"}, "New FTP Server"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(UniqueNewEntryName(QStringLiteral("New FTP Server"), c.children), QLatin1String(c.expected))
            << c.children.join(u',').toStdString();
}

// The original counts as the first, so copies start at 2 and take the lowest free number: with
// "Web" and "Web (3)" present the copy is "Web (2)". A number already in the copied name is not
// parsed, so "Web (2)" becomes "Web (2) (2)".
TEST(SiteTreeRules, CopyNamesCountFromTwoIgnoringCase)
{
    const struct {
        QStringList names;
        const char *copied;
        const char *expected;
    } cases[] = {
        {{"Web"}, "Web", "Web (2)"},
        {{"Web", "Web (2)"}, "Web", "Web (3)"},
        {{"Web", "WEB (2)", "web (3)"}, "Web", "Web (4)"},
        {{"Web", "Web (3)"}, "Web", "Web (2)"},
        {{"Web (2)"}, "Web (2)", "Web (2) (2)"},
    };
    for (const auto &c : cases) {
        // Each row gets a fresh level without an owner, so names from one row cannot block those
        // of the next.
        TRemoteServers level(nullptr);
        for (const QString &name : c.names)
            level.NewItem()->ProfileName = name;
        EXPECT_EQ(UniqueCopyName(QLatin1String(c.copied), level), QLatin1String(c.expected)) << c.copied;
    }
}

TEST(SiteTreeRules, DropTargets)
{
    // top { folder { sub { } , site }, other { } }
    TServers list;
    // The entries belong to the list. The plain pointers below stay usable because it lives to the
    // end of the test.
    TRemoteServers &top = list.FTPServers();
    TRemoteServerInfo *folder = top.Add();
    folder->IsFolder = true;
    TRemoteServerInfo *sub = folder->Servers().Add();
    sub->IsFolder = true;
    TRemoteServerInfo *site = folder->Servers().Add();
    TRemoteServerInfo *other = top.Add();
    other->IsFolder = true;

    // A target is a level, not an entry, so dropping on a folder means its Servers(). A drop is
    // refused on the level the entry is already in and on any level inside the dragged folder,
    // which would cut the folder off from the tree.
    const struct {
        const char *name;
        const TRemoteServerInfo *dragged;
        const TRemoteServers *target;
        bool targetCommon, writable, accepted;
    } cases[] = {
        {"site into another folder", site, &other->Servers(), false, true, true},
        {"site to the top level", site, &top, false, true, true},
        {"site into its own level", site, &folder->Servers(), false, true, false},
        {"folder into a sibling folder", folder, &other->Servers(), false, true, true},
        {"folder onto itself", folder, &folder->Servers(), false, true, false},
        {"folder into its sub-folder", folder, &sub->Servers(), false, true, false},
        {"into the common tree, writable", site, &top, true, true, true},
        {"into the common tree, not writable", site, &top, true, false, false},
        {"into the personal tree, common not writable", site, &other->Servers(), false, false, true},
        {"nothing dragged", nullptr, &top, false, true, false},
        {"no target", site, nullptr, false, true, false},
    };
    // The common flag is passed in and not derived from the level, which is why the same top level
    // can play both trees. The writable flag matters only when the common flag is set.
    for (const auto &c : cases)
        EXPECT_EQ(SiteDropAccepted(c.dragged, c.target, c.targetCommon, c.writable), c.accepted) << c.name;
}

// Delete is open to everything but an empty selection and the personal root. Duplicate, Log and
// Clear Token each need a single site: the row with two nodes has logging set, and Log still stays
// off. A token of blanks counts as no token.
TEST(SiteTreeRules, ActionStates)
{
    const struct {
        const char *name;
        TSiteTreeSelection selection;
        bool del, duplicate, log, clearToken;
    } cases[] = {
        {"nothing", {0, false, false, false, false, {}}, false, false, false, false},
        {"personal root", {1, true, false, false, false, {}}, false, false, false, false},
        {"common root", {1, false, false, false, false, {}}, true, false, false, false},
        {"folder", {1, false, true, true, false, {}}, true, false, false, false},
        {"site", {1, false, true, false, false, {}}, true, true, false, false},
        {"site with log", {1, false, true, false, true, {}}, true, true, true, false},
        {"two nodes", {2, false, false, false, true, {}}, true, false, false, false},
        {"blank token", {1, false, true, false, false, QStringLiteral("  ")}, true, true, false, false},
        {"token", {1, false, true, false, false, QStringLiteral("abc")}, true, true, false, true},
    };
    for (const auto &c : cases) {
        // The states come from the plain selection values alone, so no tree or form is needed.
        const TSiteTreeActions a = SiteTreeActions(c.selection);
        EXPECT_EQ(a.Delete, c.del) << c.name;
        EXPECT_EQ(a.Duplicate, c.duplicate) << c.name;
        EXPECT_EQ(a.Log, c.log) << c.name;
        EXPECT_EQ(a.ClearToken, c.clearToken) << c.name;
    }
    // Either condition is enough to allow new entries; they are blocked only when both are false.
    EXPECT_TRUE(NewEntryEnabled(false, true));
    EXPECT_TRUE(NewEntryEnabled(true, false));
    EXPECT_FALSE(NewEntryEnabled(false, false));
}

} // namespace
