// The new-site wizard offscreen: its rules as a table, finishing early with the defaults, the
// connection type, the blank-address question, the cancel question, and the fields written
// into the new entry.
#include "dialogs/sites/ovAddNewSiteWizard.h"

#include "tests/support/ScriptedDialogs.h"

#include "engine/options/OrvoGlobalsSettings.h"
#include "engine/sites/ovRemoteFileStorageSitesProfile.h"
#include "engine/sites/ovRemoteFileStorageSitesTree.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>

namespace {

// GoogleTest builds a new fixture for each test, so an entry changed by one test does not reach
// the next.
class AddNewSiteWizard : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The default port is a global, so it is set before each test instead of relying on what
        // ran earlier.
        g_DefaultPort = QStringLiteral("21");
        Entry = Level.Add();
        Entry->ProfileName = QStringLiteral("New FTP Server");
        Entry->Password = QStringLiteral("me@example.org");
        Entry->Passive = true;
    }

    TRemoteServers Level{nullptr};
    TRemoteServerInfo *Entry = nullptr;
};

TEST_F(AddNewSiteWizard, Rules)
{
    // Only the three values that the first page insists on are filled in; each row below takes one
    // of them away.
    TAddNewSiteValues full;
    full.ProfileName = QStringLiteral("p");
    full.HostName = QStringLiteral("h");
    full.Port = QStringLiteral("21");
    // The field is chosen by a pointer to member and blanked in a copy, so full stays complete for
    // the next row.
    const auto without = [&full](QString TAddNewSiteValues::*AField) {
        TAddNewSiteValues v = full;
        v.*AField = QString();
        return v;
    };
    // The three values matter on page 0 only: the last row lets page 2 go on although all of them
    // are empty.
    const struct {
        const char *name;
        int page;
        TAddNewSiteValues values;
        bool enabled;
    } next[] = {
        {"all three", 0, full, true},
        {"no name", 0, without(&TAddNewSiteValues::ProfileName), false},
        {"no address", 0, without(&TAddNewSiteValues::HostName), false},
        {"no port", 0, without(&TAddNewSiteValues::Port), false},
        {"later pages", 2, TAddNewSiteValues{}, true},
    };
    for (const auto &c : next)
        EXPECT_EQ(TAddNewSiteWizardModel::NextEnabled(c.page, c.values), c.enabled) << c.name;

    // Next finishes early when more settings are not wanted. Page 3 gives false even then, so
    // finishing from the last page does not depend on this rule.
    const struct {
        int page;
        bool needMore;
        bool finishes;
    } finish[] = {{0, false, true}, {0, true, false}, {2, false, true}, {2, true, false}, {3, false, false}};
    for (const auto &c : finish)
        EXPECT_EQ(TAddNewSiteWizardModel::NextFinishes(c.page, c.needMore), c.finishes) << c.page << c.needMore;

    // The argument is the index in the connection type box: 0 gives port 21 and 1 gives port 22.
    EXPECT_EQ(TAddNewSiteWizardModel::PortOf(0), QStringLiteral("21"));
    EXPECT_EQ(TAddNewSiteWizardModel::PortOf(1), QStringLiteral("22"));
    EXPECT_TRUE(TAddNewSiteWizardModel::AddressMissing(without(&TAddNewSiteValues::HostName)));
    // An address of blanks and tabs counts as missing, just like an empty one.
    full.HostName = QStringLiteral(" \t");
    EXPECT_TRUE(TAddNewSiteWizardModel::AddressMissing(full));
    for (int page = 0; page < 4; ++page)
        EXPECT_EQ(TAddNewSiteWizardModel::HelpContextOf(page), 801 + page);
}

