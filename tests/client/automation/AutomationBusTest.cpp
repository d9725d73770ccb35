// The automation object on a private session bus: the members called as a script calls them, with
// their reply arguments, sessions of their own, delayed Wait replies and the per-peer count.
#include "tests/client/automation/AutomationBusTesting.h"
#include "tests/support/LookAlikeSchemes.h"

namespace {

TEST_P(AutomationBusTest, EveryMemberRepliesWithItsArguments)
{
    ASSERT_TRUE(PutRemote(Q("down.bin"), PseudoRandomBytes(3000, 1)));
    ASSERT_TRUE(PutRemote(Q("rename.txt"), "r"));
    ASSERT_TRUE(PutRemote(Q("delete.txt"), "d"));
    ASSERT_TRUE(PutRemote(Q("mode.txt"), "m"));
    ASSERT_TRUE(PutRemote(Q("tree/inner.bin"), PseudoRandomBytes(2000, 2)));
    ASSERT_TRUE(PutLocal(Q("up.bin"), PseudoRandomBytes(4000, 3)));
    ASSERT_TRUE(PutLocal(Q("localtree/a.bin"), PseudoRandomBytes(1000, 4)));
    ASSERT_TRUE(PutRemote(Q("view.txt"), "seen through Quick View"));
    // Quick View hands its copy to the desktop's application for plain text: a program that keeps
    // what it was given.
    QTemporaryDir programs;
    const QString handed = programs.filePath(Q("handed.txt"));
    const TTestDesktopApplications desktop(programs.filePath(Q("bin")), qEnvironmentVariable("XDG_DATA_HOME"),
                                           qEnvironmentVariable("XDG_CONFIG_HOME"));
    desktop.SetPlainTextApplication(desktop.Program(Q("viewer"), "cp \"$1\" '" + QFile::encodeName(handed) + "'\n"));
    const bool internalViewer = g_UseInternalViewer;
    g_UseInternalViewer = false;
    const auto restoreViewer = qScopeGuard([&] {
        g_UseInternalViewer = internalViewer;
        desktop.Remove();
    });
    const QString id = OpenSession();
    ASSERT_NE(id, Q("-1")) << Lines.join(u'\n').toStdString();
    const QString remote = RemoteCase() + u'/';
    const QString local = LocalRoot();
    // The properties of the file shown once, closed with Cancel.
    TScriptedDialogs dialogs;
    dialogs.Expect(Q("ExecuteRemoteObjectProperties"), mrCancel, remote);
    const struct
    {
        const char *Member;
        QVariantList Arguments;
        QString ReplySignature;
        int Result; // of the last reply argument; -1: not looked at
    } cases[] = {
        {"ChangeCurrentDir", {id, RemoteCase()}, Q("i"), 0},
        {"ChangeCurrentDir", {id, remote + Q("missing")}, Q("i"), 1},
        {"CreateFolder", {id, remote + Q("made")}, QString(), -1},
        {"CreateFolder", {id, remote + Q("made-and-deleted")}, QString(), -1},
        {"DeleteFolder", {id, remote + Q("made-and-deleted")}, Q("i"), 0},
        {"DeleteFolder", {id, remote + Q("never-made")}, Q("i"), 1},
        {"GetRemoteFileProps", {id, remote + Q("mode.txt")}, Q("i"), 0},
        {"QuickViewFile", {id, remote + Q("no-such-file.txt")}, QString(), -1},
        {"QuickViewFile", {id, remote + Q("view.txt")}, QString(), -1},
        {"RenameFile", {id, remote + Q("rename.txt"), remote + Q("renamed.txt")}, Q("i"), 0},
        {"DeleteFile", {id, remote + Q("delete.txt")}, Q("i"), 0},
        {"DeleteFile", {id, remote + Q("no-such-file.txt")}, Q("i"), 1},
        {"SetRemoteFileAttribs", {id, remote + Q("mode.txt"), Q("640")}, Q("i"), 0},
        {"SetRemoteFileAttribs", {id, remote + Q("mode.txt"), Q("0640")}, Q("i"), 1},
        {"SetRemoteFileAttribs", {id, remote + Q("mode.txt"), Q("8")}, Q("i"), 1},
        {"SetRemoteFileAttribs", {id, remote + Q("mode.txt"), Q("7 ; rm")}, Q("i"), 1},
        {"SetFileMaskToUse", {id, QString()}, QString(), -1},
        {"Visible", {id}, Q("b"), 0},
        {"DownloadFile", {id, remote + Q("down.bin"), local + Q("down.bin"), false}, Q("u"), -1},
        {"UploadFile", {id, local + Q("up.bin"), remote + Q("up.bin"), false}, Q("u"), -1},
        {"DownloadDir", {id, remote + Q("tree"), local + Q("fetched")}, Q("ui"), -1},
        {"UploadDir", {id, local + Q("localtree"), RemoteCase()}, Q("ui"), -1},
        {"ChangeCurrentDir", {Q("77x"), RemoteCase()}, QString(), -2}, // no number: an error reply
        {"ChangeCurrentDir", {Q("12345"), RemoteCase()}, Q("i"), 1},   // no such session
        {"DisconnectFromSite", {id}, Q("i"), 0},
        {"DisconnectFromSite", {id}, Q("i"), 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.Member) + ' ' + c.Arguments.value(1).toString().toStdString());
        const QDBusMessage reply = Call(Q(c.Member), c.Arguments);
        if (c.Result == -2) {
            EXPECT_EQ(reply.type(), QDBusMessage::ErrorMessage);
            continue;
        }
        ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
        EXPECT_EQ(reply.signature(), c.ReplySignature);
        if (c.Result >= 0) {
            EXPECT_EQ(reply.arguments().constLast().toInt(), c.Result);
        }
        if (Q(c.Member) == Q("SetFileMaskToUse")) {
            EXPECT_EQ(TOrvo_FTP_Automation(Window.get()).FindSessionForm(id)->TempFilter().IncludeMask, Q("*"));
        }
        if (Q(c.Member).endsWith(Q("File")) && reply.signature() == Q("u")) {
            EXPECT_NE(reply.arguments().value(0).toUInt(), 0u);
        }
        if (Q(c.Member).endsWith(Q("Dir")) && reply.signature() == Q("ui")) {
            EXPECT_GT(reply.arguments().value(1).toInt(), 0);
        }
    }
    EXPECT_TRUE(QFileInfo(RemoteRoot() + Q("made")).isDir());
    EXPECT_FALSE(QFileInfo::exists(RemoteRoot() + Q("made-and-deleted")));
    EXPECT_TRUE(QFileInfo::exists(RemoteRoot() + Q("renamed.txt")));
    EXPECT_FALSE(QFileInfo::exists(RemoteRoot() + Q("delete.txt")));
    EXPECT_EQ(QFileInfo(RemoteRoot() + Q("mode.txt")).permissions() & QFileDevice::ReadOther, 0);
    const QByteArray viewed = FileSha256(RemoteRoot() + Q("view.txt"));
    EXPECT_EQ(FileSha256(DefaultQuickViewFolder() + Q("view.txt")), viewed);
    EXPECT_TRUE(TTransferRecorder::PumpUntil([&] { return QFileInfo::exists(handed); }));
    EXPECT_EQ(FileSha256(handed), viewed);
    EXPECT_FALSE(QFileInfo::exists(DefaultQuickViewFolder() + Q("no-such-file.txt")));
    EXPECT_EQ(TOrvo_FTP_Automation::SessionCount(), 0);
}

