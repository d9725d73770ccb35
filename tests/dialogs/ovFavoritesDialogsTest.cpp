// The favourites dialogs driven offscreen: "Add to Favorites" and "Manage Favorites", every
// question answered through the dialog seam.
#include "dialogs/favorites/ovFavoritesAdd.h"
#include "dialogs/favorites/ovFavoritesTree.h"
#include "dialogs/favorites/ovManageFavorites.h"
#include "engine/sites/ovRemoteFileStorageSites.h"
#include "engine/sites/ovRemoteFileStorageSitesLists.h"
#include "platform/core/DateTime.h"
#include "tests/dialogs/FavoritesSamples.h"
#include "tests/support/ScriptedDialogs.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

// The fixture builds a small favourites tree and one FTP site; the tests run the add and manage
// dialogs on that tree and compare it afterwards as text. In that text M[A[x y] b] is a folder M
// holding a folder A and a favourite b. Questions are answered from a queue, so each
// Dialogs.Expect has to come before the click or trigger that asks, in the order of asking. The
// site lists live outside the fixture, from SetUp to TearDown, and Site is valid only in between.
class FavoritesDialogsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Has to come first, because PersonalServers() is used below to add the site.
        CreateSiteLists();
        BuildFavorites(Favorites.Items(), QStringLiteral("M[A[x y] b] T[d] R[r]"));
        // Gives the roots M, T and R their fixed names, so the tests look for "Favorites Menu" and
        // not for "M".
        NameFavoritesRoots(Favorites);
        Site = PersonalServers()->FTPServers().Add();
        // The ampersand and the tags would change in a text read as markup or as a shortcut; the
        // name must come through as it is.
        Site->ProfileName = QStringLiteral("Web & <b>Shop</b>");
        Site->ServerID = QStringLiteral("{SITE}");
        Site->Hostname = QStringLiteral("web.example.com");
    }
    void TearDown() override { FreeSiteLists(); }

    // Searches by name at each call, so a test does not depend on a pointer kept across a move, a
    // delete or a restore. The result is null when no item has the name.
    TOrvoFavoriteItem *Find(const char *AName) { return FindFavorite(Favorites.Items(), QLatin1String(AName)); }
    QString Tree() const { return DescribeFavorites(Favorites.Items()); }

    TScriptedDialogs Dialogs;
    TOrvoFavorites Favorites;
    // Comes from the list of FTP servers, and the fixture never deletes it itself.
    TRemoteServerInfo *Site = nullptr;
};

// Keeps the leading blanks of the entries, because the indent is what shows the depth of a folder.
QStringList comboTexts(const QComboBox *ACombo)
{
    QStringList texts;
    for (int i = 0; i < ACombo->count(); ++i)
        texts << ACombo->itemText(i);
    return texts;
}

// Reads the roots only, in the order the tree shows them, which is not the order of the model.
QStringList topLevelTexts(const QTreeWidget *ATree)
{
    QStringList texts;
    for (int i = 0; i < ATree->topLevelItemCount(); ++i)
        texts << ATree->topLevelItem(i)->text(0);
    return texts;
}

} // namespace

