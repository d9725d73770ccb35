// "Properties" and "Set attributes with mask" from the window's commands: the folder the
// properties dialog gets, the mask dialog's start values and the line the run leaves; both
// dialogs answered through the dialog seam.
#include "tests/client/remoteops/RemoteOpsTesting.h"

#include "client/remoteops/ovRemotePermissions.h"
#include "dialogs/fileops/ovSetAttrByMask.h"

#include <QAction>
#include <QMenu>

namespace {

// Drives the properties and mask commands as the window runs them and checks what the dialogs are
// given, what changes on the server and what the log says. Dialog answers are queued before the
// command that takes them. SetUp connects to the server that ServerKind names: with vsftpd the
// tests read the modes themselves, while with Dropbox they compare the requests sent and the
// listings before and after.
class PropertiesCommandsTest : public RemoteOpsTest
{
protected:
    void SetUp() override
    {
        RemoteOpsTest::SetUp();
        ASSERT_TRUE(StartAndConnect(ServerKind)) << Log().toStdString();
    }

    // SetUp reads this, so a derived fixture has to set it in its constructor; googletest calls
    // SetUp only after the whole object is built.
    TOpsServer ServerKind = TOpsServer::Vsftpd;

    /// Expects the mask dialog with both boxes ticked and an empty mask, and answers it.
    void AnswerMaskDialog(const QString &AMask, const QString &AValue, TModalResult AResult)
    {
        TSetAttrByMaskChoice &answer = Dialogs.Expect(Q("ExecuteSetAttrByMask"), AResult, Q("||1|1")).SetAttr;
        answer.Mask = AMask;
        answer.Value = AValue;
        answer.SubFolders = false;
        answer.IncludeFolders = true;
    }
};

// Changes the server and nothing else. The tests of the base fixture are not repeated for it,
// because TEST_F ties a test to the one class it names.
class DropboxPropertiesCommandsTest : public PropertiesCommandsTest
{
protected:
    DropboxPropertiesCommandsTest() { ServerKind = TOpsServer::Dropbox; }
};

// The dialog gets the parent's path with a closing slash, so /mask/sub gives /mask/; the root has
// no parent and gives / itself. Afterwards the folder is selected, not the parent the dialog was
// given.
TEST_F(PropertiesCommandsTest, PropertiesOfATreeFolderShowItsParentAndSelectItAgain)
{
    const struct
    {
        const char *Folder;
        const char *Location;
    } cases[] = {{"/", "/"}, {"/mask/sub", "/mask/"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Folder);
        ASSERT_TRUE(GotoDirectory(*Window, Q(c.Folder)));
        Pane().Dirs()->setFocus();
        Dialogs.Expect(Q("ExecuteRemoteObjectProperties"), mrOk, Q(c.Location)).Check = true;
        aPropertiesExecute(*Window);
        EXPECT_EQ(Dialogs.Asked.last(), Q("ExecuteRemoteObjectProperties: ") + Q(c.Location));
        EXPECT_EQ(SelectedPath(), Q(c.Folder));
    }
}

TEST_F(PropertiesCommandsTest, TheMaskCommandsFollowTheirKinInTheMenus)
{
    for (const auto &[kin, name] : {std::pair{"actRemoteExplorerDeleteFolder", "actRemoteExplorerDeleteByMask"},
                                    std::pair{"aProperties", "aPropertiesByMask"}}) {
        SCOPED_TRACE(name);
        int menus = 0;
        for (const QMenu *menu : Window->findChildren<QMenu *>()) {
            const QList<QAction *> actions = menu->actions();
            // When no action has that name, findChild returns null and indexOf gives -1, so the
            // menus are passed over and the count after the loop fails the test.
            const qsizetype at = actions.indexOf(Window->findChild<QAction *>(Q(kin)));
            if (at < 0)
                continue;
            ++menus;
            ASSERT_LT(at + 1, actions.size());
            EXPECT_EQ(actions.at(at + 1)->objectName(), Q(name));
        }
        // Without this check the test would pass when no menu holds the action at all.
        EXPECT_GE(menus, 1);
    }
}

// Three runs on the same file: 640 is applied, 9x is no mode but is logged, and a cancelled dialog
// neither changes nor logs anything. The log is not cleared in between, so the number of lines
// goes 1, 2, 2.
TEST_F(PropertiesCommandsTest, SetAttributesWithMaskStartsWithBothBoxesAndAlwaysLogsTheMask)
{
    ASSERT_EQ(::chmod(QFile::encodeName(Local + Q("/mask/y.txt")).constData(), 0644), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(Local + Q("/mask/sub/s.txt")).constData(), 0644), 0);
    ASSERT_NE(LoadedNode(Q("mask")), nullptr);