TEST_P(AutomationBusTest, SessionsHaveTheirOwnIdsAndFolders)
{
    ASSERT_TRUE(PutRemote(Q("one/x"), "1"));
    ASSERT_TRUE(PutRemote(Q("two/x"), "2"));
    QStringList ids;
    for (int i = 0; i < 3; ++i)
        ids << OpenSession();
    ASSERT_FALSE(ids.contains(Q("-1"))) << Lines.join(u'\n').toStdString();
    EXPECT_EQ(QSet<QString>(ids.begin(), ids.end()).size(), 3);
    EXPECT_EQ(Result(Q("ChangeCurrentDir"), {ids[0], RemoteCase() + Q("/one")}), 0);
    EXPECT_EQ(Result(Q("ChangeCurrentDir"), {ids[1], RemoteCase() + Q("/two")}), 0);
    EXPECT_EQ(SessionFolder(ids[0]), RemoteCase() + Q("/one"));
    EXPECT_EQ(SessionFolder(ids[1]), RemoteCase() + Q("/two"));
    EXPECT_NE(SessionFolder(ids[2]), RemoteCase() + Q("/two"));
}

TEST_P(AutomationBusTest, UnreachableSiteGivesNoSession)
{
    TRemoteServerInfo *dead = AddSite(Q("dead"), 1, Q("u"), Q("p"));
    for (const QString &site : {TSiteStore::FullPathToProfile(dead), Q("\\\\ovp\\no such site\\")}) {
        SCOPED_TRACE(site.toStdString());
        const QDBusMessage reply = Call(Q("ConnectToSite"), {site});
        ASSERT_EQ(reply.signature(), Q("si"));
        EXPECT_EQ(reply.arguments().value(0).toString(), Q("-1"));
        EXPECT_EQ(reply.arguments().value(1).toInt(), 1);
        EXPECT_EQ(TOrvo_FTP_Automation::SessionCount(), 0);
    }
}

TEST_P(AutomationBusTest, WaitMembersReplyWhenTheirTransfersEnded)
{
    ASSERT_TRUE(PutRemote(Q("wait.bin"), PseudoRandomBytes(200000, 5)));
    ASSERT_TRUE(QDir().mkpath(LocalRoot()));
    const QString target = LocalRoot() + Q("queued.bin");
    const QDBusMessage reply = Call(Q("DownloadFileWait"), {SitePath, QString(), QString(), QString(), QString(),
                                                             target, RemoteCase() + Q("/wait.bin")});
    ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    // No file failed.
    EXPECT_EQ(reply.arguments(), WaitReply(0));
    // The reply came after the file arrived, not before.
    EXPECT_EQ(FileSha256(target), FileSha256(RemoteRoot() + Q("wait.bin"))) << Lines.join(u'\n').toStdString();
    EXPECT_FALSE(Window->RunningFromScript);
    EXPECT_EQ(Automation->PendingWaitCount(), 0);
    ASSERT_TRUE(RunToEnd());
}

// A call that could not do its work answers with the not-done error, which says why, and the
// window's log says it too; nothing is transferred.
TEST_P(AutomationBusTest, CallsThatDidNotDoTheirWorkSaySo)
{
    ASSERT_TRUE(PutRemote(Q("f.bin"), PseudoRandomBytes(1000, 21)));
    ASSERT_TRUE(PutLocal(Q("up.bin"), PseudoRandomBytes(1000, 22)));
    const QString missingSite = Q("\\\\ovp\\no such site\\");
    const QString siteMissing = Q("Site \"") + missingSite + Q("\" does not exist");
    const QString none;
    const QString local = LocalRoot();
    const QString remote = RemoteCase() + u'/';
    const struct
    {
        const char *Member;
        QVariantList Arguments;
        QString Says;
    } cases[] = {
        {"DownloadFileWait", {missingSite, none, none, none, none, local + Q("a.bin"), remote + Q("f.bin")}, siteMissing},
        {"UploadFileWait", {missingSite, none, none, none, none, local + Q("up.bin"), remote + Q("up.bin")}, siteMissing},
        {"UploadFileWait", {SitePath, none, none, none, none, local + Q("gone.bin"), remote + Q("gone.bin")},
         Q("Local file \"") + local + Q("gone.bin\" does not exist")},
        {"DownloadDirWait", {missingSite, none, none, none, none, local + Q("d"), RemoteCase()}, siteMissing},
        {"UploadDirWait", {SitePath, none, none, none, none, local + Q("no-folder"), RemoteCase()},
         Q("Local folder \"") + local + Q("no-folder\" does not exist")},
        {"DownloadFile2", {missingSite, none, none, none, none, local + Q("b.bin"), remote + Q("f.bin")}, siteMissing},
        // A login without a scheme names no site; the password it holds is never repeated.
        {"DownloadFileWait", {Q("u:Secr3t@127.0.0.1:35126"), none, none, none, none, local + Q("c.bin"), remote + Q("f.bin")},
         Q("Site \"u:****@127.0.0.1:35126\" does not exist")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.Member) + ' ' + c.Arguments.value(5).toString().toStdString());
        const QDBusMessage reply = Call(Q(c.Member), c.Arguments);
        ASSERT_EQ(reply.type(), QDBusMessage::ErrorMessage);
        EXPECT_EQ(reply.errorName(), ScriptCallNotDoneError);
        EXPECT_EQ(reply.errorMessage(), c.Says);
        EXPECT_FALSE(Lines.filter(Q("! ") + c.Says).isEmpty()) << Lines.join(u'\n').toStdString();
        EXPECT_FALSE(Window->RunningFromScript);
    }
    EXPECT_FALSE(Lines.join(u'\n').contains(Q("Secr3t"))) << Lines.join(u'\n').toStdString();
    EXPECT_FALSE(QFileInfo::exists(local + Q("a.bin")));
    EXPECT_FALSE(QFileInfo::exists(local + Q("b.bin")));
    EXPECT_FALSE(QFileInfo::exists(RemoteRoot() + Q("up.bin")));
    EXPECT_FALSE(QFileInfo::exists(RemoteRoot() + Q("gone.bin")));
    EXPECT_EQ(Automation->PendingWaitCount(), 0);
}

