#pragma once
// What the tests of the favourites and custom-command menus share: menus as texts, and for the
// favourites a window with the real steps (the connect tests' window) and the favourites tree.
#include "client/usermenus/ovFavoritesMenu.h"
#include "engine/favorites/ovClasses.h"
#include "tests/client/connect/ConnectTesting.h"
#include "tests/support/TestText.h"

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QToolBar>

/// The entries of a menu: "-" for a separator, a submenu as "caption{...}", a disabled entry with
/// a leading "~".
inline QString MenuEntries(const QMenu *AMenu)
{
    QStringList entries;
    for (const QAction *action : AMenu->actions()) {
        if (action->isSeparator()) {
            entries << Q("-");
            continue;
        }
        QString text = (action->isEnabled() ? QString() : Q("~")) + action->text();
        if (const QMenu *submenu = action->menu())
            text += u'{' + MenuEntries(submenu) + u'}';
        entries << text;
    }
    return entries.join(u", ");
}

class FavoritesTest : public ConnectTest
{
protected:
    void SetUp() override
    {
        ConnectTest::SetUp();
        QFile::remove(GetFavoritesFileName());
    }
    void TearDown() override
    {
        ConnectTest::TearDown();
        QFile::remove(GetFavoritesFileName());
    }

    /// A favourite of the site id at the end of AFolder.
    static TOrvoFavoriteItem *AddEntry(TOrvoFavoriteCollection &AFolder, const QString &AName, const QString &AProfileID)
    {
        TOrvoFavoriteItem *item = AFolder.Add();
        item->name = AName;
        item->ProfileID = AProfileID;
        return item;
    }
    static TOrvoFavoriteItem *AddFolder(TOrvoFavoriteCollection &AFolder, const QString &AName)
    {
        TOrvoFavoriteItem *item = AFolder.Add();
        item->IsFolder = true;
        item->name = AName;
        return item;
    }
    /// Root folder AIndex of the program's favourites, the three made when missing.
    static TOrvoFavoriteCollection &Root(int AIndex)
    {
        while (Favorites()->Items().Count() < 3)
            Favorites()->Items().Add()->IsFolder = true;
        return Favorites()->Items().Items(AIndex)->SubItems();
    }

    QMenu *FavoritesMenu() const { return Window->findChild<QMenu *>(Q("FTPFavorites2")); }
    QToolBar *FavoritesToolbar() const { return Window->findChild<QToolBar *>(Q("tlbFavorites")); }

    /// The toolbar's buttons as "icon text{drop-down entries}".
    QString ToolbarEntries() const
    {
        QStringList buttons;
        for (const QAction *action : FavoritesToolbar()->actions()) {
            QString text = action->iconText();
            if (const QMenu *dropDown = action->menu())
                text += u'{' + MenuEntries(dropDown) + u'}';
            buttons << text;
        }
        return buttons.join(u", ");
    }
    /// The entry of AMenu (or one of its submenus) whose text is AText.
    static QAction *Find(const QMenu *AMenu, const QString &AText)
    {
        for (QAction *action : AMenu->actions()) {
            if (action->text() == AText)
                return action;
            if (const QMenu *submenu = action->menu(); submenu && !action->isSeparator()) {
                if (QAction *found = Find(submenu, AText))
                    return found;
            }
        }
        return nullptr;
    }
    /// Clicks an entry: the click runs once the event loop takes over again.
    static void Click(QAction *AEntry)
    {
        ASSERT_NE(AEntry, nullptr);
        AEntry->trigger();
        QCoreApplication::processEvents();
    }
};
