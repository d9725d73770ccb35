// The configuration wizard over the main window on a real X server, without and with a window
// manager: centred on it, clear of its menu bar. The pictures of the whole screen are kept in the
// build tree's screenshots folder.
#include "dialogs/wizards/ovConfigWizard.h"
#include "tests/support/Screenshot.h"
#include "tests/support/WindowManager.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QScreen>
#include <QTimer>

namespace {

void AddMenus(QMainWindow &AMain)
{
    AMain.menuBar()->addMenu(QStringLiteral("&File"));
    AMain.menuBar()->addMenu(QStringLiteral("&Commands"));
}

// Runs the wizard and answers its frame, taking pictures of it and of the screen with it
// ("<AScreenPicture>.png"). The wizard may wait for the main window to be placed first, so it
// is looked for until it shows.
QRect WizardFrame(const QString &AScreenPicture)
{
    QRect wizardFrame;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, &look, [&look, &wizardFrame, AScreenPicture] {
        auto *wizard = dynamic_cast<TfrmConfigWizard *>(QApplication::activeModalWidget());
        if (!wizard)
            return;
        look.stop();
        SaveScreenshot(*wizard, QStringLiteral("config-wizard"));
        wizardFrame = wizard->frameGeometry();
        QGuiApplication::primaryScreen()->grabWindow(0).save(ScreenshotFolder() + u'/' + AScreenPicture + QStringLiteral(".png"));
        wizard->done(QDialog::Rejected);
    });
    look.start(20);
    EXPECT_FALSE(ExecuteConfigWizard());
    return wizardFrame;
}

// The wizard's middle at most ATolerance pixels (both ways together) from the main window's, its
// top below the menu bar.
void ExpectCentredBelowTheMenuBar(const QMainWindow &AMain, const QRect &AWizardFrame, int ATolerance)
{
    ASSERT_TRUE(AWizardFrame.isValid());
    const QPoint offset = AWizardFrame.center() - AMain.frameGeometry().center();
    EXPECT_LE(offset.manhattanLength(), ATolerance) << offset.x() << "," << offset.y();
    const int menuBarBottom = AMain.menuBar()->mapToGlobal(QPoint(0, AMain.menuBar()->height())).y();
    EXPECT_GT(AWizardFrame.top(), menuBarBottom);
}

} // namespace

TEST(ConfigWizardScreenshot, CentredOnTheMainWindowBelowItsMenuBar)
{
    if (!IsScreenshotChild())
        return RunScreenshotChild();
    QMainWindow main;
    AddMenus(main);
    main.setGeometry(20, 40, 700, 560);
    SaveScreenshot(main, QStringLiteral("config-wizard-main-window"));
    const QRect wizardFrame = WizardFrame(QStringLiteral("config-wizard-over-main-window"));
    // Without a window manager Qt leaves room for a frame it cannot measure (some 50 pixels up and
    // left); centred on the screen instead, the wizard would be 200 pixels off.
    ExpectCentredBelowTheMenuBar(main, wizardFrame, 60);
}

// The first start: the wizard comes as soon as the main window was shown, before the window
// manager has placed it (in the middle of the screen).
TEST(ConfigWizardScreenshot, CentredOnTheMainWindowUnderAWindowManager)
{
    if (!IsScreenshotChild())
        return RunScreenshotChildUnderWindowManager();
    TWindowManager manager;
    ASSERT_TRUE(manager.Start());
    QMainWindow main;
    AddMenus(main);
    main.resize(700, 500);
    main.show();
    const QRect wizardFrame = WizardFrame(QStringLiteral("config-wizard-over-main-window-managed"));
    // The window manager's frames are known: the middles meet.
    ExpectCentredBelowTheMenuBar(main, wizardFrame, 4);
}