// An address whose scheme only looks like one of ours is refused over the bus with what was read
// shown, and nothing reaches the server it names.
TEST_P(AutomationBusTest, LookAlikeSchemesAreRefusedAndConnectNowhere)
{
    if (GetParam() != TAutomationFtpServer::Vsftpd)
        GTEST_SKIP() << "the fixture's server is not involved";
    FakeFtpServer fake;
    ASSERT_TRUE(fake.Start(Q("send 220 fake\nexpect USER alice\nsend 331 pass\nexpect PASS S3cret\nsend 230 in\nclose\n")));
    const QString none;
    const int tasks = Window->Transfers().TaskContainer()->TaskInfoItems().Count();
    for (const TLookAlikeScheme &c : LookAlikeSchemes()) {
        SCOPED_TRACE(c.Shown.toStdString());
        const QString address = c.Scheme + Q("://alice:S3cret@127.0.0.1:%1/").arg(fake.Port());
        const QDBusMessage reply =
            Call(Q("DownloadFileWait"), {address, none, none, none, none, LocalRoot() + Q("f.bin"), Q("/f.bin")});
        ASSERT_EQ(reply.type(), QDBusMessage::ErrorMessage);
        EXPECT_TRUE(reply.errorMessage().contains(u'"' + c.Shown + u'"')) << reply.errorMessage().toStdString();
    }
    EXPECT_EQ(Window->Transfers().TaskContainer()->TaskInfoItems().Count(), tasks);
    EXPECT_EQ(fake.Connections(), 0);
    EXPECT_EQ(Automation->PendingWaitCount(), 0);
}

// An address that holds its login needs no site and no question: the window connects to it and
// the folder comes.
TEST_P(AutomationBusTest, AFolderOfAnAddressWithItsLoginIsFetched)
{
    if (GetParam() != TAutomationFtpServer::Vsftpd)
        GTEST_SKIP() << "a connection by values is active: pyftpdlib's data connection can come after its 150, "
                        "which the engine's active mode does not wait for yet";
    ASSERT_TRUE(PutRemote(Q("byaddress/a.bin"), PseudoRandomBytes(3000, 23)));
    ASSERT_TRUE(PutRemote(Q("byaddress/sub/b.bin"), PseudoRandomBytes(2000, 24)));
    ASSERT_NO_FATAL_FAILURE(ShowCaseFolders());
    Pane().Disconnect();
    ASSERT_TRUE(TTransferRecorder::PumpUntil([this] { return !Pane().CorrectConnected(); }));
    const QString address = Q("ftp://%1:%2@127.0.0.1:%3")
                                .arg(QString::fromLatin1(QUrl::toPercentEncoding(Site->Username)),
                                     QString::fromLatin1(QUrl::toPercentEncoding(Site->Password)), Site->Port);
    // Nobody answers: no question may come.
    TScriptedDialogs nobody;
    const QDBusMessage reply = Call(Q("DownloadDir2"), {address, QString(), QString(), QString(), QString(),
                                                        LocalRoot() + Q("got"), RemoteCase() + Q("/byaddress")});
    ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage)
        << reply.errorMessage().toStdString() << Lines.join(u'\n').toStdString();
    EXPECT_NE(reply.arguments().value(0).toUInt(), 0u);
    EXPECT_EQ(reply.arguments().value(1).toInt(), 2) << Lines.join(u'\n').toStdString();
    ASSERT_TRUE(RunToEnd());
    EXPECT_EQ(TreeDigest(LocalRoot() + Q("got")), TreeDigest(RemoteRoot() + Q("byaddress")));
}

// The reply goes out as soon as the window has handled the last file's report, not at the next
// look of the wait's poll.
TEST_P(AutomationBusTest, WaitRepliesOnTheLastFileDone)
{
    // 24 KiB at 8 KiB/s: the wait is registered long before the file is in.
    ASSERT_TRUE(PutRemote(Q("soon.bin"), PseudoRandomBytes(24 * 1024, 17)));
    ASSERT_TRUE(QDir().mkpath(LocalRoot()));
    Site->UseGlobalLimits = false;
    Site->DownloadLimit = 8;
    QDBusMessage call = QDBusMessage::createMethodCall(ScriptObjectBusName, ScriptObjectPath,
                                                       ScriptObjectInterface, Q("DownloadFileWait"));
    call.setArguments({SitePath, QString(), QString(), QString(), QString(), LocalRoot() + Q("soon.bin"),
                       RemoteCase() + Q("/soon.bin")});
    QDBusPendingCall pending = ClientBus.asyncCall(call, std::numeric_limits<int>::max());
    ASSERT_TRUE(TTransferRecorder::PumpUntil([&] { return Automation->PendingWaitCount() == 1; }));
    const TTaskInfoItems &items = Window->Transfers().TaskContainer()->TaskInfoItems();
    ASSERT_EQ(items.Count(), 1);
    const quint32 task = items.Items(0)->TaskID;
    // Stops with the report's handler, before any timer of the wait could run.
    ASSERT_TRUE(TTransferRecorder::PumpUntil([&] { return IsTaskFinished(task, 1); }, 60000));
    Site->DownloadLimit = -1;
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(Automation->PendingWaitCount(), 0);
    EXPECT_TRUE(TTransferRecorder::PumpUntil([&] { return pending.isFinished(); }));
    EXPECT_EQ(pending.reply().arguments(), WaitReply(0));
    EXPECT_EQ(FileSha256(LocalRoot() + Q("soon.bin")), FileSha256(RemoteRoot() + Q("soon.bin")));
    ASSERT_TRUE(RunToEnd());
}

