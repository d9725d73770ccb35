// The shortcut dialog over a window's actions, driven offscreen; questions answered by script.
#include "dialogs/options/ovCustomizeShortcuts.h"
#include "dialogs/options/ovHotKeyEdit.h"
#include "engine/customcommands/ovCustomCommands.h"
#include "platform/registry/RegIniFile.h"

#include "tests/dialogs/ModalDialogs.h"
#include "tests/support/ScriptedDialogs.h"

#include "tests/dialogs/WindowActions.h"

#include <QAction>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

QKeySequence Keys(const char *AText)
{
    return QKeySequence(QLatin1String(AText));
}

class CustomizeShortcuts : public ::testing::Test
{
protected:
    // The Shortcuts section is stored outside the fixture and would carry over from one test to
    // the next. It is erased and written back first, so that a name nobody saved reads as missing
    // in Stored.
    void SetUp() override
    {
        TRegIniFile registry{QString()};
        registry.EraseSection(QStringLiteral("Shortcuts"));
        registry.UpdateFile();
        Open = Add("aOpen", "&Open...", "File", "Ctrl+O");
        Open->setStatusTip(QStringLiteral("Opens a site"));
        Save = Add("aSave", "Save", "File", "");
        // The short hint differs from the caption on purpose: the list must show "Save all", not
        // "Save".
        Save->setToolTip(QStringLiteral("Save &all..."));
        Upload = Add("actUpload", "&Upload", "Transfer", "Ctrl+U");
        // No member keeps this action; the tests look it up only by name, to see that it was not
        // stored.
        Add("aHidden", "Hidden", "", "F9");
        Container.SetDefaultItems();
    }
    QAction *Add(const char *AName, const char *ACaption, const char *ACategory, const char *AKeys)
    {
        return AddWindowAction(Owner, Actions, AName, ACaption, ACategory, AKeys);
    }
    static QStringList Entries(const QListWidget *AList)
    {
        QStringList entries;
        for (int i = 0; i < AList->count(); ++i)
            entries << AList->item(i)->text();
        return entries;
    }
    // The order matters: a new category refills the command list and leaves no command chosen, so
    // a row picked before it would be lost.
    static void Choose(TfrmCustomizeShortcuts &AForm, int ACategory, int ACommand)
    {
        AForm.lbCategories->setCurrentRow(ACategory);
        AForm.lbCommands->setCurrentRow(ACommand);
    }
    // A new TRegIniFile is opened for each read, so the answer comes from what was stored and not
    // from an object a test still holds. The default tells a missing entry from one stored as
    // empty, which is how a removed shortcut is kept.
    static QString Stored(const char *AName)
    {
        return TRegIniFile(QString()).ReadString(QStringLiteral("Shortcuts"), QLatin1String(AName), QStringLiteral("<none>"));
    }

    QObject Owner;
    QList<QAction *> Actions;
    QAction *Open = nullptr;
    QAction *Save = nullptr;
    QAction *Upload = nullptr;
    TCustomCommandsContainer Container;
    // Answers the message boxes and file dialogs. Expect has to come before the click that opens
    // the question, because the click returns only after the answer.
    TScriptedDialogs Dialogs;
};

} // namespace

TEST_F(CustomizeShortcuts, ListsAndTheChosenCommand)
{
    TfrmCustomizeShortcuts form(nullptr, Actions, Container.Commands());
    EXPECT_EQ(Entries(form.lbCategories), QStringList({"File", "Transfer"}));
    Choose(form, 0, 0);
    EXPECT_EQ(Entries(form.lbCommands), QStringList({"Open", "Save all"})) << "short hint or caption, stripped";
    EXPECT_EQ(form.edtCurrent->text(), QStringLiteral("Ctrl+O"));
    EXPECT_EQ(form.lblDescriptionText->text(), QStringLiteral("Opens a site"));
    EXPECT_TRUE(form.lblAssignedToText->text().isEmpty());
    EXPECT_TRUE(form.btnRemove->isEnabled());
    EXPECT_FALSE(form.btnAssign->isEnabled()) << "no new hot key";

    // A key held by another action fills the conflict text but leaves Assign enabled: the conflict
    // is a warning, and the user decides when the question comes.
    form.hkNew->SetHotKey(scCtrl | 'U');
    EXPECT_EQ(form.lblAssignedToText->text(), QStringLiteral("Transfer | Upload"));
    EXPECT_TRUE(form.btnAssign->isEnabled());
    // Ctrl+Shift+3 belongs to one of the default custom commands, so the search covers those as
    // well as the actions.
    form.hkNew->SetHotKey(scCtrl | scShift | '3');
    EXPECT_EQ(form.lblAssignedToText->text(), QStringLiteral("Custom Command | SYST"));

    // Save has no shortcut. Clearing the new key here keeps a key typed for one command from being
    // assigned to the next one chosen.
    form.lbCommands->setCurrentRow(1);
    EXPECT_TRUE(form.edtCurrent->text().isEmpty());
    EXPECT_TRUE(form.hkNew->keySequence().isEmpty()) << "cleared with every choice";
    EXPECT_FALSE(form.btnRemove->isEnabled()) << "no shortcut to remove";

    // No command is chosen after a change of category, so the current key stays blank although
    // Upload, the only entry, has Ctrl+U.
    form.lbCategories->setCurrentRow(1);
    EXPECT_EQ(Entries(form.lbCommands), QStringList({"Upload"}));
    EXPECT_TRUE(form.edtCurrent->text().isEmpty());
}

