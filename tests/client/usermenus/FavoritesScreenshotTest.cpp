// The main window with its favourites toolbar shown, drawn by a real X server and kept as
// "favorites-toolbar.png" in the build tree's screenshots folder.
#include "tests/client/usermenus/UserMenusTesting.h"

#include "client/layout/ovWindowLayout.h"
#include "tests/support/Screenshot.h"

#include <QToolButton>

TEST_F(FavoritesTest, Screenshot)
{
    if (!IsScreenshotChild())
        return RunScreenshotChild();
    AddEntry(Root(1), Q("Production"), Q("p-id"));
    AddEntry(AddFolder(Root(1), Q("R&D"))->SubItems(), Q("Lab"), Q("l-id"));
    AddEntry(Root(2), Q("Lately"), Q("l-id"));
    TfrmFTPTrakonMain &window = MakeConnectWindow(false);
    window.resize(1000, 700);
    window.Layout().ViewAction(Q("aViewFavorites"))->trigger();
    ASSERT_FALSE(SaveScreenshot(window, Q("favorites-toolbar")).isEmpty());

    ASSERT_TRUE(FavoritesToolbar()->isVisible());
    QStringList texts;
    for (QAction *action : FavoritesToolbar()->actions()) {
        auto *button = qobject_cast<QToolButton *>(FavoritesToolbar()->widgetForAction(action));
        ASSERT_NE(button, nullptr);
        EXPECT_TRUE(button->isVisible()) << button->text().toStdString();
        EXPECT_EQ(button->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
        texts << button->text();
        if (action->menu()) {
            EXPECT_EQ(button->popupMode(), QToolButton::InstantPopup) << button->text().toStdString();
        }
    }
    // "R&&D" draws as R&D.
    EXPECT_EQ(texts.join(u", ").toStdString(), "Recent Connections, Production, R&&D");
}
