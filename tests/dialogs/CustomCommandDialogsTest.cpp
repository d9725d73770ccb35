// The custom-command list and its editor, driven offscreen; questions answered by script.
#include "dialogs/customcommands/ovCustomConf.h"
#include "dialogs/customcommands/ovCustomEditor.h"
#include "dialogs/options/ovHotKeyEdit.h"
#include "engine/customcommands/ovCustomCommands.h"

#include "tests/dialogs/ModalDialogs.h"
#include "tests/support/ScriptedDialogs.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>

namespace {

// Drives the custom-command editor and the list form against a container filled with the default
// commands, then checks both what the widgets show and what the container holds. A modal form
// blocks its caller, so a test registers the form's handler with OnModal and queues the answers to
// its questions before the call or click that opens it. The handler then fills in the fields and
// presses a button that ends the form. The fixture's one action and the default commands supply
// the hot keys that the tests collide with.
constexpr TShortCut CtrlO = scCtrl | 'O';
// The key FEAT, item 1 of the default commands, already holds; giving it to HELP, item 0, provokes
// the duplicate question.
constexpr TShortCut CtrlShift2 = scCtrl | scShift | '2';

class CustomCommandDialogs : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Owner is the action's parent and deletes it; Actions only holds the bare pointer. The
        // shortcut equals CtrlO, and the text keeps its ampersand because the duplicate question
        // quotes it unchanged.
        auto *open = new QAction(QStringLiteral("&Open..."), &Owner);
        open->setShortcut(QKeySequence(QStringLiteral("Ctrl+O")));
        Actions << open;
        // Gives five commands, HELP, FEAT, SYST, XCRC and ALLO in that order. The tests rely on
        // these positions and on the count.
        Container.SetDefaultItems();
    }
    TCustomCommands &Commands() { return Container.Commands(); }
    // Reads the texts the list widget shows, not the container, so a row left stale after an edit,
    // a move or a deletion is noticed.
    QStringList Rows(const TfrmCustomConf &AForm) const
    {
        QStringList rows;
        for (int i = 0; i < AForm.lbCommands->count(); ++i)
            rows << AForm.lbCommands->item(i)->text();
        return rows;
    }

    QObject Owner;
    QList<QAction *> Actions;
    TCustomCommandsContainer Container;
    TScriptedDialogs Dialogs;
};

} // namespace

TEST_F(CustomCommandDialogs, EditorFieldsAndStates)
{
    // Only the command is set. With no title of its own the item reads as the command plus a
    // space, which is why "NOOP " ends in a blank here and in the tests below.
    TCustomCommandItem noop;
    noop.Command = QStringLiteral("NOOP");
    TfrmCustomEditor form(nullptr, Commands(), Actions, &noop);
    form.LoadItem(noop);
    EXPECT_EQ(form.edtTitle->text(), QStringLiteral("NOOP ")) << "a blank title shows as it reads";
    EXPECT_EQ(form.cbCommand->count(), 61);
    EXPECT_EQ(form.cbCommand->itemText(0), QStringLiteral("ABOR"));
    EXPECT_EQ(form.cbCommand->itemText(60), QStringLiteral("XSEN"));
    EXPECT_TRUE(form.btnOK->isEnabled());
    EXPECT_FALSE(form.btnInsert->isEnabled()) << "no macro selected";

    form.cbCommand->setEditText(QStringLiteral("   "));
    EXPECT_FALSE(form.btnOK->isEnabled()) << "a blank command";
    form.cbCommand->lineEdit()->clear();
    // The text goes in through the line edit's insert(), which validates it as an edit, rather
    // than through setEditText(), so that the upper-casing is exercised.
    form.cbCommand->lineEdit()->insert(QStringLiteral("site"));
    EXPECT_EQ(form.cbCommand->currentText(), QStringLiteral("SITE")) << "typing is upper-cased";
    EXPECT_TRUE(form.btnOK->isEnabled());

    // setText() leaves the cursor at the end, so the macro lands after "644 ". It brings a
    // trailing space of its own, giving "CHMOD 644 $FILE ", and StoreItem() trims that space off
    // again below.
    form.edtParams->setText(QStringLiteral("CHMOD 644 "));
    form.lvMacros->setCurrentItem(form.lvMacros->topLevelItem(0));
    EXPECT_TRUE(form.btnInsert->isEnabled());
    form.btnInsert->click();
    EXPECT_EQ(form.edtParams->text(), QStringLiteral("CHMOD 644 $FILE "));
    EXPECT_EQ(form.lvMacros->topLevelItem(2)->text(1), QStringLiteral("Prompts user to enter a parameter"));

    form.edtTitle->setText(QStringLiteral("  Change mode  "));
    form.hkHotKey->SetHotKey(scAlt | 'M');
    form.StoreItem(noop);
    EXPECT_EQ(noop.Title(), QStringLiteral("Change mode"));
    EXPECT_EQ(noop.Command, QStringLiteral("SITE"));
    EXPECT_EQ(noop.Params, QStringLiteral("CHMOD 644 $FILE"));
    EXPECT_EQ(noop.ShortCut, scAlt | 'M');
}

