// The main window drawn by a real X server, kept as "main-window.png" in the build tree's
// screenshots folder for a person to look at; a restart after closing it maximised.
#include "client/layout/ovWindowLayout.h"
#include "engine/options/ovOptions.h"
#include "engine/window/ovLayoutRules.h"
#include "platform/registry/RegIniFile.h"
#include "tests/client/MainFormTesting.h"
#include "tests/support/Screenshot.h"

#include <QImage>
#include <QMenuBar>
#include <QSet>
#include <QSplitter>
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

namespace {

// A window with its own steps (the layout and placement are read and written), without the
// first start's wizard.
TfrmFTPTrakonMain &MakeWindowWithItsSteps(std::unique_ptr<TfrmFTPTrakonMain> &AWindow, const QString &AProgramFolder)
{
    AWindow = std::make_unique<TfrmFTPTrakonMain>(std::make_unique<TWithoutFirstStartWizardHooks>());
    AWindow->Parameters.clear();
    AWindow->ProgramFolder = AProgramFolder;
    return *AWindow;
}

} // namespace

// What a window closed maximised with large transfer and log areas stored (its placement from
// the close, tests/client/MainFormLifecycleTest.cpp): the window starts again maximised, and the
// sizes of the larger window leave the file panes a usable size in the normal one. Kept as
// "main-window-restarted-maximised.png". The test's display has no window manager, so the
// restarted window keeps its normal size.
TEST_F(MainFormTest, RestartAfterClosingMaximisedKeepsThePanes)
{
    if (!IsScreenshotChild())
        return RunScreenshotChild();
    {
        TRegIniFile ini(OptionsRegistryKey.mid(1));
        const QString section = QStringLiteral("Forms\\Main");
        const QList<std::pair<const char *, int>> stored = {
            {"ShowCmd", 3},       {"PosLeft", 40},        {"PosTop", 30},        {"PosRight", 940},
            {"PosBottom", 590},   {"pcTransfers", 260},   {"pgctrlLog", 220},    {"PageControlLocal", 900},
        };
        for (const auto &[name, value] : stored)
            ini.WriteInteger(section, QLatin1String(name), value);
        ini.UpdateFile();
    }
    TfrmFTPTrakonMain &window = MakeWindowWithItsSteps(Window, Folder.path() + u'/');
    const QString path = SaveScreenshot(window, QStringLiteral("main-window-restarted-maximised"));
    ASSERT_FALSE(path.isEmpty());
    EXPECT_TRUE(window.isMaximized());
    EXPECT_EQ(window.normalGeometry().size(), QSize(900, 560));
    auto *areas = window.findChild<QSplitter *>(QStringLiteral("splAreas"));
    auto *panes = window.findChild<QSplitter *>(QStringLiteral("splPanes"));
    EXPECT_GE(areas->sizes().value(0), MinimumPaneSize) << "the file panes' height";
    EXPECT_GT(TWindowLayout::AreaSize(areas, window.TransferPages()), 0);
    EXPECT_GE(panes->sizes().value(0), MinimumPaneSize) << "the local pane's width";
    EXPECT_GE(panes->sizes().value(panes->count() - 1), MinimumPaneSize) << "the remote pane's width";
}
