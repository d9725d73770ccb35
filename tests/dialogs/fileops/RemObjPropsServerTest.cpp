// The properties dialog's permission changes against real servers on loopback: vsftpd and
// pyftpdlib (SITE CHMOD) and sshd (SFTP), each checked with a fresh listing; refused changes, a
// disconnected storage, and the recorded lines of hostile names.
#include "dialogs/fileops/ovRemObjProps.h"
#include "engine/options/OrvoGlobalsSettings.h"
#include "engine/ftpstorage/ovRemoteFTPStorage.h"
#include "engine/sftpstorage/ovRemoteSFTPStorage.h"
#include "engine/sites/ovRemoteFileStorageSitesProfile.h"
#include "engine/globals/ovServices.h"
#include "tests/engine/ftpstorage/FtpStorageOwner.h"
#include "tests/fixtures/AnyFtpServer.h"
#include "tests/fixtures/SshdServer.h"
#include "tests/support/TestText.h"

#include <QApplication>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Changes permissions through real FTP and SFTP servers and reads them back with a new listing, so
// the server's own state is checked and not just the return value. The fixture starts one server
// per test and builds a storage for it; a test then writes files, connects, lists the folder and
// picks entries for a selection. The selection only points to the storage, the recorder, the log
// and the entries. The entries belong to the listing they came from, so that listing must be kept
// while the selection is in use.
class TRecording : public IMainRecording
{
public:
    QStringList *RecordingScript() override { return &Script; }
    // Recording counts as started from the beginning and the setter is ignored, so lines reach
    // Script without any start call.
    bool RecordingStarted() const override { return true; }
    void SetRecordingStarted(bool) override {}
    QStringList Script;
};

// Keeps only the simple events, which the tests compare; the other two kinds are dropped.
class TLog : public IMainLogging
{
public:
    void AddLogEvent(TCustomRemoteFileStorage *, const QString &) override {}
    void AddLogEvent(const QString &) override {}
    void AddSimpleLogEvent(const QString &AText) override { Simple << AText; }
    QStringList Simple;
};

// ServerName uses the value as an index into its names, so the order here and there must agree.
enum class TKind { Vsftpd, Pyftpdlib, Sftp };

class RemObjPropsServer : public ::testing::TestWithParam<TKind>
{
protected:
    void SetUp() override
    {
        // The settings are global, so they are reset both before and after each test. The timeout
        // is set after the reset, which could otherwise undo it.
        ResetSettingsToDefaults();
        g_TimeOut = 30;
        if (GetParam() == TKind::Sftp) {
            // A fatal failure in SetUp keeps GoogleTest from running the test body, so no test
            // starts without its server.
            ASSERT_TRUE(FSshd.Start()) << FSshd.Diagnostics();
            // Folder ends in a slash in both branches because file names are appended to it
            // directly.
            Folder = FSshd.Root() + u'/';
            auto sftp = std::make_unique<TSFTPFileStorage>(&FOwner, TRemoteConnectionProtocol::rcpSFTP);
            const QString rsa = SshdServer::Fingerprint(FSshd.RsaHostPublicKey());
            // Accepts only the key of the server just started. The fingerprint is captured by
            // value because the handler outlives this block.
            sftp->SetOnHostFingerprint([rsa](QObject *, const QString &AOffered, bool &AAccept) { AAccept = AOffered == rsa; });
            FStorage = std::move(sftp);
            FStorage->SetHostName(SshdServer::Host());
            FStorage->SetPort(QString::number(FSshd.Port()));
            FStorage->SetUsername(FSshd.User());
            FStorage->SetPassword(FSshd.Password());
            // The recorder writes lines only for a connection that came from a site.
            FStorage->SetServerInfo(FSites.NewItem());
        } else {
            const TServerCase server{"", GetParam() == TKind::Vsftpd ? TServerKind::Vsftpd : TServerKind::Pyftpdlib,
                                     FtpTls::None};
            FFtp = std::make_unique<TAnyServer>(server);
            ASSERT_TRUE(FFtp->Start()) << FFtp->Diagnostics();
            Folder = Q("/in/");
            TRemoteServerInfo *site = NewLoopbackSite(FSites, *FFtp, TRemoteConnectionProtocol::rcpFTP);
            FStorage = std::make_unique<TFTPFileStorage>(&FOwner, site);
        }
    }
    void TearDown() override
    {
        // The storage goes first, while the server, the site and the owner it was built with still
        // exist.
        FStorage.reset();
        ResetSettingsToDefaults();
    }

