// The progress dialog and "Save and Upload" against real servers on loopback (vsftpd and
// pyftpdlib): both transfers, Cancel in the middle, an upload the server refuses.
#include "dialogs/editor/PreviewEditor.h"
#include "dialogs/editor/ovEditorUploadHost.h"
#include "dialogs/transfers/TransferProgress.h"
#include "engine/options/OrvoGlobalsSettings.h"
#include "tests/engine/ftpstorage/FtpStorageOwner.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestBytes.h"
#include "tests/support/TestText.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <Qsci/qsciscintilla.h>
#include <gtest/gtest.h>

#include <memory>

namespace {

QByteArray ReadProgressFile(const QString &AName)
{
    QFile file(AName);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

// Finds the progress dialog through the application's window list, since the transfer functions do
// not hand it out. Returns null when none is visible; Watch takes that as not shown yet,
// CancelInTheMiddle as closed again.
TfrmProgressDlg *ProgressDialog()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *dialog = dynamic_cast<TfrmProgressDlg *>(widget); dialog && dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

// Runs AStep whenever the application handles its messages (the progress handler does at every
// report) while it answers true.
void WhileTransferring(const std::function<bool()> &AStep)
{
    // The queued connection posts the step to the application object instead of calling it at
    // once. A direct call would recurse without ever giving control back to the transfer. The step
    // posts itself again as long as it answers true.
    QMetaObject::invokeMethod(
        qApp, [AStep] {
            if (AStep())
                WhileTransferring(AStep);
        },
        Qt::QueuedConnection);
}

// What the watcher saw of the dialog and the main window.
struct TSeen
{
    QList<int> Positions;
    // No progress bar in these tests has this maximum, so it also shows that the watcher never saw
    // the dialog.
    int Maximum = -1;
    QString Label;
    // Starts true and is combined with AND at each look, so a single look at an enabled main
    // window turns it false for good. It also stays true without any look, which is why the tests
    // check Positions too.
    bool MainWindowDisabled = true;
    bool Done = false; // the transfer returned: the watcher stops
};

// Gives the editor the fixture's storage and main window. It keeps references only, so both must
// outlive it.
class TEditorHost : public IEditorUploadHost
{
public:
    TEditorHost(TFTPFileStorage &AStorage, QWidget &AMain) : FStorage(AStorage), FMain(AMain) {}
    TCustomRemoteFileStorage *CurrentStorage() override { return &FStorage; }
    void SetType(bool ABinary) override
    {
        // The flag is set before TypeSet is called, the same order as in SetUp.
        FStorage.SetBinary(ABinary);
        FStorage.TypeSet();
    }
    QWidget *MainWindow() override { return &FMain; }
    QString RemoteFileName() override { return FStorage.HostFileName(); }

private:
    TFTPFileStorage &FStorage;
    QWidget &FMain;
};

// Starts one server per parameter and connects a storage to it. Watch observes a transfer from
// inside its own message handling, and ExpectOwnHandler checks afterwards that the storage's
// handler was restored.
class TransferProgressServer : public ::testing::TestWithParam<TServerCase>
{
protected:
    void SetUp() override
    {
        // The settings are shared by the whole process, so they are reset before and after each
        // test.
        ResetSettingsToDefaults();
        Server = std::make_unique<TAnyServer>(GetParam());
        ASSERT_TRUE(Server->Start()) << Server->Diagnostics();
        Site = NewLoopbackSite(Sites, *Server, TRemoteConnectionProtocol::rcpFTP);
        Storage = std::make_unique<TFTPFileStorage>(&Owner, Site);
        ASSERT_TRUE(Storage->Connect(Site)) << Storage->LastResponse().toStdString();
        Storage->SetBinary(true);
        ASSERT_TRUE(Storage->TypeSet());
    }
    void TearDown() override
    {
        // A failed assertion in SetUp can leave Storage null, and TearDown runs even then.
        if (Storage)
            Storage->Disconnect();
        ResetSettingsToDefaults();
    }

    // Points the storage at the server's "/in/ARemote" and the local ALocal.
    void Names(const QString &ARemote, const QString &ALocal)
    {
        // The folder is entered first, so that the bare file name set below refers to a file in
        // it.
        Storage->SetHostDirName(Q("/in"));
        ASSERT_TRUE(Storage->Cwd());
        Storage->SetHostFileName(ARemote);
        Storage->SetLocalFileName(ALocal);
    }

    // Watches the dialog until the transfer returns; with ACancel it presses Cancel twice at the
    // first look.
    std::shared_ptr<TSeen> Watch(bool ACancel)
    {
        // Shared between the test and the queued step. A step may still be waiting in the queue
        // when the test body ends, and its copy of the pointer keeps the record alive.
        auto seen = std::make_shared<TSeen>();
        WhileTransferring([this, seen, ACancel] {
            TSeen &ASeen = *seen;
            // Checked before anything reached through the fixture, so a step that runs late
            // touches only the shared record.
            if (ASeen.Done)
                return false;
            TfrmProgressDlg *dialog = ProgressDialog();
            // The dialog is not up yet: keep looking without recording anything.
            if (!dialog)
                return true;
            ASeen.Positions << dialog->ProgressBar1->value();
            ASeen.Maximum = dialog->ProgressBar1->maximum();
            ASeen.Label = dialog->lbActionName->text();
            ASeen.MainWindowDisabled = ASeen.MainWindowDisabled && !MainWindow.isEnabled();
            // The position was appended just above, so the size is 1 at the first look only and
            // later looks do not press Cancel again.
            if (ACancel && ASeen.Positions.size() == 1) {
                dialog->btnCancel->click();
                dialog->btnCancel->click();
            }
            return true;
        });
        return seen;
    }

    // The storage's own handler is back: it reports to the owner again.
    void ExpectOwnHandler()
    {
        ASSERT_TRUE(Storage->OnProgress());
        const qsizetype before = Owner.Progress.size();
        bool abort = false;
        // Calls the handler directly with an arbitrary position. One more entry in the owner's
        // record proves that the call reached the owner and not the progress dialog's handler.
        Storage->OnProgress()(Storage.get(), 7, abort);
        EXPECT_EQ(Owner.Progress.size(), before + 1);
    }

    std::unique_ptr<TAnyServer> Server;
    TRemoteServers Sites{nullptr};
    TRemoteServerInfo *Site = nullptr;
    TRecordingOwner Owner;
    // Declared after Owner and Sites, and therefore destroyed before them: the storage was given
    // pointers into both.
    std::unique_ptr<TFTPFileStorage> Storage;
    QWidget MainWindow;
    QTemporaryDir Local;
};

TEST_P(TransferProgressServer, BothTransfersMoveTheBar)
{
    // 3 << 20 is 3,145,728 bytes, which is also the maximum expected of the bar.
    const QByteArray content = PseudoRandomBytes(3 << 20);
    ASSERT_TRUE(Server->WriteFile(Q("in/big.bin"), content));
    const QString local = Local.filePath(Q("big.bin"));
    // The download must come first: it creates the local big.bin that the second round uploads as
    // up.bin.
    for (const bool upload : {false, true}) {
        Names(upload ? Q("up.bin") : Q("big.bin"), local);
        const std::shared_ptr<TSeen> watched = Watch(false);
        const bool ok = upload ? UploadWithProgress(*Storage, content.size(), &MainWindow)
                               : DownloadWithProgress(*Storage, content.size(), &MainWindow);
        // Without this the watcher would go on posting itself after the transfer.
        watched->Done = true;
        const TSeen &seen = *watched;
        EXPECT_TRUE(ok) << Storage->LastResponse().toStdString();
        EXPECT_TRUE(MainWindow.isEnabled());
        EXPECT_TRUE(seen.MainWindowDisabled);
        ASSERT_FALSE(seen.Positions.isEmpty());
        EXPECT_EQ(seen.Maximum, content.size());
        EXPECT_GT(*std::max_element(seen.Positions.begin(), seen.Positions.end()), 0) << "the bar moved";
        // The label names the local file, so the upload shows big.bin although the remote name is
        // up.bin.
        EXPECT_EQ(seen.Label, upload ? Q("Uploading \"big.bin\"...") : Q("Downloading \"big.bin\"..."));
        ExpectOwnHandler();
    }
    EXPECT_EQ(ReadProgressFile(local), content);
    EXPECT_EQ(ReadProgressFile(Server->FilePath(Q("in/up.bin"))), content);
}

TEST_P(TransferProgressServer, CancelInTheMiddle)
{
    // 8 << 20 is 8,388,608 bytes. Cancel can be pressed only if the watcher gets a look while the
    // transfer is still running.
    const QByteArray content = PseudoRandomBytes(8 << 20, 3);
    ASSERT_TRUE(Server->WriteFile(Q("in/big.bin"), content));
    Names(Q("big.bin"), Local.filePath(Q("big.bin")));
    const std::shared_ptr<TSeen> watched = Watch(true);
    EXPECT_FALSE(DownloadWithProgress(*Storage, content.size(), &MainWindow));
    watched->Done = true;
    const TSeen &seen = *watched;
    EXPECT_TRUE(MainWindow.isEnabled());
    EXPECT_FALSE(seen.Positions.isEmpty());
    EXPECT_EQ(ProgressDialog(), nullptr);
    ExpectOwnHandler();
}

TEST_P(TransferProgressServer, SaveAndUpload)
{
    ASSERT_TRUE(Server->WriteFile(Q("in/page.txt"), "remote text"));
    const QString local = Local.filePath(Q("page.txt"));
    Names(Q("page.txt"), local);
    // Fetches the local copy that the editor opens, without a progress dialog.
    ASSERT_TRUE(Storage->Get());
    TEditorHost host(*Storage, MainWindow);
    TScriptedDialogs dialogs;
    {
        TfrmPreviewEditor editor(&host);
        ASSERT_TRUE(editor.Prepare(local, true, false));
        editor.meFile->setText(Q("edited text"));
        editor.SaveAndUpload();
        EXPECT_TRUE(editor.ModifiedAndSaved());
        EXPECT_FALSE(editor.meFile->isModified());
        EXPECT_TRUE(MainWindow.isEnabled());
    }
    EXPECT_EQ(ReadProgressFile(Server->FilePath(Q("in/page.txt"))), QByteArray("edited text"));

    // A name the server refuses: the failure is told and the text stays unsaved.
    Storage->SetHostFileName(Q("/no/such/folder/page.txt"));
    // The answer is scripted before the upload starts, because the error dialog appears inside
    // SaveAndUpload.
    dialogs.Expect(Q("ErrorTaskDialog"), mrOk, Q("Unable to open file on FTP server."));
    TfrmPreviewEditor editor(&host);
    ASSERT_TRUE(editor.Prepare(local, true, false));
    editor.meFile->setText(Q("second edit"));
    editor.SaveAndUpload();
    EXPECT_FALSE(editor.ModifiedAndSaved());
    EXPECT_TRUE(editor.meFile->isModified());
    EXPECT_TRUE(MainWindow.isEnabled());
    // The server still holds the first edit: the refused upload did not touch the earlier file.
    EXPECT_EQ(ReadProgressFile(Server->FilePath(Q("in/page.txt"))), QByteArray("edited text"));
    // The refused upload left the text marked as modified; the mark is removed before the editor
    // is destroyed.
    editor.meFile->setModified(false);
}

const TServerCase Cases[] = {
    {"Vsftpd", TServerKind::Vsftpd, FtpTls::None},
    {"Pyftpdlib", TServerKind::Pyftpdlib, FtpTls::None},
};

// The suffix makes a failing test show its server, as in CancelInTheMiddle/Vsftpd. The names must
// be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(Servers, TransferProgressServer, ::testing::ValuesIn(Cases),
                         [](const auto &info) { return std::string(info.param.Name); });

} // namespace
