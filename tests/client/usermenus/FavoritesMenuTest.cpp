// The "Favorites" menu and the favourites toolbar built from "favorites.bin", and their commands,
// without a server.
#include "tests/client/usermenus/UserMenusTesting.h"

#include "client/mainform/ovActionStateRefresher.h"
#include "client/panes/ovRemoteExplorer.h"
#include "engine/options/OrvoGlobalsSettings.h"

#include <QToolButton>

// The window loads the file at its first show and builds both from it: nested folders in order,
// an empty folder disabled, ampersands shown as they are; at its end it saves the tree with the
// root folders and folder hints the build gave them.
TEST_F(FavoritesTest, MenuAndToolbarFollowTheFileAndTheFileKeepsWhatTheBuildWrote)
{
    {
        TOrvoFavorites stored;
        for (int i = 0; i < 3; ++i)
            AddFolder(stored.Items(), Q("old root %1").arg(i));
        TOrvoFavoriteCollection &menu = stored.Items().Items(0)->SubItems();
        TOrvoFavoriteItem *work = AddFolder(menu, Q("Work"));
        AddEntry(work->SubItems(), Q("R&D"), Q("rd-id"));
        AddFolder(work->SubItems(), Q("Empty"));
        AddEntry(work->SubItems(), Q("Zeta"), Q("z-id"));
        AddEntry(menu, Q("Home"), Q("home-id"));
        TOrvoFavoriteCollection &bar = stored.Items().Items(1)->SubItems();
        AddEntry(bar, Q("Bar one"), Q("b1-id"));
        AddEntry(AddFolder(bar, Q("Bar folder"))->SubItems(), Q("Inner"), Q("in-id"));
        AddEntry(stored.Items().Items(2)->SubItems(), Q("Lately"), Q("l-id"));
        stored.SaveToFile(GetFavoritesFileName());
    }
    MakeConnectWindow();

    const QString menuEntries = Q("&Add to favorites, &Organize favorites, -, Work{R&&D, ~Empty{}, Zeta}, Home");
    EXPECT_EQ(MenuEntries(FavoritesMenu()), menuEntries) << MenuEntries(FavoritesMenu()).toStdString();
    const QString toolbarEntries = Q("Recent Connections{Lately}, Bar one, Bar folder{Inner}");
    EXPECT_EQ(ToolbarEntries(), toolbarEntries) << ToolbarEntries().toStdString();
    EXPECT_EQ(Find(FavoritesMenu(), Q("R&&D"))->statusTip(), Q("Connect to \"R&D\" profile"));

    const TOrvoFavoriteCollection &roots = Favorites()->Items();
    EXPECT_EQ(roots.Items(0)->name, Q("Favorites Menu"));
    EXPECT_EQ(roots.Items(1)->Hint, Q("Toolbar containing favorite FTP connections"));
    EXPECT_EQ(roots.Items(2)->name, Q("Recent Connections"));

    // A build replaces what the last one made.
    BuildFavoritesMenu(*Window);
    EXPECT_EQ(MenuEntries(FavoritesMenu()), menuEntries) << MenuEntries(FavoritesMenu()).toStdString();
    EXPECT_EQ(ToolbarEntries(), toolbarEntries) << ToolbarEntries().toStdString();

    Window.reset();
    TOrvoFavorites saved;
    saved.LoadFromFile(GetFavoritesFileName());
    ASSERT_EQ(saved.Items().Count(), 3);
    EXPECT_EQ(saved.Items().Items(1)->name, Q("Favorites Toolbar"));
    const TOrvoFavoriteItem *work = saved.Items().Items(0)->SubItems().Items(0);
    EXPECT_EQ(work->Hint, Q("Favorites Folder"));
    EXPECT_EQ(work->SubItems().Items(1)->Hint, Q("Favorites Folder"));
    EXPECT_EQ(work->SubItems().Items(0)->name, Q("R&D"));
}

// Without a file the three root folders are made; the recent connections button shows the ten
// newest sites, newest first.
TEST_F(FavoritesTest, RecentConnectionsShowTheTenNewestSitesNewestFirst)
{
    MakeConnectWindow();
    EXPECT_EQ(Favorites()->Items().Count(), 3);
    EXPECT_EQ(ToolbarEntries().toStdString(), "Recent Connections{}");
    QList<TRemoteServerInfo *> sites;
    for (int i = 1; i <= 12; ++i) {
        sites << AddSite(Q("site %1").arg(i), 21, Q("u"), Q("p"));
        Favorites()->AddMRU(*sites.last());
    }
    // A site connected again moves to the top.
    Favorites()->AddMRU(*sites[6]);
    BuildFavoritesMenu(*Window);
    EXPECT_EQ(ToolbarEntries().toStdString(), "Recent Connections{site 7, site 12, site 11, site 10, site 9, site 8, site 6, "
                                  "site 5, site 4, site 3}");
}

// The recent connections button is a text button of the bar, a plain button in the theme
// "Turquoise Gray" only.
TEST_F(FavoritesTest, TurquoiseGrayMakesTheRecentConnectionsButtonPlain)
{
    MakeConnectWindow();
    const auto recentButton = [this] {
        return qobject_cast<QToolButton *>(FavoritesToolbar()->widgetForAction(FavoritesToolbar()->actions().first()));
    };
    const struct
    {
        const char *Theme;
        bool Raised;
    } themes[] = {{"Default", true}, {"Turquoise Gray", false}, {"Windows10", true}, {"turquoise gray", true}};
    for (const auto &theme : themes) {
        g_Theme = Q(theme.Theme);
        BuildFavoritesMenu(*Window);
        ASSERT_NE(recentButton(), nullptr);
        EXPECT_EQ(recentButton()->autoRaise(), theme.Raised) << theme.Theme;
        EXPECT_EQ(recentButton()->popupMode(), QToolButton::InstantPopup) << theme.Theme;
    }
}

// "Organize favorites" rebuilds whatever the organiser did; "Add to favorites" asks nothing
// without a site on the remote pane.
TEST_F(FavoritesTest, CommandsOfTheMenu)
{
    MakeConnectWindow();
    Dialogs.Expect(Q("ManageFavorites"), mrOk).Then = [] { AddEntry(Root(0), Q("Organised"), Q("o-id")); };
    Click(Window->findChild<QAction *>(Q("aOrganizeFavorites")));
    // Without a connection there is nothing to add.
    Window->ActionStates().Refresh();
    EXPECT_EQ(MenuEntries(FavoritesMenu()).toStdString(), "~&Add to favorites, &Organize favorites, -, Organised");

    QAction *add = Window->findChild<QAction *>(Q("aAddToFavor"));
    add->setEnabled(true);
    Click(add);
    EXPECT_EQ(add->property("Category").toString(), Q("Favorites"));
}

// A favourite whose site is gone gives a warning and changes nothing; while a connect runs a click
// does nothing at all.
TEST_F(FavoritesTest, AFavoriteWithoutItsSiteWarns)
{
    TOrvoFavoriteItem *gone = AddEntry(Root(0), Q("Gone"), Q("deleted-id"));
    gone->Hint = Q("ftp://old/");
    MakeConnectWindow();
    QAction *entry = Find(FavoritesMenu(), Q("Gone"));

    Pane().SetConnectStarted(true);
    Click(entry);
    Pane().SetConnectStarted(false);

    Dialogs.Expect(Q("MessageDlg"), mrOk, Q("Cannot find the server information. Probably the server profile was deleted"));
    Click(entry);
    EXPECT_EQ(gone->Hint, Q("ftp://old/"));
    EXPECT_EQ(Pane().FileStorage(), nullptr);
}