TEST_F(AddNewSiteWizard, NextWithoutMoreSettingsFinishesWithTheDefaults)
{
    TfrmAddNewSiteWizard wizard;
    wizard.SetFI(Entry);
    EXPECT_EQ(wizard.windowTitle(), QStringLiteral("Add New FTP Profile"));
    EXPECT_EQ(wizard.btClose->text(), QStringLiteral("Close"));
    // The suggested name starts out selected, so the first key typed replaces it.
    EXPECT_EQ(wizard.edProfile->selectedText(), QStringLiteral("New FTP Server"));
    EXPECT_EQ(wizard.HelpContext, 801);
    EXPECT_FALSE(wizard.btNext->isEnabled()) << "no address yet";
    // setText() emits textChanged() but not textEdited(), so this would fail if the button
    // followed typed changes only.
    wizard.edHostName->setText(QStringLiteral("ftp.example.com"));
    EXPECT_TRUE(wizard.btNext->isEnabled());
    wizard.edPort->clear();
    EXPECT_FALSE(wizard.btNext->isEnabled());
    wizard.edPort->setText(QStringLiteral("2121"));
    // No box for more settings is ticked, so this first Next already closes the wizard from page 0
    // and writes the entry.
    wizard.btNext->click();
    EXPECT_EQ(wizard.result(), QDialog::Accepted);
    EXPECT_EQ(Entry->Hostname, QStringLiteral("ftp.example.com"));
    EXPECT_EQ(Entry->Port, QStringLiteral("2121"));
    // Neither the fixture nor the test sets a user name, so "anonymous" is the wizard's default,
    // while the password below is the one the fixture put in the entry.
    EXPECT_EQ(Entry->Username, QStringLiteral("anonymous"));
    EXPECT_EQ(Entry->Password, QStringLiteral("me@example.org"));
    EXPECT_EQ(Entry->ServerType, TRemoteConnectionProtocol::rcpFTP);
    EXPECT_TRUE(Entry->UseGlobalProxy());
    EXPECT_TRUE(Entry->Passive);
    EXPECT_TRUE(Entry->UseGlobalLimits);
}

TEST_F(AddNewSiteWizard, EveryPageWithMoreSettings)
{
    TfrmAddNewSiteWizard wizard;
    wizard.SetFI(Entry);
    wizard.edHostName->setText(QStringLiteral("sftp.example.com"));
    // With every box ticked beforehand, each Next moves on by one page instead of finishing.
    for (QCheckBox *box : wizard.NeedMoreArrays)
        box->setChecked(true);
    wizard.btNext->click();
    EXPECT_EQ(wizard.PageControl->currentWidget(), wizard.TabSheet1);
    EXPECT_EQ(wizard.HelpContext, 802);
    EXPECT_EQ(wizard.edPassword->echoMode(), QLineEdit::Password);
    wizard.ckbMask->click();
    EXPECT_EQ(wizard.edPassword->echoMode(), QLineEdit::Normal);
    wizard.edUserName->setText(QStringLiteral("alice"));
    wizard.btNext->click();

    EXPECT_EQ(wizard.PageControl->currentWidget(), wizard.TabSheet2);
    EXPECT_FALSE(wizard.btnAdvanced->isEnabled());
    EXPECT_FALSE(wizard.btnProxySettings->isEnabled());
    wizard.cbConnectionType->setCurrentIndex(1);
    EXPECT_EQ(wizard.edPort->text(), QStringLiteral("22"));
    EXPECT_TRUE(wizard.btnAdvanced->isEnabled());
    // Switching there and back shows that the port and the Advanced button follow the type in both
    // directions.
    wizard.cbConnectionType->setCurrentIndex(0);
    EXPECT_EQ(wizard.edPort->text(), QStringLiteral("21"));
    EXPECT_FALSE(wizard.btnAdvanced->isEnabled());
    // The type ends on index 1 because the checks after Finish expect SFTP and port 22 in the
    // entry.
    wizard.cbConnectionType->setCurrentIndex(1);
    // The box starts ticked, so the click clears it. That enables the entry's own proxy settings
    // and makes UseGlobalProxy() false after Finish.
    wizard.ckbUseGlobalProxy->click();
    EXPECT_TRUE(wizard.btnProxySettings->isEnabled());
    wizard.btNext->click();

    EXPECT_EQ(wizard.PageControl->currentWidget(), wizard.tsFinish);
    EXPECT_EQ(wizard.btNext->text(), QStringLiteral("Finish"));
    EXPECT_FALSE(wizard.seUpLimit->isEnabled());
    wizard.ckbUseGlobalLimits->click();
    EXPECT_TRUE(wizard.seUpLimit->isEnabled());
    // The limits go into the entry while the wizard is still open, unlike the host name, which the
    // cancel test expects to stay out of it.
    EXPECT_FALSE(Entry->UseGlobalLimits) << "written at once";
    wizard.seUpLimit->setValue(50);
    EXPECT_EQ(Entry->UploadLimit, 50);
    wizard.edInDir->setText(QStringLiteral("/pub"));
    wizard.btNext->click();
    EXPECT_EQ(wizard.result(), QDialog::Accepted);
    EXPECT_EQ(Entry->ServerType, TRemoteConnectionProtocol::rcpSFTP);
    EXPECT_EQ(Entry->Port, QStringLiteral("22"));
    EXPECT_EQ(Entry->Username, QStringLiteral("alice"));
    EXPECT_FALSE(Entry->UseGlobalProxy());
    EXPECT_EQ(Entry->HostDirName, QStringLiteral("/pub"));
}

