// The site manager's entry operations offscreen: names of new and copied entries, the wizard's
// cancel, Delete with open connections and of the common root, drag and drop, double-click,
// Log and Clear Token.
#include "dialogs/sites/ovServersTreeOperations.h"

#include "dialogs/sites/ovServers.h"
#include "dialogs/sites/ovServersEditor.h"
#include "dialogs/sites/ovSiteConnections.h"
#include "tests/dialogs/SiteManagerSamples.h"
#include "tests/support/ScriptedDialogs.h"

#include "engine/options/OrvoGlobalsSettings.h"
#include "engine/options/ovDataFolders.h"
#include "engine/sites/ovSiteStore.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include <memory>

namespace {

// The open connections of a main window, as a list.
class TListConnections : public ISiteConnections
{
public:
    // Registering in the constructor and leaving in the destructor keeps the global registration
    // no longer than the object. Declared first in a test, it also outlives the form that asks it.
    TListConnections() { AddSiteConnections(this); }
    ~TListConnections() override { RemoveSiteConnections(this); }
    // Sites are matched by address, so a test must list the very entry that is in the tree, not a
    // copy.
    bool SiteConnected(const TRemoteServerInfo *ASite) const override { return Sites.contains(ASite); }
    // Tests change this list directly while a form is open, and the next Delete sees the new
    // state.
    QList<const TRemoteServerInfo *> Sites;
};

// Adds helpers that compare the two sides of every operation: the stored lists, through names, and
// the nodes on screen, through childTexts.
class SiteTreeOperations : public SiteManagerLists
{
protected:
    void SetUp() override
    {
        SiteManagerLists::SetUp();
        // These globals feed the dialog's first selection and the fields of new entries, so each
        // test starts from known values. The empty address makes the first new site fall back to
        // the placeholder password.
        g_LastFTP.clear();
        g_DefEmail.clear();
        g_DefaultPort = QStringLiteral("21");
        g_PassiveDefault = true;
    }
    void TearDown() override
    {
        // Tests switch this off, so it is put back before the base class cleans up.
        CommonFolderWritable = true;
        SiteManagerLists::TearDown();
    }

    // A null entry stands for the personal root, which has no TRemoteServerInfo. ClearAndSelect
    // drops any earlier multiple selection, so exactly one node is selected afterwards.
    static void pick(TfrmFTPServers &form, const TRemoteServerInfo *entry)
    {
        QTreeWidgetItem *node = entry ? form.NodeOf(entry) : form.tvServers->topLevelItem(0);
        ASSERT_NE(node, nullptr);
        form.tvServers->setCurrentItem(node, 0, QItemSelectionModel::ClearAndSelect);
    }
    // Lists one level only, in stored order, which may differ from the order on screen.
    static QStringList names(const TRemoteServers &level)
    {
        QStringList result;
        for (int i = 0; i < level.Count(); ++i)
            result << level.Items(i)->ProfileName;
        return result;
    }
    // Lists the direct children in the order shown, so it can prove where a new node was placed.
    static QStringList childTexts(const QTreeWidgetItem *node)
    {
        QStringList result;
        for (int i = 0; i < node->childCount(); ++i)
            result << node->child(i)->text(0);
        return result;
    }
};

// Each new entry becomes the selection, and the next command takes its place from that selection.
// A selected folder receives the entry, a selected site gets a neighbour, and a root gets a
// top-level entry.
TEST_F(SiteTreeOperations, NewEntriesGetUniqueNamesAndTheDefaults)
{
    TfrmFTPServers form(nullptr, TSiteManagerMode::smEdit);
    TSiteTreeOperations &ops = form.TreeOperations();
    pick(form, Customers);
    ops.aNewSite->trigger();
    TRemoteServerInfo *first = form.SelectedEntry();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->ProfileName, QStringLiteral("New FTP Server"));
    // Comparing the address of the level proves the entry went into Customers and not just under
    // its node.
    EXPECT_EQ(first->Collection(), &Customers->Servers());
    EXPECT_EQ(first->Password, QStringLiteral("guest@example.com")) << "the placeholder without g_DefEmail";
    EXPECT_EQ(first->ListParam, QStringLiteral("-al"));
    EXPECT_EQ(first->Port, QStringLiteral("21"));
    EXPECT_TRUE(first->Passive);
    EXPECT_FALSE(first->ServerID.isEmpty());
    EXPECT_EQ(form.pcDetails->edProfile->text(), first->ProfileName);
    EXPECT_TRUE(form.InfoChanged());