TEST_F(CustomCommandDialogs, NewCommandWithAnActionsKeyNamesTheAction)
{
    Dialogs.Expect(QStringLiteral("TaskDialog"), mrYes, QStringLiteral("This shortcut is already assigned to: &Open..."));
    OnModal<TfrmCustomEditor>([](TfrmCustomEditor &AForm) {
        AForm.cbCommand->setEditText(QStringLiteral("NOOP"));
        AForm.hkHotKey->SetHotKey(CtrlO);
        // The duplicate question comes up inside this click; the queued Yes lets the editor close
        // with the key kept.
        AForm.btnOK->click();
    });
    TCustomCommandItem *added = nullptr;
    ASSERT_TRUE(ExecuteAddCustomCommand(Commands(), Actions, added));
    ASSERT_EQ(Commands().Count(), 6);
    // The pointer handed back is the container's own item, not a copy. Five defaults put the new
    // one at index 5.
    EXPECT_EQ(Commands().Items(5), added);
    EXPECT_EQ(added->Title(), QStringLiteral("NOOP "));
    EXPECT_EQ(added->ShortCut, CtrlO) << "Yes keeps the duplicate";
}

TEST_F(CustomCommandDialogs, HotKeyOfAnotherCommand)
{
    // No: saved without a hot key.
    Dialogs.Expect(QStringLiteral("TaskDialog"), mrNo, QStringLiteral("FEAT (Features)"));
    OnModal<TfrmCustomEditor>([](TfrmCustomEditor &AForm) {
        AForm.hkHotKey->SetHotKey(CtrlShift2);
        AForm.btnOK->click();
    });
    // Answering No still counts as a successful edit: the call returns true, but the hot key is
    // dropped rather than the old one restored.
    ASSERT_TRUE(ExecuteEditCustomCommand(*Commands().Items(0), Actions));
    EXPECT_EQ(Commands().Items(0)->ShortCut, scNone);

    // Cancel: the editor stays open; cancelling it then changes nothing.
    Dialogs.Expect(QStringLiteral("TaskDialog"), mrCancel, QStringLiteral("FEAT (Features)"));
    OnModal<TfrmCustomEditor>([](TfrmCustomEditor &AForm) {
        AForm.edtTitle->setText(QStringLiteral("Changed"));
        AForm.hkHotKey->SetHotKey(CtrlShift2);
        AForm.btnOK->click();
        EXPECT_TRUE(AForm.isVisible()) << "Cancel keeps the editor open";
        EXPECT_EQ(AForm.hkHotKey->HotKey(), CtrlShift2);
        // The refused OK left the editor running, so the handler must close it itself or the call
        // below would not return.
        AForm.btnCancel->click();
    });
    EXPECT_FALSE(ExecuteEditCustomCommand(*Commands().Items(0), Actions));
    EXPECT_EQ(Commands().Items(0)->Title(), QStringLiteral("HELP (Help)"));

    // Its own key is no conflict.
    OnModal<TfrmCustomEditor>([](TfrmCustomEditor &AForm) { AForm.btnOK->click(); });
    // No question is scripted: the key FEAT holds is compared with the other commands and the
    // actions, not with FEAT itself.
    EXPECT_TRUE(ExecuteEditCustomCommand(*Commands().Items(1), Actions));
    EXPECT_EQ(Commands().Items(1)->ShortCut, CtrlShift2);
}

TEST_F(CustomCommandDialogs, CancelledNewCommandIsNotAdded)
{
    OnModal<TfrmCustomEditor>([](TfrmCustomEditor &AForm) {
        AForm.cbCommand->setEditText(QStringLiteral("NOOP"));
        AForm.btnCancel->click();
    });
    // Starts as null so that the check below shows a cancelled call leaves no item behind in it.
    TCustomCommandItem *added = nullptr;
    EXPECT_FALSE(ExecuteAddCustomCommand(Commands(), Actions, added));
    EXPECT_EQ(added, nullptr);
    EXPECT_EQ(Commands().Count(), 5);
}