TEST_P(AutomationBusTest, WaitEndsWhenTheTransferFails)
{
    if (GetParam() != TAutomationFtpServer::Vsftpd)
        GTEST_SKIP() << "the scripted server is the same for both";
    // The server drops the data connection in the middle of the file, on every attempt.
    FakeFtpServer fake;
    ASSERT_TRUE(fake.Start(Q("send 220 fake\nexpect USER u\nsend 331 pass\nexpect PASS p\nsend 230 in\n"
                             "expect TYPE I\nsend 200 ok\nexpect-re CWD .*\nsend 250 ok\nexpect SIZE f.bin\n"
                             "send 213 5000\nexpect PASV\npasv-listen\nsend 227 Entering Passive Mode ({pasv})\n"
                             "expect RETR f.bin\ndata-accept\nsend 150 go\ndata-send-zeros 100\ndata-reset\n"
                             "close\n")));
    const QString defaultPort = g_DefaultPort;
    const bool passiveDefault = g_PassiveDefault;
    g_DefaultPort = QString::number(fake.Port());
    g_PassiveDefault = true;
    ASSERT_TRUE(QDir().mkpath(LocalRoot()));
    const QDBusMessage reply = Call(Q("DownloadFileWait"), {Q("127.0.0.1"), Q("u"), Q("p"), QString(), QString(),
                                                            LocalRoot() + Q("f.bin"), Q("/d/f.bin")});
    g_DefaultPort = defaultPort;
    g_PassiveDefault = passiveDefault;
    ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    EXPECT_EQ(reply.arguments(), WaitReply(1, {Q("/d/f.bin")})) << "the one file failed";
    EXPECT_GE(fake.Connections(), 1);
    EXPECT_NE(QFileInfo(LocalRoot() + Q("f.bin")).size(), 5000);
    EXPECT_FALSE(Window->RunningFromScript);
    // The failed item stays listed; its retries end.
    Window->TransferCommands().CancelTransfers(false);
    EXPECT_TRUE(TTransferRecorder::PumpUntil(
        [&] { return Window->Transfers().Workers().Count() == 0 && RunningThreadCount() == 0; }));
}

// The reply names every file that failed: a download by its remote path, an upload by its local
// one, as the transfer list names them. A call that was not done names them in its error.
TEST_P(AutomationBusTest, WaitRepliesTellWhichFilesFailed)
{
    if (GetParam() != TAutomationFtpServer::Vsftpd)
        GTEST_SKIP() << "pyftpdlib runs as root and reads every file";
    for (const char *name : {"a.bin", "b.bin", "c.bin", "d.bin"})
        ASSERT_TRUE(PutRemote(Q("half/") + QLatin1String(name), PseudoRandomBytes(1500, 16)));
    ASSERT_TRUE(PutRemote(Q("part/f.bin"), PseudoRandomBytes(1500, 19)));
    ASSERT_TRUE(PutRemote(Q("part/shut/g.bin"), PseudoRandomBytes(1500, 20)));
    // The server's account cannot read these files, nor list the folder.
    for (const char *name : {"half/b.bin", "half/d.bin", "part/f.bin"})
        ASSERT_TRUE(QFile::setPermissions(RemoteRoot() + QLatin1String(name), {}));
    // A name the server never takes.
    ASSERT_TRUE(PutLocal(Q("up/e.bin"), PseudoRandomBytes(1500, 17)));
    ASSERT_TRUE(PutLocal(Q("up/line\nbreak.bin"), PseudoRandomBytes(1500, 18)));
    ASSERT_NO_FATAL_FAILURE(ShowCaseFolders());
    TShutFolders shut;
    ASSERT_TRUE(shut.Shut({RemoteRoot() + Q("part/shut")}));
    g_RetryAmount = 1;
    g_TimeOutOnError = 1;
    const struct
    {
        const char *Member;
        QString Local;
        QString Remote;
        QVariantList Reply;
        QString NotDoneEnd; // the end of the not-done error, when the call gives it
    } cases[] = {
        {"DownloadDirWait", LocalRoot() + Q("half"), RemoteCase() + Q("/half"),
         WaitReply(2, {RemoteCase() + Q("/half/b.bin"), RemoteCase() + Q("/half/d.bin")}), QString()},
        {"UploadDirWait", LocalRoot() + Q("up"), RemoteCase(), WaitReply(1, {LocalRoot() + Q("up/line\nbreak.bin")}),
         QString()},
        {"DownloadDirWait", LocalRoot() + Q("part"), RemoteCase() + Q("/part"), {},
         Q("; 1 file(s) failed:\n  ") + RemoteCase() + Q("/part/f.bin")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.Member) + ' ' + c.Remote.toStdString());
        const QDBusMessage reply =
            Call(Q(c.Member), {SitePath, QString(), QString(), QString(), QString(), c.Local, c.Remote});
        if (!c.NotDoneEnd.isEmpty()) {
            ASSERT_EQ(reply.type(), QDBusMessage::ErrorMessage) << Lines.join(u'\n').toStdString();
            EXPECT_EQ(reply.errorName(), ScriptCallNotDoneError);
            EXPECT_TRUE(reply.errorMessage().startsWith(Q("Folder \"") + RemoteCase() + Q("/part/shut/\" could not")))
                << reply.errorMessage().toStdString();
            EXPECT_TRUE(reply.errorMessage().endsWith(c.NotDoneEnd)) << reply.errorMessage().toStdString();
            continue;
        }
        ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
        EXPECT_EQ(reply.signature(), Q("ias"));
        EXPECT_EQ(reply.arguments(), c.Reply) << Lines.join(u'\n').toStdString();
    }
    EXPECT_EQ(FileSha256(LocalRoot() + Q("half/a.bin")), FileSha256(RemoteRoot() + Q("half/a.bin")));
    EXPECT_EQ(FileSha256(LocalRoot() + Q("half/c.bin")), FileSha256(RemoteRoot() + Q("half/c.bin")));
    EXPECT_EQ(FileSha256(RemoteRoot() + Q("up/e.bin")), FileSha256(LocalRoot() + Q("up/e.bin")));
    // The bus describes both values to its callers.
    QDBusPendingCall described = ClientBus.asyncCall(QDBusMessage::createMethodCall(
        ScriptObjectBusName, ScriptObjectPath, Q("org.freedesktop.DBus.Introspectable"), Q("Introspect")));
    ASSERT_TRUE(TTransferRecorder::PumpUntil([&] { return described.isFinished(); }));
    const QString xml = described.reply().arguments().value(0).toString();
    for (const char *member :
         {"DownloadFileWait", "UploadFileWait", "DownloadDirWait", "UploadDirWait", "SynchronizeDirWait"}) {
        const QString method =
            xml.section(Q("<method name=\"%1\">").arg(QLatin1String(member)), 1).section(Q("</method>"), 0, 0);
        EXPECT_TRUE(method.contains(Q("<arg name=\"FailedCount\" type=\"i\" direction=\"out\"/>\n"
                                      "    <arg name=\"FailedFiles\" type=\"as\" direction=\"out\"/>")))
            << member << "\n" << xml.toStdString();
    }
    Window->TransferCommands().CancelTransfers(false);
    EXPECT_TRUE(TTransferRecorder::PumpUntil(
        [&] { return Window->Transfers().Workers().Count() == 0 && RunningThreadCount() == 0; }));
}

