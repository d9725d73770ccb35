#pragma once
// What the tests of remote deletes and permission changes share: a window connected to vsftpd,
// pyftpdlib or sshd serving a small tree with a link that leads out of the folders under test
// (or to the Dropbox fake serving the tree without the links), and fresh listings to check the
// results with.
#include "tests/client/browsing/BrowsingTesting.h"

#include "client/browsing/ovRemoteLookups.h"
#include "client/browsing/ovRemoteRefresh.h"
#include "client/transfers/ovTransferBatch.h"
#include "client/panes/ovSortListView.h"
#include "tests/fixtures/AnyFtpServer.h"
#include "tests/fixtures/SshdServer.h"
#include "tests/support/DropboxMachineSettings.h"

#include <QItemSelectionModel>

#include <sys/stat.h>

enum class TOpsServer { Vsftpd, Pyftpdlib, Sshd, Dropbox };

class RemoteOpsTest : public BrowsingTest
{
protected:
    void TearDown() override
    {
        BrowsingTest::TearDown();
        if (Dropbox)
            RemoveDropboxMachineSettings();
    }

    /// The tree below the server's folder:
    ///   doomed/a.txt, doomed/sub/b.txt, doomed/sub/deeper/c.txt, doomed/www -> ../victim
    ///   victim/v1.txt, victim/v2/v3.txt
    ///   mask/x.log, mask/y.txt, mask/sub/s.log, mask/sub/s.txt, mask/sub/deep/d.log,
    ///   mask/lnk -> ../victim
    bool StartAndConnect(TOpsServer AServer)
    {
        MakeConnectWindow();
        TRemoteServerInfo *site = nullptr;
        if (AServer == TOpsServer::Sshd) {
            Sshd = std::make_unique<SshdServer>();
            if (!Sshd->Start())
                return false;
            Base = Sshd->Root();
            Local = Sshd->Root();
            site = AddSite(Q("sshd"), Sshd->Port(), Sshd->User(), Sshd->Password(), TRemoteConnectionProtocol::rcpSFTP);
            site->HostDirName = Base;
            Dialogs.Expect(Q("MessageDlg"), mrNo, Q("is not saved on this computer"));
        } else if (AServer == TOpsServer::Dropbox) {
            Dropbox = std::make_unique<FakeDropboxServer>();
            if (!Dropbox->Start(FakeDropboxServer::Http))
                return false;
            WriteDropboxMachineSettings(*Dropbox);
            Local = Dropbox->Root();
            site = AddSite(Q("dropbox"), Dropbox->Port(), QString(), QString(), TRemoteConnectionProtocol::rcpDropbox);
            site->Token = FakeDropboxServer::Token();
        } else {
            Ftp = std::make_unique<TAnyServer>(TServerCase{
                "ftp", AServer == TOpsServer::Vsftpd ? TServerKind::Vsftpd : TServerKind::Pyftpdlib, FtpTls::None});
            if (!Ftp->Start())
                return false;
            Local = QFileInfo(Ftp->FilePath(Q("x"))).path();
            site = AddSite(Q("ftp"), Ftp->Port(), Ftp->User(), Ftp->Password());
        }
        for (const char *file : {"doomed/a.txt", "doomed/sub/b.txt", "doomed/sub/deeper/c.txt", "victim/v1.txt",
                                 "victim/v2/v3.txt", "mask/x.log", "mask/y.txt", "mask/sub/s.log", "mask/sub/s.txt",
                                 "mask/sub/deep/d.log"}) {
            if (!Write(Q(file)))
                return false;
        }
        // Dropbox has no links.
        if (!Dropbox
            && (!QFile::link(Q("../victim"), Local + Q("/doomed/www")) || !QFile::link(Q("../victim"), Local + Q("/mask/lnk"))))
            return false;
        site->UseUTF8 = true;
        return Connect(site);
    }

    bool Write(const QString &APath)
    {
        if (Sshd)
            return Sshd->Folder().WriteFile(APath, "data");
        if (Dropbox)
            return QDir().mkpath(QFileInfo(Local + u'/' + APath).path()) && WriteText(Local + u'/' + APath);
        return Ftp->WriteFile(APath, "data");
    }

    /// The server's path of a path below the tree.
    QString Remote(const QString &APath) const { return Base + u'/' + APath; }

    /// The names in a fresh listing of the folder, sorted.
    QStringList Fresh(const QString &AFolder)
    {
        QStringList names;
        if (const auto listing = ListRemoteDirectory(*Window, AFolder.isEmpty() ? Base + u'/' : Remote(AFolder))) {
            for (int i = 0; i < listing->SubItems()->Count(); ++i)
                names << listing->SubItems()->Items(i)->FileName();
        }
        names.sort();
        return names;
    }

    /// Goes to the folder and selects the rows of the list with the given names.
    void SelectRows(const QString &AFolder, const QStringList &ANames)
    {
        ASSERT_TRUE(GotoDirectory(*Window, AFolder.isEmpty() ? Base + u'/' : Remote(AFolder))) << Log().toStdString();
        RefreshSmart(*Window);
        SelectListRows(ANames);
    }

    /// The node of a folder below the tree, its listing loaded.
    QTreeWidgetItem *LoadedNode(const QString &AFolder)
    {
        if (!GotoDirectory(*Window, Remote(AFolder)))
            return nullptr;
        return Selected();
    }

    /// The permission bits of a path below the tree, read on this machine.
    uint Mode(const QString &APath) const
    {
        struct stat info{};
        if (::lstat(QFile::encodeName(Local + u'/' + APath).constData(), &info) != 0)
            return 0;
        return info.st_mode & 0777;
    }

    QStringList SimpleLines() const { return LinesStarting(Q("S Deleted")); }

    std::unique_ptr<TAnyServer> Ftp;
    std::unique_ptr<SshdServer> Sshd;
    std::unique_ptr<FakeDropboxServer> Dropbox;
    QString Base;  // the server's path of the tree ("" when it is the login's root)
    QString Local; // the tree on this machine
};