TEST_F(FavoritesDialogsTest, AddOffersTheFoldersAndRefusesATakenName)
{
    TfrmFavoritesAdd dialog(nullptr, Favorites, *Site);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Add to Favorites"));
    EXPECT_EQ(dialog.edName->text(), Site->ProfileName);
    EXPECT_EQ(comboTexts(dialog.cbFolders), (QStringList{"Favorites Menu", "    A", "Favorites Toolbar"}))
        << "indented by depth, without the recent connections";
    // The first entry is chosen at the start, so without a choice of folder a favourite would go
    // into the menu root.
    EXPECT_EQ(dialog.SelectedFolder(), Favorites.Items().Items(0));
    EXPECT_EQ(comboTexts(dialog.cbRemoteColumn).size(), 5);
    EXPECT_EQ(dialog.cbLocalOrder->currentText(), QStringLiteral("Ascending"));

    dialog.edName->setText(QString());
    EXPECT_FALSE(dialog.btnOK->isEnabled());

    // A folder of that name, in another case: refused, the dialog stays.
    dialog.edName->setText(QStringLiteral(" a "));
    // A taken name does not disable OK; the clash is found on the click, where " a " is compared
    // without its blanks.
    EXPECT_TRUE(dialog.btnOK->isEnabled());
    Dialogs.Expect(QStringLiteral("TaskDialog"), mrOk, QStringLiteral("already exists in the selected folder"));
    dialog.btnOK->click();
    // A QDialog starts with the result 0, so this shows that the click did not close it.
    EXPECT_EQ(dialog.result(), 0);
    EXPECT_EQ(Tree(), QStringLiteral("Favorites Menu[A[x y] b] Favorites Toolbar[d] Recent Connections[r]"));

    // "New Folder": blanks and a taken name add nothing; a new one goes below the chosen folder.
    dialog.cbFolders->setCurrentIndex(1);
    // Index 1 is the folder A, so new names are checked against x and y. Expect returns the queued
    // entry, and its Text is what the input box hands back.
    Dialogs.Expect(QStringLiteral("InputQuery"), mrOk, QStringLiteral("Folder Name:")).Text = QStringLiteral("  ");
    dialog.btnNewFolder->click();
    Dialogs.Expect(QStringLiteral("InputQuery"), mrCancel);
    dialog.btnNewFolder->click();
    Dialogs.Expect(QStringLiteral("InputQuery"), mrOk).Text = QStringLiteral("X");
    // One click asks twice here: first for the name, then "X" meets the favourite x in A. A
    // favourite blocks the name of a folder too, and letter case does not matter.
    Dialogs.Expect(QStringLiteral("MessageDlg"), mrOk, QStringLiteral("Another favorites folder with the same name"));
    dialog.btnNewFolder->click();
    // Blanks, Cancel and the taken name have added nothing, so the three entries from the start
    // remain.
    EXPECT_EQ(comboTexts(dialog.cbFolders).size(), 3);
    Dialogs.Expect(QStringLiteral("InputQuery"), mrOk).Text = QStringLiteral(" Shops ");
    dialog.btnNewFolder->click();
    EXPECT_EQ(comboTexts(dialog.cbFolders), (QStringList{"Favorites Menu", "    A", "        Shops", "Favorites Toolbar"}));
    // The new folder is chosen at once. It stands right below A with eight blanks, four for each
    // level of depth, and " Shops " has lost its own blanks.
    EXPECT_EQ(dialog.cbFolders->currentIndex(), 2);
    EXPECT_EQ(Find("Shops")->Hint, QStringLiteral("Favorites Folder"));

    dialog.edName->setText(QStringLiteral("Shop"));
    dialog.cbLocalColumn->setCurrentIndex(2);
    dialog.cbRemoteOrder->setCurrentIndex(1);
    dialog.btnOK->click();
    EXPECT_EQ(dialog.result(), mrOk);
    const TOrvoFavoriteItem *added = Find("Shop");
    ASSERT_NE(added, nullptr);
    // Nobody picked the folder by hand: it is still the one chosen when "Shops" was created.
    EXPECT_EQ(added->GetParent(), Find("Shops"));
    EXPECT_EQ(added->ProfileID, QStringLiteral("{SITE}"));
    EXPECT_EQ(added->Hint, Site->GetDisplayName());
    EXPECT_EQ(added->LocalSortColumn, 2);
    // The order lists store their index as a sign: index 0, Ascending, becomes 1 and index 1
    // becomes -1. The local order was left alone and the remote one set to 1.
    EXPECT_EQ(added->LocalSortOrder, 1);
    EXPECT_EQ(added->RemoteSortOrder, -1);
}

