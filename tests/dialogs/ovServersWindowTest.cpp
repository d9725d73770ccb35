// The site manager window offscreen: the OK button by mode, leaving and closing with unsaved
// edits, Save and Cancel, the hint balloons, the layout and the reloads.
#include "dialogs/sites/ovServers.h"

#include "dialogs/common/ovBalloonForm.h"
#include "dialogs/sites/ovServersEditor.h"
#include "tests/dialogs/SiteManagerSamples.h"
#include "tests/support/ScriptedDialogs.h"

#include "engine/options/OrvoGlobalsSettings.h"
#include "engine/options/ovOptions.h"
#include "engine/sites/ovRemoteFileStorageSitesReload.h"
#include "engine/sites/ovSiteStore.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QSpinBox>
#include <QTimeEdit>
#include <QTreeWidget>

#include <memory>

namespace {

// Drives the site manager window from outside: a test builds it in one mode, selects an entry,
// edits a field of pcDetails, then triggers an action or closes. The result is checked twice, in
// the entry in memory and in the sites file parsed afresh by read(). g_LastFTP decides which entry
// a new window opens on, so it has to be set before the form is constructed. Questions and error
// messages are answered through TScriptedDialogs, and each answer is queued before the step that
// raises its dialog.
class SiteManagerWindow : public SiteManagerLists
{
protected:
    void SetUp() override
    {
        SiteManagerLists::SetUp();
        // With no last site a new window selects the personal root, so a test that needs an entry
        // picks it or sets g_LastFTP first.
        g_LastFTP.clear();
    }
    void TearDown() override
    {
        // CurrentBalloon() finds a balloon without going through the form, so one left open could
        // still be found by the next test.
        CloseBalloon();
        SiteManagerLists::TearDown();
    }

