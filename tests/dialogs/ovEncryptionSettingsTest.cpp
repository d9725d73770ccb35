// The encryption settings: when OK is possible in each mode, the question before the defaults
// change, and what the caller reads back.
#include "dialogs/connect/ovEncryptionSettings.h"
#include "tests/dialogs/ModalDialogs.h"
#include "tests/support/ScriptedDialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

// The tests fill in the settings form, read whether OK is enabled, click its buttons and compare
// what comes out. Message boxes are answered by TScriptedDialogs, whose answer must be queued
// before the click that asks, and the modal form by OnModal, whose handler must be registered
// before ExecuteEncryptionSettings. A Tag of -1 puts the form into the default mode, where OK
// needs neither a method nor a password.
TEST(EncryptionSettings, OKNeedsMethodAndPasswordOutsideTheDefaultMode)
{
    const struct
    {
        bool DefaultMode;
        int Method;
        const char *Password;
        bool OK;
    } rows[] = {
        {false, 0, "", false},
        {false, 3, "", false},
        {false, 0, "secret", false},
        {false, 3, "secret", true},
        {false, 5, "x", true},
        {true, 0, "", true},
        {true, 4, "", true},
        {true, 0, "secret", true},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(std::to_string(row.DefaultMode) + " " + std::to_string(row.Method) + " " + row.Password);
        TfrmEncryptionSettings form;
        // Index 0 counts as no method, which is why a password alone does not enable OK; indexes 1
        // to 5 are the real choices.
        EXPECT_EQ(form.cbMethod->currentIndex(), 0);
        EXPECT_EQ(form.cbMethod->count(), 6);
        // For the row with method 0 and no password the two setters below change nothing and so
        // send no change signal. OK must therefore be enabled by SetTag itself.
        if (row.DefaultMode)
            form.SetTag(-1);
        // The form is not shown here, so isVisible() would be false for every child; isHidden()
        // tells whether this box was hidden on purpose.
        EXPECT_EQ(form.ckbRemember->isHidden(), row.DefaultMode);
        form.cbMethod->setCurrentIndex(row.Method);
        form.edPassword->setText(QString::fromUtf8(row.Password));
        EXPECT_EQ(form.btnOK->isEnabled(), row.OK);
    }
}

TEST(EncryptionSettings, HideMasksThePassword)
{
    TfrmEncryptionSettings form;
    EXPECT_TRUE(form.chbHide->isChecked());
    EXPECT_EQ(form.edPassword->echoMode(), QLineEdit::Password);
    form.chbHide->setChecked(false);
    EXPECT_EQ(form.edPassword->echoMode(), QLineEdit::Normal);
    form.chbHide->setChecked(true);
    EXPECT_EQ(form.edPassword->echoMode(), QLineEdit::Password);
}

TEST(EncryptionSettings, SavingAsDefaultAsksFirst)
{
    TScriptedDialogs dialogs;
    TfrmEncryptionSettings form;
    form.show();
    form.SetMethod(2);
    form.SetPassword(QStringLiteral("secret"));
    form.ckbRemember->setChecked(true);
    dialogs.Expect(QStringLiteral("MessageDlg"), mrNo, QStringLiteral("This will change your default encryption settings!"));
    // The answer No must keep the form open with its fields, so that the second click can ask the
    // same question again.
    form.btnOK->click();
    EXPECT_TRUE(form.isVisible());
    dialogs.Expect(QStringLiteral("MessageDlg"), mrYes, QStringLiteral("Continue?"));
    form.btnOK->click();
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.result(), mrOk);
}

TEST(EncryptionSettings, CallerReadsTheChoiceAfterOKOnly)
{
    for (const bool ok : {true, false}) {
        SCOPED_TRACE(ok);
        OnModal<TfrmEncryptionSettings>([ok](TfrmEncryptionSettings &AForm) {
            EXPECT_EQ(AForm.windowTitle(), QStringLiteral("Download in decrypted state"));
            EXPECT_EQ(AForm.cbMethod->currentIndex(), 1);
            EXPECT_EQ(AForm.edPassword->text(), QStringLiteral("old"));
            // Both runs edit the fields before they click, so the Cancel run shows that edits stay
            // in the form: choice keeps 1 and "old" there and becomes 4 and "new secret" after OK.
            AForm.cbMethod->setCurrentIndex(4);
            AForm.edPassword->setText(QStringLiteral("new secret"));
            (ok ? AForm.btnOK : AForm.btnCancel)->click();
        });
        TEncryptionSettingsChoice choice{QStringLiteral("Download in decrypted state"), false, 1, QStringLiteral("old"),
                                         false};
        EXPECT_EQ(ExecuteEncryptionSettings(choice), ok);
        EXPECT_EQ(choice.Method, ok ? 4 : 1);
        EXPECT_EQ(choice.Password, ok ? QStringLiteral("new secret") : QStringLiteral("old"));
    }
    // The defaults themselves: an empty password is a valid answer.
    OnModal<TfrmEncryptionSettings>([](TfrmEncryptionSettings &AForm) {
        // The true in the choice below arrives in the form as Tag -1, so OK can be clicked with
        // method 0 and no password.
        EXPECT_EQ(AForm.Tag(), -1);
        AForm.btnOK->click();
    });
    TEncryptionSettingsChoice defaults{QString(), true, 0, QString(), false};
    EXPECT_TRUE(ExecuteEncryptionSettings(defaults));
    EXPECT_TRUE(defaults.Password.isEmpty());
    EXPECT_FALSE(defaults.SaveAsDefault);
}