// A folder the server will not list fails the folder call, named in its error and in the log;
// every other file still comes, and only those lie on disk. The same for an upload into a folder
// that exists but cannot be listed, and for a synchronisation: nothing goes into it.
TEST_P(AutomationBusTest, AFolderThatCannotBeListedFailsTheFolderCall)
{
    if (GetParam() != TAutomationFtpServer::Vsftpd)
        GTEST_SKIP() << "pyftpdlib runs as root and lists every folder";
    ASSERT_TRUE(PutRemote(Q("locked/a.bin"), PseudoRandomBytes(1500, 31)));
    ASSERT_TRUE(PutRemote(Q("locked/shut/b.bin"), PseudoRandomBytes(1500, 32)));
    ASSERT_TRUE(PutRemote(Q("locked/shut/c.bin"), PseudoRandomBytes(1500, 33)));
    ASSERT_TRUE(PutRemote(Q("locked/open/d.bin"), PseudoRandomBytes(1500, 34)));
    ASSERT_TRUE(PutRemote(Q("put/up/shut/old.bin"), PseudoRandomBytes(100, 35)));
    ASSERT_TRUE(PutLocal(Q("up/e.bin"), PseudoRandomBytes(1500, 36)));
    ASSERT_TRUE(PutLocal(Q("up/shut/old.bin"), PseudoRandomBytes(1500, 37)));
    ASSERT_NO_FATAL_FAILURE(ShowCaseFolders());
    TShutFolders shut;
    ASSERT_TRUE(shut.Shut({RemoteRoot() + Q("locked/shut"), RemoteRoot() + Q("put/up/shut")}));
    const struct
    {
        const char *Member;
        QString Local;
        QString Remote;
        QString Unlisted;
    } cases[] = {
        {"DownloadDirWait", LocalRoot() + Q("got"), RemoteCase() + Q("/locked"), RemoteCase() + Q("/locked/shut/")},
        {"UploadDirWait", LocalRoot() + Q("up"), RemoteCase() + Q("/put"), RemoteCase() + Q("/put/up/shut")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Member);
        const QDBusMessage reply =
            Call(Q(c.Member), {SitePath, QString(), QString(), QString(), QString(), c.Local, c.Remote});
        ASSERT_EQ(reply.type(), QDBusMessage::ErrorMessage) << Lines.join(u'\n').toStdString();
        EXPECT_EQ(reply.errorName(), ScriptCallNotDoneError);
        const QString said = Q("Folder \"") + c.Unlisted + Q("\" could not be listed: 550 ");
        EXPECT_TRUE(reply.errorMessage().startsWith(said)) << reply.errorMessage().toStdString();
        EXPECT_FALSE(Lines.filter(Q("! ") + said).isEmpty()) << Lines.join(u'\n').toStdString();
        ASSERT_TRUE(RunToEnd());
    }
    // A synchronisation of the uploaded folder fails alike, and sends nothing into the shut one.
    const auto flag = QVariant::fromValue(static_cast<qint16>(1));
    const QDBusMessage sync =
        Call(Q("SynchronizeDirWait"), {SitePath, LocalRoot() + Q("up"), Case + Q("/put/up/"), flag, flag, flag, flag});
    ASSERT_EQ(sync.type(), QDBusMessage::ErrorMessage) << Lines.join(u'\n').toStdString();
    EXPECT_EQ(sync.errorName(), ScriptCallNotDoneError);
    EXPECT_TRUE(sync.errorMessage().startsWith(Q("Folder \"") + RemoteCase() + Q("/put/up/shut/\" could not be listed: 550 ")))
        << sync.errorMessage().toStdString();
    ASSERT_TRUE(RunToEnd());
    EXPECT_EQ(TreeDigest(LocalRoot() + Q("got")),
              ContentDigest({{Q("a.bin"), PseudoRandomBytes(1500, 31)}, {Q("open/d.bin"), PseudoRandomBytes(1500, 34)}}));
    EXPECT_EQ(FileSha256(RemoteRoot() + Q("put/up/e.bin")), FileSha256(LocalRoot() + Q("up/e.bin")));
    shut.Open();
    EXPECT_EQ(FileSha256(RemoteRoot() + Q("put/up/shut/old.bin")),
              QCryptographicHash::hash(PseudoRandomBytes(100, 35), QCryptographicHash::Sha256));
}

// Entries whose names start with a dot come with their folder, though the site names no list
// parameter that would show them.
TEST_P(AutomationBusTest, HiddenEntriesComeWithTheirFolder)
{
    ASSERT_TRUE(Site->ListParam.isEmpty());
    const std::map<QString, QByteArray> files = {{Q(".env"), PseudoRandomBytes(100, 51)},
                                                 {Q(".config/x.ini"), PseudoRandomBytes(200, 52)},
                                                 {Q("sub/.hidden"), PseudoRandomBytes(300, 53)},
                                                 {Q("seen.txt"), PseudoRandomBytes(400, 54)}};
    for (const auto &[path, content] : files)
        ASSERT_TRUE(PutRemote(Q("dots/") + path, content));
    ASSERT_NO_FATAL_FAILURE(ShowCaseFolders());
    const QDBusMessage reply = Call(Q("DownloadDirWait"), {SitePath, QString(), QString(), QString(), QString(),
                                                           LocalRoot() + Q("got"), RemoteCase() + Q("/dots")});
    ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    EXPECT_EQ(reply.arguments(), WaitReply(0));
    ASSERT_TRUE(RunToEnd());
    EXPECT_EQ(TreeDigest(LocalRoot() + Q("got")), ContentDigest(files)) << Lines.join(u'\n').toStdString();
}