    bool Write(const QString &AName)
    {
        // The FTP servers offer the directory in/ as "/in/", so the file is written under that
        // prefix; for SFTP the server's folder is the target itself.
        return GetParam() == TKind::Sftp ? FSshd.Folder().WriteFile(AName, "data")
                                         : FFtp->WriteFile(Q("in/") + AName, "data");
    }
    void Connect()
    {
        // The SFTP storage got its host, port and login in SetUp and connects with those, while
        // the FTP storage is given its site.
        ASSERT_TRUE(GetParam() == TKind::Sftp ? FStorage->Connect() : FStorage->Connect(FStorage->ServerInfo()))
            << FStorage->LastResponse().toStdString();
    }
    // A fresh listing of the folder.
    std::unique_ptr<TFTPFileListItem> List()
    {
        // Cuts the trailing slash, so "/in/" becomes "/in".
        FStorage->SetHostDirName(Folder.chopped(1));
        EXPECT_TRUE(FStorage->Cwd()) << FStorage->LastResponse().toStdString();
        // The new root passes to the caller, who thereby keeps all entries found in it alive.
        std::unique_ptr<TFTPFileListItem> root(static_cast<TFTPFileListItem *>(FStorage->CreateRootFileListItem()));
        // Two steps in fixed order: the request fetches the listing, and the load then fills the
        // root from it.
        EXPECT_TRUE(FStorage->RequestDirectoryContent()) << FStorage->LastResponse().toStdString();
        FStorage->LoadRequestedDirectoryContent(root.get());
        return root;
    }
    static const TFTPFileListItem *Find(TFTPFileListItem &ARoot, const QString &AName)
    {
        // A negative index means that the name is not listed. The pointer returned otherwise is
        // valid only as long as ARoot.
        const int index = ARoot.SubItems()->IndexOf(AName);
        return index < 0 ? nullptr : static_cast<const TFTPFileListItem *>(ARoot.SubItems()->GetItem(index));
    }
    QString ModeOf(const QString &AName)
    {
        auto root = List();
        const TFTPFileListItem *entry = Find(*root, AName);
        // An absent file gives a text that equals no mode, so a comparison fails with a readable
        // message.
        return entry ? PermissionsModeText(entry->Permissions()) : QStringLiteral("missing");
    }
    TRemoteObjectsSelection Selection(TFTPFileListItem &ARoot, const QStringList &ANames)
    {
        TRemoteObjectsSelection selection;
        selection.Storage = FStorage.get();
        selection.FolderPath = Folder;
        selection.Recording = &FRecording;
        selection.Log = &FLog;
        for (const QString &name : ANames) {
            const TFTPFileListItem *entry = Find(ARoot, name);
            EXPECT_NE(entry, nullptr) << name.toStdString();
            // A name that was not found has already failed the test; leaving it out keeps null
            // pointers from the selection.
            if (entry)
                selection.Entries << entry;
        }
        return selection;
    }
    // Sets the modes through the server itself: the server's account owns the files.
    void SetModes(const QStringList &ANames, const QStringList &AModes)
    {
        for (qsizetype i = 0; i < ANames.size(); ++i) {
            // chmod takes no path and works on the host file name, so the name is set anew before
            // each call.
            FStorage->SetHostFileName(Folder + ANames[i]);
            TRemoteAttributes attributes;
            attributes.Permissions = AModes[i];
            ASSERT_TRUE(FStorage->chmod(attributes)) << FStorage->LastResponse().toStdString();
        }
    }