TEST_F(FavoritesDialogsTest, ManageShowsTheTreeAndTheDateLines)
{
    Site->LastAccessed = EncodeDate(2026, 3, 4) + EncodeTime(5, 6, 0, 0);
    // This differs from the ID of the site only in letter case and must still find it, as x is
    // expected to show the last access. "{DELETED}" matches no site, so y gets no date line.
    Find("x")->ProfileID = QStringLiteral("{site}");
    Find("y")->ProfileID = QStringLiteral("{DELETED}");
    Find("A")->CreatedOn = EncodeDate(2025, 1, 2);
    TfrmManageFavorites dialog(nullptr, Favorites);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Manage Favorites"));
    // Recent Connections is shown first although it is the third root of the model. Positions in
    // the tree widget and in the model therefore differ, and NodeOf leads from an item to its
    // node.
    EXPECT_EQ(topLevelTexts(dialog.tvFavorites),
              (QStringList{"Recent Connections", "Favorites Menu", "Favorites Toolbar"}));
    EXPECT_EQ(dialog.SelectedItem(), Favorites.Items().Items(0));
    EXPECT_TRUE(dialog.NodeOf(Favorites.Items().Items(0))->isExpanded());
    EXPECT_TRUE(dialog.NodeOf(Favorites.Items().Items(1))->isExpanded());
    // Of the three roots only Recent Connections starts closed.
    EXPECT_FALSE(dialog.NodeOf(Favorites.Items().Items(2))->isExpanded());

    const struct
    {
        const char *Item;
        const char *DateLine; // the start of it; empty: no line
    } cases[] = {{"A", "Created on: "}, {"b", ""}, {"x", "Last accessed: "}, {"y", ""}, {"Favorites Menu", ""}};
    TOrvoFavoriteItem *folder = AddFavoritesFolder(Find("Favorites Toolbar")->SubItems(), QStringLiteral("unset"));
    folder->CreatedOn = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Item);
        dialog.Select(Find(c.Item));
        EXPECT_EQ(dialog.lblName->text(), QLatin1String(c.Item));
        // An empty text begins with its terminating zero, so this is false for the rows that
        // expect no line.
        if (*c.DateLine) {
            EXPECT_TRUE(dialog.lblDate->text().startsWith(QLatin1String(c.DateLine))) << dialog.lblDate->text().toStdString();
        } else {
            EXPECT_TRUE(dialog.lblDate->text().isEmpty()) << dialog.lblDate->text().toStdString();
        }
    }
    dialog.Select(Find("x"));
    // With plain text a "<" in the line is shown as it is and not read as markup.
    EXPECT_EQ(dialog.lblDate->textFormat(), Qt::PlainText);
}

TEST_F(FavoritesDialogsTest, ManageCommandsFollowTheSelection)
{
    TfrmManageFavorites dialog(nullptr, Favorites);
    // Writes one digit for each command, in the order of the list, so a failing row shows which
    // command differs.
    const auto states = [&dialog] {
        QString s;
        for (QAction *action : {dialog.aNewFolder, dialog.aRename, dialog.aDelete, dialog.aMoveUp, dialog.aMoveDown,
                                dialog.aSort, dialog.aBackup, dialog.aRestore, dialog.aClose})
            s += action->isEnabled() ? u'1' : u'0';
        return s;
    };
    // Reading a row: b has "011101111", so no new folder can go into it, it can be renamed,
    // deleted and moved up, but not down, as it is last in its folder. The only item of a folder,
    // d, can move neither way. Roots cannot be renamed, deleted or moved, and Recent Connections
    // takes no new folder. The last four commands do not depend on the selection.
    const struct
    {
        const char *Item;
        const char *States; // New Folder, Rename, Delete, Up, Down, Sort, Backup, Restore, Close
    } cases[] = {{"Favorites Menu", "100001111"}, {"Recent Connections", "000001111"}, {"A", "111011111"},
                 {"b", "011101111"}, {"x", "011011111"}, {"d", "011001111"}};
    for (const auto &c : cases) {
        dialog.Select(Find(c.Item));
        EXPECT_EQ(states(), QLatin1String(c.States)) << c.Item;
    }
}

