// The rules of a folder synchronisation and the mirror options: the option byte against the
// boxes, when OK is possible, what OK and Cancel hand back, and which mirror controls are offered.
#include "dialogs/synchro/ovMirrorOptions.h"
#include "dialogs/synchro/ovSynchroRule.h"
#include "tests/dialogs/ModalDialogs.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

// Checks the synchronisation rules and the mirror options at two levels. The plain value types
// (TSynchroRuleBoxes, TMirrorOptionStates) and the forms are loaded and read directly, without
// being shown. The Execute routines are run as modal dialogs, where a handler registered with
// OnModal edits the form and clicks a button. In both dialogs the caller's variable may change
// only when OK closes the form.
TEST(SynchroRule, BytesAgainstBoxes)
{
    // The low four bits are name 0x01, date 0x02, size 0x04 and recursion 0x08. OK needs at least
    // one of the first three, which is why 0x08 can't be confirmed and 0x0A can.
    const struct
    {
        TSynchroOptions In;
        TSynchroRuleBoxes Boxes;
        TSynchroOptions Out; // what OK writes back unchanged
        bool OK;
    } rows[] = {
        {0x00, {false, false, false, false}, 0x00, false},
        {0x01, {true, false, false, false}, 0x01, true},
        {0x02, {false, true, false, false}, 0x02, true},
        {0x04, {false, false, true, false}, 0x04, true},
        {0x08, {false, false, false, true}, 0x08, false},
        {0x0A, {false, true, false, true}, 0x0A, true},
        {0x0F, {true, true, true, true}, 0x0F, true},
        // Bits beyond the four members are not kept.
        {0xF8, {false, false, false, true}, 0x08, false},
        {0xFF, {true, true, true, true}, 0x0F, true},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.In);
        const TSynchroRuleBoxes boxes = TSynchroRuleBoxes::From(row.In);
        EXPECT_EQ(boxes.ByName, row.Boxes.ByName);
        EXPECT_EQ(boxes.ByDate, row.Boxes.ByDate);
        EXPECT_EQ(boxes.BySize, row.Boxes.BySize);
        EXPECT_EQ(boxes.Recursive, row.Boxes.Recursive);
        EXPECT_EQ(boxes.Options(), row.Out);
        EXPECT_EQ(boxes.Confirmable(), row.OK);

        // The same byte goes through the real form, so the check boxes and the OK button can't
        // drift away from the rules in TSynchroRuleBoxes.
        TfrmSynchroRule form;
        form.Load(row.In);
        EXPECT_EQ(form.ckbByName->isChecked(), row.Boxes.ByName);
        EXPECT_EQ(form.ckbByDate->isChecked(), row.Boxes.ByDate);
        EXPECT_EQ(form.ckbBySize->isChecked(), row.Boxes.BySize);
        EXPECT_EQ(form.ckbRecurseFolders->isChecked(), row.Boxes.Recursive);
        EXPECT_EQ(form.btnOK->isEnabled(), row.OK);
        EXPECT_EQ(form.Boxes().Options(), row.Out);
    }
}

// OK has to follow each click, not just the loaded byte, so the boxes are changed one at a time
// after Load.
TEST(SynchroRule, TextsAndRecursionAloneIsNoRule)
{
    TfrmSynchroRule form;
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Folder synchronization"));
    EXPECT_EQ(form.lblRules->text(), QStringLiteral("Synchronization rules"));
    EXPECT_EQ(form.ckbByName->text(), QStringLiteral("By file name (abc.txt <> ABC.TXT)"));
    EXPECT_EQ(form.HelpContext, 4);
    form.Load(0x08);
    EXPECT_FALSE(form.btnOK->isEnabled());
    form.ckbByDate->setChecked(true);
    EXPECT_TRUE(form.btnOK->isEnabled());
    // Recursion has no say in either direction: taking it away leaves OK enabled as long as the
    // date box is ticked.
    form.ckbRecurseFolders->setChecked(false);
    EXPECT_TRUE(form.btnOK->isEnabled());
    form.ckbByDate->setChecked(false);
    EXPECT_FALSE(form.btnOK->isEnabled());
}

TEST(SynchroRule, ByteRewrittenOnlyOnOK)
{
    TSynchroOptions options = 0x0F;
    // The handler has to be registered before ExecuteSynchroRules, which returns only once the
    // dialog has been closed.
    OnModal<TfrmSynchroRule>([](TfrmSynchroRule &AForm) {
        for (QCheckBox *box : {AForm.ckbByName, AForm.ckbByDate, AForm.ckbBySize})
            box->setChecked(false);
        EXPECT_FALSE(AForm.btnOK->isEnabled());
        AForm.btnCancel->click();
    });
    EXPECT_FALSE(ExecuteSynchroRules(options));
    EXPECT_EQ(options, 0x0F);

    // 0xF6 loads as 0x06, date and size, because the high bits are dropped. Ticking recursion
    // gives 0x0E and clearing the date gives 0x0C, so OK also removes the high bits from the
    // caller's byte.
    options = 0xF6;
    OnModal<TfrmSynchroRule>([](TfrmSynchroRule &AForm) {
        AForm.ckbRecurseFolders->setChecked(true);
        AForm.ckbByDate->setChecked(false);
        AForm.btnOK->click();
    });
    EXPECT_TRUE(ExecuteSynchroRules(options));
    EXPECT_EQ(options, 0x0C);
}

