// Choosing favourites connects their sites on vsftpd, with the sort settings of both panes, and
// the recent connections follow.
#include "tests/client/usermenus/UserMenusTesting.h"

#include "client/panes/ovLocalExplorer.h"
#include "client/panes/ovSortListView.h"

// Connects to a running vsftpd through favourites and checks the site reached, the sorting of both
// panes and the recent connections. Both sites use the same port and login, so they are told apart
// by pointer. The test fills the favourites tree before it makes the window, and each click adds
// to the recent list that the later checks expect.
class FavoritesVsftpdTest : public FavoritesTest
{
protected:
    void SetUp() override
    {
        FavoritesTest::SetUp();
        // The sites below need the port of a running server; a failure here also keeps the test
        // body from running.
        ASSERT_TRUE(Server.Start()) << Server.Diagnostics();
        First = AddSite(Q("first"), Server.Port(), Server.User(), Server.Password());
        Second = AddSite(Q("second"), Server.Port(), Server.User(), Server.Password());
    }

    /// The button of the favourites toolbar whose text is AText.
    QAction *Button(const QString &AText) const
    {
        for (QAction *action : FavoritesToolbar()->actions()) {
            if (action->iconText() == AText)
                return action;
        }
        // Click reports a null entry as a failure, but a caller that goes on to menu() needs the
        // button to exist.
        return nullptr;
    }
    const TRemoteServerInfo *ConnectedSite()
    {
        const TCustomRemoteFileStorage *storage = Pane().FileStorage();
        // Null unless connected, so a failed connect cannot pass for the site of an earlier one.
        return storage && storage->Connected() ? storage->ServerInfo() : nullptr;
    }
    static QString Sorting(const TSortListView *AList)
    {
        return Q("column %1 order %2").arg(AList->SortColumn).arg(AList->SortOrder);
    }

    VsftpdServer Server;
    TRemoteServerInfo *First = nullptr;
    TRemoteServerInfo *Second = nullptr;
};

TEST_F(FavoritesVsftpdTest, AFavoriteConnectsItsSiteWithItsSortSettings)
{
    // An entry names its site by ServerID only; root 1 feeds the toolbar and root 0 the menu.
    TOrvoFavoriteItem *one = AddEntry(Root(1), Q("One"), First->ServerID);
    one->LocalSortColumn = 1;
    one->LocalSortOrder = 0; // stored as 0: ascending
    one->RemoteSortColumn = 2;
    one->RemoteSortOrder = -1;
    TOrvoFavoriteItem *two = AddEntry(AddFolder(Root(0), Q("Sites"))->SubItems(), Q("Two"), Second->ServerID);
    two->LocalSortColumn = 3;
    two->LocalSortOrder = -1;
    two->RemoteSortOrder = 0;
    MakeConnectWindow();

    Click(Button(Q("One")));
    ASSERT_EQ(ConnectedSite(), First) << Lines.join(u'\n').toStdString();
    // The stored order 0 reads back as 1, while -1 in the remote pane stays -1.
    EXPECT_EQ(Sorting(Window->LocalExplorer()->Files()), Q("column 1 order 1"));
    EXPECT_EQ(Sorting(Pane().Files()), Q("column 2 order -1"));
    EXPECT_EQ(one->Hint, First->GetDisplayName());
    EXPECT_EQ(ToolbarEntries().toStdString(), "Recent Connections{first}, One");

    Click(Find(FavoritesMenu(), Q("Two")));
    ASSERT_EQ(ConnectedSite(), Second) << Lines.join(u'\n').toStdString();
    EXPECT_EQ(Sorting(Window->LocalExplorer()->Files()), Q("column 3 order -1"));
    // The second entry sets no remote column; 0 here shows that column 2 of the first favourite
    // was not kept.
    EXPECT_EQ(Sorting(Pane().Files()), Q("column 0 order 1"));
    EXPECT_EQ(ToolbarEntries().toStdString(), "Recent Connections{second, first}, One");

    // An entry of the recent connections connects too, although connecting moves it.
    Click(Find(Button(Q("Recent Connections"))->menu(), Q("first")));
    ASSERT_EQ(ConnectedSite(), First) << Lines.join(u'\n').toStdString();
    // The site moves to the front and is not listed twice.
    EXPECT_EQ(ToolbarEntries().toStdString(), "Recent Connections{first, second}, One");

    // "Add to favorites" offers the connected site.
    Dialogs.Expect(Q("ExecuteAddFavorite"), mrOk, Q("first")).Then = [this] {
        AddEntry(Root(0), Q("Added"), First->ServerID);
    };
    QAction *add = Window->findChild<QAction *>(Q("aAddToFavor"));
    // A disabled action ignores trigger(), so the test enables it by hand.
    add->setEnabled(true);
    Click(add);
    // "Added" shows up without a build call in the test, so the command itself rebuilds the menu.
    EXPECT_EQ(MenuEntries(FavoritesMenu()).toStdString(), "&Add to favorites, &Organize favorites, -, Sites{Two}, Added");
}