TEST_F(CustomizeShortcuts, AssignRemoveAndCancel)
{
    // This only queues the action; it runs inside the dialog's own event loop, so it has to be set
    // up before ExecuteCustomizeShortcuts blocks.
    OnModal<TfrmCustomizeShortcuts>([this](TfrmCustomizeShortcuts &AForm) {
        Choose(AForm, 0, 1);
        AForm.hkNew->SetHotKey(scCtrl | 'O');
        // The expected text names the holder, so the test also checks which action the question is
        // about.
        Dialogs.Expect(QStringLiteral("MessageDlg"), mrNo, QStringLiteral("already assigned to: File | Open."));
        AForm.btnAssign->click();
        EXPECT_TRUE(AForm.edtCurrent->text().isEmpty()) << "No assigns nothing";
        // The key is entered again, so the second attempt does not depend on what the refused one
        // left in the field.
        AForm.hkNew->SetHotKey(scCtrl | 'O');
        Dialogs.Expect(QStringLiteral("MessageDlg"), mrYes, QStringLiteral("Are you sure want to use this shortcut?"));
        AForm.btnAssign->click();
        EXPECT_EQ(AForm.edtCurrent->text(), QStringLiteral("Ctrl+O"));
        // After Yes both Open and Save have Ctrl+O. Save is the chosen command and is no conflict
        // with itself, so Open is the one named.
        EXPECT_EQ(AForm.lblAssignedToText->text(), QStringLiteral("File | Open")) << "the other holder keeps it";
        AForm.lbCommands->setCurrentRow(0);
        AForm.btnRemove->click();
        EXPECT_TRUE(AForm.edtCurrent->text().isEmpty());
        // F2 is free, so Assign asks nothing and no answer is prepared for it.
        AForm.hkNew->SetHotKey(0x71);
        AForm.btnAssign->click();
        AForm.btnCancel->click();
    });
    // By now the copies differ from the window in two actions: Save has Ctrl+O and Open has F2.
    // Cancel has to drop both changes, which the checks on the window's own actions confirm.
    EXPECT_FALSE(ExecuteCustomizeShortcuts(Actions, Container.Commands()));
    EXPECT_EQ(Open->shortcut(), Keys("Ctrl+O"));
    EXPECT_TRUE(Save->shortcut().isEmpty());
    EXPECT_EQ(Upload->shortcut(), Keys("Ctrl+U"));
    EXPECT_EQ(Stored("aOpen"), QStringLiteral("<none>")) << "nothing saved";
}

TEST_F(CustomizeShortcuts, OkAppliesAndWritesTheRegistry)
{
    // Neither step meets a conflict, so no question is scripted.
    OnModal<TfrmCustomizeShortcuts>([](TfrmCustomizeShortcuts &AForm) {
        Choose(AForm, 0, 1);
        AForm.hkNew->SetHotKey(0x71);
        AForm.btnAssign->click();
        AForm.lbCategories->setCurrentRow(1);
        AForm.lbCommands->setCurrentRow(0);
        AForm.btnRemove->click();
        AForm.btnOK->click();
    });
    EXPECT_TRUE(ExecuteCustomizeShortcuts(Actions, Container.Commands()));
    EXPECT_EQ(Save->shortcut(), Keys("F2"));
    EXPECT_TRUE(Upload->shortcut().isEmpty());
    EXPECT_EQ(Stored("aSave"), QStringLiteral("F2"));
    EXPECT_EQ(Stored("actUpload"), QString());
    // Open was not changed, yet it is written too: OK stores the actions that have a category, not
    // just the edited ones.
    EXPECT_EQ(Stored("aOpen"), QStringLiteral("Ctrl+O"));
    EXPECT_EQ(Stored("aHidden"), QStringLiteral("<none>")) << "actions without a category are not saved";
}

TEST_F(CustomizeShortcuts, SaveAndLoadThroughAnIniFile)
{
    QTemporaryDir folder;
    const QString chosen = folder.filePath(QStringLiteral("keys"));
    TfrmCustomizeShortcuts form(nullptr, Actions, Container.Commands());
    Choose(form, 0, 0);
    // Text is the file name the scripted dialog gives back. It has no extension, so that the form
    // has to add one.
    Dialogs.Expect(QStringLiteral("SaveFileName"), mrOk, QStringLiteral("Save shortcut keys")).Text = chosen;
    form.btnSave->click();
    ASSERT_TRUE(QFileInfo::exists(chosen + QStringLiteral(".ini"))) << "the default extension";

    // Both copies are changed after saving, Open to no key and Upload to F3, so that loading has
    // something to bring back.
    form.btnRemove->click();
    form.lbCategories->setCurrentRow(1);
    form.lbCommands->setCurrentRow(0);
    form.hkNew->SetHotKey(0x72);
    form.btnAssign->click();
    EXPECT_EQ(form.edtCurrent->text(), QStringLiteral("F3"));

    Dialogs.Expect(QStringLiteral("OpenFileName"), mrOk, QStringLiteral("Load shortcut keys")).Text =
        chosen + QStringLiteral(".ini");
    form.btnLoad->click();
    // Upload is still the chosen command, so its field must go from F3 back to Ctrl+U without a
    // new click on the list.
    EXPECT_EQ(form.edtCurrent->text(), QStringLiteral("Ctrl+U")) << "the chosen command shown again";
    EXPECT_EQ(form.Working()[0]->shortcut(), Keys("Ctrl+O"));
    EXPECT_EQ(Open->shortcut(), Keys("Ctrl+O")) << "the window's actions wait for OK";

    // A file that does not exist must leave the working keys as they are, not clear them.
    Dialogs.Expect(QStringLiteral("OpenFileName"), mrOk).Text = folder.filePath(QStringLiteral("missing.ini"));
    form.btnLoad->click();
    EXPECT_EQ(form.Working()[0]->shortcut(), Keys("Ctrl+O"));
}