TEST_F(FavoritesDialogsTest, ManageEditsTheTree)
{
    TfrmManageFavorites dialog(nullptr, Favorites);
    // Move down, then up again, the moved item staying selected.
    dialog.Select(Find("x"));
    dialog.aMoveDown->trigger();
    EXPECT_EQ(DescribeFavorites(Find("A")->SubItems()), QStringLiteral("y x"));
    EXPECT_EQ(dialog.SelectedItem(), Find("x"));
    dialog.aMoveUp->trigger();
    EXPECT_EQ(DescribeFavorites(Find("A")->SubItems()), QStringLiteral("x y"));

    // Sort by name: folders first, the folder of the selected item shown open.
    dialog.Select(Find("b"));
    // Puts b in front of A, because in the sample order the folder already comes first and the
    // sort would have nothing to change.
    dialog.aMoveUp->trigger();
    EXPECT_EQ(DescribeFavorites(Favorites.Items().Items(0)->SubItems()), QStringLiteral("b A[x y]"));
    dialog.aSort->trigger();
    EXPECT_EQ(DescribeFavorites(Favorites.Items().Items(0)->SubItems()), QStringLiteral("A[x y] b"));

    // Rename in place: a name of the folder (any case) is refused and edited again.
    QTreeWidgetItem *node = dialog.NodeOf(Find("x"));
    Dialogs.Expect(QStringLiteral("MessageDlg"), mrOk, QStringLiteral("Another favorites item with the same name"));
    // Changing the text of a node raises the change signal of the tree, as editing in place does.
    // The dialog checks the name within this call, and the old name is back when it returns.
    node->setText(0, QStringLiteral("Y"));
    EXPECT_EQ(node->text(0), QStringLiteral("x"));
    node->setText(0, QStringLiteral("  "));
    EXPECT_EQ(node->text(0), QStringLiteral("x"));
    node->setText(0, QStringLiteral(" R&D <i> "));
    // The blanks around the name are cut, while the ampersand and the tag stay part of it.
    EXPECT_EQ(Find("A")->SubItems().Items(0)->name, QStringLiteral("R&D <i>"));
    EXPECT_EQ(node->text(0), QStringLiteral("R&D <i>"));

    // New folder: blanks do nothing, a taken name is refused, a new one is selected.
    dialog.Select(Find("Favorites Toolbar"));
    Dialogs.Expect(QStringLiteral("InputQuery"), mrOk, QStringLiteral("New Favorites Folder")).Text = QStringLiteral(" ");
    dialog.aNewFolder->trigger();
    // The toolbar folder holds the favourite d, so "D" is a taken name there.
    Dialogs.Expect(QStringLiteral("InputQuery"), mrOk).Text = QStringLiteral("D");
    Dialogs.Expect(QStringLiteral("MessageDlg"), mrOk, QStringLiteral("same name already exists"));
    dialog.aNewFolder->trigger();
    Dialogs.Expect(QStringLiteral("InputQuery"), mrOk).Text = QStringLiteral("Empty");
    dialog.aNewFolder->trigger();
    EXPECT_EQ(dialog.SelectedItem(), Find("Empty"));

    // Delete: an empty folder gets the item question; a folder with items the folder question.
    Dialogs.Expect(QStringLiteral("MessageDlg"), mrYes, QStringLiteral("delete the selected item?"));
    // Works on "Empty", which is still selected from its creation.
    dialog.aDelete->trigger();
    EXPECT_EQ(Find("Empty"), nullptr);
    dialog.Select(Find("A"));
    Dialogs.Expect(QStringLiteral("MessageDlg"), mrNo, QStringLiteral("favorites folder and all its content"));
    dialog.aDelete->trigger();
    EXPECT_NE(Find("A"), nullptr);
    EXPECT_EQ(Tree(), QStringLiteral("Favorites Menu[A[R&D <i> y] b] Favorites Toolbar[d] Recent Connections[r]"));
}