    AnswerMaskDialog(Q("*.txt"), Q("640"), mrOk);
    aPropertiesByMaskExecute(*Window);
    EXPECT_EQ(Mode(Q("mask/y.txt")), 0640u);
    EXPECT_EQ(Mode(Q("mask/sub/s.txt")), 0644u);
    EXPECT_EQ(LinesStarting(Q("S Attributes")), QStringList({Q("S Attributes changed with file mask *.txt")}));

    // A value that is no mode changes nothing; the line is still written.
    AnswerMaskDialog(Q("*.txt"), Q("9x"), mrOk);
    aPropertiesByMaskExecute(*Window);
    EXPECT_EQ(Mode(Q("mask/y.txt")), 0640u);
    EXPECT_EQ(LinesStarting(Q("S Attributes")).size(), 2);

    // 600 is a valid mode, so only the cancel can explain that y.txt keeps 0640.
    AnswerMaskDialog(Q("*.txt"), Q("600"), mrCancel);
    aPropertiesByMaskExecute(*Window);
    EXPECT_EQ(Mode(Q("mask/y.txt")), 0640u);
    EXPECT_EQ(LinesStarting(Q("S Attributes")).size(), 2);
}

// Dropbox keeps no permissions: the walk goes through the tree, changes nothing on the server,
// and the line is written all the same.
TEST_F(DropboxPropertiesCommandsTest, SetAttributesWithMaskChangesNothingAndStillLogsTheMask)
{
    ASSERT_NE(LoadedNode(Q("mask")), nullptr);
    const QStringList before[] = {Fresh(Q("mask")), Fresh(Q("mask/sub"))};
    ASSERT_EQ(before[0], QStringList({Q("sub"), Q("x.log"), Q("y.txt")}));
    // Drops the requests made so far, so that Paths() holds those of the two runs.
    Dropbox->ClearRequests();

    AnswerMaskDialog(Q("*.txt;*.log"), Q("640"), mrOk);
    // Answers are taken in the order they were queued, so this one serves the second run. It fits
    // every name and has both boxes ticked, which covers the sub-folders too.
    Dialogs.Expect(Q("ExecuteSetAttrByMask"), mrOk).SetAttr = {Q("*"), Q("600"), true, true};
    aPropertiesByMaskExecute(*Window);
    aPropertiesByMaskExecute(*Window);

    EXPECT_EQ(LinesStarting(Q("S Attributes")), QStringList({Q("S Attributes changed with file mask *.txt;*.log"),
                                                             Q("S Attributes changed with file mask *")}));
    const QStringList sent = Dropbox->Paths();
    EXPECT_FALSE(sent.isEmpty()) << "the walk lists the folders";
    // Both are calls of the Dropbox API that only read. startsWith also lets list_folder/continue
    // pass, which fetches the next part of a long listing; a path that writes would fail here.
    for (const QString &path : sent)
        EXPECT_TRUE(path.startsWith(Q("/2/files/list_folder")) || path == Q("/2/files/get_metadata")) << path.toStdString();
    EXPECT_EQ(Fresh(Q("mask")), before[0]);
    EXPECT_EQ(Fresh(Q("mask/sub")), before[1]);
    EXPECT_FALSE(PreparingTransfer);
    EXPECT_TRUE(Window->isEnabled());
    EXPECT_EQ(SelectedPath(), Q("/mask"));
}

} // namespace
