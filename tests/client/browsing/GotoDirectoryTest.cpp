// Going to typed paths on vsftpd, pyftpdlib and sshd; names differing in case; the history.
#include "tests/client/browsing/BrowsingTesting.h"

#include "client/browsing/ovRemoteLookups.h"
#include "client/panes/ovSortListView.h"
#include "tests/fixtures/AnyFtpServer.h"
#include "tests/fixtures/SshdServer.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QMenu>
#include <QToolButton>

namespace {

// Runs path navigation against real servers: typed paths, the look-ups, the history and the ways a
// user opens a folder. The kind picks the server that StartAndConnect() starts, and with it the
// prefix Base that the tree's paths carry. The parameterised test runs once for each server; the
// other tests use the vsftpd fixture, which is connected before their body begins. They all drive
// the window's own functions and then compare the selected node, the path text and the file rows.
enum class TKind { Vsftpd, Pyftpdlib, Sshd };

// Name serves as the site's name and as the test's suffix, so it has to be unique and made of
// characters GoogleTest accepts there.
struct TGotoCase
{
    const char *Name;
    TKind Kind;
};

class GotoDirectoryTest : public BrowsingTest, public ::testing::WithParamInterface<TGotoCase>
{
protected:
    /// Starts the server with the prepared tree and connects; ABase is the tree's server path.
    bool StartAndConnect()
    {
        const TGotoCase &kind = GetParam();
        // The window loads the sites: the site comes after it.
        MakeConnectWindow();
        TRemoteServerInfo *site = nullptr;
        if (kind.Kind == TKind::Sshd) {
            Sshd = std::make_unique<SshdServer>();
            if (!Sshd->Start() || !PrepareTree(Sshd->Root()))
                return false;
            // Over SFTP the tree is reached by its full path on this machine. For the FTP servers
            // Base stays empty, so Base + "/a/b" is plain "/a/b".
            Base = Sshd->Root();
            site = AddSite(Q("sshd"), Sshd->Port(), Sshd->User(), Sshd->Password(), TRemoteConnectionProtocol::rcpSFTP);
            site->HostDirName = Base;
            // Has to be announced before Connect(), which brings up the question about the unsaved
            // host key. Connecting is expected to succeed although the answer is No.
            Dialogs.Expect(Q("MessageDlg"), mrNo, Q("is not saved on this computer"));
        } else {
            Ftp = std::make_unique<TAnyServer>(
                TServerCase{kind.Name, kind.Kind == TKind::Vsftpd ? TServerKind::Vsftpd : TServerKind::Pyftpdlib, FtpTls::None});
            // "x" need not exist: only the folder part of its path is used, which is the folder
            // served.
            if (!Ftp->Start() || !PrepareTree(QFileInfo(Ftp->FilePath(Q("x"))).path()))
                return false;
            site = AddSite(Q(kind.Name), Ftp->Port(), Ftp->User(), Ftp->Password());
        }
        // The tree holds "Ünïcødé", which the test later reaches by name.
        site->UseUTF8 = true;
        return Connect(site);
    }

    // Only the server of the current case is created. It is a member so that it outlives
    // StartAndConnect() and serves the whole test.
    std::unique_ptr<TAnyServer> Ftp;
    std::unique_ptr<SshdServer> Sshd;
    QString Base;
};

TEST_P(GotoDirectoryTest, PathsReachTheSameNodeAndMissingPartsStop)
{
    ASSERT_TRUE(StartAndConnect()) << Log().toStdString();
    TfrmFTPTrakonMain &window = *Window;

    ASSERT_TRUE(GotoDirectory(window, Q("/")));
    EXPECT_EQ(Selected(), Pane().Dirs()->topLevelItem(0));
    EXPECT_EQ(Pane().PathText(), Q("/"));

    QTreeWidgetItem *target = nullptr;
    // Three spellings of one folder: no leading slash, a trailing slash, and the plain form. With
    // a Base of "/srv/t" the first is "srv/t/a/b"; with an empty Base it is "/a/b".
    for (const QString &path : {Base.mid(1) + Q("/a/b"), Base + Q("/a/b/"), Base + Q("/a/b")}) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_TRUE(GotoDirectory(window, path)) << Log().toStdString();
        // The first pass sets the node to compare with. Later passes must select the very same
        // node, which shows that another spelling adds no second one.
        if (!target)
            target = Selected();
        EXPECT_EQ(Selected(), target);
        EXPECT_EQ(SelectedPath(), Base + Q("/a/b"));
        EXPECT_EQ(Pane().PathText(), Base + Q("/a/b"));
        EXPECT_EQ(RowNames(), QStringList({Q("c.txt"), Q("d")}));
    }