    // A site selected: the new one goes next to it, into the same folder.
    g_DefEmail = QStringLiteral("me@example.org");
    // The first new site is still selected here. Its name is taken, so the second gets "(1)", and
    // the address set above now replaces the placeholder.
    ops.aNewSite->trigger();
    TRemoteServerInfo *second = form.SelectedEntry();
    EXPECT_EQ(second->ProfileName, QStringLiteral("New FTP Server (1)"));
    EXPECT_EQ(second->Collection(), &Customers->Servers());
    EXPECT_EQ(second->Password, QStringLiteral("me@example.org"));
    EXPECT_NE(second->ServerID, first->ServerID);
    EXPECT_EQ(childTexts(form.NodeOf(Customers)), QStringList({"Web", "New FTP Server", "New FTP Server (1)"}))
        << "new nodes come last, unsorted";

    pick(form, nullptr);
    ops.aNewDirectory->trigger();
    TRemoteServerInfo *folder = form.SelectedEntry();
    EXPECT_TRUE(folder->IsFolder);
    EXPECT_EQ(folder->ProfileName, QStringLiteral("New directory"));
    EXPECT_EQ(folder->Collection(), &PersonalServers()->FTPServers());
    // The whole name is selected in the edit field, so typing replaces it.
    EXPECT_EQ(form.pcDetails->edProfile->selectedText(), QStringLiteral("New directory"));
}

// Runs the wizard twice from the same selection. Cancel must leave the stored list, the tree, the
// change flag and the selection untouched; OK must change all four.
TEST_F(SiteTreeOperations, TheWizardCancelledLeavesEverythingAsItWas)
{
    TScriptedDialogs dialogs;
    TfrmFTPServers form(nullptr, TSiteManagerMode::smEdit);
    pick(form, Alpha);
    const QStringList before = names(PersonalServers()->FTPServers());
    // The answer is scripted before the trigger, because the dialog opens and closes inside that
    // call.
    dialogs.Expect(QStringLiteral("AddNewSiteWizard"), mrCancel, QStringLiteral("New FTP Server"));
    form.TreeOperations().aNewSiteWizard->trigger();
    EXPECT_EQ(names(PersonalServers()->FTPServers()), before);
    // The two children are Customers and Alpha, so the cancelled entry left no node behind.
    EXPECT_EQ(form.tvServers->topLevelItem(0)->childCount(), 2);
    EXPECT_FALSE(form.InfoChanged());
    EXPECT_EQ(form.SelectedEntry(), Alpha);

    dialogs.Expect(QStringLiteral("AddNewSiteWizard"), mrOk);
    form.TreeOperations().aNewSiteWizard->trigger();
    // The accepted entry is appended, so the old names keep their order in front of it.
    EXPECT_EQ(names(PersonalServers()->FTPServers()), before + QStringList{"New FTP Server"});
    EXPECT_EQ(form.SelectedEntry()->ProfileName, QStringLiteral("New FTP Server"));
    EXPECT_TRUE(form.InfoChanged());
}

