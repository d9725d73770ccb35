// The close prompt: which controls are enabled for each option, and what comes back.
#include "dialogs/program/ovClosePrompt.h"
#include "tests/dialogs/ModalDialogs.h"
#include "tests/support/ScriptedDialogs.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>

// Works the close prompt's radio buttons, name field and Browse button, and reads back which
// controls are enabled and which result the form ends with. Four of the tests build
// TfrmClosePrompt themselves and use its public members; the answer test goes through
// ExecuteClosePrompt, so its clicks have to be registered with OnModal before the call. The file
// dialog behind Browse is answered by TScriptedDialogs, which must also be told its answer before
// the click that opens it.
TEST(ClosePrompt, EnabledStatesFollowTheOptionAndTheFileName)
{
    using O = TClosePromptModel::TOption;
    const struct
    {
        const char *Name;
        bool Installed;
        O Option;
        const char *FileName;
        bool OK;
        bool FileControls;
    } rows[] = {
        {"interrupt", false, O::Interrupt, "", true, false},
        {"save with a blank name", true, O::SaveToFile, "  ", false, true},
        {"save with an empty name", true, O::SaveToFile, "", false, true},
        {"save with a name", true, O::SaveToFile, "/tmp/list.otf", true, true},
        {"task planner", true, O::TaskPlanner, "", true, false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Name);
        TfrmClosePrompt form(nullptr, QString::fromUtf8(row.FileName), row.Installed);
        // Maps the enum to a button of this form; whatever is neither of the first two options
        // ends at interrupt.
        QRadioButton *option = row.Option == O::SaveToFile    ? form.rbSaveToFile
                               : row.Option == O::TaskPlanner ? form.rbTaskPlanner
                                                              : form.rbInterrupt;
        option->click();
        EXPECT_EQ(form.btnOK->isEnabled(), row.OK);
        for (QWidget *control :
             std::initializer_list<QWidget *>{form.lblFileName, form.edFileName, form.btnBrowse, form.chbLoadAtStartup})
            EXPECT_EQ(control->isEnabled(), row.FileControls) << control->objectName().toStdString();
        // Follows Installed alone: the button is open in the save rows too, although another
        // option is chosen there.
        EXPECT_EQ(form.rbTaskPlanner->isEnabled(), row.Installed);
    }
}

TEST(ClosePrompt, BlankNameDisablesOKUntilAnotherOptionOrAName)
{
    TfrmClosePrompt form(nullptr, QString(), false);
    EXPECT_TRUE(form.rbInterrupt->isChecked());
    EXPECT_EQ(form.windowTitle(), QStringLiteral("ORVO-FTP"));
    EXPECT_EQ(form.lblQuestion->text(), QStringLiteral("How would you like to proceed?"));
    EXPECT_FALSE(form.rbTaskPlanner->isEnabled());
    form.rbSaveToFile->click();
    EXPECT_FALSE(form.btnOK->isEnabled());
    // The name is still empty here; OK comes back because the name counts for saving alone.
    form.rbInterrupt->click();
    EXPECT_TRUE(form.btnOK->isEnabled());
    form.rbSaveToFile->click();
    form.edFileName->setText(QStringLiteral("tasks.otf"));
    EXPECT_TRUE(form.btnOK->isEnabled());
    form.edFileName->setText(QStringLiteral(" "));
    EXPECT_FALSE(form.btnOK->isEnabled());
}

TEST(ClosePrompt, AnswerNameAndStartupFlagForEveryChoice)
{
    const struct
    {
        const char *Name;
        // A pointer to member, because the form it is applied to does not exist until the handler
        // runs.
        QRadioButton *TfrmClosePrompt::*Option; // null: Cancel
        TModalResult Expected;
        bool LoadFlag;
    } rows[] = {
        {"interrupt", &TfrmClosePrompt::rbInterrupt, 6, false},
        {"save", &TfrmClosePrompt::rbSaveToFile, mrOk, true},
        {"task planner", &TfrmClosePrompt::rbTaskPlanner, 14, false},
        {"cancel", nullptr, mrCancel, false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Name);
        // Tags and an ampersand would suffer if the name passed through rich text or mnemonic
        // handling; it has to come back character for character.
        const QString typed = QStringLiteral("/home/me/<b>R&D</b> list.otf");
        OnModal<TfrmClosePrompt>([&](TfrmClosePrompt &AForm) {
            // Saving is chosen first because the name field and the startup box are disabled under
            // the other options.
            AForm.rbSaveToFile->click();
            AForm.edFileName->setText(typed);
            AForm.chbLoadAtStartup->setChecked(true);
            if (!row.Option)
                return AForm.btnCancel->click();
            (AForm.*row.Option)->click();
            AForm.btnOK->click();
        });
        // Both start values differ from what most rows expect, so an untouched argument shows up.
        // The typed name comes back even after Cancel, while the flag drops to false unless saving
        // was confirmed.
        QString fileName = QStringLiteral("/home/me/old.otf");
        bool load = true;
        EXPECT_EQ(ExecuteClosePrompt(fileName, load, true), row.Expected);
        EXPECT_EQ(fileName, typed);
        EXPECT_EQ(load, row.LoadFlag);
    }
}

TEST(ClosePrompt, OKAndDoubleClickDoNothingWhileDisabled)
{
    TfrmClosePrompt form(nullptr, QString(), true);
    form.show();
    form.rbSaveToFile->click();
    // QPushButton::click() does nothing on a disabled button, so the form has to stay open.
    form.btnOK->click();
    EXPECT_TRUE(form.isVisible());
    // A double click on an option chooses it and answers, when OK allows it.
    QMouseEvent press(QEvent::MouseButtonDblClick, QPointF(2, 2), form.rbInterrupt->mapToGlobal(QPointF(2, 2)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    // The event below is sent without the single click that precedes it in real use, so the option
    // is chosen here, which also enables OK again.
    form.rbInterrupt->click();
    QApplication::sendEvent(form.rbInterrupt, &press);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.result(), 6);
}

TEST(ClosePrompt, BrowsePutsTheChosenFileIntoTheField)
{
    TScriptedDialogs dialogs;
    TfrmClosePrompt form(nullptr, QStringLiteral("old.otf"), false);
    // Browse is enabled for saving alone; without this click the scripted dialog would not be
    // asked.
    form.rbSaveToFile->click();
    // The answer has no extension: "/tmp/tasks" has to arrive in the field as "/tmp/tasks.otf".
    dialogs.Expect(QStringLiteral("SaveFileName"), mrOk, QStringLiteral("Select file name...")).Text =
        QStringLiteral("/tmp/tasks");
    form.btnBrowse->click();
    EXPECT_EQ(form.edFileName->text(), QStringLiteral("/tmp/tasks.otf"));
    dialogs.Expect(QStringLiteral("SaveFileName"), mrCancel);
    form.btnBrowse->click();
    EXPECT_EQ(form.edFileName->text(), QStringLiteral("/tmp/tasks.otf"));
}