    for (const char *folder : {"/with blank", "/Ünïcødé"}) {
        EXPECT_TRUE(GotoDirectory(window, Base + Q(folder))) << Log().toStdString();
        EXPECT_EQ(RowNames().size(), 1);
    }

    // Drops the lines of the earlier moves, so the messages found below come from this call.
    Lines.clear();
    EXPECT_FALSE(GotoDirectory(window, Base + Q("/a/zz/b")));
    EXPECT_TRUE(Lines.contains(Q("S Directory not found."))) << Log().toStdString();
    EXPECT_TRUE(Lines.contains(Q("P ! Directory not found."))) << Log().toStdString();
    // The walk stops at the last part it found.
    EXPECT_EQ(SelectedPath(), Base + Q("/a"));
}

INSTANTIATE_TEST_SUITE_P(Servers, GotoDirectoryTest,
                         ::testing::Values(TGotoCase{"vsftpd", TKind::Vsftpd}, TGotoCase{"pyftpdlib", TKind::Pyftpdlib},
                                           TGotoCase{"sshd", TKind::Sshd}),
                         [](const auto &AInfo) { return std::string(AInfo.param.Name); });

TEST_F(BrowsingVsftpdTest, NamesDifferingInCaseFollowTheirRules)
{
    TfrmFTPTrakonMain &window = *Window;
    QTreeWidgetItem *root = Pane().Dirs()->topLevelItem(0);
    // The tree and typed paths take the first name that matches ignoring case.
    EXPECT_EQ(FindChildNode(root, Q("CASE"))->text(0), Q("Case"));
    EXPECT_TRUE(GotoDirectory(window, Q("/CASE")));
    EXPECT_EQ(SelectedPath(), Q("/Case"));
    // "Case" holds one.txt and "case" holds two.txt, so the row tells which of the two was opened.
    EXPECT_EQ(RowNames(), QStringList{Q("one.txt")});
    // Exact look-ups tell them apart.
    EXPECT_EQ(FindTreeNode(root, Q("case"))->text(0), Q("case"));
    EXPECT_EQ(FindTreeNode(root, Q("CASE")), nullptr);
    EXPECT_EQ(FindChildNode(nullptr, Q("a")), nullptr);
    EXPECT_EQ(FindRemoteEntry(window, Q("/"), Q("case"), true)->FileName(), Q("case"));
    EXPECT_EQ(FindRemoteEntry(window, Q("/"), Q("CASE"), true), nullptr);
    // The last argument chooses between folders (true) and files (false): "case" exists, but as a
    // folder, so asking for a file finds nothing.
    EXPECT_EQ(FindRemoteEntry(window, Q("/"), Q("case"), false), nullptr);
    EXPECT_EQ(FindRemoteEntry(window, Q("/a/b"), Q("c.txt"), false)->FileName(), Q("c.txt"));
    // The look-up listed afresh without moving the pane.
    EXPECT_EQ(SelectedPath(), Q("/Case"));
    EXPECT_EQ(Pane().FileStorage()->HostDirName(), Q("/Case"));
}