TEST_F(SiteTreeOperations, DuplicateCopiesTheSettingsUnderAFreeName)
{
    Web->Username = QStringLiteral("webmaster");
    Web->Token = QStringLiteral("token");
    // Takes number 3 in other letter case, so the second copy below has to skip it.
    add(Customers->Servers(), "WEB (3)");
    TfrmFTPServers form(nullptr, TSiteManagerMode::smEdit);
    pick(form, Web);
    form.TreeOperations().aDuplicate->trigger();
    // The copy becomes the selected entry, which is how the test gets hold of it.
    TRemoteServerInfo *copy = form.SelectedEntry();
    ASSERT_NE(copy, Web);
    EXPECT_EQ(copy->ProfileName, QStringLiteral("Web (2)"));
    EXPECT_EQ(copy->Username, QStringLiteral("webmaster"));
    EXPECT_EQ(copy->Hostname, Web->Hostname);
    // The copy needs its own ID, as sites are looked up and remembered by it.
    EXPECT_NE(copy->ServerID, Web->ServerID);
    EXPECT_TRUE(copy->Token.isEmpty()) << "the token stays with its site";
    EXPECT_TRUE(form.InfoChanged());

    // By now "Web (2)" exists from the first copy and "WEB (3)" blocks 3, so the count goes on to
    // 4.
    pick(form, Web);
    form.TreeOperations().aDuplicate->trigger();
    EXPECT_EQ(form.SelectedEntry()->ProfileName, QStringLiteral("Web (4)")) << "WEB (3) is taken, ignoring case";
    // The nodes built with the form are sorted, which puts "WEB (3)" before "Web" although it was
    // added later. The copies are appended in the order they were made.
    EXPECT_EQ(childTexts(form.NodeOf(Customers)), QStringList({"WEB (3)", "Web", "Web (2)", "Web (4)"}));

    pick(form, Customers);
    EXPECT_FALSE(form.TreeOperations().aDuplicate->isEnabled()) << "folders are not duplicated";
}

