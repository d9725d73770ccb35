// The main window's menu that holds "Synchronize directories...", opened on a real X server and
// kept as "transfer-menu.png" for a person to look at.
#include "tests/client/MainFormTesting.h"
#include "tests/support/Screenshot.h"

#include <QAction>
#include <QMenu>

TEST_F(MainFormTest, SynchronizeMenuScreenshot)
{
    TfrmFTPTrakonMain &window = MakeWindow();
    QAction *synchronize = window.findChild<QAction *>(QStringLiteral("aSynchronize"));
    ASSERT_NE(synchronize, nullptr);
    EXPECT_EQ(synchronize->text(), QStringLiteral("&Synchronize directories..."));
    QMenu *menu = nullptr;
    for (QObject *owner : synchronize->associatedObjects()) {
        if (auto *candidate = qobject_cast<QMenu *>(owner))
            menu = candidate;
    }
    ASSERT_NE(menu, nullptr);
    if (!IsScreenshotChild())
        return RunScreenshotChild();
    window.resize(900, 600);
    window.show();
    menu->popup(window.mapToGlobal(QPoint(40, 30)));
    EXPECT_FALSE(SaveScreenshot(*menu, QStringLiteral("transfer-menu")).isEmpty());
    menu->close();
}
