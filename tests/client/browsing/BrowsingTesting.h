#pragma once
// What the browsing tests share: the connect tests' window and log, and a prepared tree on the
// servers (nested folders, blanks and non-ASCII in names, names differing only in case, links
// among them a loop).
#include "tests/client/connect/ConnectTesting.h"

#include "client/browsing/ovRemoteBrowsing.h"
#include "client/panes/ovRemoteExplorerPage.h"
#include "client/panes/ovRemoteFileListModel.h"
#include "engine/storage/ovRemoteFileStorageFileList.h"
#include "tests/support/TestText.h"

#include <QDir>
#include <QFile>

class BrowsingTest : public ConnectTest
{
protected:
    /// The prepared tree below ARoot, the server's folder on this machine.
    static bool PrepareTree(const QString &ARoot)
    {
        const char *files[] = {"a/b/c.txt", "a/b/d/e.txt", "ab/x.txt", "with blank/f.txt", "Ünïcødé/g.txt",
                               "Case/one.txt", "case/two.txt", "loop/h.txt"};
        for (const char *file : files) {
            const QString path = ARoot + u'/' + Q(file);
            if (!QDir().mkpath(QFileInfo(path).path()) || !WriteText(path))
                return false;
        }
        // Links to folders: one back to its own folder, one up, one across.
        return QFile::link(Q("./"), ARoot + Q("/loop/self")) && QFile::link(Q("../"), ARoot + Q("/loop/up"))
               && QFile::link(Q("a/b/"), ARoot + Q("/tob"));
    }

    static bool WriteText(const QString &APath)
    {
        QFile file(APath);
        return file.open(QIODevice::WriteOnly) && file.write("data") == 4;
    }

    /// Connects a site of the personal list and waits for its home listing.
    bool Connect(TRemoteServerInfo *ASite)
    {
        return Connector().ConnectToProfile(ASite) && Pane().FileStorage() && Pane().FileStorage()->Connected();
    }

    QTreeWidgetItem *Selected() { return Pane().Dirs()->currentItem(); }
    QString SelectedPath() { return GotoPathOf(Selected()); }

    static QString GotoPathOf(const QTreeWidgetItem *ANode)
    {
        QStringList parts;
        for (; ANode && ANode->parent(); ANode = ANode->parent())
            parts.prepend(ANode->text(0));
        return u'/' + parts.join(u'/');
    }

    /// The captions of the file list's rows, sorted.
    QStringList RowNames()
    {
        QStringList names;
        for (const TRemoteFileRow &row : Pane().ActivePage()->FileRows()->Rows())
            names << row.Caption;
        names.sort();
        return names;
    }

    QString Log() const { return Lines.join(u'\n'); }
};

/// A window connected to vsftpd serving the prepared tree.
class BrowsingVsftpdTest : public BrowsingTest
{
protected:
    void SetUp() override
    {
        BrowsingTest::SetUp();
        ASSERT_TRUE(Server.Start()) << Server.Diagnostics();
        ASSERT_TRUE(PrepareTree(QFileInfo(Server.Folder().FilePath(Q("x"))).path()));
        MakeConnectWindow();
        Site = AddSite(Q("vsftpd"), Server.Port(), Server.User(), Server.Password());
        Site->UseUTF8 = true;
        ASSERT_TRUE(Connect(Site)) << Log().toStdString();
    }

    VsftpdServer Server;
    TRemoteServerInfo *Site = nullptr;
};