TEST_F(CustomCommandDialogs, ListAddEditDelete)
{
    // The form is built directly instead of through ExecuteCustomCommandsDialog(), so its
    // selection, buttons and Changed() can be read between steps. Only the editor it opens is
    // modal here.
    TfrmCustomConf form(nullptr, Commands(), Actions);
    EXPECT_EQ(Rows(form), QStringList({"HELP (Help)", "FEAT (Features)", "SYST (System)", "XCRC", "ALLO (Allocate)"}));
    EXPECT_FALSE(form.btnEdit->isEnabled());
    EXPECT_FALSE(form.Changed());

    OnModal<TfrmCustomEditor>([](TfrmCustomEditor &AForm) {
        AForm.cbCommand->setEditText(QStringLiteral("NOOP"));
        AForm.btnOK->click();
    });
    form.btnAdd->click();
    EXPECT_EQ(Rows(form).last(), QStringLiteral("NOOP "));
    EXPECT_EQ(form.Selected(), 5) << "the new entry is selected";
    EXPECT_TRUE(form.Changed());
    // Row 5 is the last of six, so it can only move up.
    EXPECT_FALSE(form.btnMoveDown->isEnabled());
    EXPECT_TRUE(form.btnMoveUp->isEnabled());

    OnModal<TfrmCustomEditor>([](TfrmCustomEditor &AForm) {
        AForm.edtTitle->setText(QStringLiteral("Keep alive"));
        AForm.btnOK->click();
    });
    // The edit reaches the container at once, without the list form being closed first.
    form.btnEdit->click();
    EXPECT_EQ(Rows(form).last(), QStringLiteral("Keep alive"));
    EXPECT_EQ(Commands().Items(5)->Title(), QStringLiteral("Keep alive"));

    // No keeps the command; Yes on the first leaves no selection.
    form.lbCommands->setCurrentRow(0);
    Dialogs.Expect(QStringLiteral("MessageDlg"), mrNo, QStringLiteral("delete the selected command"));
    form.btnDelete->click();
    EXPECT_EQ(Commands().Count(), 6);
    Dialogs.Expect(QStringLiteral("MessageDlg"), mrYes, QStringLiteral("delete the selected command"));
    form.btnDelete->click();
    EXPECT_EQ(Commands().Count(), 5);
    EXPECT_EQ(Commands().Items(0)->Command, QStringLiteral("FEAT"));
    EXPECT_EQ(Rows(form).first(), QStringLiteral("FEAT (Features)"));
    // The selection goes to the deleted row minus one: deleting row 0 gives -1, no selection,
    // which also turns Edit and Delete off. Deleting row 2 further down gives row 1.
    EXPECT_EQ(form.Selected(), -1);
    EXPECT_FALSE(form.btnEdit->isEnabled());
    EXPECT_FALSE(form.btnDelete->isEnabled());

    // Deleting another selects the entry before it.
    form.lbCommands->setCurrentRow(2);
    Dialogs.Expect(QStringLiteral("MessageDlg"), mrYes);
    // The rows were FEAT, SYST, XCRC, ALLO and Keep alive, so row 2 takes XCRC away and SYST
    // becomes the selected one.
    form.btnDelete->click();
    EXPECT_EQ(form.Selected(), 1);
    EXPECT_EQ(Rows(form), QStringList({"FEAT (Features)", "SYST (System)", "ALLO (Allocate)", "Keep alive"}));
}

TEST_F(CustomCommandDialogs, MovesCountAsAChange)
{
    OnModal<TfrmCustomConf>([](TfrmCustomConf &AForm) {
        AForm.lbCommands->setCurrentRow(0);
        AForm.btnMoveDown->click();
        // The selection follows the moved command, so the next clicks go on moving HELP: 0 to 1, 1
        // to 2, then back to 1. The net result is FEAT before HELP.
        EXPECT_EQ(AForm.Selected(), 1);
        AForm.btnMoveDown->click();
        AForm.btnMoveUp->click();
        AForm.btnClose->click();
    });
    EXPECT_TRUE(ExecuteCustomCommandsDialog(Commands(), Actions));
    EXPECT_EQ(Commands().Items(0)->Command, QStringLiteral("FEAT"));
    EXPECT_EQ(Commands().Items(1)->Command, QStringLiteral("HELP"));

    // A new form starts with no change recorded; the moves made in the previous one do not carry
    // over into its result.
    OnModal<TfrmCustomConf>([](TfrmCustomConf &AForm) { AForm.reject(); });
    EXPECT_FALSE(ExecuteCustomCommandsDialog(Commands(), Actions)) << "nothing changed";
}
