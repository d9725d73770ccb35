// The main window drawn by a real X server, kept as "main-window.png" in the build tree's
// screenshots folder for a person to look at.
#include "tests/client/MainFormTesting.h"
#include "tests/support/Screenshot.h"

#include <QImage>
#include <QMenuBar>
#include <QSet>
#include <QStatusBar>
#include <QToolBar>

TEST_F(MainFormTest, Screenshot)
{
    if (!IsScreenshotChild())
        return RunScreenshotChild();
    TfrmFTPTrakonMain &window = MakeWindow();
    window.resize(1000, 700);
    const QString path = SaveScreenshot(window, QStringLiteral("main-window"));
    ASSERT_FALSE(path.isEmpty());
    const QImage image(path);
    EXPECT_GE(image.width(), 800);
    EXPECT_GE(image.height(), 500);
    // Not blank: the bars, areas and texts give many colours.
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 3) {
        for (int x = 0; x < image.width(); x += 3)
            colours.insert(image.pixel(x, y));
    }
    EXPECT_GT(colours.size(), 8);
    EXPECT_TRUE(window.menuBar()->isVisible());
    EXPECT_TRUE(window.statusBar()->isVisible());
    EXPECT_TRUE(window.findChild<QToolBar *>(QStringLiteral("tlbMain"))->isVisible());
    EXPECT_TRUE(window.TransferPages()->isVisible());
}
