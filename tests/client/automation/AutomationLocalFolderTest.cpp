// The members that take a local folder work on exactly that folder or on none: a folder the local
// pane cannot show fails the call with the not-done error naming it, and nothing goes to the
// server or into the folder the pane shows; the pane of a window never shown goes there first.
#include "tests/client/automation/AutomationBusTesting.h"

#include <optional>

namespace {

class AutomationLocalFolderTest : public AutomationBusTest
{
protected:
    /// The pane shows a folder of its own holding a file: a call that fell back to it would send
    /// that file, or fill the folder.
    void ShowDecoyFolder()
    {
        ASSERT_TRUE(PutLocal(Q("shown/decoy.bin"), PseudoRandomBytes(700, 51)));
        ASSERT_NO_FATAL_FAILURE(ShowFolders(RemoteTop + u'/' + Case, LocalRoot() + Q("shown")));
    }
    /// An empty remote folder of the case.
    bool PutRemoteFolder(const QString &AName)
    {
        return WriteRemote(Case + u'/' + AName + Q("/.keep"), QByteArray())
               && QFile::remove(RemoteRoot() + AName + Q("/.keep"));
    }
};

TEST_P(AutomationLocalFolderTest, AFolderThePaneCannotShowFailsTheCall)
{
    ASSERT_TRUE(PutRemote(Q("remote/r.bin"), PseudoRandomBytes(900, 52)));
    ASSERT_TRUE(PutRemoteFolder(Q("put")));
    ASSERT_TRUE(PutLocal(Q("afile"), "a file, no folder"));
    ASSERT_TRUE(PutLocal(Q("shut/inner.bin"), "in a folder nobody may read"));
    ASSERT_TRUE(QFile::link(LocalRoot() + Q("nowhere"), LocalRoot() + Q("dangling")));
    TShutFolders shut;
    ASSERT_TRUE(shut.Shut({LocalRoot() + Q("shut")}));
    ASSERT_NO_FATAL_FAILURE(ShowDecoyFolder());
    const QString id = OpenSession();
    ASSERT_NE(id, Q("-1")) << Lines.join(u'\n').toStdString();
    const QStringList server = TreeDigest(RemoteRoot());

    const QString none;
    const QString remote = RemoteCase() + Q("/remote");
    const QString put = RemoteCase() + Q("/put");
    const auto flag = QVariant::fromValue(static_cast<qint16>(1));
    const struct
    {
        const char *Member;
        std::function<QVariantList(const QString &)> Arguments;
        bool Fills; // a download: a missing folder is made
    } members[] = {
        {"SynchronizeDirWait",
         [&](const QString &L) { return QVariantList{SitePath, L, Case + Q("/remote"), flag, flag, flag, flag}; }, false},
        {"SynchronizeDir",
         [&](const QString &L) { return QVariantList{SitePath, L, Case + Q("/remote"), flag, flag, flag, flag}; }, false},
        {"UploadDirWait", [&](const QString &L) { return QVariantList{SitePath, none, none, none, none, L, put}; }, false},
        {"UploadDir2", [&](const QString &L) { return QVariantList{SitePath, none, none, none, none, L, put}; }, false},
        {"UploadDir", [&](const QString &L) { return QVariantList{id, L, put}; }, false},
        {"DownloadDirWait", [&](const QString &L) { return QVariantList{SitePath, none, none, none, none, L, remote}; }, true},
        {"DownloadDir2", [&](const QString &L) { return QVariantList{SitePath, none, none, none, none, L, remote}; }, true},
        {"DownloadDir", [&](const QString &L) { return QVariantList{id, remote, L}; }, true},
    };
    const QString missing = Q("\" does not exist");
    const QString unreached = Q("\" could not be reached");
    const struct
    {
        const char *Name;
        QString Folder;
        QString Read; // the error's end for a member that reads the folder
        QString Fill; // for a download; empty: the folder is made, no error
        bool Checked = false; // the call runs subject to file permissions, as a user's does
    } folders[] = {
        {"empty", QString(), unreached, unreached},
        {"relative", Q("relative/folder"), unreached, unreached},
        {"missing", LocalRoot() + Q("gone"), missing, QString()},
        {"a file", LocalRoot() + Q("afile"), unreached, unreached},
        {"below a file", LocalRoot() + Q("afile/below"), missing, unreached},
        {"dangling link", LocalRoot() + Q("dangling"), unreached, unreached},
        {"unreadable", LocalRoot() + Q("shut"), unreached, unreached, true},
    };
    for (const auto &member : members) {
        for (const auto &folder : folders) {
            const QString says = member.Fills ? folder.Fill : folder.Read;
            if (says.isEmpty())
                continue;
            SCOPED_TRACE(std::string(member.Member) + ", " + folder.Name);
            std::optional<FileAccessChecksScope> checks;
            if (folder.Checked) {
                checks.emplace();
                ASSERT_TRUE(checks->IsActive());
            }
            const QDBusMessage reply = Call(Q(member.Member), member.Arguments(folder.Folder));
            checks.reset();
            ASSERT_EQ(reply.type(), QDBusMessage::ErrorMessage) << Lines.join(u'\n').toStdString();
            EXPECT_EQ(reply.errorName(), ScriptCallNotDoneError);
            EXPECT_EQ(reply.errorMessage(), Q("Local folder \"") + folder.Folder + says);
            EXPECT_EQ(QueuedItems(), 0);
        }
    }
    ASSERT_TRUE(RunToEnd());
    // Nothing went up, nothing came down.
    EXPECT_EQ(TreeDigest(RemoteRoot()), server);
    EXPECT_FALSE(QFileInfo::exists(ServerFolder + Q("/decoy.bin")));
    EXPECT_EQ(TreeDigest(LocalRoot() + Q("shown")).size(), 1);
    EXPECT_FALSE(QFileInfo::exists(LocalRoot() + Q("gone")));
    EXPECT_TRUE(QFileInfo(LocalRoot() + Q("afile")).isFile());
    EXPECT_FALSE(QFileInfo::exists(Q("relative")));
    EXPECT_FALSE(QFileInfo::exists(Q("/r.bin")));
}

// A hidden client's window is never shown, so its pane never left its start-up quiet: the
// synchronisation still runs on the folder it names, not on the one the pane showed before.
TEST_P(AutomationLocalFolderTest, AWindowNeverShownSynchronizesTheFolderItNames)
{
    ASSERT_TRUE(PutLocal(Q("sync/s.bin"), PseudoRandomBytes(2500, 53)));
    ASSERT_TRUE(PutRemoteFolder(Q("empty")));
    ASSERT_NO_FATAL_FAILURE(ShowDecoyFolder());
    Window->LocalExplorer()->SetStartupLocked(true);
    const auto flag = QVariant::fromValue(static_cast<qint16>(1));
    const QDBusMessage reply =
        Call(Q("SynchronizeDirWait"), {SitePath, LocalRoot() + Q("sync"), Case + Q("/empty"), flag, flag, flag, flag});
    ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    EXPECT_EQ(reply.arguments(), WaitReply(0));
    ASSERT_TRUE(RunToEnd());
    EXPECT_EQ(FileSha256(RemoteRoot() + Q("empty/s.bin")), FileSha256(LocalRoot() + Q("sync/s.bin")))
        << Lines.join(u'\n').toStdString();
    EXPECT_FALSE(QFileInfo::exists(RemoteRoot() + Q("empty/decoy.bin")));
    EXPECT_EQ(TreeDigest(LocalRoot() + Q("shown")).size(), 1);
    EXPECT_EQ(Window->LocalExplorer()->SelectedLocalFolder(), LocalRoot() + Q("sync/"));
}

INSTANTIATE_TEST_SUITE_P(Servers, AutomationLocalFolderTest,
                         ::testing::Values(TAutomationFtpServer::Vsftpd, TAutomationFtpServer::Pyftpdlib),
                         AutomationServerName);

} // namespace