// A server that takes the connection and never says a word: ConnectToSiteWait ends at the site's
// time-out. A shown window asks whether to try again; a hidden client asks nobody, makes its
// attempts, and the call ends with an error naming the question it answered itself.
TEST_P(AutomationBusTest, ConnectToSiteWaitEndsWhenTheServerNeverAnswers)
{
    if (GetParam() != TAutomationFtpServer::Vsftpd)
        GTEST_SKIP() << "the scripted server is the same for both";
    // What a download from the wrong server would fetch.
    ASSERT_TRUE(PutRemote(Q("front.bin"), "in front"));
    FakeFtpServer silent;
    ASSERT_TRUE(silent.Start(Q("silence\n")));
    const QString path = TSiteStore::FullPathToProfile(AddSite(Q("silent"), silent.Port(), Q("u"), Q("p")));
    g_TimeOut = 2;
    {
        SCOPED_TRACE("shown");
        TScriptedDialogs dialogs;
        dialogs.Expect(Q("ExecuteConnectErrorDialog"), mrCancel);
        // The connection made before stays in front; it is not the site's.
        EXPECT_EQ(Result(Q("ConnectToSiteWait"), {path}), 1);
        dialogs.Expect(Q("ExecuteConnectErrorDialog"), mrCancel);
        const QDBusMessage download = Call(Q("DownloadDirWait"), {path, QString(), QString(), QString(), QString(),
                                                                  LocalRoot() + Q("wrong"), RemoteCase()});
        EXPECT_EQ(download.errorName(), ScriptCallNotDoneError);
        EXPECT_EQ(download.errorMessage(), Q("Could not connect to ") + path);
        EXPECT_FALSE(QFileInfo::exists(LocalRoot() + Q("wrong"))) << "nothing comes from the server in front";
    }
    {
        SCOPED_TRACE("hidden");
        SetHiddenMode(true);
        g_NumOfConn = 2;
        g_WaitSecs = 1;
        // Installed, but the hidden client must not reach it.
        TScriptedDialogs nobody;
        const QDBusMessage reply = Call(Q("ConnectToSiteWait"), {path});
        SetHiddenMode(false);
        ASSERT_EQ(reply.type(), QDBusMessage::ErrorMessage);
        EXPECT_EQ(reply.errorMessage(),
                  Q("No one to answer in hidden mode: \"Unable to connect to FTP server.\" (answered OK)"));
        EXPECT_EQ(LinesStarting(Q("P ! Pause 1 seconds between attempts")).size(), 1) << Lines.join(u'\n').toStdString();
        EXPECT_EQ(LinesStarting(Q("V ! No one to answer in hidden mode: ")).size(), 1) << Lines.join(u'\n').toStdString();
    }
}

// A folder upload whose folder cannot be made on the server (a file holds its name): the hidden
// client answers the warning itself and the call ends with an error; nothing goes up.
TEST_P(AutomationBusTest, AHiddenClientAnswersTheFolderWarningAndTheCallFails)
{
    ASSERT_TRUE(PutRemote(Q("日本語"), "a file"));
    ASSERT_TRUE(PutLocal(Q("日本語/a.bin"), PseudoRandomBytes(1000, 17)));
    ASSERT_NO_FATAL_FAILURE(ShowCaseFolders());
    SetHiddenMode(true);
    TScriptedDialogs nobody;
    const QDBusMessage reply = Call(Q("UploadDirWait"), {SitePath, QString(), QString(), QString(), QString(),
                                                         LocalRoot() + Q("日本語"), RemoteCase()});
    SetHiddenMode(false);
    ASSERT_EQ(reply.type(), QDBusMessage::ErrorMessage);
    EXPECT_TRUE(reply.errorMessage().contains(Q("could not be created on the server"))) << reply.errorMessage().toStdString();
    EXPECT_EQ(LinesStarting(Q("V ! No one to answer in hidden mode: ")).size(), 1) << Lines.join(u'\n').toStdString();
    EXPECT_TRUE(QFileInfo(RemoteRoot() + Q("日本語")).isFile());
    EXPECT_FALSE(Window->RunningFromScript);
}

// A hidden client not connected yet: the worker of the folder's files logs in while the window
// does, and the folder's files go over it (two logins in all); the walks list no folder twice
// and none the upload has just made, yet the window shows an uploaded folder's files.
TEST_P(AutomationBusTest, AHiddenFolderCallLogsItsWorkerInAlongsideTheWindow)
{
    ASSERT_TRUE(PutRemote(Q("down/a.bin"), PseudoRandomBytes(3000, 41)));
    ASSERT_TRUE(PutRemote(Q("down/sub/b.bin"), PseudoRandomBytes(5000, 42)));
    ASSERT_TRUE(PutLocal(Q("up/c.bin"), PseudoRandomBytes(4000, 43)));
    ASSERT_TRUE(PutLocal(Q("up/sub/d.bin"), PseudoRandomBytes(6000, 44)));
    ASSERT_NO_FATAL_FAILURE(ShowCaseFolders());
    // vsftpd's log of the conversation from AFrom on (pyftpdlib keeps none).
    const auto conversation = [this](qint64 AFrom) {
        QFile log(Server->LogPath());
        return GetParam() == TAutomationFtpServer::Vsftpd && log.open(QIODevice::ReadOnly) && log.seek(AFrom)
                   ? log.readAll()
                   : QByteArray();
    };
    const struct
    {
        const char *Member;
        QString Local;
        QString Remote;
        QString Copy;
        QString Source;
    } cases[] = {
        {"DownloadDirWait", LocalRoot() + Q("got"), RemoteCase() + Q("/down"), LocalRoot() + Q("got"),
         RemoteRoot() + Q("down")},
        {"UploadDirWait", LocalRoot() + Q("up"), RemoteCase() + Q("/put"), RemoteRoot() + Q("put/up"),
         LocalRoot() + Q("up")},
    };
    SetHiddenMode(true);
    const auto visible = qScopeGuard([] { SetHiddenMode(false); });
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Member);
        Pane().Disconnect();
        ASSERT_TRUE(TTransferRecorder::PumpUntil([this] { return !Pane().CorrectConnected(); }));
        const qint64 before = GetParam() == TAutomationFtpServer::Vsftpd ? QFileInfo(Server->LogPath()).size() : 0;
        const QDBusMessage reply =
            Call(Q(c.Member), {SitePath, QString(), QString(), QString(), QString(), c.Local, c.Remote});
        ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
        EXPECT_EQ(reply.arguments(), WaitReply(0)) << Lines.join(u'\n').toStdString();
        ASSERT_TRUE(RunToEnd());
        EXPECT_EQ(TreeDigest(c.Copy), TreeDigest(c.Source));
        EXPECT_EQ(TreeDigest(c.Copy).size(), 2);
        if (const QByteArray said = conversation(before); !said.isEmpty()) {
            // The window's and one worker's; a third only where the walk outlasts the 3 s a parked
            // worker waits for its item (a heavily loaded machine), then the item's own worker.
            const qsizetype logins = said.count("\"USER ");
            EXPECT_TRUE(logins == 2 || logins == 3) << logins;
            // The worker logs in before the window lists anything, not after the walk.
            const qsizetype secondUser = said.indexOf("\"USER ", said.indexOf("\"USER ") + 1);
            EXPECT_LT(secondUser, said.indexOf("\"LIST")) << said.toStdString();
        }
    }
    ASSERT_TRUE(GotoDirectory(*Window, RemoteCase() + Q("/put/up/sub"))) << Lines.join(u'\n').toStdString();
    QStringList shown;
    for (const TRemoteFileRow &row : Pane().ActivePage()->FileRows()->Rows())
        shown << row.Caption;
    EXPECT_EQ(shown, QStringList{Q("d.bin")});
}