TEST_F(FavoritesDialogsTest, ManageDropsThroughTheModel)
{
    TfrmManageFavorites dialog(nullptr, Favorites);
    // The first argument is the dragged item, the second the one it is dropped on. Neither of
    // these two drops has an answer queued, so they must be refused without a question; y lies
    // inside A.
    dialog.DropOn(Favorites.Items().Items(0), Find("d"));
    dialog.DropOn(Find("A"), Find("y"));
    EXPECT_EQ(Tree(), QStringLiteral("Favorites Menu[A[x y] b] Favorites Toolbar[d] Recent Connections[r]"))
        << "no drag from a root, no folder into itself";
    // Dropped on a favourite, x goes in front of it, and the target folder opens so that the moved
    // item can be seen.
    dialog.DropOn(Find("x"), Find("d"));
    EXPECT_EQ(Tree(), QStringLiteral("Favorites Menu[A[y] b] Favorites Toolbar[x d] Recent Connections[r]"));
    EXPECT_EQ(dialog.SelectedItem(), Find("x"));
    EXPECT_TRUE(dialog.NodeOf(Find("Favorites Toolbar"))->isExpanded());
    // With this name the drop of b below meets a clash, as "B" and "b" count as the same. The
    // answer No then leaves both items where they are.
    Find("r")->name = QStringLiteral("B");
    Dialogs.Expect(QStringLiteral("TaskDialog"), mrNo, QStringLiteral("same name already exists in the target folder"));
    dialog.DropOn(Find("b"), Find("Recent Connections"));
    EXPECT_EQ(Tree(), QStringLiteral("Favorites Menu[A[y] b] Favorites Toolbar[x d] Recent Connections[B]"));
}

TEST_F(FavoritesDialogsTest, BackupAndRestoreKeepTheFavorites)
{
    QTemporaryDir folder;
    TfrmManageFavorites dialog(nullptr, Favorites);
    // Taken before any change, for the comparison after the restore.
    const QString tree = Tree();
    Dialogs.Expect(QStringLiteral("SaveFileName"), mrOk).Text = folder.filePath(QStringLiteral("favorites"));
    dialog.aBackup->trigger();
    ASSERT_TRUE(QFile::exists(folder.filePath(QStringLiteral("favorites.fvn")))) << "the default extension";
    // Replacing a file the save dialog never showed asks first.
    Dialogs.Expect(QStringLiteral("SaveFileName"), mrOk).Text = folder.filePath(QStringLiteral("favorites"));
    Dialogs.Expect(QStringLiteral("MessageDlg"), mrNo, QStringLiteral("already exists"));
    dialog.aBackup->trigger();

    // Makes the tree differ from the backup. The damaged file must leave this name in place, and
    // the good restore must take it away again.
    Find("x")->name = QStringLiteral("changed");
    QFile garbage(folder.filePath(QStringLiteral("garbage.fvn")));
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    garbage.write("garbage");
    // Closing writes out the buffer of the QFile, so the restore finds the bytes on disk.
    garbage.close();
    Dialogs.Expect(QStringLiteral("OpenFileName"), mrOk).Text = garbage.fileName();
    Dialogs.Expect(QStringLiteral("MessageDlg"), mrOk);
    dialog.aRestore->trigger();
    EXPECT_NE(Find("changed"), nullptr) << "a damaged file keeps the favourites";

    Dialogs.Expect(QStringLiteral("OpenFileName"), mrOk).Text = folder.filePath(QStringLiteral("favorites.fvn"));
    dialog.aRestore->trigger();
    EXPECT_EQ(Tree(), tree);
    EXPECT_EQ(dialog.tvFavorites->topLevelItemCount(), 3);
    // After a restore the dialog looks as it does when freshly opened: three roots, with the first
    // root of the model selected.
    EXPECT_EQ(dialog.SelectedItem(), Favorites.Items().Items(0));

    // A backup into a folder that does not exist reports the failure.
    Dialogs.Expect(QStringLiteral("SaveFileName"), mrOk).Text = folder.filePath(QStringLiteral("none/favorites.fvn"));
    Dialogs.Expect(QStringLiteral("MessageDlg"), mrOk);
    dialog.aBackup->trigger();
}
