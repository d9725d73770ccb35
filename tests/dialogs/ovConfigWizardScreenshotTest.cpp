// The configuration wizard over the main window on a real X server: centred on it, clear of its
// menu bar. The picture of the whole screen is kept in the build tree's screenshots folder.
#include "dialogs/wizards/ovConfigWizard.h"
#include "tests/dialogs/ModalDialogs.h"
#include "tests/support/Screenshot.h"

#include <QGuiApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QScreen>

TEST(ConfigWizardScreenshot, CentredOnTheMainWindowBelowItsMenuBar)
{
    if (!IsScreenshotChild())
        return RunScreenshotChild();
    QMainWindow main;
    main.menuBar()->addMenu(QStringLiteral("&File"));
    main.menuBar()->addMenu(QStringLiteral("&Commands"));
    main.setGeometry(20, 40, 700, 560);
    SaveScreenshot(main, QStringLiteral("config-wizard-main-window"));
    QRect wizardFrame;
    OnModal<TfrmConfigWizard>([&wizardFrame](TfrmConfigWizard &AWizard) {
        SaveScreenshot(AWizard, QStringLiteral("config-wizard"));
        wizardFrame = AWizard.frameGeometry();
        QGuiApplication::primaryScreen()->grabWindow(0).save(ScreenshotFolder() + QStringLiteral("/config-wizard-over-main-window.png"));
        AWizard.done(QDialog::Rejected);
    });
    EXPECT_FALSE(ExecuteConfigWizard());
    ASSERT_TRUE(wizardFrame.isValid());
    const QPoint offset = wizardFrame.center() - main.frameGeometry().center();
    // Without a window manager Qt leaves room for a frame it cannot measure (some 50 pixels up and
    // left); centred on the screen instead, the wizard would be 200 pixels off.
    EXPECT_LE(offset.manhattanLength(), 60) << offset.x() << "," << offset.y();
    const int menuBarBottom = main.menuBar()->mapToGlobal(QPoint(0, main.menuBar()->height())).y();
    EXPECT_GT(wizardFrame.top(), menuBarBottom);
}
