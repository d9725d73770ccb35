// The dialog base forms: the wizard's buttons page by page, its cancel question, and the frames
// of the fixed and the sizeable dialog.
#include "dialogs/common/ovDialogTemplate.h"
#include "dialogs/common/ovResizableDlg.h"
#include "dialogs/wizards/ovWizardTemplate.h"
#include "tests/support/ScriptedDialogs.h"

#include <QPushButton>
#include <QSizeGrip>
#include <QStackedWidget>
#include <gtest/gtest.h>

namespace {

// A wizard of four pages: the template's two and two of its own between them.
struct TFourPageWizard : TfrmWizardTemplate
{
    TFourPageWizard()
    {
        // The template's constructor has already run, so its two pages exist. Inserting at 1 and
        // then at 2 leaves its first page at index 0 and pushes its last one to index 3.
        PageControl->insertWidget(1, new QWidget(PageControl));
        PageControl->insertWidget(2, new QWidget(PageControl));
        // Called after the inserts, so that it sees all four pages.
        FormCreate();
    }
};

} // namespace

TEST(WizardTemplate, ButtonsOnFirstMiddleAndLastPage)
{
    TFourPageWizard wizard;
    const struct
    {
        int Page;
        bool Back;
        const char *Next;
    } rows[] = {{0, false, "Next >"}, {1, true, "Next >"}, {2, true, "Next >"}, {3, true, "Finish"}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Page);
        // An ASSERT, because once a click fails to turn the page the later rows would be compared
        // with the wrong one.
        ASSERT_EQ(wizard.PageControl->currentIndex(), row.Page);
        EXPECT_EQ(wizard.btBack->isEnabled(), row.Back);
        EXPECT_TRUE(wizard.btNext->isEnabled());
        EXPECT_EQ(wizard.btNext->text(), QLatin1String(row.Next));
        // The last row is not clicked: there the button reads Finish and would close the wizard.
        if (row.Page < 3)
            wizard.btNext->click();
    }
    // Going back from page 3 has to undo the Finish caption, which the forward loop cannot show.
    wizard.btBack->click();
    EXPECT_EQ(wizard.PageControl->currentIndex(), 2);
    EXPECT_EQ(wizard.btNext->text(), QStringLiteral("Next >"));
}

TEST(WizardTemplate, FinishClosesWithOk)
{
    // The plain template has two pages, so a single click already reaches the last one.
    TfrmWizardTemplate wizard;
    wizard.show();
    wizard.btNext->click();
    ASSERT_EQ(wizard.btNext->text(), QStringLiteral("Finish"));
    wizard.btNext->click();
    EXPECT_FALSE(wizard.isVisible());
    EXPECT_EQ(wizard.result(), mrOk);
}

TEST(WizardTemplate, CancelAnsweredNoKeepsThePage)
{
    TScriptedDialogs dialogs;
    TFourPageWizard wizard;
    wizard.show();
    wizard.btNext->click();
    // Queued before the click, because the question is asked and answered inside click().
    dialogs.Expect(QStringLiteral("MessageDlg"), mrNo, QStringLiteral("Are you sure want to exit the wizard?"));
    wizard.btClose->click();
    EXPECT_TRUE(wizard.isVisible());
    EXPECT_EQ(wizard.PageControl->currentIndex(), 1);
    // A refused close must leave no result behind, or a caller could take the wizard for finished.
    EXPECT_EQ(wizard.result(), mrNone);

    dialogs.Expect(QStringLiteral("MessageDlg"), mrYes);
    wizard.close(); // the title bar asks too
    EXPECT_FALSE(wizard.isVisible());
    EXPECT_EQ(wizard.result(), mrCancel);
}

TEST(DialogTemplates, FixedAndSizeableFrames)
{
    TfrmDlgTemplate fixed;
    // An equal minimum and maximum is how Qt fixes the size of a window.
    EXPECT_EQ(fixed.minimumSize(), QSize(480, 480));
    EXPECT_EQ(fixed.maximumSize(), QSize(480, 480));
    EXPECT_TRUE(fixed.btnOK->isDefault());
    EXPECT_EQ(fixed.pnlBottom->height(), 40);

    TfrmResizableDlg sizeable;
    sizeable.show();
    EXPECT_EQ(sizeable.minimumSize(), QSize(240, 240));
    // QWidget::resize keeps to the minimum size, so 100 x 100 ends as 240 x 240.
    sizeable.resize(100, 100);
    EXPECT_EQ(sizeable.size(), QSize(240, 240)) << "never smaller than the minimum";
    EXPECT_TRUE(sizeable.isSizeGripEnabled());
    EXPECT_NE(sizeable.findChild<QSizeGrip *>(), nullptr);
    EXPECT_EQ(sizeable.findChild<QPushButton *>(QStringLiteral("btnHelp")), nullptr);
    sizeable.btnCancel->click();
    EXPECT_EQ(sizeable.result(), mrCancel);
}