TEST(MirrorOptions, StartStateAndRecycleBoxPerSystem)
{
    for (const bool local : {true, false}) {
        SCOPED_TRACE(local ? "local" : "remote");
        TMirrorOptions preset;
        preset.OnLocalSystem = local;
        TfrmMirrorOptions form;
        form.Load(preset);
        EXPECT_EQ(form.windowTitle(), QStringLiteral("Mirror options"));
        EXPECT_EQ(form.HelpContext, 807);
        EXPECT_EQ(form.rgbExistingOnTarget->title(), QStringLiteral(" If file exists on target system: "));
        // isHidden tells whether the box itself was hidden. isVisible would be false for both
        // systems, since the form is never shown.
        EXPECT_EQ(!form.ckbDeleteToRecycle->isHidden(), local);
        EXPECT_FALSE(form.ckbProcessSubFolders->isChecked());
        EXPECT_FALSE(form.ckbRefreshTarget->isChecked());
        EXPECT_TRUE(form.ckbEmptyTarget->isChecked());
        EXPECT_FALSE(form.ckbDeleteExtraOnTarget->isChecked());
        // The preset empties the target, which leaves no extra or existing files to decide about,
        // so both dependent controls start disabled.
        EXPECT_FALSE(form.ckbDeleteExtraOnTarget->isEnabled());
        EXPECT_FALSE(form.rgbExistingOnTarget->isEnabled());
        EXPECT_TRUE(form.rbExisting[0]->isChecked());
        // Load followed by Options must lose nothing, including OnLocalSystem, which here only
        // decides whether the recycle box is offered.
        EXPECT_EQ(form.Options(), preset);
    }
}

// The first state follows Local and the second is the opposite of Empty; neither influences the
// other.
TEST(MirrorOptions, ClearingTheTargetDisablesItsDependantsAndKeepsThem)
{
    const struct
    {
        bool Local;
        bool Empty;
        TMirrorOptionStates States;
    } rows[] = {
        {true, true, {true, false}},
        {true, false, {true, true}},
        {false, true, {false, false}},
        {false, false, {false, true}},
    };
    for (const auto &row : rows)
        EXPECT_EQ(TMirrorOptionStates::For(row.Local, row.Empty), row.States);

    TfrmMirrorOptions form;
    form.ckbEmptyTarget->setChecked(false);
    EXPECT_TRUE(form.ckbDeleteExtraOnTarget->isEnabled());
    EXPECT_TRUE(form.rgbExistingOnTarget->isEnabled());
    form.ckbDeleteExtraOnTarget->setChecked(true);
    form.rbExisting[2]->setChecked(true);
    // Ticking the box again only disables the dependants. Their values stay, so Options still
    // reports choice 2 and the user finds the old settings when the box is cleared.
    form.ckbEmptyTarget->setChecked(true);
    EXPECT_FALSE(form.ckbDeleteExtraOnTarget->isEnabled());
    EXPECT_FALSE(form.rgbExistingOnTarget->isEnabled());
    EXPECT_TRUE(form.ckbDeleteExtraOnTarget->isChecked());
    EXPECT_TRUE(form.rbExisting[2]->isChecked());
    EXPECT_EQ(form.Options().ExistingOnTarget, 2);
    form.ckbEmptyTarget->setChecked(false);
    EXPECT_TRUE(form.ckbDeleteExtraOnTarget->isEnabled());
    EXPECT_TRUE(form.ckbDeleteExtraOnTarget->isChecked());
}

TEST(MirrorOptions, OptionsHandedBackOnlyOnOK)
{
    TMirrorOptions options;
    options.OnLocalSystem = false;
    const TMirrorOptions before = options;
    OnModal<TfrmMirrorOptions>([](TfrmMirrorOptions &AForm) {
        AForm.ckbProcessSubFolders->setChecked(true);
        AForm.btnCancel->click();
    });
    EXPECT_FALSE(ExecuteMirrorOptions(options));
    EXPECT_EQ(options, before);

    OnModal<TfrmMirrorOptions>([](TfrmMirrorOptions &AForm) {
        AForm.ckbProcessSubFolders->setChecked(true);
        AForm.ckbRefreshTarget->setChecked(true);
        AForm.ckbEmptyTarget->setChecked(false);
        AForm.ckbDeleteExtraOnTarget->setChecked(true);
        AForm.rbExisting[1]->setChecked(true);
        AForm.btnOK->click();
    });
    EXPECT_TRUE(ExecuteMirrorOptions(options));
    // The initialiser is positional, so it depends on the order of the members in TMirrorOptions.
    // The closing 1 is the index of the radio button chosen in the handler.
    const TMirrorOptions expected{false, true, true, false, false, true, 1};
    EXPECT_EQ(options, expected);
}