TEST_F(BrowsingVsftpdTest, BackMenuEntryThreeGoesBackThreePlaces)
{
    TfrmFTPTrakonMain &window = *Window;
    for (const char *path : {"/a", "/a/b", "/ab"})
        ASSERT_TRUE(GotoDirectory(window, Q(path)));
    QMenu *menu = Pane().BackButton()->menu();
    // Connecting left the pane at "/", so three moves make three entries, the latest first: /a/b,
    // /a, /.
    ASSERT_EQ(menu->actions().size(), 3);
    EXPECT_EQ(menu->actions().at(0)->toolTip(), Q("/a/b"));
    EXPECT_EQ(menu->actions().at(2)->toolTip(), Q("/"));
    EXPECT_TRUE(Pane().BackButton()->isEnabled());

    menu->actions().at(2)->trigger();
    EXPECT_EQ(SelectedPath(), Q("/"));
    EXPECT_EQ(Pane().Navigator().Location(), Q("/"));
    EXPECT_EQ(Pane().Navigator().BackCount(), 0);
    // The jump moves all three places to the forward side at once: from 3 back and 0 forward to 0
    // back and 3 forward.
    EXPECT_EQ(Pane().Navigator().ForwardCount(), 3);
    EXPECT_FALSE(Pane().BackButton()->isEnabled());
    EXPECT_EQ(Pane().ForwardButton()->menu()->actions().size(), 3);

    // The button itself goes a single step, to the nearest place, /a, and not to the last one,
    // /ab.
    Pane().ForwardButton()->click();
    EXPECT_EQ(SelectedPath(), Q("/a"));
    // Up selects the parent.
    NavigateGoUp(window);
    EXPECT_EQ(SelectedPath(), Q("/"));
}

TEST_F(BrowsingVsftpdTest, PathBoxGoToDirectoryAndLinks)
{
    TfrmFTPTrakonMain &window = *Window;
    QComboBox *box = Pane().PathComboBox();
    // Setting the text alone goes nowhere; PathBoxEntered() acts on it and puts the path at the
    // top of the box's list.
    box->setEditText(Q("/a/b/d"));
    PathBoxEntered(window);
    EXPECT_EQ(SelectedPath(), Q("/a/b/d"));
    EXPECT_EQ(box->itemText(0), Q("/a/b/d"));

    // The answer has to be in place before GoToFolder() asks; Text is what the user would have
    // typed.
    Dialogs.Expect(Q("InputQuery"), mrOk, Q("Which directory do you want to go to?")).Text = Q("/ab");
    GoToFolder(window);
    EXPECT_EQ(SelectedPath(), Q("/ab"));

    // A link to a folder is followed to its target.
    ASSERT_TRUE(GotoDirectory(window, Q("/")));
    TCustomRemoteFileListItem *link = nullptr;
    for (const TRemoteFileRow &row : Pane().ActivePage()->FileRows()->Rows()) {
        // The row holds its entry as const, while OpenFileListEntry() takes a plain pointer.
        if (row.Caption == Q("tob"))
            link = const_cast<TCustomRemoteFileListItem *>(row.Entry);
    }
    ASSERT_NE(link, nullptr);
    EXPECT_TRUE(link->IsLink());
    OpenFileListEntry(window, link);
    // The selection is the target's own node, /a/b, and not a node /tob.
    EXPECT_EQ(SelectedPath(), Q("/a/b"));

    // Enter on a folder row opens it; the list keeps the focus.
    const TRemoteFileListModel::TRows rows = Pane().ActivePage()->FileRows()->Rows();
    const auto folder = std::find_if(rows.begin(), rows.end(), [](const TRemoteFileRow &ARow) { return ARow.Caption == Q("d"); });
    ASSERT_NE(folder, rows.end());
    Pane().Files()->setFocus();
    // The distance from begin() is the row number in the model. It holds because the iterator and
    // begin() belong to the same local copy of the rows.
    Pane().Files()->setCurrentIndex(Pane().ActivePage()->FileRows()->index(int(folder - rows.begin()), 0));
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    // sendEvent() delivers the key straight to the list and returns once it is handled, so the
    // selection can be checked at once.
    QApplication::sendEvent(Pane().Files(), &enter);
    EXPECT_EQ(SelectedPath(), Q("/a/b/d"));
}

} // namespace