    // Selects the entry's node as a click does.
    static void pick(TfrmFTPServers &form, const TRemoteServerInfo *entry)
    {
        // A failed ASSERT leaves only this helper; the calling test goes on with the old
        // selection.
        QTreeWidgetItem *node = form.NodeOf(entry);
        ASSERT_NE(node, nullptr);
        // Changing the current item is also what makes the window ask about unsaved edits, so the
        // answer must be queued before pick() is called.
        form.tvServers->setCurrentItem(node, 0, QItemSelectionModel::ClearAndSelect);
    }
    // The sites file as the loader reads it.
    static std::unique_ptr<TServers> read(bool personal)
    {
        // A list apart from the live one: a value found in it was really written to disk. In
        // read(true)->... the list lives until the end of the full expression, so take the value
        // there and keep no pointer into it.
        auto list = std::make_unique<TServers>();
        list->LoadFromFile(GetServersFileName(personal, true));
        return list;
    }
};

TEST_F(SiteManagerWindow, OkButtonByModeAndOnAFolder)
{
    const struct {
        TSiteManagerMode mode;
        bool visible;
        const char *caption;
        const char *cancelCaption; // managing alone has nothing to cancel
    } cases[] = {
        {TSiteManagerMode::smEdit, false, "OK", "Close"},
        {TSiteManagerMode::smConnect, true, "Connect", "Cancel"},
        {TSiteManagerMode::smSelect, true, "Select", "Cancel"},
    };
    for (const auto &c : cases) {
        g_LastFTP = Web->ServerID;
        TfrmFTPServers form(nullptr, c.mode);
        EXPECT_EQ(form.SelectedEntry(), Web) << "opens on the site last loaded";
        // isVisibleTo() because the form is not shown: isVisible() would be false for the button
        // in each mode.
        EXPECT_EQ(form.btnOK->isVisibleTo(&form), c.visible);
        EXPECT_EQ(form.btnOK->text(), QLatin1String(c.caption));
        EXPECT_TRUE(form.btnOK->isEnabled());
        EXPECT_EQ(form.btnCancel->text(), QLatin1String(c.cancelCaption));
    }

    // g_LastFTP still names Web from the loop, so this window opens on a site and pick() moves to
    // the folder. Nothing was edited before that, hence no question.
    TScriptedDialogs dialogs;
    TfrmFTPServers form(nullptr, TSiteManagerMode::smConnect);
    pick(form, Customers);
    EXPECT_EQ(form.btnOK->text(), QStringLiteral("Save"));
    EXPECT_FALSE(form.btnOK->isEnabled());
    form.pcDetails->edProfile->setText(QStringLiteral("Clients"));
    EXPECT_TRUE(form.btnOK->isEnabled());
    form.btnOK->click();
    // A new QDialog has result 0, and accepting it would have left another value.
    EXPECT_EQ(form.result(), 0) << "saving a folder keeps the window open";
    // The new name has to reach three places: the entry, its tree node and the file, where
    // Customers is the first personal item.
    EXPECT_EQ(Customers->ProfileName, QStringLiteral("Clients"));
    EXPECT_EQ(form.NodeOf(Customers)->text(0), QStringLiteral("Clients"));
    EXPECT_EQ(read(true)->FTPServers().Items(0)->ProfileName, QStringLiteral("Clients"));
    EXPECT_FALSE(form.btnOK->isEnabled());
}

TEST_F(SiteManagerWindow, TheTreeHoldsBothListsFoldersFirst)
{
    add(PersonalServers()->FTPServers(), "bravo");
    // Zeta comes after alpha and bravo by name but is a folder, so it is expected right behind
    // Customers and before both sites.
    add(PersonalServers()->FTPServers(), "Zeta", true);
    TfrmFTPServers form(nullptr, TSiteManagerMode::smEdit);
    // ASSERT, because the lines below use the nodes at 0 (personal) and 1 (common) without a null
    // check.
    ASSERT_EQ(form.tvServers->topLevelItemCount(), 2);
    QStringList personal;
    for (int i = 0; i < form.tvServers->topLevelItem(0)->childCount(); ++i)
        personal << form.tvServers->topLevelItem(0)->child(i)->text(0);
    EXPECT_EQ(personal, QStringList({"Customers", "Zeta", "alpha", "bravo"}));
    EXPECT_EQ(form.tvServers->topLevelItem(1)->text(0), QStringLiteral("Common FTP Servers"));
    EXPECT_EQ(form.SelectedEntry(), nullptr) << "the personal root is selected";
    EXPECT_FALSE(form.pcDetails->isVisibleTo(&form));

    HideSharedServers();
    TfrmFTPServers hidden(nullptr, TSiteManagerMode::smEdit);
    EXPECT_EQ(hidden.tvServers->topLevelItemCount(), 1);
}

TEST_F(SiteManagerWindow, LeavingAnEditedEntryAsks)
{
    // stored is what Web holds afterwards, moved tells whether the selection reached Alpha. With
    // mrCancel the entry keeps web.example.com, the field keeps changed.example.com and the
    // selection is back on Web.
    const struct {
        TModalResult answer;
        const char *stored;
        bool moved;
    } cases[] = {
        {mrYes, "changed.example.com", true},
        {mrNo, "web.example.com", true},
        {mrCancel, "web.example.com", false},
    };
    for (const auto &c : cases) {
        // The mrYes row leaves changed.example.com in Web. Without this reset the next row would
        // type the text that is already there, and there would be no edit to ask about.
        Web->Hostname = QStringLiteral("web.example.com");
        TfrmFTPServers form(nullptr, TSiteManagerMode::smEdit);
        pick(form, Web);
        form.pcDetails->edHostName->setText(QStringLiteral("changed.example.com"));
        TScriptedDialogs dialogs;
        dialogs.Expect(QStringLiteral("TaskDialog"), c.answer, QStringLiteral("Currently selected profile was changed."));
        pick(form, Alpha);
        EXPECT_EQ(Web->Hostname, QLatin1String(c.stored)) << c.answer;
        EXPECT_EQ(form.SelectedEntry(), c.moved ? Alpha : Web) << c.answer;
        EXPECT_EQ(form.ItemChanged(), c.answer == mrCancel) << "Cancel keeps the edit";
        if (c.answer == mrCancel) {
            EXPECT_EQ(form.pcDetails->edHostName->text(), QStringLiteral("changed.example.com"));
        }
        if (c.answer == mrYes) {
            // Yes writes the file at once: the test triggers no aSave before reading it.
            EXPECT_EQ(read(true)->FindServerByID(Web->ServerID)->Hostname, QStringLiteral("changed.example.com"));
        }
    }
}

TEST_F(SiteManagerWindow, ClosingWithAnEditedSite)
{
    // Copied before the loop because the mrNo row replaces the entries. Web must not be used after
    // that, so each pass finds the site by this ID.
    const QString webID = Web->ServerID;
    const struct {
        TModalResult answer;
        bool closed;
        const char *stored; // in the entry and in the file
    } cases[] = {
        {mrYes, true, "changed.example.com"},
        {mrNo, true, "web.example.com"},
        {mrCancel, false, "web.example.com"},
    };
    for (const auto &c : cases) {
        TScriptedDialogs dialogs;
        TRemoteServerInfo *web = TSiteStore::FindProfileByID(webID);
        web->Hostname = QStringLiteral("web.example.com");
        // Puts the starting value into the file too, since No loads from there; otherwise the mrNo
        // row would bring back changed.example.com from the mrYes row.
        TfrmFTPServers::SaveServers();
        TfrmFTPServers form(nullptr, TSiteManagerMode::smEdit);
        pick(form, web);
        form.pcDetails->edHostName->setText(QStringLiteral("changed.example.com"));
        dialogs.Expect(QStringLiteral("TaskDialog"), c.answer, QStringLiteral("Save changes?"));
        form.reject();
        // A manager that closed ends with mrCancel. That is not 0, so the initial result 0 tells
        // that the window stayed open.
        EXPECT_EQ(form.result() == mrCancel, c.closed) << c.answer;
        // No loads both lists again: a new entry with the file's values.
        EXPECT_EQ(TSiteStore::FindProfileByID(webID)->Hostname, QLatin1String(c.stored)) << c.answer;
        EXPECT_EQ(read(true)->FindServerByID(webID)->Hostname, QLatin1String(c.stored)) << c.answer;
        EXPECT_EQ(form.ItemChanged(), c.answer == mrCancel) << c.answer;
    }
}

TEST_F(SiteManagerWindow, NoQuestionWithoutEditsOrOnARoot)
{
    // No answer is queued, because neither window is expected to ask.
    TScriptedDialogs dialogs;
    TfrmFTPServers form(nullptr, TSiteManagerMode::smEdit);
    pick(form, Web);
    form.reject();
    EXPECT_EQ(form.result(), mrCancel);

    g_LastFTP.clear();
    TfrmFTPServers root(nullptr, TSiteManagerMode::smEdit);
    // Set straight in the model, since a root shows no editor to type in. The flag alone must not
    // raise the question: without a selected entry there is nothing to save.
    root.pcDetails->Model().ItemChanged = true;
    root.reject();
    EXPECT_EQ(root.result(), mrCancel);
}

TEST_F(SiteManagerWindow, SaveWritesBothFilesTheCommonOneOnlyWhileWritable)
{
    TScriptedDialogs dialogs;
    {
        // The block ends this window before the common folder is spoilt; the second window is
        // built afterwards and so meets the new state.
        TfrmFTPServers form(nullptr, TSiteManagerMode::smEdit);
        pick(form, Beta);
        EXPECT_TRUE(form.pcDetails->isEnabled());
        form.pcDetails->edPort->setText(QStringLiteral("2121"));
        EXPECT_TRUE(form.aSave->isEnabled());
        EXPECT_TRUE(form.aCancel->isEnabled());
        form.aSave->trigger();
        EXPECT_FALSE(form.aSave->isEnabled());
    }
    EXPECT_EQ(read(false)->FindServerByID(Beta->ServerID)->Port, QStringLiteral("2121"));
    // Only Beta, a common entry, was edited, yet the personal file is expected to hold Web: one
    // save writes both lists.
    EXPECT_NE(read(true)->FindServerByID(Web->ServerID), nullptr);

    // A common folder that cannot be made: common entries are only shown, the file never written.
    const QString blocker = QFileInfo(GetServersFileName(true, true)).absolutePath() + QStringLiteral("/file");
    QFile file(blocker);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // Nothing can be created below a regular file, whoever runs the test, while root could still
    // write to a folder without write permission.
    qputenv("ORVO_COMMON_DATA_DIR", QFile::encodeName(blocker + QStringLiteral("/common")));
    // Has to come after the new environment value and before the window, so that the folders are
    // worked out again from it.
    ForgetDataFolders();
    TfrmFTPServers form(nullptr, TSiteManagerMode::smEdit);
    EXPECT_FALSE(CommonFolderWritable);
    pick(form, Beta);
    EXPECT_FALSE(form.pcDetails->isEnabled());
    // The lists in memory were not loaded again, so Beta still shows the port saved by the first
    // window.
    EXPECT_EQ(form.pcDetails->edPort->text(), QStringLiteral("2121"));
    pick(form, Alpha);
    EXPECT_TRUE(form.pcDetails->isEnabled());
    form.pcDetails->edPort->setText(QStringLiteral("2200"));
    form.aSave->trigger();
    EXPECT_EQ(read(true)->FindServerByID(Alpha->ServerID)->Port, QStringLiteral("2200"));
    // This name now leads below the blocker, not to the common file written by the first window.
    EXPECT_FALSE(QFile::exists(GetServersFileName(false, true)));
}

TEST_F(SiteManagerWindow, AFailedPersonalSaveIsTold)
{
    // A folder where the file belongs cannot be replaced by a file, not even by root.
    const QString blocker = QFileInfo(GetServersFileName(true, true)).absolutePath() + QStringLiteral("/blocked");
    // The inner x keeps the folder from being empty, so simply removing it to make room for the
    // file fails as well.
    ASSERT_TRUE(QDir().mkpath(blocker + QStringLiteral("/orvoftpsrvs.config/x")));
    qputenv("ORVO_USER_DATA_DIR", QFile::encodeName(blocker));
    ForgetDataFolders();
    TScriptedDialogs dialogs;
    dialogs.Expect(QStringLiteral("MessageDlg"), mrOk, QStringLiteral("orvoftpsrvs.config"));
    EXPECT_FALSE(TfrmFTPServers::SaveServers());
}

TEST_F(SiteManagerWindow, AFailedSaveKeepsTheChangesUnsavedAndTheManagerOpen)
{
    TScriptedDialogs dialogs;
    TfrmFTPServers form(nullptr, TSiteManagerMode::smEdit);
    pick(form, Alpha);
    form.pcDetails->edPort->setText(QStringLiteral("2200"));
    // The folder is spoilt only after the window was built and Alpha edited, so the failure
    // strikes the save and not the loading.
    const QString blocker = QFileInfo(GetServersFileName(true, true)).absolutePath() + QStringLiteral("/blocked");
    ASSERT_TRUE(QDir().mkpath(blocker + QStringLiteral("/orvoftpsrvs.config/x")));
    qputenv("ORVO_USER_DATA_DIR", QFile::encodeName(blocker));
    ForgetDataFolders();

    dialogs.Expect(QStringLiteral("MessageDlg"), mrOk, QStringLiteral("orvoftpsrvs.config"));
    form.aSave->trigger();
    EXPECT_TRUE(form.InfoChanged()) << "the edit is not saved";

    // Closing asks; Yes fails again and the manager stays open.
    form.show();
    // Queued in the order they come up: first the question, then the error message of the save
    // that Yes starts.
    dialogs.Expect(QStringLiteral("TaskDialog"), mrYes);
    dialogs.Expect(QStringLiteral("MessageDlg"), mrOk, QStringLiteral("orvoftpsrvs.config"));
    // done() is called directly, past reject(), so the question has to come from the way all
    // results take.
    form.done(QDialog::Rejected);
    EXPECT_TRUE(form.isVisible());
    EXPECT_TRUE(form.InfoChanged());
}

TEST_F(SiteManagerWindow, ProtocolRowsAndTheSFTPBalloonUntilTicked)
{
    // Both globals are set before the window is built, so the test does not depend on stored
    // settings: the balloon is due, and 21 is the port to return to.
    g_ShowSFTPInfo = true;
    g_DefaultPort = QStringLiteral("21");
    TScriptedDialogs dialogs;
    TfrmFTPServers form(nullptr, TSiteManagerMode::smEdit);
    pick(form, Web);
    TSiteEditorPages &e = *form.pcDetails;
    // setCurrentIndex() sends the change signal as a user's choice does; the port, the locked
    // boxes and the balloon all follow from it. Row 0 gives port 21, row 1 gives 22, row 2 gives
    // 990, and row 4 trades address, user and password for a token.
    e.cbConnectionProtocol->setCurrentIndex(1);
    EXPECT_EQ(e.edPort->text(), QStringLiteral("22"));
    EXPECT_TRUE(e.ckbPassive->isChecked());
    EXPECT_FALSE(e.ckbPassive->isEnabled());
    EXPECT_FALSE(e.edAccount->isEnabled());
    EXPECT_TRUE(e.btnAdvanced->isEnabled());
    TBalloonForm *balloon = CurrentBalloon();
    ASSERT_NE(balloon, nullptr);
    EXPECT_EQ(balloon->Label2->text(), QStringLiteral("What is SFTP?"));
    // click() also sends clicked(), which setChecked() would not.
    balloon->CheckBox1->click();
    // The balloon closes on its own short timer; the limit only guards against a hang.
    const QDeadlineTimer limit(60000);
    // No exec() runs here, so the balloon's timer can fire only while this loop processes events.
    while (CurrentBalloon() && !limit.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    EXPECT_FALSE(g_ShowSFTPInfo);
    // Turned on again in memory, so the false below can only come from the stored settings;
    // without this line the check would pass even if nothing had been stored.
    g_ShowSFTPInfo = true;
    LoadOptions();
    EXPECT_FALSE(g_ShowSFTPInfo) << "stored with the program settings";

    e.cbConnectionProtocol->setCurrentIndex(0);
    EXPECT_EQ(e.edPort->text(), QStringLiteral("21"));
    EXPECT_TRUE(e.ckbPassive->isEnabled());
    EXPECT_TRUE(e.ckbPassive->isChecked()) << "FTP leaves Passive as it is";
    e.cbConnectionProtocol->setCurrentIndex(1);
    EXPECT_EQ(CurrentBalloon(), nullptr) << "never again once ticked";

    e.cbConnectionProtocol->setCurrentIndex(2);
    EXPECT_EQ(e.edPort->text(), QStringLiteral("990"));
    e.cbConnectionProtocol->setCurrentIndex(4);
    EXPECT_FALSE(e.pnlAddress->isVisibleTo(&e));
    EXPECT_FALSE(e.pnlUser->isVisibleTo(&e));
    EXPECT_FALSE(e.pnlPassword->isVisibleTo(&e));
    EXPECT_TRUE(e.pnlToken->isVisibleTo(&e));
    EXPECT_FALSE(e.isTabVisible(e.indexOf(e.tsAdvanced)));
    EXPECT_FALSE(e.btnAdvanced->isEnabled());

    // A folder shows its name only.
    dialogs.Expect(QStringLiteral("TaskDialog"), mrNo, QStringLiteral("Currently selected profile was changed."));
    pick(form, Customers);
    EXPECT_TRUE(e.pnlProfile->isVisibleTo(&e));
    EXPECT_FALSE(e.pnlProtocol->isVisibleTo(&e));
    EXPECT_FALSE(e.pnlAddress->isVisibleTo(&e));
    EXPECT_FALSE(e.isTabVisible(e.indexOf(e.tsAdvanced)));
    EXPECT_EQ(e.lblProfile->text(), QStringLiteral("Directory name:"));
}

TEST_F(SiteManagerWindow, EditorFieldsAndTheirRules)
{
    // The offset is a fraction of a day: 0.0625 * 24 h = 1.5 h, shown as 01:30. QTime cannot be
    // negative, so the sign is carried by the display format.
    Web->TimeOffset = -0.0625;
    Web->UseGlobalLimits = false;
    Web->UploadLimit = 200000; // above the spin range
    Web->DownloadLimit = 70;
    // The window opens on Web and loads the values set above, so they have to be in the entry
    // before the form is constructed.
    g_LastFTP = Web->ServerID;
    TScriptedDialogs dialogs;
    TfrmFTPServers form(nullptr, TSiteManagerMode::smEdit);
    TSiteEditorPages &e = *form.pcDetails;
    EXPECT_EQ(e.dtTimeOffset->time(), QTime(1, 30));
    EXPECT_EQ(e.dtTimeOffset->displayFormat(), QStringLiteral("- HH:mm:ss"));
    EXPECT_TRUE(e.seUpLimit->isEnabled());

    // The Hide boxes change the display only.
    EXPECT_TRUE(e.ckbMaskPW->isChecked());
    EXPECT_EQ(e.edPassword->echoMode(), QLineEdit::Password);
    e.ckbMaskPW->click();
    EXPECT_EQ(e.edPassword->echoMode(), QLineEdit::Normal);
    EXPECT_FALSE(form.ItemChanged());

    // Remote folders take "/", the home directory a leading one.
    e.edInDir->setFocus();
    // The two rules act at different times: the backslash turns while text goes in, the leading
    // slash comes only when editing ends. So pub\incoming becomes pub/incoming, then
    // /pub/incoming. The test emits editingFinished itself, as insert() does not.
    e.edInDir->insert(QStringLiteral("pub\\incoming"));
    EXPECT_EQ(e.edInDir->text(), QStringLiteral("pub/incoming"));
    emit e.edInDir->editingFinished();
    EXPECT_EQ(e.edInDir->text(), QStringLiteral("/pub/incoming"));
    EXPECT_TRUE(form.ItemChanged());

    // Turns the sign only; the time stays 01:30, so saving stores 0.0625 instead of -0.0625.
    e.btnTimeOffset->click();
    EXPECT_EQ(e.dtTimeOffset->displayFormat(), QStringLiteral("+ HH:mm:ss"));
    // A 0 in the spin edit is stored as -1, replacing the 70 from above.
    e.seDownLimit->setValue(0);
    form.aSave->trigger();
    EXPECT_TRUE(e.ckbMaskPW->isChecked()) << "saving hides the password again";
    EXPECT_DOUBLE_EQ(Web->TimeOffset, 0.0625);
    EXPECT_EQ(Web->HostDirName, QStringLiteral("/pub/incoming"));
    EXPECT_EQ(Web->UploadLimit, 200000) << "a stored limit above the range stays while its spin edit is untouched";
    EXPECT_EQ(Web->DownloadLimit, -1);
}

TEST_F(SiteManagerWindow, TheAddressHintOncePerLoadedEntry)
{
    TfrmFTPServers form(nullptr, TSiteManagerMode::smEdit);
    TScriptedDialogs dialogs;
    // The first No is used in the loop's second pass, when pick() leaves the edited Web for Alpha.
    dialogs.Expect(QStringLiteral("TaskDialog"), mrNo);
    dialogs.Expect(QStringLiteral("TaskDialog"), mrNo);
    for (TRemoteServerInfo *site : {Web, Alpha}) {
        pick(form, site);
        QLineEdit *address = form.pcDetails->edHostName;
        address->setText(QStringLiteral("host.example.com"));
        EXPECT_EQ(CurrentBalloon(), nullptr);
        address->setText(QStringLiteral("ftp://host.example.com"));
        ASSERT_NE(CurrentBalloon(), nullptr);
        EXPECT_EQ(CurrentBalloon()->Label2->text(), QStringLiteral("Server address"));
        EXPECT_TRUE(CurrentBalloon()->Label1->text().contains(QStringLiteral("host name")));
        // Closed here so that the check after the next edit can see only a new balloon. Loading
        // Alpha in the second pass makes the hint due again.
        CloseBalloon();
        address->setText(QStringLiteral("www.example.com"));
        EXPECT_EQ(CurrentBalloon(), nullptr) << "once per loaded entry";
    }
    pick(form, Customers); // leaving Alpha edited: the second No
}

TEST_F(SiteManagerWindow, TheLayoutIsRestored)
{
    {
        // This window goes out of scope without reject() or done(), so its layout has to be kept
        // without either of them.
        TfrmFTPServers form(nullptr, TSiteManagerMode::smEdit);
        form.show();
        form.resize(820, 600);
        // Set after resize(), which would share a new width among the panes again; 260 + 560 is
        // the full 820.
        form.Splitter->setSizes({260, 560});
        QCoreApplication::processEvents();
    }
    TfrmFTPServers form(nullptr, TSiteManagerMode::smEdit);
    form.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(form.Splitter->sizes().value(0), 260);
    EXPECT_EQ(form.size(), QSize(820, 600));
}

TEST_F(SiteManagerWindow, ReloadsRunTheHookOnceWithTheOldEntriesAlive)
{
    TScriptedDialogs dialogs;
    // Cancel and No load from the file, so it must first hold Web with its port 21.
    TfrmFTPServers::SaveServers();
    // A storage of a connection, bound to its site by pointer.
    struct
    {
        TRemoteServerInfo *Site;
    } storage{Web};
    int calls = 0;
    // The address of storage is the key under which the hook is removed later. The lambda refers
    // to calls and storage by reference, so it must be removed before they go out of scope.
    AddSitesReloadedHook(&storage, [&] {
        ++calls;
        // Reads the ID from the old entry to find the new one. This is why the old entries must
        // outlive the hook: were they freed first, storage.Site would dangle here.
        storage.Site = TSiteStore::FindProfileByID(storage.Site->ServerID);
    });
    const QString webID = Web->ServerID;

    // Cancel of the update.
    {
        TfrmFTPServers form(nullptr, TSiteManagerMode::smEdit);
        pick(form, Web);
        form.pcDetails->edPort->setText(QStringLiteral("2121"));
        form.aCancel->trigger();
        // One call for the whole reload, not one for each list.
        EXPECT_EQ(calls, 1);
        // Web is compared as an address only, its entry being replaced. The new address must
        // differ, because both entries were alive while the hook ran.
        EXPECT_NE(storage.Site, Web);
        EXPECT_EQ(storage.Site->ServerID, webID);
        EXPECT_EQ(form.SelectedEntry(), storage.Site) << "the same site is selected again";
        EXPECT_EQ(form.pcDetails->edPort->text(), QStringLiteral("21"));
        EXPECT_FALSE(form.ItemChanged());
    }
    // No when closing.
    {
        TRemoteServerInfo *before = storage.Site;
        TfrmFTPServers form(nullptr, TSiteManagerMode::smEdit);
        pick(form, before);
        form.pcDetails->edPort->setText(QStringLiteral("2121"));
        dialogs.Expect(QStringLiteral("TaskDialog"), mrNo);
        form.reject();
        // The counter goes on from 1, so 2 means a single call for this reload too.
        EXPECT_EQ(calls, 2);
        EXPECT_NE(storage.Site, before);
        EXPECT_EQ(storage.Site->Port, QStringLiteral("21"));
    }
    RemoveSitesReloadedHook(&storage);
}

TEST_F(SiteManagerWindow, CancelOnADamagedFileTellsAndGoesOn)
{
    TScriptedDialogs dialogs;
    TfrmFTPServers::SaveServers();
    QFile file(GetServersFileName(true, true));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The text breaks off inside a tag, so no XML parser can accept it. The lists in memory are
    // untouched, and Alpha can still be picked and edited.
    file.write("<?xml version=\"1.0\"?><Servers><Item");
    file.close();
    TfrmFTPServers form(nullptr, TSiteManagerMode::smEdit);
    pick(form, Alpha);
    form.pcDetails->edPort->setText(QStringLiteral("2121"));
    dialogs.Expect(QStringLiteral("MessageDlg"), mrOk);
    form.aCancel->trigger();
    // Even after the failed reload the tree has both roots, and the edit is dropped.
    EXPECT_EQ(form.tvServers->topLevelItemCount(), 2);
    EXPECT_FALSE(form.ItemChanged());
}

TEST_F(SiteManagerWindow, ExecuteRefusesASiteWithoutAddressToConnect)
{
    // Blanks only: the address is not empty but has to count as missing.
    Web->Hostname = QStringLiteral(" \t");
    g_LastFTP = Web->ServerID;
    TScriptedDialogs dialogs;
    dialogs.Expect(QStringLiteral("TaskDialog"), mrOk, QStringLiteral("Connection canceled.\nFTP server address is not valid."));
    // Armed before Execute(), which does not return until the window closes; the click happens
    // while it is open.
    WhenModal<TfrmFTPServers>([](TfrmFTPServers &form) { form.btnOK->click(); });
    TRemoteServerInfo *site = nullptr;
    EXPECT_FALSE(TfrmFTPServers::Execute(TSiteManagerMode::smConnect, site));

    g_LastFTP = Alpha->ServerID;
    WhenModal<TfrmFTPServers>([](TfrmFTPServers &form) { form.btnOK->click(); });
    QString id, path;
    EXPECT_TRUE(TfrmFTPServers::Execute(TSiteManagerMode::smSelect, id, path));
    EXPECT_EQ(id, Alpha->ServerID);
    EXPECT_EQ(path, QStringLiteral("\\\\ovp\\alpha\\"));

    // Through the dialog seam, as the client opens it.
    dialogs.Expect(QStringLiteral("SiteManager"), mrOk).Text = QStringLiteral("\\\\ovp\\Customers\\Web\\");
    EXPECT_TRUE(Dialogs().SiteManager(TSiteManagerMode::smConnect, site));
    EXPECT_EQ(site, Web);
}

} // namespace
