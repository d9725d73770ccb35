// The close prompt, the Quick View choice, the encryption settings, the key-pair generator and
// the About window drawn by a real X server, kept in the build tree's screenshots folder.
#include "dialogs/connect/ovEncryptionSettings.h"
#include "dialogs/connect/ovGenerate.h"
#include "dialogs/editor/ovQuickViewDlg.h"
#include "dialogs/program/ovAbout.h"
#include "dialogs/program/ovClosePrompt.h"
#include "tests/support/Screenshot.h"

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QRadioButton>

// Brings each small dialog into a telling state and saves a picture of it. The drawing is reached
// only where IsScreenshotChild() holds; otherwise the test ends with RunScreenshotChild().
// SaveScreenshot() gives back what QImage then loads, so a picture that is missing or cannot be
// read fails the test.
TEST(SmallDialogScreenshots, ClosePrompt)
{
    if (!IsScreenshotChild())
        return RunScreenshotChild();
    TfrmClosePrompt dialog(nullptr, QStringLiteral("/home/me/transfers.otf"), false);
    // click() sends clicked() as a user's press does, so whatever hangs on the choice is drawn in
    // its new state too.
    dialog.rbSaveToFile->click();
    dialog.chbLoadAtStartup->setChecked(true);
    EXPECT_FALSE(QImage(SaveScreenshot(dialog, QStringLiteral("close-prompt"))).isNull());
}

TEST(SmallDialogScreenshots, QuickView)
{
    if (!IsScreenshotChild())
        return RunScreenshotChild();
    TfrmQuickViewDlg dialog(nullptr, QStringLiteral("System returned the following error while starting external viewer:"),
                            QStringLiteral("No application is registered for \"report.xyz\"."));
    dialog.rbViewWith->click();
    // setEditText() works only on an editable combo box; on another one it would do nothing.
    dialog.cbApplication->setEditText(QStringLiteral("/usr/bin/missing-viewer"));
    EXPECT_FALSE(QImage(SaveScreenshot(dialog, QStringLiteral("quick-view-dialog"))).isNull());
}

TEST(SmallDialogScreenshots, EncryptionSettings)
{
    if (!IsScreenshotChild())
        return RunScreenshotChild();
    TfrmEncryptionSettings dialog;
    dialog.SetMethod(3);
    dialog.SetPassword(QStringLiteral("secret"));
    EXPECT_FALSE(QImage(SaveScreenshot(dialog, QStringLiteral("encryption-settings"))).isNull());
    // A second dialog, so that the method and password set above do not show in the picture of the
    // defaults.
    TfrmEncryptionSettings defaults;
    defaults.SetTag(-1);
    EXPECT_FALSE(QImage(SaveScreenshot(defaults, QStringLiteral("encryption-settings-defaults"))).isNull());
}

TEST(SmallDialogScreenshots, KeyPairGenerator)
{
    if (!IsScreenshotChild())
        return RunScreenshotChild();
    TfrmGenerate dialog;
    dialog.cbBits->setCurrentIndex(1);
    // Both fields get the same phrase, so the picture shows a filled form whose confirmation
    // matches.
    dialog.edPassword->setText(QStringLiteral("secret phrase"));
    dialog.edConfirm->setText(QStringLiteral("secret phrase"));
    dialog.edPrivateKey->setText(QStringLiteral("/home/me/.ssh/orvo_rsa"));
    dialog.edPublicKey->setText(QStringLiteral("/home/me/.ssh/orvo_rsa.pub"));
    EXPECT_FALSE(QImage(SaveScreenshot(dialog, QStringLiteral("key-pair-generator"))).isNull());
}

TEST(SmallDialogScreenshots, About)
{
    if (!IsScreenshotChild())
        return RunScreenshotChild();
    TfrmAbout dialog;
    EXPECT_FALSE(QImage(SaveScreenshot(dialog, QStringLiteral("about"))).isNull());
    // Built with three link texts, while the first window got none; the second file name keeps
    // both pictures.
    TfrmAbout linked(nullptr, {QStringLiteral("https://example.org/"), QStringLiteral("help@example.org"),
                               QStringLiteral("https://example.org/maker")});
    EXPECT_FALSE(QImage(SaveScreenshot(linked, QStringLiteral("about-with-links"))).isNull());
}
