// The rules of the custom-command list and the shortcut dialog: button states, who holds a hot
// key, conflict texts and the working copy of the actions.
#include "dialogs/customcommands/ovCustomCommandRules.h"
#include "engine/customcommands/ovCustomCommands.h"

#include "tests/dialogs/WindowActions.h"

#include <QAction>
#include <gtest/gtest.h>

namespace {

// Actions of a window and custom commands that hold some keys.
class Holders : public ::testing::Test
{
protected:
    // The order of these calls is the order of the Actions list, and the tests lean on it: Open is
    // index 0, Upload 1 and Hidden 2. GoogleTest builds a new fixture for each test, so changes
    // made to an action in one test do not reach the next.
    void SetUp() override
    {
        Open = Add("aOpen", "&Open...", "File", "Ctrl+O");
        Upload = Add("actUpload", "&Upload", "Transfer", "Ctrl+U");
        // The empty category makes this the odd one out: HotKeyHolder still finds it by its key,
        // while CopyActions and ApplyShortcuts pass it over.
        Hidden = Add("aHidden", "Hidden", "", "F9");
        Commands.SetDefaultItems();
    }
    QAction *Add(const char *AName, const char *ACaption, const char *ACategory, const char *AKeys)
    {
        return AddWindowAction(Owner, Actions, AName, ACaption, ACategory, AKeys);
    }
    QObject Owner;
    QList<QAction *> Actions;
    QAction *Open = nullptr;
    QAction *Upload = nullptr;
    QAction *Hidden = nullptr;
    TCustomCommandsContainer Commands;
};

constexpr TShortCut RuleCtrlO = scCtrl | 'O';
// SetDefaultItems gives this key to the command at index 1, the one titled FEAT; the conflict
// cases below depend on that.
constexpr TShortCut RuleCtrlShift2 = scCtrl | scShift | '2';

} // namespace

TEST(CustomCommandRules, ListButtons)
{
    // The first two flags need only a selection. The third also needs a row above the selected one
    // and the fourth a row below it: with 2 selected of 3 there is no row 3, so the fourth is off,
    // and a single row has both off.
    const struct
    {
        int Selected, Count;
        TCustomConfButtons Buttons;
    } cases[] = {
        {-1, 3, {false, false, false, false}}, {0, 3, {true, true, false, true}}, {1, 3, {true, true, true, true}},
        {2, 3, {true, true, true, false}},     {0, 1, {true, true, false, false}}, {-1, 0, {false, false, false, false}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CustomConfButtons(c.Selected, c.Count), c.Buttons) << c.Selected << " of " << c.Count;
}

TEST(CustomCommandRules, StrippedCaptions)
{
    // Ampersands and triple dots go wherever they stand, not just at the end. A doubled ampersand
    // is not kept as one, so "R&&D" becomes "RD".
    const struct
    {
        const char *Caption, *Stripped;
    } cases[] = {{"&Open...", "Open"}, {"Save &as... now...", "Save as now"}, {"R&&D", "RD"}, {"Plain", "Plain"}};
    for (const auto &c : cases)
        EXPECT_EQ(StrippedCaption(QLatin1String(c.Caption)), QLatin1String(c.Stripped)) << c.Caption;
}

TEST_F(Holders, EditorNamesTheHolderOfAHotKey)
{
    TCustomCommands &commands = Commands.Commands();
    // Edited is the command open in the editor, or null for none. Ctrl+Shift+2 belongs to
    // Items(1), so it is a conflict while Items(0) is edited and none while Items(1) is. An
    // action's caption comes back with its ampersand and dots, unlike in the shortcut dialog's
    // texts.
    const struct
    {
        const char *Case;
        TShortCut ShortCut;
        const TCustomCommandItem *Edited;
        const char *Holder;
    } cases[] = {
        {"an action's caption first", RuleCtrlO, nullptr, "&Open..."},
        {"an action without category counts", TShortCut(0x78), nullptr, "Hidden"},
        {"another command's title", RuleCtrlShift2, commands.Items(0), "FEAT (Features)"},
        {"the edited command itself is no holder", RuleCtrlShift2, commands.Items(1), ""},
        {"a free key", scAlt | 'Q', nullptr, ""},
        {"no key", scNone, nullptr, ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(HotKeyHolder(c.ShortCut, Actions, commands, c.Edited), QLatin1String(c.Holder)) << c.Case;
}

TEST_F(Holders, ShortcutDialogConflictTexts)
{
    TCustomCommands &commands = Commands.Commands();
    // The copies are given the fixture's Owner, as the originals are. Hidden has no category and
    // drops out, which leaves Open at 0 and Upload at 1.
    const QList<QAction *> working = CopyActions(Actions, &Owner);
    // This has to stop the test on failure, because the cases below index into the list.
    ASSERT_EQ(working.size(), 2) << "only actions with a category are copied";
    // Action is the index in working of the action being given the key. The text is the holder's
    // category and stripped caption, or a fixed heading and the command for a custom command.
    const struct
    {
        const char *Case;
        TShortCut ShortCut;
        int Action;
        const char *Conflict;
    } cases[] = {
        {"another action", RuleCtrlO, 1, "File | Open"},
        {"the action itself", RuleCtrlO, 0, ""},
        {"a custom command", RuleCtrlShift2, 0, "Custom Command | FEAT"},
        {"free", scAlt | 'Q', 0, ""},
        {"none", scNone, 0, ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ShortcutConflict(c.ShortCut, working[c.Action], working, commands), QLatin1String(c.Conflict))
            << c.Case;
}

TEST_F(Holders, WorkingCopyAndApply)
{
    // This lands at index 3 of Actions but at index 2 of the copies, since Hidden is left out
    // between them. The Tag check below tells the two indexes apart.
    Add("aMore", "More", "File", "");
    Open->setToolTip(QStringLiteral("Open a file"));
    Open->setStatusTip(QStringLiteral("Opens a file from the disk"));
    const QList<QAction *> working = CopyActions(Actions, &Owner);
    EXPECT_EQ(ActionCategories(working), QStringList({"File", "Transfer"}));
    ASSERT_EQ(working.size(), 3);
    EXPECT_EQ(working[0]->objectName(), QStringLiteral("aOpen"));
    EXPECT_EQ(working[0]->toolTip(), QStringLiteral("Open a file"));
    EXPECT_EQ(working[0]->statusTip(), QStringLiteral("Opens a file from the disk"));
    EXPECT_EQ(working[0]->shortcut(), QKeySequence(QStringLiteral("Ctrl+O")));
    EXPECT_EQ(working[2]->property("Tag").toInt(), 3) << "the index in the given list";

    working[0]->setShortcut(QKeySequence(QStringLiteral("F2")));
    // Only the letter case differs from the window action's name, so the new key arrives only if
    // the lookup ignores case.
    working[0]->setObjectName(QStringLiteral("AOPEN"));
    // An empty shortcut must be carried over like any other; if it were skipped as "nothing set",
    // Upload would keep Ctrl+U.
    working[1]->setShortcut(QKeySequence());
    Hidden->setObjectName(QStringLiteral("aHidden"));
    ApplyShortcuts(working, Actions);
    EXPECT_EQ(Open->shortcut(), QKeySequence(QStringLiteral("F2"))) << "names compared without case";
    EXPECT_TRUE(Upload->shortcut().isEmpty());
    EXPECT_EQ(Hidden->shortcut(), QKeySequence(QStringLiteral("F9"))) << "no category, not touched";
}
