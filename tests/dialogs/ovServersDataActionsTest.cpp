// The site manager's CSV export and import, backup and restore, import of an older version's
// sites and the statistics action, driven through the window with scripted dialogs.
#include "dialogs/sites/ovServersDataActions.h"

#include "dialogs/common/ovFileNameChoice.h"
#include "dialogs/sites/ovServers.h"
#include "tests/dialogs/SiteManagerSamples.h"
#include "tests/engine/sites/SitesFileHelpers.h"
#include "tests/support/ScriptedDialogs.h"

#include "engine/options/OrvoGlobalsSettings.h"
#include "engine/options/ovOptionsCommaText.h"
#include "engine/sites/ovRemoteFileStorageSitesCsv.h"
#include "engine/sites/ovRemoteFileStorageSitesReload.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <memory>

namespace {

class SiteDataActions : public SiteManagerLists
{
protected:
    void SetUp() override
    {
        SiteManagerLists::SetUp();
        // Set before the window is built, so that it opens with Web as the current site. The test
        // of the damaged restore relies on this: it never picks a node and still expects Web's to
        // be current.
        g_LastFTP = Web->ServerID;
        form = std::make_unique<TfrmFTPServers>(nullptr, TSiteManagerMode::smEdit);
    }
    void TearDown() override
    {
        // The window goes first, in the reverse order of SetUp, because its tree refers to entries
        // of the lists that the base class set up.
        form.reset();
        SiteManagerLists::TearDown();
    }