TEST_P(AutomationBusTest, WaitOutlastsTheBusDefaultTimeout)
{
    // 280 KiB at 8 KiB/s: about 35 s, beyond the 25 s a bus call gets by default.
    ASSERT_TRUE(PutRemote(Q("slow/big.bin"), PseudoRandomBytes(280 * 1024, 13)));
    // The window's tree learns of the new folders.
    ASSERT_NO_FATAL_FAILURE(ShowCaseFolders());
    Site->UseGlobalLimits = false;
    Site->DownloadLimit = 8;
    const QDBusMessage reply = Call(Q("DownloadDirWait"), {SitePath, QString(), QString(), QString(), QString(),
                                                           LocalRoot() + Q("slow"), RemoteCase() + Q("/slow")});
    Site->DownloadLimit = -1;
    ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    EXPECT_EQ(FileSha256(LocalRoot() + Q("slow/big.bin")), FileSha256(RemoteRoot() + Q("slow/big.bin")));
    ASSERT_TRUE(RunToEnd());
}

TEST_P(AutomationBusTest, PeersCountUntilTheyLeave)
{
    EXPECT_EQ(AutomationObjectCount(), 0);
    EXPECT_EQ(Result(Q("Visible"), {Q("0")}), 1); // the test's window shows
    EXPECT_EQ(AutomationObjectCount(), 1);
    // A caller leaving during a Wait only loses its reply.
    ASSERT_TRUE(PutRemote(Q("slow.bin"), PseudoRandomBytes(100000, 6)));
    QDBusMessage call = QDBusMessage::createMethodCall(ScriptObjectBusName, ScriptObjectPath,
                                                       ScriptObjectInterface, Q("DownloadFileWait"));
    call.setArguments({SitePath, QString(), QString(), QString(), QString(), LocalRoot() + Q("slow.bin"),
                       RemoteCase() + Q("/slow.bin")});
    ASSERT_TRUE(QDir().mkpath(LocalRoot()));
    ClientBus.asyncCall(call, std::numeric_limits<int>::max());
    TTransferRecorder::PumpUntil(
        [&] { return Automation->PendingWaitCount() == 1 || Window->Transfers().Workers().Count() == 0; });
    // The connection ends with its last reference.
    ClientBus = QDBusConnection(QString());
    QDBusConnection::disconnectFromBus(AutomationTestClientBus);
    EXPECT_TRUE(TTransferRecorder::PumpUntil([&] { return AutomationObjectCount() == 0; }));
    EXPECT_EQ(Automation->PendingWaitCount(), 0);
    EXPECT_FALSE(Window->RunningFromScript);
    EXPECT_TRUE(Window->isVisible());
    ASSERT_TRUE(RunToEnd());
}

TEST_P(AutomationBusTest, CallsWaitWhileTheWindowIsInRemoteWorkOfItsOwn)
{
    Window->show();
    // The action lock, as while the window lists a folder and its event loop runs meanwhile.
    Window->DisableActions();
    QDBusPendingCall hide = Send(Q("SetVisible"), {Q("0"), false});
    QDBusPendingCall ask = Send(Q("Visible"), {Q("0")});
    TTransferRecorder::PumpUntil([] { return false; }, 500);
    EXPECT_FALSE(hide.isFinished());
    EXPECT_FALSE(ask.isFinished());
    EXPECT_TRUE(Window->isVisible());
    Window->EnableActions();
    ASSERT_TRUE(TTransferRecorder::PumpUntil([&] { return ask.isFinished(); }));
    EXPECT_TRUE(hide.isFinished());
    EXPECT_FALSE(Window->isVisible());
    EXPECT_EQ(ask.reply().arguments(), QVariantList{false}) << "the calls ran in the order they came";
}

TEST_P(AutomationBusTest, ASessionIsNotReleasedUnderRemoteWorkOfItsOwn)
{
    const QString id = OpenSession();
    ASSERT_NE(id, Q("-1")) << Lines.join(u'\n').toStdString();
    const QPointer<TfrmFTPTrakonMain> session = TOrvo_FTP_Automation(Window.get()).FindSessionForm(id);
    ASSERT_TRUE(session);
    // As while the session's window refreshes a folder a transfer of its changed.
    session->DisableActions();
    QDBusPendingCall disconnect = Send(Q("DisconnectFromSite"), {id});
    TTransferRecorder::PumpUntil([] { return false; }, 500);
    EXPECT_FALSE(disconnect.isFinished());
    ASSERT_TRUE(session) << "the window was freed under the work it waits on";
    session->EnableActions();
    ASSERT_TRUE(TTransferRecorder::PumpUntil([&] { return disconnect.isFinished(); }));
    EXPECT_EQ(disconnect.reply().arguments().value(0).toInt(), 0);
    EXPECT_TRUE(TTransferRecorder::PumpUntil([&] { return session.isNull(); }));
}

