// The main window drawn by a real X server, kept as "main-window.png" in the build tree's
// screenshots folder for a person to look at; restarts after closing it maximised.
#include "client/layout/ovWindowLayout.h"
#include "engine/options/ovOptions.h"
#include "engine/window/ovLayoutRules.h"
#include "platform/registry/RegIniFile.h"
#include "tests/client/MainFormTesting.h"
#include "tests/support/Screenshot.h"
#include "tests/support/WindowManager.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QMenuBar>
#include <QScreen>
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

// Three rounds of a start maximised under a window manager and a close: the transfer and log
// areas come back as they were left every time, though the window takes its maximised size only
// after its first show. Kept as "main-window-maximised-third-start.png".
TEST_F(MainFormTest, ClosedMaximisedTheAreasComeBackAsTheyWereLeft)
{
    if (!IsScreenshotChild())
        return RunScreenshotChildUnderWindowManager();
    TWindowManager manager;
    ASSERT_TRUE(manager.Start());
    const QString section = QStringLiteral("Forms\\Main");
    {
        TRegIniFile ini(OptionsRegistryKey.mid(1));
        const QList<std::pair<const char *, int>> stored = {
            {"ShowCmd", 3}, {"PosLeft", 40}, {"PosTop", 30}, {"PosRight", 740}, {"PosBottom", 490},
            {"pcTransfers", 190}, {"pgctrlLog", 150},
        };
        for (const auto &[name, value] : stored)
            ini.WriteInteger(section, QLatin1String(name), value);
        ini.UpdateFile();
    }
    const QSize available = QGuiApplication::primaryScreen()->availableGeometry().size();
    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE(round);
        TfrmFTPTrakonMain &window = MakeWindowWithItsSteps(Window, Folder.path() + u'/');
        window.show();
        // The window manager maximises the window after it was shown.
        QElapsedTimer waited;
        waited.start();
        while (window.frameGeometry().size() != available && waited.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        ASSERT_EQ(window.frameGeometry().size(), available);
        const QString path = SaveScreenshot(window, round == 3 ? QStringLiteral("main-window-maximised-third-start")
                                                               : QStringLiteral("main-window-maximised-start"));
        ASSERT_FALSE(path.isEmpty());
        auto *areas = window.findChild<QSplitter *>(QStringLiteral("splAreas"));
        EXPECT_EQ(TWindowLayout::AreaSize(areas, window.TransferPages()), 190);
        EXPECT_GE(areas->sizes().value(0), MinimumPaneSize) << "the file panes' height";
        ASSERT_TRUE(window.close());
        Window.reset();
        const TRegIniFile ini(OptionsRegistryKey.mid(1));
        EXPECT_EQ(ini.ReadInteger(section, QStringLiteral("ShowCmd"), 0), 3);
        EXPECT_EQ(ini.ReadInteger(section, QStringLiteral("pcTransfers"), 0), 190);
        EXPECT_EQ(ini.ReadInteger(section, QStringLiteral("pgctrlLog"), 0), 150);
    }
}