TEST_F(AddNewSiteWizard, FinishingWithABlankAddressAsks)
{
    // Yes accepts the blank address and closes from page 3, No goes back to the address on page 0,
    // and Cancel stays on page 3 with the wizard open.
    const struct {
        TModalResult answer;
        bool closes;
        int page;
    } cases[] = {{mrYes, true, 3}, {mrNo, false, 0}, {mrCancel, false, 3}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.answer);
        TScriptedDialogs dialogs;
        TfrmAddNewSiteWizard wizard;
        wizard.SetFI(Entry);
        wizard.show();
        // Two spaces are enough to enable Next on page 0 but still count as a missing address at
        // the end. With an empty box the clicks below would never leave page 0. All rounds share
        // one entry, so each types the address anew.
        wizard.edHostName->setText(QStringLiteral("  "));
        for (QCheckBox *box : wizard.NeedMoreArrays)
            box->setChecked(true);
        // No question is scripted yet: these clicks only walk from page 0 to page 3, and the
        // question belongs to the Next after them.
        for (int i = 0; i < 3; ++i)
            wizard.btNext->click();
        ASSERT_EQ(wizard.PageControl->currentIndex(), 3);
        // The answer has to be in place before the click, because the question is asked and
        // answered inside it.
        dialogs.Expect(QStringLiteral("TaskDialog"), c.answer,
                       QStringLiteral("Server address was not specified.\nAre you sure you do not want to specify this value?"));
        wizard.btNext->click();
        // A result of 0 is what an unfinished dialog holds, so the page checked next tells No and
        // Cancel apart.
        EXPECT_EQ(wizard.result(), c.closes ? QDialog::Accepted : 0);
        EXPECT_EQ(wizard.PageControl->currentIndex(), c.page);
        if (c.answer == mrNo) {
            // focusWidget() names the child that has or would get the focus, so the check does not
            // need the window to be active.
            EXPECT_EQ(wizard.focusWidget(), wizard.edHostName);
        }
        wizard.hide();
    }
}

TEST_F(AddNewSiteWizard, CancelAsksAndLeavesTheEntry)
{
    TScriptedDialogs dialogs;
    TfrmAddNewSiteWizard wizard;
    wizard.SetFI(Entry);
    wizard.edHostName->setText(QStringLiteral("ftp.example.com"));
    dialogs.Expect(QStringLiteral("MessageDlg"), mrNo, QStringLiteral("Are you sure you want to close the wizard?"));
    wizard.btClose->click();
    // After No the wizard has not ended and its result is still 0; only the Yes below ends it,
    // with mrCancel.
    EXPECT_EQ(wizard.result(), 0);
    dialogs.Expect(QStringLiteral("MessageDlg"), mrYes, QStringLiteral("Are you sure you want to close the wizard?"));
    wizard.btClose->click();
    EXPECT_EQ(wizard.result(), mrCancel);
    // The address was typed but never finished, so the entry must still be without it.
    EXPECT_TRUE(Entry->Hostname.isEmpty());
}

TEST_F(AddNewSiteWizard, BrowseReplacesTheLocalFolderWithTheChoice)
{
    TScriptedDialogs dialogs;
    TfrmAddNewSiteWizard wizard;
    wizard.SetFI(Entry);
    // Expect() returns the scripted answer, and its Text is the folder the dialog will hand back.
    // It must be set before the button is clicked.
    dialogs.Expect(QStringLiteral("SelectFolder"), mrOk, QStringLiteral("Select local directory...")).Text =
        QStringLiteral("/home/me/web");
    wizard.btnBrowseLocal->click();
    EXPECT_EQ(wizard.edLocalFolder->text(), QStringLiteral("/home/me/web"));
    dialogs.Expect(QStringLiteral("SelectFolder"), mrCancel);
    // Cancelling must keep the folder chosen before instead of blanking the box.
    wizard.btnBrowseLocal->click();
    EXPECT_EQ(wizard.edLocalFolder->text(), QStringLiteral("/home/me/web"));
}

} // namespace