    // The data actions as the window shows them, found by their names.
    QAction *action(const char *name) const
    {
        auto *found = form->findChild<QAction *>(QLatin1String(name));
        // The name in the message tells which action was not found, since the pointer alone would
        // not.
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    void pick(const TRemoteServerInfo *entry)
    {
        // ClearAndSelect drops the earlier selection, so exactly this node is selected afterwards,
        // as the actions for a single site need.
        form->tvServers->setCurrentItem(form->NodeOf(entry), 0, QItemSelectionModel::ClearAndSelect);
    }
    QString path(const char *name) const { return dir.filePath(QLatin1String(name)); }
    static QStringList names(const TRemoteServers &level)
    {
        // Lists one level in its order and does not go into folders: a site inside "Customers"
        // appears only when that folder's own Servers() are passed.
        QStringList result;
        for (int i = 0; i < level.Count(); ++i)
            result << level.Items(i)->ProfileName;
        return result;
    }

    // Every test has its own fixture object and so its own empty folder, which is deleted with it.
    QTemporaryDir dir;
    std::unique_ptr<TfrmFTPServers> form;
};

TEST_F(SiteDataActions, StatesByTheSelection)
{
    const struct {
        const char *what;
        // In these rows Export is off only where the first number is 1, the root alone, and
        // ExportSelected equals the third value. RestoreCommon equals the fifth. Import is off
        // only where the fourth is true and the fifth false: a common list that cannot be written
        // blocks it, while a personal selection does not depend on that. Statistics needs the last
        // value and a single selected node, so "two nodes" with days still gives false.
        TSiteDataSelection selection;
        bool exportAll, exportSelected, import, statistics, restoreCommon;
    } cases[] = {
        {"a site with days", {5, 1, true, false, true, true}, true, true, true, true, true},
        {"a site without days", {5, 1, true, false, true, false}, true, true, true, false, true},
        {"two nodes", {5, 2, false, false, true, true}, true, false, true, false, true},
        {"only the root", {1, 1, false, false, true, false}, false, false, true, false, true},
        {"common, writable", {5, 1, true, true, true, false}, true, true, true, false, true},
        {"common, not writable", {5, 1, true, true, false, false}, true, true, false, false, false},
        {"personal, not writable", {5, 1, false, false, false, false}, true, false, true, false, false},
    };
    for (const auto &c : cases) {
        const TSiteDataStates s = SiteDataStates(c.selection);
        EXPECT_EQ(s.Export, c.exportAll) << c.what;
        EXPECT_EQ(s.ExportSelected, c.exportSelected) << c.what;
        EXPECT_EQ(s.Import, c.import) << c.what;
        EXPECT_EQ(s.Statistics, c.statistics) << c.what;
        EXPECT_EQ(s.RestoreCommon, c.restoreCommon) << c.what;
    }
}

TEST_F(SiteDataActions, ExportAllAndSelectedAndTheirFailure)
{
    TScriptedDialogs dialogs;
    // The name is typed without an extension, and the file is then looked for as "all.csv".
    dialogs.Expect(QStringLiteral("SaveFileName"), mrOk, QStringLiteral("Select name of CSV file...")).Text = path("all");
    action("aExport")->trigger();
    // A line end closes the last row, so the split yields an empty last part: header, two sites
    // and that part make 4. The folder "Customers" gets no row of its own.
    const QList<QByteArray> all = readFile(path("all.csv")).split('\n');
    EXPECT_EQ(all.size(), 4) << "header, Web, alpha and the end of the last line";
    EXPECT_EQ(QString::fromUtf8(all.first()), SiteCsvColumns().join(u','));

    pick(Web);
    // A disabled QAction ignores trigger(), so checking the state first gives a clear failure
    // instead of a dialog that never opens.
    EXPECT_TRUE(action("aExportSelected")->isEnabled());
    dialogs.Expect(QStringLiteral("SaveFileName"), mrOk).Text = path("web.csv");
    action("aExportSelected")->trigger();
    const QList<QByteArray> one = readFile(path("web.csv")).split('\n');
    // ASSERT, because one[1] is read next. The count is header, Web and the empty end.
    ASSERT_EQ(one.size(), 3);
    // The row is split into its fields first, so the host name has to match a whole field and not
    // just a part of the line.
    EXPECT_TRUE(CommaTextToList(QString::fromUtf8(one[1])).contains(QStringLiteral("web.example.com")));

    // The folder does not exist, so the file cannot be created. The error message is queued after
    // the save dialog, in the order in which the two appear.
    dialogs.Expect(QStringLiteral("SaveFileName"), mrOk).Text = path("no-such-folder/x.csv");
    dialogs.Expect(QStringLiteral("TaskDialog"), mrOk, QStringLiteral("Unable to export data to selected file."));
    action("aExport")->trigger();

    dialogs.Expect(QStringLiteral("SaveFileName"), mrCancel);
    action("aExport")->trigger();
    EXPECT_FALSE(QFile::exists(path(".csv")));
    EXPECT_FALSE(form->InfoChanged()) << "an export changes no list";
}

TEST_F(SiteDataActions, ImportAddsAtTheTopAndKeepsTheSelection)
{
    TScriptedDialogs dialogs;
    pick(Web);
    // Three columns are enough: the header names the fields that the row fills.
    writeFile(path("good.csv"), "ProfileName,Passive,Port\nImported,True,2121\n");
    dialogs.Expect(QStringLiteral("OpenFileName"), mrOk).Text = path("good.csv");
    action("aImportCSV")->trigger();
    // A reference to the live list, so the checks below see the imported site without fetching the
    // list again.
    TRemoteServers &top = PersonalServers()->FTPServers();
    // Web, which is selected, lies inside "Customers", yet the new site goes to the end of the top
    // level and not beside Web.
    EXPECT_EQ(names(top), (QStringList{"Customers", "alpha", "Imported"}));
    EXPECT_EQ(top.Items(2)->Port, QStringLiteral("2121"));
    EXPECT_TRUE(form->InfoChanged());
    EXPECT_EQ(form->SelectedEntry(), Web) << "the node selected before";
    EXPECT_NE(form->NodeOf(top.Items(2)), nullptr) << "the tree was rebuilt";
}

TEST_F(SiteDataActions, ImportErrorsAndFilesThatAddNothing)
{
    TScriptedDialogs dialogs;
    writeFile(path("blank.csv"), "\n \n");
    dialogs.Expect(QStringLiteral("OpenFileName"), mrOk).Text = path("blank.csv");
    // aImport asks for a CSV file just as aImportCSV does in the test above. Only the open dialog
    // is scripted here, since no message is expected.
    action("aImport")->trigger();
    EXPECT_FALSE(form->InfoChanged()) << "blank lines import nothing, silently";

    // The value 300 is refused in the second row. "first" was added before that and stays, while
    // "third" is never reached although its own row is valid.
    writeFile(path("bad.csv"), "ProfileName,ProxyType\nfirst,1\nsecond,300\nthird,1\n");
    dialogs.Expect(QStringLiteral("OpenFileName"), mrOk).Text = path("bad.csv");
    dialogs.Expect(QStringLiteral("TaskDialog"), mrOk, QStringLiteral("Error importing FTP server profiles"));
    action("aImport")->trigger();
    EXPECT_EQ(names(PersonalServers()->FTPServers()), (QStringList{"Customers", "alpha", "first"}));
    // An import that stopped halfway has still changed the list, so the change is marked and the
    // tree shows the added site.
    EXPECT_TRUE(form->InfoChanged());
    EXPECT_NE(form->NodeOf(PersonalServers()->FTPServers().Items(2)), nullptr);
}

TEST_F(SiteDataActions, BackupThenRestoreGivesTheSameSites)
{
    int reloads = 0;
    // The fixture's address serves as the key for removing the hook again. The lambda refers to a
    // local counter, so it has to be removed before this function ends.
    AddSitesReloadedHook(this, [&reloads] { ++reloads; });
    TScriptedDialogs dialogs;
    // The IDs are copied as strings because the restore puts new entry objects into the list.
    // Afterwards the sites are found by ID and no longer through Web and Alpha.
    const QString webID = Web->ServerID;
    const QString alphaID = Alpha->ServerID;
    dialogs.Expect(QStringLiteral("SaveFileName"), mrOk, QStringLiteral("Backup My Servers")).Text = path("mine");
    action("aBackup")->trigger();
    ASSERT_TRUE(QFile::exists(path("mine.bbn")));

    // The list is made to differ from the backup in both directions, one site fewer and one more,
    // so the restore has to replace the content and not merge into it.
    form->ChangeLists([this] {
        TRemoteServers &top = PersonalServers()->FTPServers();
        top.Delete(top.IndexOf(Alpha));
        top.Add()->ProfileName = QStringLiteral("added later");
        return true;
    });
    EXPECT_EQ(names(PersonalServers()->FTPServers()), (QStringList{"Customers", "added later"}));
    dialogs.Expect(QStringLiteral("OpenFileName"), mrOk, QStringLiteral("Restore My Servers")).Text = path("mine.bbn");
    action("aRestore")->trigger();
    RemoveSitesReloadedHook(this);

    const TServers &personal = *PersonalServers();
    // The list keeps its own name, whatever the backup file was called.
    EXPECT_EQ(personal.Name, QStringLiteral("Servers1"));
    EXPECT_EQ(names(personal.FTPServers()), (QStringList{"Customers", "alpha"}));
    ASSERT_NE(personal.FindServerByID(webID), nullptr);
    EXPECT_EQ(personal.FindServerByID(webID)->ProfileName, QStringLiteral("Web"));
    // Alpha was deleted above and returns under its old ID, so anything that refers to a site by
    // ServerID finds it again.
    EXPECT_NE(personal.FindServerByID(alphaID), nullptr);
    EXPECT_EQ(reloads, 1) << "the holders of old entries were told";
    EXPECT_TRUE(form->InfoChanged());
    EXPECT_EQ(form->SelectedEntry(), personal.FindServerByID(webID)) << "the site selected before, by its path";
}

TEST_F(SiteDataActions, FailedBackupAndDamagedRestoreLeaveTheListAlone)
{
    TScriptedDialogs dialogs;
    dialogs.Expect(QStringLiteral("SaveFileName"), mrOk, QStringLiteral("Backup Common Servers")).Text =
        path("no-such-folder/common.bbn");
    // The backup fails because the folder does not exist, and the message for it follows the save
    // dialog.
    dialogs.Expect(QStringLiteral("MessageDlg"), mrOk);
    action("aBackupCommon")->trigger();
    EXPECT_EQ(SharedServers()->Name, QStringLiteral("Servers2"));

    dialogs.Expect(QStringLiteral("SaveFileName"), mrOk).Text = path("whole.bbn");
    action("aBackup")->trigger();
    const QByteArray whole = readFile(path("whole.bbn"));
    // A real backup without its last 10 bytes: it begins like a good file and proves damaged only
    // when it is read to the end.
    writeFile(path("truncated.bbn"), whole.left(whole.size() - 10));
    dialogs.Expect(QStringLiteral("OpenFileName"), mrOk).Text = path("truncated.bbn");
    dialogs.Expect(QStringLiteral("MessageDlg"), mrOk);
    action("aRestore")->trigger();
    EXPECT_EQ(PersonalServers()->FTPServers().Count(), 2);
    // Compares pointers, not names. A restore that emptied the list before it had read the whole
    // file would leave other objects here, or none.
    EXPECT_EQ(PersonalServers()->FTPServers().Items(1), Alpha) << "the same entries, untouched";
    EXPECT_EQ(form->NodeOf(Web), form->tvServers->currentItem());
    EXPECT_FALSE(form->InfoChanged());
}

TEST_F(SiteDataActions, OlderVersionGoesIntoANewFolderBesideTheSelectedSite)
{
    // The data folder of this version and, beside it, the one of version 9.
    const QString current = path("Keltrix/ORVO-FTP 10/");
    const QString older = path("Keltrix/ORVO-FTP 9/");
    ASSERT_TRUE(QDir().mkpath(current));
    ASSERT_TRUE(QDir().mkpath(older));
    // The variable is set before the remembered folders are dropped, so that the next lookup, in
    // GetServersFileName below, works out its path from the new folder.
    qputenv("ORVO_USER_DATA_DIR", QFile::encodeName(current));
    ForgetDataFolders();
    // Both versions use the same layout below their data folder, so exchanging the folder name in
    // this version's path gives the older file.
    const QString olderFile = GetServersFileName(true, false).replace(QStringLiteral("ORVO-FTP 10"), QStringLiteral("ORVO-FTP 9"));
    TServers nine;
    TRemoteServerInfo *oldSite = nine.FTPServers().Add();
    oldSite->ProfileName = QStringLiteral("Old site");
    TRemoteServerInfo *oldFolder = nine.FTPServers().Add();
    oldFolder->ProfileName = QStringLiteral("Old folder");
    oldFolder->IsFolder = true;
    oldFolder->Servers().Add()->ProfileName = QStringLiteral("Inner");
    nine.SaveToFile(olderFile);
    // Noted before the import, to show later that none of the three entries keeps its ID, not even
    // the one inside a folder.
    const QStringList oldIDs = {oldSite->ServerID, oldFolder->ServerID, oldFolder->Servers().Items(0)->ServerID};

    TScriptedDialogs dialogs;
    pick(Web);
    // No dialog is scripted, because the file of version 9 is found beside the current data
    // folder.
    action("aImportVersion9")->trigger();
    // Web is selected and lies in "Customers", so the new folder is expected there, after Web, and
    // not at the top level.
    TRemoteServers &customers = Customers->Servers();
    ASSERT_EQ(names(customers), (QStringList{"Web", "ORVO-FTP 9"}));
    TRemoteServerInfo *folder = customers.Items(1);
    EXPECT_TRUE(folder->IsFolder);
    EXPECT_EQ(names(folder->Servers()), (QStringList{"Old folder", "Old site"})) << "moved last to first";
    // The first Items(0) is "Old folder", which the reversed order put in front. The second is the
    // site inside it.
    TRemoteServerInfo *inner = folder->Servers().Items(0)->Servers().Items(0);
    EXPECT_EQ(inner->ProfileName, QStringLiteral("Inner"));
    for (const TRemoteServerInfo *moved : {folder->Servers().Items(0), folder->Servers().Items(1), inner}) {
        EXPECT_FALSE(moved->ServerID.isEmpty());
        EXPECT_FALSE(oldIDs.contains(moved->ServerID)) << "new ServerIDs";
        // The owner has to be the personal list at every depth and no longer the local list the
        // entries were read from.
        EXPECT_EQ(moved->Collection()->Owner(), PersonalServers());
    }
    EXPECT_TRUE(form->InfoChanged());
    EXPECT_NE(form->NodeOf(folder), nullptr);

    // No file of version 8: the open dialog is asked, and cancelling imports nothing.
    dialogs.Expect(QStringLiteral("OpenFileName"), mrCancel, QStringLiteral("ORVO-FTP 8"));
    action("aImportVersion8")->trigger();
    EXPECT_EQ(customers.Count(), 2);
}

TEST_F(SiteDataActions, StatisticsOpensForASiteWithRecordedDays)
{
    TScriptedDialogs dialogs;
    pick(Web);
    // Web has no recorded days yet, so there is nothing to show.
    EXPECT_FALSE(action("aStatistics")->isEnabled());
    Web->StatisticsActive = true;
    Web->ServerStatistics().Add(EncodeDate(2026, 12, 14))->SetConnections(1);
    // The states follow the selection, and picking the current node again would not change it.
    // Going to Alpha and back makes the window look at Web's new day.
    pick(Alpha);
    pick(Web);
    EXPECT_TRUE(action("aStatistics")->isEnabled());
    dialogs.Expect(QStringLiteral("ExecuteSiteStatistics"), mrOk, QStringLiteral("Web"));
    action("aStatistics")->trigger();
}

// A name that gets its extension after the save dialog ("x" for "x.csv") is asked about again
// when that final name exists.
TEST(AskSaveFileName, TheFinalNameIsAskedAboutWhenItExists)
{
    QTemporaryDir folder;
    // The only file in the folder. Every case is judged against it, so "other" has no file to
    // replace.
    QFile existing(folder.filePath(QStringLiteral("keys.ini")));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.close();
    struct Case
    {
        const char *Name;
        const char *Typed;
        TModalResult Answer; // mrNone: no question
        const char *Result;  // empty: declined
    };
    const Case cases[] = {
        {"an existing name with its extension: the save dialog asked", "keys.ini", mrNone, "keys.ini"},
        {"extended to an existing name, replaced", "keys", mrYes, "keys.ini"},
        {"extended to an existing name, declined", "keys", mrNo, ""},
        {"extended to a new name", "other", mrNone, "other.ini"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        // New for each case, so an answer queued for one case cannot serve the next.
        TScriptedDialogs dialogs;
        dialogs.Expect(QStringLiteral("SaveFileName"), mrOk).Text = folder.filePath(QString::fromUtf8(c.Typed));
        // The question is scripted only where one is due, and it has to name the extended path:
        // "keys" is asked about as "keys.ini".
        if (c.Answer != mrNone)
            dialogs.Expect(QStringLiteral("MessageDlg"), c.Answer, folder.filePath(QStringLiteral("keys.ini")));
        const QString result =
            AskSaveFileName(QStringLiteral("Save"), QString(), QStringLiteral("*.ini"), QStringLiteral("ini"));
        // Looks at the first character: an empty Result means the user declined, and then the
        // function returns an empty name and not the one typed.
        EXPECT_EQ(result, *c.Result ? folder.filePath(QString::fromUtf8(c.Result)) : QString());
    }
}

} // namespace