    // Members are destroyed in reverse order, so the storage, declared after the servers, the
    // sites and the owner, would go before them even without TearDown.
    SshdServer FSshd;
    std::unique_ptr<TAnyServer> FFtp;
    TRemoteServers FSites{nullptr};
    TRecordingOwner FOwner;
    std::unique_ptr<TCustomRemoteFileStorage> FStorage;
    QString Folder;
    TRecording FRecording;
    TLog FLog;
};

} // namespace

TEST_P(RemObjPropsServer, ThreeFilesKeepAndChangeTheirModes)
{
    const QStringList names{Q("a.txt"), Q("b.txt"), Q("c.txt")};
    for (const QString &name : names)
        ASSERT_TRUE(Write(name));
    Connect();
    SetModes(names, {Q("644"), Q("600"), Q("640")});
    // Held until the end of the test, because the selection points into it.
    auto root = List();
    const TRemoteObjectsSelection selection = Selection(*root, names);
    ASSERT_EQ(selection.Entries.size(), 3);

    // OK in the real dialog without a change: each file keeps its own mode.
    QTimer::singleShot(0, [] {
        if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
            dialog->accept();
    });
    EXPECT_TRUE(ExecuteRemoteObjectProperties(selection));
    EXPECT_EQ(ModeOf(Q("a.txt")), Q("644"));
    EXPECT_EQ(ModeOf(Q("b.txt")), Q("600"));
    EXPECT_EQ(ModeOf(Q("c.txt")), Q("640"));
    EXPECT_TRUE(FLog.Simple.isEmpty()) << "several objects log nothing";
    // Three files with two lines each: unchanged modes are sent and recorded as well.
    EXPECT_EQ(FRecording.Script.size(), 6) << "a comment and a call per file";

    // Owner execute ticked, owner write unticked, the greyed boxes kept.
    TPermissionsModel model;
    // The entries still carry the modes of the first listing. These match the server because OK
    // changed nothing.
    model.SetEntries({selection.Entries[0]->Permissions(), selection.Entries[1]->Permissions(),
                      selection.Entries[2]->Permissions()});
    model.SetBox(fpX1, Qt::Checked);
    model.SetBox(fpW1, Qt::Unchecked);
    EXPECT_TRUE(ApplyPermissionChanges(selection, PermissionChanges(selection, model)));
    EXPECT_EQ(ModeOf(Q("a.txt")), Q("544"));
    EXPECT_EQ(ModeOf(Q("b.txt")), Q("500"));
    EXPECT_EQ(ModeOf(Q("c.txt")), Q("540"));

    // One file with a short mode, sent as typed: "75" is 075 where the server takes it (pyftpdlib
    // wants three digits and refuses it), and only a change made is logged.
    auto fresh = List();
    const TRemoteObjectsSelection one = Selection(*fresh, {Q("a.txt")});
    TPermissionsModel typed;
    typed.SetNumericText(Q("75"));
    // value(0) gives a default change for an empty list, so a missing change fails the comparison
    // instead of reading past the end.
    ASSERT_EQ(PermissionChanges(one, typed).value(0).Mode, Q("75"));
    const bool taken = GetParam() != TKind::Pyftpdlib;
    EXPECT_EQ(ApplyPermissionChanges(one, PermissionChanges(one, typed)), taken);
    // A refused change leaves the 544 of the step before.
    EXPECT_EQ(ModeOf(Q("a.txt")), taken ? Q("075") : Q("544"));
    // The whole log is compared, which also shows that the earlier changes to three files added
    // nothing.
    EXPECT_EQ(FLog.Simple, taken ? QStringList{Q("Attributes for %1a.txt file modified").arg(Folder)} : QStringList());
}