TEST_P(AutomationBusTest, VisibleWindowMembers)
{
    ASSERT_TRUE(PutRemote(Q("tree/a.bin"), PseudoRandomBytes(3000, 7)));
    ASSERT_TRUE(PutRemote(Q("tree/sub/b.bin"), PseudoRandomBytes(2000, 8)));
    ASSERT_TRUE(PutRemote(Q("one.bin"), PseudoRandomBytes(1000, 9)));
    ASSERT_TRUE(PutLocal(Q("up/c.bin"), PseudoRandomBytes(1500, 10)));
    ASSERT_TRUE(PutLocal(Q("up/deeper/d.bin"), PseudoRandomBytes(500, 11)));
    ASSERT_TRUE(PutLocal(Q("single.bin"), PseudoRandomBytes(700, 12)));
    ASSERT_TRUE(QDir().mkpath(LocalRoot() + Q("same")));
    ASSERT_TRUE(WriteRemote(Case + Q("/same/.keep"), QByteArray()));
    ASSERT_TRUE(QFile::remove(RemoteRoot() + Q("same/.keep")));
    const QString none;
    const QString remote = RemoteCase() + u'/';
    const QString local = LocalRoot();
    const auto flags = [](int AValue) { return QVariant::fromValue(static_cast<qint16>(AValue)); };
    TScriptedDialogs dialogs;
    dialogs.Expect(Q("SiteManager"), mrOk).Text = SitePath;
    dialogs.Expect(Q("SiteManager"), mrCancel);
    const struct
    {
        const char *Member;
        QVariantList Arguments;
        QString ReplySignature;
        QVariantList Reply; // the reply's arguments when given
    } cases[] = {
        {"SelectSiteDlg", {}, Q("si"), {SitePath, 0}},
        {"SelectSiteDlg", {}, Q("si"), {QString(), 1}},
        {"Visible", {Q("0")}, Q("b"), {true}},
        {"SetVisible", {Q("0"), false}, QString(), {}},
        {"Visible", {Q("-1")}, Q("b"), {false}},
        {"SetVisible", {Q("0"), true}, QString(), {}},
        {"DownloadFile2", {SitePath, none, none, none, none, local + Q("one.bin"), remote + Q("one.bin")}, Q("u"), {}},
        {"UploadFile2", {SitePath, none, none, none, none, local + Q("single.bin"), remote + Q("single.bin")}, Q("u"), {}},
        {"UploadFileWait", {SitePath, none, none, none, none, local + Q("single.bin"), remote + Q("single2.bin")}, Q("ias"), WaitReply(0)},
        // The levels of x/y are made before the folder goes up into them.
        {"UploadDirWait", {SitePath, none, none, none, none, local + Q("up"), Case + Q("/x/y")}, Q("ias"), WaitReply(0)},
        {"UploadDir2", {SitePath, none, none, none, none, local + Q("up"), Case + Q("/x2/y2")}, Q("ui"), {}},
        {"DownloadDirWait", {SitePath, none, none, none, none, local + Q("down"), remote + Q("tree")}, Q("ias"), WaitReply(0)},
        {"DownloadDir2", {SitePath, none, none, none, none, local + Q("down2"), remote + Q("tree")}, Q("ui"), {}},
        // Nothing to transfer: the wait ends at once.
        {"SynchronizeDirWait", {SitePath, local + Q("same"), Case + Q("/same"), flags(1), flags(0), flags(-1), flags(1)}, Q("ias"), WaitReply(0)},
        {"SynchronizeDir", {SitePath, local + Q("same"), Case + Q("/same"), flags(1), flags(0), flags(0), flags(0)}, Q("ui"), {}},
        {"ConnectToSiteWait", {SitePath}, Q("i"), {0}},
        {"DisconnectFromSiteWait", {SitePath}, QString(), {}},
        {"ConnectToSiteWait", {Q("\\\\ovp\\no such site\\")}, Q("i"), {1}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Member);
        const qsizetype connectionsBefore = Pane().FileStorages().size();
        const QDBusMessage reply = Call(Q(c.Member), c.Arguments);
        ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
        EXPECT_EQ(reply.signature(), c.ReplySignature);
        if (!c.Reply.isEmpty()) {
            EXPECT_EQ(reply.arguments(), c.Reply);
        }
        if (Q(c.Member).endsWith(Q("2")) || Q(c.Member) == Q("SynchronizeDir")) {
            EXPECT_NE(reply.arguments().value(0).toUInt(), 0u);
        }
        if (Q(c.Member) == Q("SynchronizeDir")) {
            EXPECT_EQ(reply.arguments().value(1).toInt(), 0);
        }
        // The connection goes (its tab with it when there are tabs).
        if (Q(c.Member) == Q("DisconnectFromSiteWait")) {
            EXPECT_TRUE(!Pane().CorrectConnected() || Pane().FileStorages().size() < connectionsBefore);
        }
    }
    EXPECT_TRUE(Window->RunningFromScript); // ConnectToSiteWait leaves it
    EXPECT_TRUE(Window->isVisible());
    ASSERT_TRUE(RunToEnd());
    EXPECT_EQ(FileSha256(RemoteRoot() + Q("single2.bin")), FileSha256(local + Q("single.bin")));
    EXPECT_EQ(TreeDigest(RemoteRoot() + Q("x/y/up")), TreeDigest(local + Q("up")));
    EXPECT_EQ(TreeDigest(RemoteRoot() + Q("x2/y2/up")), TreeDigest(local + Q("up")));
    EXPECT_EQ(TreeDigest(local + Q("down")), TreeDigest(RemoteRoot() + Q("tree"))) << Lines.join(u'\n').toStdString();
    EXPECT_EQ(TreeDigest(local + Q("down2")), TreeDigest(RemoteRoot() + Q("tree"))) << Lines.join(u'\n').toStdString();
    EXPECT_EQ(FileSha256(local + Q("one.bin")), FileSha256(RemoteRoot() + Q("one.bin")));
}

TEST_P(AutomationBusTest, SynchronizeGoesIntoTheFolderOrNowhere)
{
    ASSERT_TRUE(PutLocal(Q("sync/s.bin"), PseudoRandomBytes(2500, 14)));
    // The pane shows the parent, whose listing is cached from before the folder was made.
    ASSERT_NO_FATAL_FAILURE(ShowCaseFolders());
    const auto flag = QVariant::fromValue(static_cast<qint16>(1));
    const struct
    {
        const char *Folder;
        bool Create;
    } cases[] = {
        {"made", true},        // made by the same window just before
        {"never-made", false}, // missing: nothing goes anywhere else instead
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Folder);
        const QString folder = Q(c.Folder);
        if (c.Create) {
            ASSERT_EQ(Call(Q("CreateFolder"), {Q("-1"), RemoteCase() + u'/' + folder}).type(),
                      QDBusMessage::ReplyMessage);
        }
        const QDBusMessage reply = Call(Q("SynchronizeDirWait"), {SitePath, LocalRoot() + Q("sync"),
                                                                  Case + u'/' + folder + u'/', flag, flag, flag, flag});
        if (c.Create) {
            ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
        } else {
            EXPECT_EQ(reply.errorName(), ScriptCallNotDoneError);
            EXPECT_TRUE(reply.errorMessage().endsWith(Q("never-made/\" could not be reached")))
                << reply.errorMessage().toStdString();
        }
        ASSERT_TRUE(RunToEnd());
        const QByteArray expected = c.Create ? FileSha256(LocalRoot() + Q("sync/s.bin")) : QByteArray();
        EXPECT_EQ(FileSha256(RemoteRoot() + folder + Q("/s.bin")), expected) << Lines.join(u'\n').toStdString();
        EXPECT_FALSE(QFileInfo::exists(RemoteRoot() + Q("s.bin")));
        EXPECT_FALSE(QFileInfo::exists(ServerFolder + Q("/s.bin")));
    }
}

TEST_P(AutomationBusTest, CloseCheckSeesTheCallers)
{
    if (GetParam() != TAutomationFtpServer::Vsftpd)
        GTEST_SKIP() << "no server involved";
    ASSERT_EQ(Result(Q("Visible"), {Q("0")}), 1);
    // A caller holds an object: closing hides the window instead, and the program goes on.
    EXPECT_FALSE(Window->close());
    EXPECT_FALSE(Window->isVisible());
    EXPECT_FALSE(ApplicationClosing);
    EXPECT_EQ(Result(Q("Visible"), {Q("0")}), 0);
    // Shown again, the window stays when the caller leaves.
    Window->show();
}

INSTANTIATE_TEST_SUITE_P(Servers, AutomationBusTest,
                         ::testing::Values(TAutomationFtpServer::Vsftpd, TAutomationFtpServer::Pyftpdlib),
                         AutomationServerName);

} // namespace
