// Connect texts: site paths, site folders, a file of a site, "ftp://" addresses with and without
// a file or a port, and plain text.
#include "tests/client/connect/ConnectTesting.h"

#include "client/transfers/ovTransferView.h"
#include "engine/ftpstorage/ovRemoteFTPStorage.h"
#include "engine/queue/ovRemoteFileStorageTaskInfo.h"
#include "tests/support/TestText.h"

#include <QAction>
#include <QTabWidget>
#include <QUrl>

// Feeds address texts to the connector while scripted dialogs answer its questions, then checks
// what came of each: a connected tab, a queued download or neither. The first test is a table
// whose rows each get a new window and a newly filled site list, so no row sees the tabs, tasks or
// sites of another. The second goes in through the quick connect action instead and checks that
// port and folder of the typed address reach the storage and the tree. Both use the vsftpd shared
// by the suite.
class MakeConnect : public ConnectVsftpdTest
{
};

TEST_F(MakeConnect, TextsConnectOrQueueWhatTheyName)
{
    // One dialog the connector is expected to open, in the order of the row, with the answer it
    // gets. In "address without a password" the login prompt returns an empty password, so a
    // second question, InputPassword, follows and supplies it.
    struct TQuestion
    {
        const char *Kind;
        TModalResult Result;
        const char *Contains;
        QString Text;     // handed back
        QString UserName; // handed back by the quick login prompt
    };
    const QString user = Server->User();
    // Sites and dialogs take the password as it is; in an address it has to be percent-encoded,
    // since a "/" or "@" in it would change where the address is split.
    const QString password = Server->Password();
    const QString port = QString::number(Server->Port());
    const QString hostPort = Q("127.0.0.1:") + port;
    const struct
    {
        const char *Name;
        QString Text;
        bool Download;
        QList<TQuestion> Questions;
        bool Connected;
        QString TaskRemote; // the queued download's remote path; empty: none
        QString TaskPort;
    } cases[] = {
        {"site path", Q("\\\\ovp\\Web\\"), false, {}, true, {}, {}},
        {"site folder", Q("\\\\ovp\\Folder\\"), false, {}, false, {}, {}},
        {"file of a site", Q("\\\\ovp\\Web\\report.txt"), false,
         {{"SaveFileName", mrOk, "Download to", Q("/tmp/report.txt"), {}}}, false, Q("/pub/report.txt"), port},
        {"address with user and password",
         Q("ftp://%1:%2@%3/").arg(user, QString::fromLatin1(QUrl::toPercentEncoding(password)), hostPort), false,
         {{"ExecuteQuickPasswordDialog", mrOk, "", password, user}}, true, {}, {}},
        {"address without a password", Q("ftp://%1@%2/").arg(user, hostPort), false,
         {{"ExecuteQuickPasswordDialog", mrOk, "", QString(), user},
          {"InputPassword", mrOk, "Enter password:", password, {}}},
         true, {}, {}},
        {"address of a file", Q("ftp://%1/pub/a.zip").arg(hostPort), true,
         {{"ExecuteQuickPasswordDialog", mrOk, "anonymous", Q("x@y"), Q("anonymous")},
          {"SaveFileName", mrOk, "Download to", Q("/tmp/a.zip"), {}}},
         false, Q("/pub/a.zip"), port},
        {"address of a parent folder", Q("ftp://%1/pub/..").arg(hostPort), true,
         {{"ExecuteQuickPasswordDialog", mrOk, "anonymous", Q("x@y"), Q("anonymous")}}, false, {}, {}},
        {"quick login cancelled", Q("ftp://%1/").arg(hostPort), false,
         {{"ExecuteQuickPasswordDialog", mrCancel, "anonymous", {}, {}}}, false, {}, {}},
        {"plain text", Q("no address at all"), false,
         {{"ExecuteQuickPasswordDialog", mrOk, "anonymous", Q("x@y"), Q("anonymous")},
          {"ExecuteConnectErrorDialog", mrCancel, "connect ", {}, {}}},
         false, {}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        Lines.clear();
        // The folder entry is what "\\ovp\Folder\" finds: a name that exists in the list but has
        // no server to connect to.
        TRemoteServerInfo *folder = PersonalServers()->FTPServers().Add();
        folder->ProfileName = Q("Folder");
        folder->IsFolder = true;
        TRemoteServerInfo *web = AddSite(Q("Web"), Server->Port(), user, password);
        web->HostDirName = Q("/pub");
        MakeConnectWindow();
        // The answers must be in place before MakeConnect, which asks its questions while it runs.
        for (const TQuestion &question : c.Questions) {
            TScriptedDialogs::TAnswer &answer = Dialogs.Expect(Q(question.Kind), question.Result, Q(question.Contains));
            answer.Text = question.Text;
            answer.UserName = question.UserName;
        }
        // 7 is a marker: a queued task must replace it with its own id, and the checks below
        // compare both the task and the variable.
        quint32 taskID = 7;
        Connector().MakeConnect(c.Text, taskID, c.Download, QString(), false);
        TCustomRemoteFileStorage *storage = Pane().FileStorage();
        // Without a connection the pane may have no storage at all, so the pointer is tested
        // first.
        EXPECT_EQ(storage && storage->Connected(), c.Connected) << Lines.join(u'\n').toStdString();
        if (c.Connected) {
            EXPECT_EQ(storage->Username(), user);
        }
        EXPECT_EQ(Pane().PageControl()->count(), c.Connected ? 2 : 1);
        const TTaskInfoItems &tasks = Window->Transfers().TaskContainer()->TaskInfoItems();
        // An assertion rather than an expectation, because Items(0) below needs the task to exist.
        ASSERT_EQ(tasks.Count(), c.TaskRemote.isEmpty() ? 0 : 1);
        if (!c.TaskRemote.isEmpty()) {
            const TTaskInfo *task = tasks.Items(0);
            EXPECT_EQ(task->RemoteURL, c.TaskRemote);
            EXPECT_EQ(task->Port, c.TaskPort);
            EXPECT_EQ(task->Hostname, Q("127.0.0.1"));
            // Started on the transfer list, under a new id handed back.
            EXPECT_NE(Window->Transfers().TransferView()->Model().NodeOf(task), nullptr);
            EXPECT_NE(task->TaskID, 7u);
            EXPECT_EQ(task->TaskID, taskID);
        }
        // The window goes before the sites are cleared, since a tab's storage refers to its site
        // entry. Clearing then keeps the next row from finding two sites called "Web".
        Window.reset();
        PersonalServers()->FTPServers().Clear();
    }
}

// The address carries user, port and folder but no password, so the login prompt is expected to
// show the user and returns the password. The path "/docs/" must end up as "/docs" in the pane,
// selected in the tree and already listed.
TEST_F(MakeConnect, QuickConnectUsesThePortAndTheFolderOfTheAddress)
{
    ASSERT_TRUE(Server->Folder().WriteFile(Q("docs/a.txt"), "data"));
    MakeConnectWindow();
    const QString address = Q("ftp://%1@127.0.0.1:%2/docs/").arg(Server->User()).arg(Server->Port());
    Dialogs.Expect(Q("ExecuteOpenURLDialog"), mrOk).Text = address;
    TScriptedDialogs::TAnswer &login = Dialogs.Expect(Q("ExecuteQuickPasswordDialog"), mrOk, Server->User());
    login.UserName = Server->User();
    login.Text = Server->Password();
    Window->findChild<QAction *>(Q("aQuickConnect"))->trigger();
    auto *storage = dynamic_cast<TFTPFileStorage *>(Pane().FileStorage());
    ASSERT_NE(storage, nullptr);
    EXPECT_TRUE(storage->Connected());
    EXPECT_EQ(storage->Port(), QString::number(Server->Port()));
    EXPECT_EQ(Pane().PathText(), Q("/docs"));
    EXPECT_EQ(Pane().Dirs()->currentItem()->text(0), Q("docs"));
    ASSERT_NE(Pane().SelectedDirectory(), nullptr);
    EXPECT_GE(Pane().SelectedDirectory()->SubItems()->IndexOf(Q("a.txt")), 0) << "the folder is listed";
}