TEST_P(RemObjPropsServer, RefusedOrDisconnected)
{
    ASSERT_TRUE(Write(Q("a.txt")));
    TRemoteObjectsSelection selection;
    selection.Storage = FStorage.get();
    selection.FolderPath = Folder;
    selection.Log = &FLog;
    selection.Recording = &FRecording;
    // Not connected: no window, nothing done.
    TFTPFileListItem ghost;
    ghost.SetFileName(Q("gone.txt"));
    selection.Entries = {&ghost};
    // No timer is set to close a dialog here, so a window that opened would block the test.
    EXPECT_FALSE(ExecuteRemoteObjectProperties(selection));
    EXPECT_FALSE(ApplyPermissionChanges(selection, {{Folder + Q("gone.txt"), Q("644")}}));
    EXPECT_TRUE(FRecording.Script.isEmpty());

    Connect();
    // Now the storage is connected, and the refusal comes from the server because the file does
    // not exist.
    EXPECT_FALSE(ApplyPermissionChanges(selection, {{Folder + Q("gone.txt"), Q("644")}}));
    EXPECT_TRUE(FLog.Simple.isEmpty()) << "a refused change is not reported as made";
    // Several objects: true only when every change succeeded.
    auto root = List();
    selection.Entries = {Find(*root, Q("a.txt")), &ghost};
    ASSERT_NE(selection.Entries.first(), nullptr);
    // The first change succeeds and the second fails. The result is false, but the first is not
    // taken back, as the mode 600 below shows.
    EXPECT_FALSE(ApplyPermissionChanges(selection, {{Folder + Q("a.txt"), Q("600")}, {Folder + Q("gone.txt"), Q("600")}}));
    EXPECT_EQ(ModeOf(Q("a.txt")), Q("600"));
}

TEST_P(RemObjPropsServer, HostileNamesRecordOneCommentAndOneCall)
{
    ASSERT_TRUE(Write(Q("a\"b.txt")));
    Connect();
    // In the comment each control character becomes a question mark, so "\r\n" gives two. In the
    // call a quote is doubled, and a control character leaves the string as Chr(10) or Chr(13).
    // Either way the name stays on one line and cannot start a statement of its own.
    const struct
    {
        QString Name;
        const char *Comment;
        const char *Call;
    } cases[] = {
        {Q("a\"b.txt"), "' Changing \"%1a\"b.txt\" file attributes...",
         "OrvoFTP.SetRemoteFileAttribs -1, \"%1a\"\"b.txt\", \"644\""},
        {Q("x\ny.txt\r\nOrvoFTP.DeleteFolder \"-1\", \"/\""),
         "' Changing \"%1x?y.txt??OrvoFTP.DeleteFolder \"-1\", \"/\"\" file attributes...",
         "OrvoFTP.SetRemoteFileAttribs -1, \"%1x\" & Chr(10) & \"y.txt\" & Chr(13) & \"\" & Chr(10) & "
         "\"OrvoFTP.DeleteFolder \"\"-1\"\", \"\"/\"\"\", \"644\""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Call);
        FRecording.Script.clear();
        TFTPFileListItem entry;
        entry.SetFileName(c.Name);
        TRemoteObjectsSelection selection;
        selection.Storage = FStorage.get();
        selection.FolderPath = Folder;
        selection.Recording = &FRecording;
        selection.Entries = {&entry};
        // The result is not looked at: the second name has no file on the server, yet its lines
        // are expected all the same.
        ApplyPermissionChanges(selection, {{Folder + c.Name, Q("644")}});
        // Script was cleared for this case, so comparing the whole list also proves that there is
        // no third line.
        EXPECT_EQ(FRecording.Script, (QStringList{Q(c.Comment).arg(Folder), Q(c.Call).arg(Folder)}));
    }
    // ModeOf would give "missing" if the file were no longer listed under its exact name, quote
    // included.
    EXPECT_EQ(ModeOf(Q("a\"b.txt")), Q("644"));
}

std::string ServerName(const ::testing::TestParamInfo<TKind> &AInfo)
{
    // In the order of TKind. GoogleTest adds these to the test names, so they consist of letters
    // only.
    const char *const names[] = {"Vsftpd", "Pyftpdlib", "Sftp"};
    return names[int(AInfo.param)];
}

INSTANTIATE_TEST_SUITE_P(Servers, RemObjPropsServer, ::testing::Values(TKind::Vsftpd, TKind::Pyftpdlib, TKind::Sftp),
                         ServerName);
