// New remote folders on vsftpd, pyftpdlib and sshd: the "New directory" command with its
// refusals, and a whole missing path made level by level.
#include "tests/client/renaming/RenamingTesting.h"

#include "client/browsing/ovRemoteRefresh.h"
#include "client/renaming/ovRemoteMakeDir.h"

#include <QAction>

namespace {

// Creates remote folders through the window's action and through direct calls, then checks the
// results from two sides: Listing asks the server what exists, and the log kept in Lines shows
// what was sent. NewDirectory queues the dialog answers and triggers the action, while Creates
// picks the MKD paths out of the log. Lines keeps growing from the connection onwards, so it has
// to be cleared just before the step whose commands are counted.
class MakeDirTest : public RemoteServerTest, public ::testing::WithParamInterface<TServerParam>
{
protected:
    /// "New directory" answered with AName; ARefusal is the text of the message that follows.
    void NewDirectory(TModalResult AAnswer, const QString &AName, const QString &ARefusal = QString())
    {
        // Answers are queued in the order the dialogs appear, and before the trigger that opens
        // them.
        Dialogs.Expect(Q("InputQuery"), AAnswer, Q("Create new remote directory\nNew directory name:")).Text = AName;
        if (!ARefusal.isEmpty())
            Dialogs.Expect(Q("MessageDlg"), mrOk, ARefusal);
        Window->findChild<QAction *>(Q("actRemoteExplorerNewFolder"))->trigger();
    }

    /// The paths of the create commands in the protocol log, in order.
    QStringList Creates() const
    {
        QStringList paths;
        for (const QString &line : Lines) {
            // The marker is six characters long, so "P > MKD /ab/p" matches at 2 and the path is
            // read from 8.
            const qsizetype at = line.indexOf(Q("> MKD "));
            if (line.startsWith(Q("P ")) && at >= 0)
                paths << line.mid(at + 6);
        }
        return paths;
    }
};

TEST_P(MakeDirTest, NewDirectoryIsCreatedAndSelected)
{
    ASSERT_TRUE(StartAndConnect(GetParam().Kind)) << Log().toStdString();
    ASSERT_TRUE(GotoDirectory(*Window, Base + Q("/ab")));
    Lines.clear();
    NewDirectory(mrOk, Q("new dir"));
    EXPECT_EQ(Listing(Q("/ab")), QStringList({Q("new dir/"), Q("x.txt")}));
    EXPECT_EQ(SelectedPath(), Base + Q("/ab/new dir"));
    EXPECT_EQ(SimpleLog(), QStringList{Q("S Created directory %1/ab/new dir").arg(Base)});

    // Refusals send nothing.
    ASSERT_TRUE(GotoDirectory(*Window, Base + Q("/ab")));
    // The first creation left the tree on "new dir"; only back in /ab is that name a duplicate.
    Lines.clear();
    NewDirectory(mrCancel, Q("never"));
    NewDirectory(mrOk, QString());
    NewDirectory(mrOk, Q("new dir"), Q("A directory with this name already exists."));
    // ".." holds none of the listed characters, yet it is refused with the same message.
    for (const char *name : {"a|b", "x/y", ".."})
        NewDirectory(mrOk, Q(name),
                     Q("A directory name cannot contain any of the following characters:\n/ \\ : ? * \" < > |"));
    EXPECT_TRUE(Creates().isEmpty()) << Log().toStdString();
    EXPECT_EQ(Listing(Q("/ab")), QStringList({Q("new dir/"), Q("x.txt")}));
}

TEST_P(MakeDirTest, EnsureRemotePathCreatesEachLevelInTurn)
{
    ASSERT_TRUE(StartAndConnect(GetParam().Kind)) << Log().toStdString();
    ASSERT_TRUE(GotoDirectory(*Window, Base + Q("/ab")));
    Lines.clear();
    // With false the path counts from the selected folder, so "/p/q/r" ends up below /ab; the call
    // with true further down passes a full server path.
    EnsureRemotePath(*Window, false, Q("/p/q/r"));
    // The order matters: MKD makes one level, so each parent has to exist before its child.
    EXPECT_EQ(Creates(), QStringList({Base + Q("/ab/p"), Base + Q("/ab/p/q"), Base + Q("/ab/p/q/r")}))
        << Log().toStdString();
    EXPECT_EQ(Listing(Q("/ab/p/q")), QStringList{Q("r/")});

    // Levels the tree holds are not created again.
    ASSERT_TRUE(GotoDirectory(*Window, Base + Q("/a/b/d")));
    Lines.clear();
    EnsureRemotePath(*Window, true, Base + Q("/a/b/d"));
    // An empty path and a lone "/" name no level, so there is nothing to create.
    EnsureRemotePath(*Window, false, QString());
    EnsureRemotePath(*Window, false, Q("/"));
    EXPECT_TRUE(Creates().isEmpty()) << Log().toStdString();
    QTreeWidgetItem *root = Pane().Dirs()->topLevelItem(0);
    // The lookup is case-sensitive, and an empty path gives back the node it started from.
    EXPECT_EQ(FindNodeByRelativePath(root, Base + Q("/a/b/d")), Selected());
    EXPECT_EQ(FindNodeByRelativePath(root, Base + Q("/A/b/d")), nullptr);
    EXPECT_EQ(FindNodeByRelativePath(root, QString()), root);
}

INSTANTIATE_TEST_SUITE_P(Servers, MakeDirTest, ORVO_ALL_SERVERS, ServerParamName);

TEST_F(RemoteServerTest, MakeFTPDirNeedsAConnectionAndAName)
{
    ASSERT_TRUE(StartAndConnect(TServerUnderTest::Vsftpd)) << Log().toStdString();
    EXPECT_FALSE(MakeFTPDir(*Window, QString()));
    EXPECT_TRUE(MakeFTPDir(*Window, Q("/made"))) << Log().toStdString();
    EXPECT_TRUE(MakeRemoteDirectory(*Window, Q("/made/inner")));
    EXPECT_EQ(Listing(Q("/made")), QStringList{Q("inner/")});
    // The recorded creation names the full path.
    Window->SetRecordingStarted(true);
    // Lines already in the script are skipped by comparing only from this offset.
    const qsizetype start = Window->RecordingScript()->size();
    RefreshSmart(*Window, Pane().Dirs()->topLevelItem(0));
    ASSERT_TRUE(GotoDirectory(*Window, Q("/made")));
    Dialogs.Expect(Q("InputQuery"), mrOk, Q("Create new remote directory")).Text = Q("n\nd");
    Window->findChild<QAction *>(Q("actRemoteExplorerNewFolder"))->trigger();
    // The remark shows the line break as "?", while the statement splits the string around
    // Chr(10), so neither spills onto a second script line.
    EXPECT_EQ(Window->RecordingScript()->mid(start),
              QStringList({Q("' Creating directory \"/made/n?d\"..."),
                           Q("OrvoFTP.CreateFolder \"-1\", \"/made/n\" & Chr(10) & \"d\"")}));
    // Only the recording has the name with the line break; the server's folder is unchanged.
    EXPECT_EQ(Listing(Q("/made")), QStringList{Q("inner/")});
    Window->RecordingScript()->clear();
    Window->SetRecordingStarted(false);

    Pane().Disconnect();
    EXPECT_FALSE(MakeFTPDir(*Window, Q("/other")));
    EXPECT_FALSE(MakeRemoteDirectory(*Window, Q("/other")));
}

} // namespace
