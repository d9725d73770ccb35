// The main window drawn by a real X server at each toolbar icon size, kept as
// "main-window-icons-<size>.png" in the build tree's screenshots folder.
#include "client/mainform/ovMainFormImages.h"
#include "tests/client/MainFormTesting.h"
#include "tests/support/Screenshot.h"

#include <QImage>
#include <QToolBar>

// Draws the main window at each toolbar icon size and checks that the saved picture can be read,
// that the toolbar takes the current image list's size and that it grows with each step. Outside
// the screenshot child, the test only hands over to that child.
TEST_F(MainFormTest, ScreenshotsAtEachIconSize)
{
    if (!IsScreenshotChild())
        return RunScreenshotChild();
    TfrmFTPTrakonMain &window = MakeWindow();
    window.resize(1000, 700);
    window.LoadToolbarImages();
    auto *toolbar = window.findChild<QToolBar *>(QStringLiteral("tlbMain"));
    const struct
    {
        int IconSize;
        const char *Name;
    } sizes[] = {{0, "small"}, {1, "medium"}, {2, "large"}};
    // Each height is compared with the one before, so the sizes must stay in rising order.
    int lastHeight = 0;
    for (const auto &size : sizes) {
        SCOPED_TRACE(size.Name);
        g_IconSize = size.IconSize;
        window.ApplyToolbarIconSize();
        const QString path = SaveScreenshot(window, QStringLiteral("main-window-icons-") + QLatin1String(size.Name));
        ASSERT_FALSE(path.isEmpty());
        EXPECT_FALSE(QImage(path).isNull());
        EXPECT_EQ(toolbar->iconSize(), window.GetImageList()->IconSize);
        EXPECT_GT(toolbar->height(), lastHeight) << "larger pictures make a taller toolbar";
        lastHeight = toolbar->height();
    }
}
