#pragma once
// What the rename, new-folder and search tests share: a window connected to one of the three
// servers serving the browsing tests' tree, and fresh listings of server folders.
#include "tests/client/browsing/BrowsingTesting.h"

#include "client/browsing/ovRemoteLookups.h"
#include "client/panes/ovSortListView.h"
#include "engine/storage/ovRemoteFileStorageFileList.h"
#include "tests/fixtures/AnyFtpServer.h"
#include "tests/fixtures/SshdServer.h"

#include "tests/fixtures/TestAccount.h"

#include <QDirIterator>
#include <QItemSelectionModel>

inline void PrintTo(const QString &AText, std::ostream *AOut)
{
    *AOut << '"' << AText.toStdString() << '"';
}

enum class TServerUnderTest { Vsftpd, Pyftpdlib, Sshd };

struct TServerParam
{
    const char *Name;
    TServerUnderTest Kind;
};

inline std::string ServerParamName(const ::testing::TestParamInfo<TServerParam> &AInfo)
{
    return AInfo.param.Name;
}

#define ORVO_ALL_SERVERS                                                                                          \
    ::testing::Values(TServerParam{"vsftpd", TServerUnderTest::Vsftpd},                                           \
                      TServerParam{"pyftpdlib", TServerUnderTest::Pyftpdlib},                                     \
                      TServerParam{"sshd", TServerUnderTest::Sshd})

class RemoteServerTest : public BrowsingTest
{
protected:
    /// Starts the server with the prepared tree and connects a shown window to it. Paths on the
    /// server are Base + "/a/b" and so on (Base is empty on the FTP servers).
    bool StartAndConnect(TServerUnderTest AKind)
    {
        MakeConnectWindow();
        TRemoteServerInfo *site = nullptr;
        if (AKind == TServerUnderTest::Sshd) {
            Sshd = std::make_unique<SshdServer>();
            if (!Sshd->Start() || !PrepareTree(Sshd->Root()) || !Own(Sshd->Root()))
                return false;
            Base = Sshd->Root();
            Disk = Base;
            site = AddSite(Q("sshd"), Sshd->Port(), Sshd->User(), Sshd->Password(), TRemoteConnectionProtocol::rcpSFTP);
            site->HostDirName = Base;
            Dialogs.Expect(Q("MessageDlg"), mrNo, Q("is not saved on this computer"));
        } else {
            const bool vsftpd = AKind == TServerUnderTest::Vsftpd;
            Ftp = std::make_unique<TAnyServer>(TServerCase{vsftpd ? "vsftpd" : "pyftpdlib",
                                                           vsftpd ? TServerKind::Vsftpd : TServerKind::Pyftpdlib,
                                                           FtpTls::None});
            if (!Ftp->Start())
                return false;
            Disk = QFileInfo(Ftp->FilePath(Q("x"))).path();
            if (!PrepareTree(Disk) || !Own(Disk))
                return false;
            site = AddSite(Q(vsftpd ? "vsftpd" : "pyftpdlib"), Ftp->Port(), Ftp->User(), Ftp->Password());
        }
        site->UseUTF8 = true;
        Site = site;
        return Connect(site);
    }

    /// Gives APath and everything below it (links themselves, not followed) to the servers'
    /// login, so that it may change them.
    static bool Own(const QString &APath)
    {
        const TestAccount &account = TestAccount::Get();
        bool owned = account.GiveTo(APath);
        QDirIterator entries(APath, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                             QDirIterator::Subdirectories);
        while (entries.hasNext())
            owned = account.GiveTo(entries.next()) && owned;
        return owned;
    }

    /// A file of four bytes on the server's disk, owned by its login.
    static bool WriteOwned(const QString &APath) { return WriteText(APath) && Own(APath); }

    /// The names in a fresh listing of the server folder Base + AFolder, folders with a trailing
    /// "/", sorted.
    QStringList Listing(const QString &AFolder)
    {
        QStringList names;
        const auto listing = ListRemoteDirectory(*Window, Base + AFolder);
        if (!listing)
            return {Q("(not listed)")};
        TCustomRemoteFileList *entries = listing->SubItems();
        for (int i = 0; i < entries->Count(); ++i)
            names << entries->Items(i)->FileName() + (entries->Items(i)->IsFolder() ? Q("/") : QString());
        names.sort();
        return names;
    }

    /// Goes to Base + AFolder and makes the row AName the selected one.
    void SelectRow(const QString &AFolder, const QString &AName)
    {
        ASSERT_TRUE(GotoDirectory(*Window, Base + AFolder)) << AFolder.toStdString();
        SelectListRows({AName});
    }

    /// The simple-log lines but those of listings.
    QStringList SimpleLog() const
    {
        QStringList lines;
        for (const QString &line : LinesStarting(Q("S "))) {
            if (!line.startsWith(Q("S Getting directory listing")) && !line.startsWith(Q("S Received directory data")))
                lines << line;
        }
        return lines;
    }

    std::unique_ptr<TAnyServer> Ftp;
    std::unique_ptr<SshdServer> Sshd;
    TRemoteServerInfo *Site = nullptr;
    QString Base;
    QString Disk; // the served folder on this machine
};
