#pragma once
// What the Quick View tests share: a window connected to vsftpd or sshd serving docs/page.txt
// (2,500 bytes) and docs/other.txt, temporary XDG folders whose default application for plain
// text is a test program, and small "editors" that change the file or leave it.
#include "tests/client/browsing/BrowsingTesting.h"
#include "tests/client/quickview/TestDesktopApplications.h"

#include "client/quickview/ovQuickView.h"
#include "engine/globals/ovQuickViewFolder.h"
#include "tests/fixtures/SshdServer.h"

#include <QThread>

class QuickViewTest : public BrowsingTest
{
protected:
    void SetUp() override
    {
        BrowsingTest::SetUp();
        ASSERT_TRUE(Xdg.isValid());
        for (const char *name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME"}) {
            FSavedXdg.push_back({name, qgetenv(name)});
            qputenv(name, QFile::encodeName(Xdg.filePath(QLatin1String(name))));
        }
        // The file system's clock is coarse: a save lands a moment after the start.
        Saver = Program(Q("saver"), "/bin/sleep 0.05\nprintf ' edited' >> \"$1\"\n");
        Closer = Program(Q("closer"), "/bin/sleep 1\n");
        HandOff = Program(Q("handoff"), "exit 0\n");
        SetPlainTextApplication(Saver);
        QDir(DefaultQuickViewFolder()).removeRecursively();
    }
    void TearDown() override
    {
        BrowsingTest::TearDown();
        SetEditorHandOffForTests(0);
        for (const auto &[name, value] : FSavedXdg)
            qputenv(name, value);
    }

    /// An executable shell script in the test's bin folder.
    QString Program(const QString &AName, const QByteArray &ABody) { return Desktop().Program(AName, ABody); }
    /// The desktop's default application for text/plain runs AProgram with the file.
    void SetPlainTextApplication(const QString &AProgram, bool ATerminal = false)
    {
        Desktop().SetPlainTextApplication(AProgram, ATerminal);
    }
    TTestDesktopApplications Desktop() const
    {
        return TTestDesktopApplications(Xdg.filePath(Q("bin")), Xdg.filePath(Q("XDG_DATA_HOME")),
                                        Xdg.filePath(Q("XDG_CONFIG_HOME")));
    }
    static void WriteFile(const QString &APath, const QByteArray &AContent)
    {
        TTestDesktopApplications::WriteFile(APath, AContent);
    }
    /// Saves a file as a user would, a moment after it was last written, so that its time moves.
    static void SaveLater(const QString &APath, const QByteArray &AContent)
    {
        QThread::msleep(50);
        WriteFile(APath, AContent);
    }
    static QByteArray ReadFile(const QString &APath)
    {
        QFile file(APath);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    /// Starts the server with docs/page.txt and docs/other.txt, connects and shows docs.
    bool StartAndConnect(bool ASftp = false)
    {
        MakeConnectWindow();
        TRemoteServerInfo *site = nullptr;
        if (ASftp) {
            Sshd = std::make_unique<SshdServer>();
            if (!Sshd->Start())
                return false;
            Served = &Sshd->Folder();
            Base = Sshd->Root();
            site = AddSite(Q("sshd"), Sshd->Port(), Sshd->User(), Sshd->Password(), TRemoteConnectionProtocol::rcpSFTP);
            site->HostDirName = Base;
            Dialogs.Expect(Q("MessageDlg"), mrNo, Q("is not saved on this computer"));
        } else {
            Ftp = std::make_unique<VsftpdServer>();
            if (!Ftp->Start())
                return false;
            Served = &Ftp->Folder();
            site = AddSite(Q("vsftpd"), Ftp->Port(), Ftp->User(), Ftp->Password());
        }
        site->UseUTF8 = true;
        return Served->WriteFile(Q("docs/page.txt"), Page) && Served->WriteFile(Q("docs/other.txt"), "other")
               && Connect(site) && GotoDirectory(*Window, Base + Q("/docs"));
    }

    /// The size the list shows for a row; -1 when there is none.
    qint64 RowSize(const QString &ACaption)
    {
        for (const TRemoteFileRow &row : Pane().ActivePage()->FileRows()->Rows()) {
            if (row.Caption == ACaption && row.Entry)
                return row.Entry->Size();
        }
        return -1;
    }

    /// "Edit with internal editor": the editor stores "renewed" on the server with its own "Save and
    /// Upload" (which leaves the storage naming the copy) and closes without further changes.
    void EditorUploadsAndCloses()
    {
        auto &editor = Dialogs.Expect(Q("FileEditor"), mrOk, Q("page.txt"));
        editor.Then = [this] {
            ASSERT_TRUE(Served->WriteFile(Q("docs/page.txt"), "renewed"));
            Pane().FileStorage()->SetLocalFileName(LocalCopy());
        };
        editor.ModifiedAndSaved = true;
        aQuickViewExecute(*Window, TQuickViewAction::EditRemoteInternal);
    }

    QString LocalCopy() const { return DefaultQuickViewFolder() + Q("page.txt"); }
    QByteArray OnServer() const { return ReadFile(Served->FilePath(Q("docs/page.txt"))); }

    const QByteArray Page = QByteArray(2500, 'p');
    QTemporaryDir Xdg;
    QString Saver, Closer, HandOff;
    std::unique_ptr<VsftpdServer> Ftp;
    std::unique_ptr<SshdServer> Sshd;
    TestAccountFolder *Served = nullptr;
    QString Base; // the server's path of the login folder; empty when it is the root

private:
    std::vector<std::pair<const char *, QByteArray>> FSavedXdg;
};
