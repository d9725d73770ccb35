// The password prompt and the question with a check box, offscreen: the prompt's layout in
// dialog units, its answers on OK and Cancel (with and without the hide state on Cancel), and
// the check box of the question.
#include "engine/ui/ovPasswordPrompt.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TestText.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace {

// Runs the action on the modal dialog once it is shown.
void OnModal(const std::function<void(QWidget *)> &AAction)
{
    // A zero timer fires only once an event loop runs, so the action must be queued before the
    // call that opens the dialog; that call's own modal loop then runs it. The std::function is
    // copied because the caller's temporary is gone by that time.
    QTimer::singleShot(0, [AAction] {
        QWidget *modal = QApplication::activeModalWidget();
        // The assertion returns from this lambda only: without a modal dialog the failure is
        // recorded and the action skipped, but the test itself goes on.
        ASSERT_NE(modal, nullptr);
        AAction(modal);
    });
}

TEST(PasswordPrompt, LayoutInDialogUnits)
{
    TPWInputForm form;
    const QFontMetrics metrics(form.font());
    // Average letter width rounded to the nearest pixel: the 52 letters' width is halved only
    // after adding one. A total of 364 gives 14, then 15 / 2 = 7; a total of 390 gives 15, then 16
    // / 2 = 8.
    const int averageWidth = (metrics.horizontalAdvance(Q("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) / 26 + 1) / 2;
    // Horizontal units are quarters of the average width, vertical ones eighths of the font
    // height. Multiplying before the division keeps the precision: at an average width of 7, x(50)
    // is 350 / 4 = 87, while dividing first would give 50.
    const auto x = [&](int value) { return value * averageWidth / 4; };
    const auto y = [&](int value) { return value * metrics.height() / 8; };

    EXPECT_EQ(form.width(), x(180));
    EXPECT_EQ(form.FLabel->pos(), QPoint(x(8), y(8)));
    EXPECT_EQ(form.FEdit->x(), x(8));
    // QRect::bottom() is the last row inside the rectangle, so + 1 gives the first row below it.
    // The gap of 5 is not scaled by the font, unlike the values passed through y().
    EXPECT_EQ(form.FEdit->y(), form.FLabel->geometry().bottom() + 1 + 5);
    EXPECT_EQ(form.FEdit->width(), x(164));
    EXPECT_EQ(form.FEdit->maxLength(), 255);
    const int editBottom = form.FEdit->geometry().bottom() + 1;
    // The height is taken from the check box itself, so only its position and width are pinned.
    EXPECT_EQ(form.FCheckBox->geometry(), QRect(x(8), editBottom + 4, x(164), form.FCheckBox->height()));
    // The two buttons sit centred in the 180 units of the form: 38 + 50 + 4 + 50 + 38.
    EXPECT_EQ(form.FOkButton->geometry(), QRect(x(38), editBottom + 28, x(50), y(14)));
    EXPECT_EQ(form.FCancelButton->geometry(), QRect(x(92), editBottom + 28, x(50), y(14)));
    EXPECT_EQ(form.height(), form.FCancelButton->geometry().bottom() + 1 + 13);
    EXPECT_TRUE(form.FOkButton->isDefault());
    EXPECT_EQ(form.FOkButton->text(), "OK");
    EXPECT_EQ(form.FCancelButton->text(), "Cancel");

    form.FCheckBox->setChecked(true);
    EXPECT_EQ(form.FEdit->echoMode(), QLineEdit::Password);
    form.FCheckBox->setChecked(false);
    EXPECT_EQ(form.FEdit->echoMode(), QLineEdit::Normal);
}

TEST(PasswordPrompt, Answers)
{
    // Each case starts with the password "old" and hide on, then types "typed" and clears the box.
    // OK hands back both changes. Cancel keeps the old password, and HidePWOnCancel decides
    // whether the cleared box still reaches the caller: without it hide stays true, with it hide
    // becomes false.
    const struct
    {
        const char *Name;
        bool ClickOk;
        bool HidePWOnCancel;
        bool Result;
        const char *Password;
        bool HidePW;
    } cases[] = {
        {"Ok", true, false, true, "typed", false},
        {"CancelKeepsHideState", false, false, false, "old", true},
        {"CancelWritesHideState", false, true, false, "old", false},
    };
    for (const auto &c : cases) {
        // Capturing by reference works because ShowPasswordPrompt below blocks until the dialog
        // closes, so the case outlives the action.
        OnModal([&](QWidget *modal) {
            auto *form = dynamic_cast<TPWInputForm *>(modal);
            ASSERT_NE(form, nullptr);
            EXPECT_EQ(form->windowTitle(), "Connecting to FTP server");
            EXPECT_EQ(form->FLabel->text(), "Enter password:");
            EXPECT_EQ(form->FEdit->text(), "old");
            EXPECT_EQ(form->FEdit->echoMode(), QLineEdit::Password) << "hidden as asked";
            // Both edits are made before Cancel too; otherwise the Cancel cases could not tell
            // discarded input from input that was never given.
            form->FEdit->setText(Q("typed"));
            form->FCheckBox->setChecked(false);
            (c.ClickOk ? form->FOkButton : form->FCancelButton)->click();
        });
        // Password and hide carry values in and out, so they are set anew for each case.
        QString password = Q("old");
        bool hide = true;
        EXPECT_EQ(ShowPasswordPrompt(Q("Connecting to FTP server"), Q("Enter password:"), Q("Hide password"), password,
                                     hide, c.HidePWOnCancel),
                  c.Result)
            << c.Name;
        EXPECT_EQ(password, c.Password) << c.Name;
        EXPECT_EQ(hide, c.HidePW) << c.Name;
    }
}

TEST(MessageDlgWithCheck, CheckBoxAndAnswer)
{
    const struct
    {
        QMessageBox::StandardButton Click;
        TModalResult Result;
    } cases[] = {{QMessageBox::Yes, mrYes}, {QMessageBox::No, mrNo}};
    // The box is ticked under both answers, so the ticked state has to come back with No as well
    // as with Yes.
    for (const auto &c : cases) {
        OnModal([&](QWidget *modal) {
            auto *box = qobject_cast<QMessageBox *>(modal);
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->text(), "Save password with profile configuration?");
            EXPECT_EQ(box->icon(), QMessageBox::Warning);
            ASSERT_NE(box->checkBox(), nullptr);
            EXPECT_EQ(box->checkBox()->text(), "Don't ask me again.");
            EXPECT_FALSE(box->checkBox()->isChecked());
            box->checkBox()->setChecked(true);
            box->button(c.Click)->click();
        });
        bool check = false;
        TWidgetUserPrompts prompts;
        EXPECT_EQ(prompts.MessageDlgWithCheck(Q("Save password with profile configuration?"), TMsgDlgType::mtWarning,
                                              mbYes | mbNo, check, Q("Don't ask me again."), 0),
                  c.Result);
        EXPECT_TRUE(check);
    }
}

// Buttons of their own replace the standard ones; each click gives its answer, Esc gives Cancel.
TEST(TaskMessageBox, OwnButtonsGiveTheirAnswers)
{
    // The value 14 shows that an answer is any number the caller attaches to a button, handed back
    // unchanged.
    const TTaskDialogButtons buttons = {{Q("Delete"), mrYes}, {Q("No"), mrNo}, {Q("Delete All"), 14},
                                        {Q("Cancel"), mrCancel}};
    const struct
    {
        const char *Click; // null: Esc
        TModalResult Result;
    } cases[] = {{"Delete", mrYes}, {"No", mrNo}, {"Delete All", 14}, {"Cancel", mrCancel}, {nullptr, mrCancel}};
    for (const auto &c : cases) {
        OnModal([&](QWidget *modal) {
            auto *box = qobject_cast<QMessageBox *>(modal);
            ASSERT_NE(box, nullptr);
            QStringList captions;
            QAbstractButton *target = nullptr;
            for (QAbstractButton *button : box->buttons()) {
                captions << button->text();
                // The whole caption is compared, so "Delete" does not pick "Delete All".
                if (c.Click && button->text() == QLatin1String(c.Click))
                    target = button;
            }
            // Sorting takes the button order out of the comparison. The list must still match
            // exactly, so a leftover standard Yes button would fail here.
            captions.sort();
            EXPECT_EQ(captions, QStringList({Q("Cancel"), Q("Delete"), Q("Delete All"), Q("No")}));
            if (c.Click) {
                ASSERT_NE(target, nullptr);
                target->click();
            } else {
                // reject() ends the box with no button clicked, so mrCancel has to be reached
                // without a click.
                box->reject();
            }
        });
        bool check = false;
        EXPECT_EQ(TaskMessageBox(Q("ORVO-FTP 10"), Q("The following task is not completed: "), Q("Local name: /a"),
                                 TMsgDlgType::mtWarning, mbYes | mbCancel, check, QString(), buttons),
                  c.Result);
    }
}

// The delete question with its own buttons, drawn on Xvfb.
TEST(TaskMessageBoxScreenshot, DeleteQuestion)
{
    if (!IsScreenshotChild())
        return RunScreenshotChild();
    OnModal([](QWidget *modal) {
        EXPECT_FALSE(SaveScreenshot(*modal, Q("delete-question")).isEmpty());
        // The modal call below returns only when the dialog closes, so the action must end it
        // after taking the picture.
        static_cast<QDialog *>(modal)->reject();
    });
    bool check = true;
    TaskMessageBox(Q("ORVO-FTP 10"), Q("Delete from the Remote System."),
                   Q("Do you really want to delete \"sub\" from the server?"), TMsgDlgType::mtWarning,
                   mbYes | mbCancel, check, Q("Delete non-empty directories"),
                   {{Q("Delete"), mrYes}, {Q("Cancel"), mrCancel}});
}

// What the storage shows before it connects to a site without a saved password, drawn on Xvfb.
TEST(PasswordPromptScreenshot, PromptAndSaveQuestion)
{
    if (!IsScreenshotChild())
        return RunScreenshotChild();
    OnModal([](QWidget *modal) {
        EXPECT_FALSE(SaveScreenshot(*modal, Q("password-prompt")).isEmpty());
        static_cast<QDialog *>(modal)->reject();
    });
    QString password;
    bool hide = true;
    ShowPasswordPrompt(Q("Connecting to FTP server"), Q("Enter password:"), Q("Hide password"), password, hide, true);

    // Each queued action serves one dialog. This one is queued only after the first prompt has
    // returned; queued earlier, it would run in that prompt's loop and meet the wrong dialog.
    OnModal([](QWidget *modal) {
        EXPECT_FALSE(SaveScreenshot(*modal, Q("save-password-question")).isEmpty());
        qobject_cast<QMessageBox *>(modal)->button(QMessageBox::No)->click();
    });
    bool check = false;
    MessageDlgWithCheck(Q("Save password with profile configuration?"), TMsgDlgType::mtWarning, mbYes | mbNo, check,
                        Q("Don't ask me again."), 0);
}

} // namespace