// Works through one form, so each step starts from what the last one left: refused site, refused
// folder with a free site beside it, answer No, then a full delete.
TEST_F(SiteTreeOperations, DeleteRefusesConnectedSitesAndTheFoldersHoldingThem)
{
    TListConnections connections;
    connections.Sites << Web;
    TScriptedDialogs dialogs;
    TfrmFTPServers form(nullptr, TSiteManagerMode::smEdit);

    pick(form, Web);
    // Two dialogs are expected in this order: the connection is checked only after the user has
    // confirmed.
    dialogs.Expect(QStringLiteral("MessageDlg"), mrYes, QStringLiteral("Do you really want to delete the selected item?"));
    dialogs.Expect(QStringLiteral("MessageDlg"), mrOk, QStringLiteral("Cannot delete currently connected server."));
    form.TreeOperations().aDelete->trigger();
    EXPECT_EQ(Customers->Servers().IndexOf(Web), 0);
    EXPECT_NE(form.NodeOf(Web), nullptr);

    // The folder holding it stays; alpha, selected with it, goes.
    pick(form, Customers);
    // Adds Alpha to the selection that pick has just reduced to Customers.
    form.NodeOf(Alpha)->setSelected(true);
    dialogs.Expect(QStringLiteral("MessageDlg"), mrYes);
    // Customers is refused because Web, one level below it, is connected. That refusal must not
    // stop the rest of the selection from being deleted.
    dialogs.Expect(QStringLiteral("MessageDlg"), mrOk, QStringLiteral("Cannot delete currently connected server."));
    form.TreeOperations().aDelete->trigger();
    EXPECT_EQ(names(PersonalServers()->FTPServers()), QStringList{"Customers"});
    EXPECT_NE(form.NodeOf(Customers), nullptr);
    EXPECT_TRUE(form.InfoChanged());

    // Answered No: nothing goes.
    connections.Sites.clear();
    // With no connection left, only the answer No can keep the folder.
    pick(form, Customers);
    dialogs.Expect(QStringLiteral("MessageDlg"), mrNo);
    form.TreeOperations().aDelete->trigger();
    EXPECT_EQ(names(PersonalServers()->FTPServers()), QStringList{"Customers"});

    // A folder and a site inside it, both selected: each goes once; the Delete key asks too.
    pick(form, Web);
    // Web goes when its folder goes, so the delete must not handle it a second time. One question
    // covers both nodes.
    form.NodeOf(Customers)->setSelected(true);
    dialogs.Expect(QStringLiteral("MessageDlg"), mrYes);
    // sendEvent delivers the key before it returns, so the event can live on the stack.
    QKeyEvent key(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QApplication::sendEvent(form.tvServers, &key);
    EXPECT_EQ(PersonalServers()->FTPServers().Count(), 0);
    EXPECT_EQ(form.tvServers->topLevelItem(0)->childCount(), 0);
    // With no entry left to edit, the detail pages are hidden.
    EXPECT_FALSE(form.pcDetails->isVisibleTo(&form));

    // The personal root itself is never deleted, and Delete is disabled on it.
    pick(form, nullptr);
    EXPECT_FALSE(form.TreeOperations().aDelete->isEnabled());
    // Calls the operation directly, past the disabled action. No answer is scripted, since it
    // should return without asking.
    form.TreeOperations().Delete();
}

// Follows the hidden state through four places: the open tree, the site list for the rest of the
// program, the file on disk and a second dialog.
TEST_F(SiteTreeOperations, DeletingTheCommonRootHidesItUntilRestart)
{
    // Writes both lists first, so the common file exists and holds Beta before the root is
    // removed.
    TfrmFTPServers::SaveServers();
    TScriptedDialogs dialogs;
    {
        // The inner block destroys this form before the lists are read again.
        TfrmFTPServers form(nullptr, TSiteManagerMode::smEdit);
        pick(form, Beta);
        // The second top-level node is the common root. It has no entry, so pick cannot reach it.
        form.tvServers->setCurrentItem(form.tvServers->topLevelItem(1), 0, QItemSelectionModel::ClearAndSelect);
        dialogs.Expect(QStringLiteral("MessageDlg"), mrYes);
        form.TreeOperations().aDelete->trigger();
        EXPECT_EQ(form.tvServers->topLevelItemCount(), 1);
        EXPECT_TRUE(SharedServersHidden());
        // Saving while the root is hidden must not write the common list as if it were empty.
        form.aSave->trigger();
    }
    TServerList sites;
    TSiteStore::GetServerList(sites);
    // Only Alpha and Web from the personal tree remain; Customers is a folder and does not count
    // as a site.
    ASSERT_EQ(sites.size(), 2);
    EXPECT_EQ(sites[0].second, Alpha);
    EXPECT_EQ(sites[1].second, Web);
    TServers common;
    // Loading into a separate list checks the file itself, not the objects in memory.
    common.LoadFromFile(GetServersFileName(false, true));
    ASSERT_NE(common.FindServerByID(Beta->ServerID), nullptr) << "the common file keeps its sites";
    EXPECT_EQ(SharedServers()->FindServerByID(Beta->ServerID), Beta) << "and so does the list";
    // The hidden state belongs to the program and not to the form, so a new dialog also shows one
    // root.
    TfrmFTPServers again(nullptr, TSiteManagerMode::smEdit);
    EXPECT_EQ(again.tvServers->topLevelItemCount(), 1);
}

// Goes through the drag in the order a mouse would cause: StartDrag, DragOver, DragDrop, EndDrag.
// The refused rows come first and must leave everything in place.
TEST_F(SiteTreeOperations, DragAndDrop)
{
    TRemoteServerInfo *Gamma = add(Customers->Servers(), "gamma");
    TRemoteServerInfo *Sub = add(Customers->Servers(), "Sub", true);
    TfrmFTPServers form(nullptr, TSiteManagerMode::smEdit);
    TSiteTreeOperations &ops = form.TreeOperations();
    const auto rootOf = [&form](int index) { return form.tvServers->topLevelItem(index); };
    // The rows depend on their order. Web stays in Customers through the refusals, moves to Beta's
    // folder in the common tree, and is then dragged from there to the personal root. Targets are
    // functions because nodes are looked up when their row runs, after earlier moves may have
    // changed the tree.
    const struct {
        const char *name;
        TRemoteServerInfo *dragged;
        std::function<QTreeWidgetItem *()> target;
        bool writable;
        bool accepted;
        TRemoteServers *level; // where the dragged entry is afterwards
    } cases[] = {
        {"onto a site of its own folder", Web, [&] { return form.NodeOf(Gamma); }, true, false, &Customers->Servers()},
        {"folder into its own sub-folder", Customers, [&] { return form.NodeOf(Sub); }, true, false,
         &PersonalServers()->FTPServers()},
        {"folder onto itself", Customers, [&] { return form.NodeOf(Customers); }, true, false,
         &PersonalServers()->FTPServers()},
        {"into the common tree, not writable", Web, [&] { return rootOf(1); }, false, false, &Customers->Servers()},
        {"onto a site in another folder", Web, [&] { return form.NodeOf(Beta); }, false, false, &Customers->Servers()},
        {"onto a site in another folder, writable", Web, [&] { return form.NodeOf(Beta); }, true, true,
         &SharedServers()->FTPServers().Items(0)->Servers()},
        {"onto the personal root", Web, [&] { return rootOf(0); }, true, true, &PersonalServers()->FTPServers()},
        {"into a sub-folder", Alpha, [&] { return form.NodeOf(Sub); }, true, true, &Sub->Servers()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Must be set before the drag, as DragOver and DragDrop both depend on it.
        CommonFolderWritable = c.writable;
        const QString id = c.dragged->ServerID;
        pick(form, c.dragged);
        ops.StartDrag();
        ASSERT_EQ(ops.DraggedNode(), form.NodeOf(c.dragged));
        QTreeWidgetItem *target = c.target();
        EXPECT_EQ(ops.DragOver(target), c.accepted);
        // The drop is made even when DragOver refused, so DragDrop has to check the target itself.
        ops.DragDrop(target);
        ops.EndDrag();
        EXPECT_EQ(c.dragged->Collection(), c.level);
        // An unchanged ID shows that the entry was moved rather than copied under a new one.
        EXPECT_EQ(c.dragged->ServerID, id);
        // The node is looked up again, since a move may have put another one in the tree.
        QTreeWidgetItem *node = form.NodeOf(c.dragged);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(form.SelectedEntry(), c.dragged);
        if (c.accepted) {
            EXPECT_EQ(node->parent()->indexOfChild(node), node->parent()->childCount() - 1) << "the last child";
        }
    }
    EXPECT_TRUE(form.InfoChanged());
    // A root has no entry to move, so StartDrag leaves no dragged node.
    pick(form, nullptr);
    ops.StartDrag();
    EXPECT_EQ(ops.DraggedNode(), nullptr) << "a root is never dragged";
}

// Both modes get the same two double-clicks. A folder never closes the dialog, and a site closes
// it only in smConnect, since smEdit has no visible OK button.
TEST_F(SiteTreeOperations, DoubleClickConnectsOnlyWhereOKShows)
{
    for (const auto mode : {TSiteManagerMode::smConnect, TSiteManagerMode::smEdit}) {
        TfrmFTPServers form(nullptr, mode);
        pick(form, Customers);
        // Sending the signal directly avoids having to find the node's place on screen.
        emit form.tvServers->itemDoubleClicked(form.NodeOf(Customers), 0);
        EXPECT_EQ(form.result(), 0) << "a folder selected";
        pick(form, Alpha);
        emit form.tvServers->itemDoubleClicked(form.NodeOf(Alpha), 0);
        // 0 is the result of a dialog that has not been accepted.
        EXPECT_EQ(form.result(), mode == TSiteManagerMode::smConnect ? QDialog::Accepted : 0);
    }
}

TEST_F(SiteTreeOperations, LogOpensTheSiteLogInTheEditor)
{
    Web->LogActive = true;
    Alpha->LogActive = true;
    // A log left by an earlier run would hide the missing-file message expected further down.
    QFile::remove(Alpha->LogFileName());
    // This line exists only in memory, so it can be found in the file only if the log action
    // writes it out.
    Web->CurrentLog << QStringLiteral("> USER webmaster");
    TScriptedDialogs dialogs;
    TfrmFTPServers form(nullptr, TSiteManagerMode::smEdit);
    pick(form, Web);
    ASSERT_TRUE(form.TreeOperations().aLog->isEnabled());
    // The editor is expected with the log's file name, so opening another file would not match.
    dialogs.Expect(QStringLiteral("FileEditor"), mrOk, Web->LogFileName());
    form.TreeOperations().aLog->trigger();
    EXPECT_TRUE(Web->CurrentLog.isEmpty()) << "the pending lines went into the file first";
    QFile log(Web->LogFileName());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(log.readAll().contains("> USER webmaster"));

    pick(form, Alpha);
    // Alpha has logging on but no file and no pending lines, so the action stays enabled and
    // reports the missing file.
    dialogs.Expect(QStringLiteral("TaskDialog"), mrOk, QStringLiteral("Server log does not exist.\nFile was not yet created or was deleted."));
    form.TreeOperations().aLog->trigger();

    Alpha->LogActive = false;
    // Alpha is already current, and picking it again would change nothing. Going to Web and back
    // makes the form work out the action states anew.
    pick(form, Web);
    pick(form, Alpha);
    EXPECT_FALSE(form.TreeOperations().aLog->isEnabled());
}

// The click works on the edit field, and the form then counts as edited. The button follows the
// field too: it is disabled as soon as the field is empty.
TEST_F(SiteTreeOperations, ClearTokenEmptiesTheFieldAsAnEdit)
{
    Alpha->ServerType = TRemoteConnectionProtocol::rcpDropbox;
    Alpha->Token = QStringLiteral("abc");
    TfrmFTPServers form(nullptr, TSiteManagerMode::smEdit);
    pick(form, Alpha);
    EXPECT_TRUE(form.pcDetails->btnClearToken->isEnabled());
    form.pcDetails->btnClearToken->click();
    EXPECT_TRUE(form.pcDetails->edtToken->text().isEmpty());
    EXPECT_TRUE(form.ItemChanged());
    EXPECT_FALSE(form.pcDetails->btnClearToken->isEnabled());
}

// Only the common tree is read-only here, so the same three commands switch on and off as the
// selection moves between the trees.
TEST_F(SiteTreeOperations, NewEntriesStayOutOfAReadOnlyCommonTree)
{
    CommonFolderWritable = false;
    TfrmFTPServers form(nullptr, TSiteManagerMode::smEdit);
    const TSiteTreeOperations &ops = form.TreeOperations();
    // The selections are functions because each must be made just before its check. The common
    // root needs its own code, as pick knows only the personal one.
    const struct {
        const char *name;
        std::function<void()> select;
        bool enabled;
    } cases[] = {
        {"personal root", [&] { pick(form, nullptr); }, true},
        {"common root", [&] { form.tvServers->setCurrentItem(form.tvServers->topLevelItem(1), 0, QItemSelectionModel::ClearAndSelect); }, false},
        {"personal site", [&] { pick(form, Web); }, true},
        {"common site", [&] { pick(form, Beta); }, false},
    };
    for (const auto &c : cases) {
        c.select();
        // All three commands create an entry at the selected place, so they must agree.
        for (const QAction *action : {ops.aNewSite, ops.aNewDirectory, ops.aNewSiteWizard})
            EXPECT_EQ(action->isEnabled(), c.enabled) << c.name;
    }
}

} // namespace
