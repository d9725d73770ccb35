// The custom-command menu built from "custcom.cfg", and the command lines its macros make.
#include "tests/client/usermenus/UserMenusTesting.h"

#include "client/usermenus/ovCustomCommandsMenu.h"
#include "dialogs/options/ovShortCuts.h"
#include "engine/customcommands/ovCustomCommands.h"

// Checks how a command and its parameters become one command line, and how the window's menu
// follows the stored list. The first test calls CustomCommandLine directly with a folder, a file
// and a prompt callback, so it needs no window. The second must write the command file before it
// makes the window, then compares the menu's texts, shortcuts and place, and last changes the list
// through the dialog's action.
TEST(CustomCommandLine, MacrosBecomeTheSelectedPlaces)
{
    // $PATH gives the folder with a closing slash, and $FILE adds the file name to that: "/d" and
    // "f" become "/d/" and "/d/f". The root "/" gets no second slash, and a VMS folder ending in
    // "]" gets none at all.
    const struct
    {
        const char *Name, *Command, *Params, *Folder, *File, *Expected;
        // How often the callback must run; 0 also shows that a $PROMPT inside a file name asks
        // nothing.
        int Prompts;
    } cases[] = {
        {"file in a folder", "SITE CHMOD", "644 $FILE", "/www", "a.html", "SITE CHMOD 644 /www/a.html", 0},
        {"path at the root", "CWD", "$PATH", "/", "", "CWD /", 0},
        {"file at the root", "SITE X", "$FILE", "/", "r.txt", "SITE X /r.txt", 0},
        {"no file selected", "SITE X", "$FILE", "/www", "", "SITE X /www/", 0},
        {"letter case does not count", "SITE X", "$file $Path", "/d", "f", "SITE X /d/f /d/", 0},
        {"macros side by side", "SITE X", "$PATH$FILE", "/d", "f", "SITE X /d/ /d/f", 0},
        {"macros in a file name stay", "SITE X", "$FILE", "/d", "$PROMPT$PATH", "SITE X /d/$PROMPT$PATH", 0},
        {"prompted value", "SITE X", "a $PROMPT b", "/", "", "SITE X a answer b", 1},
        {"blanks trimmed", "  NOOP  ", "   ", "/", "", "NOOP", 0},
        {"blank command", "  ", "$FILE", "/", "f", "", 0},
        {"file on a VMS server", "SITE X", "$FILE $PATH", "DISK$USER:[ME]", "A.TXT;1",
         "SITE X DISK$USER:[ME]A.TXT;1 DISK$USER:[ME]", 0},
    };
    for (const auto &c : cases) {
        TCustomCommandItem command;
        command.Command = Q(c.Command);
        command.Params = Q(c.Params);
        int prompts = 0;
        const QString line = CustomCommandLine(command, {Q(c.Folder), Q(c.File)}, [&prompts] {
            ++prompts;
            return Q("answer");
        });
        EXPECT_EQ(line, Q(c.Expected)) << c.Name;
        EXPECT_EQ(prompts, c.Prompts) << c.Name;
    }
}

class CustomCommandsMenuTest : public ConnectTest
{
protected:
    void SetUp() override
    {
        ConnectTest::SetUp();
        // A file left by an earlier run would otherwise fill the menu.
        QFile::remove(CustomCommandsFileName());
    }
    void TearDown() override
    {
        ConnectTest::TearDown();
        QFile::remove(CustomCommandsFileName());
    }
    // Neither pointer is checked, so call this only once MakeConnectWindow has run.
    QMenu *CustomMenu() const { return Window->findChild<QAction *>(Q("miCustom"))->menu(); }
};

TEST_F(CustomCommandsMenuTest, CommandsNumberedInOrderThenTheUserCommand)
{
    {
        // This container ends with the block, so the window can get the commands only through the
        // file.
        TCustomCommandsContainer stored;
        const struct
        {
            const char *Command, *Params, *Title;
            // The low part is a key code: 0x74 with scCtrl must come out as Ctrl+F5 below, 0x75
            // with scShift as Shift+F6.
            TShortCut ShortCut;
        } commands[] = {{"SITE CHMOD", "644 $FILE", "", TShortCut(scCtrl | 0x74)},
                        {"NOOP", "", "Keep alive", scNone},
                        {"PWD", "", "", scNone},
                        {"SYST", "", "System", TShortCut(scShift | 0x75)},
                        {"HELP", "", "", scNone}};
        for (const auto &command : commands) {
            TCustomCommandItem *item = stored.Commands().Add();
            item->Command = Q(command.Command);
            item->Params = Q(command.Params);
            item->SetTitle(Q(command.Title));
            item->ShortCut = command.ShortCut;
        }
        stored.SaveToFile(CustomCommandsFileName());
    }
    MakeConnectWindow();
    // A blank title reads as the command, a blank and the parameters.
    // Enabled or not, as the connection says.
    Window->findChild<QAction *>(Q("aCustomCommand"))->setEnabled(true);
    // The joining blank stays even without parameters, hence "&3 PWD " with a blank before the
    // comma.
    EXPECT_EQ(MenuEntries(CustomMenu()).toStdString(), "&1 SITE CHMOD 644 $FILE, &2 Keep alive, &3 PWD , &4 System, &5 HELP , -, &User command...");
    const QList<QAction *> entries = CustomMenu()->actions();
    EXPECT_EQ(entries[0]->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F5));
    EXPECT_EQ(entries[3]->shortcut(), QKeySequence(Qt::SHIFT | Qt::Key_F6));
    EXPECT_TRUE(entries[1]->shortcut().isEmpty());
    // The last entry is the window's own action and no copy, so enabling it above also keeps the
    // "~" off its text.
    EXPECT_EQ(entries.last(), Window->findChild<QAction *>(Q("aCustomCommand")));

    const auto *transfer = Window->findChild<QMenu *>(Q("mnuTransfer"));
    EXPECT_TRUE(transfer->actions().contains(CustomMenu()->menuAction()));
    EXPECT_FALSE(transfer->actions().contains(entries.last())) << "only inside the custom-command menu";

    // A change in the list's dialog renumbers the menu.
    Dialogs.Expect(Q("ExecuteCustomCommandsDialog"), mrOk).Then = [this] { Window->CCContainer().Commands().Delete(0); };
    QAction *configure = Window->findChild<QAction *>(Q("aConfigureCC"));
    configure->setEnabled(true);
    configure->trigger();
    EXPECT_EQ(MenuEntries(CustomMenu()).toStdString(), "&1 Keep alive, &2 PWD , &3 System, &4 HELP , -, &User command...");
}
