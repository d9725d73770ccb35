// "Properties" and "Set attributes with mask" from the window's commands: the folder the
// properties dialog gets, the mask dialog's start values and the line the run leaves.
#include "tests/client/remoteops/RemoteOpsTesting.h"

#include "client/ovRemotePermissions.h"
#include "dialogs/ovSetAttrByMask.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTimer>

namespace {

class PropertiesCommandsTest : public RemoteOpsTest
{
protected:
    void SetUp() override
    {
        RemoteOpsTest::SetUp();
        ASSERT_TRUE(StartAndConnect(TOpsServer::Vsftpd)) << Log().toStdString();
    }

    /// Answers the mask dialog once it shows: its check boxes as they came, then the fields.
    void AnswerMaskDialog(const QString &AMask, const QString &AValue, bool AOk)
    {
        QTimer::singleShot(0, [=, this] {
            auto *dialog = dynamic_cast<TfrmSetAttrByMask *>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            BoxesAtStart = dialog->ckbSubFolders->isChecked() && dialog->ckbIncludeFolders->isChecked();
            dialog->edFileMask->setText(AMask);
            dialog->edNumAttr->setText(AValue);
            dialog->ckbSubFolders->setChecked(false);
            (AOk ? dialog->btnOK : dialog->btnCancel)->click();
        });
    }

    bool BoxesAtStart = false;
};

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
            const qsizetype at = actions.indexOf(Window->findChild<QAction *>(Q(kin)));
            if (at < 0)
                continue;
            ++menus;
            ASSERT_LT(at + 1, actions.size());
            EXPECT_EQ(actions.at(at + 1)->objectName(), Q(name));
        }
        EXPECT_GE(menus, 1);
    }
}

TEST_F(PropertiesCommandsTest, SetAttributesWithMaskStartsWithBothBoxesAndAlwaysLogsTheMask)
{
    ASSERT_EQ(::chmod(QFile::encodeName(Local + Q("/mask/y.txt")).constData(), 0644), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(Local + Q("/mask/sub/s.txt")).constData(), 0644), 0);
    ASSERT_NE(LoadedNode(Q("mask")), nullptr);

    AnswerMaskDialog(Q("*.txt"), Q("640"), true);
    aPropertiesByMaskExecute(*Window);
    EXPECT_TRUE(BoxesAtStart);
    EXPECT_EQ(Mode(Q("mask/y.txt")), 0640u);
    EXPECT_EQ(Mode(Q("mask/sub/s.txt")), 0644u);
    EXPECT_EQ(LinesStarting(Q("S Attributes")), QStringList({Q("S Attributes changed with file mask *.txt")}));

    // A value that is no mode changes nothing; the line is still written.
    AnswerMaskDialog(Q("*.txt"), Q("9x"), true);
    aPropertiesByMaskExecute(*Window);
    EXPECT_EQ(Mode(Q("mask/y.txt")), 0640u);
    EXPECT_EQ(LinesStarting(Q("S Attributes")).size(), 2);

    AnswerMaskDialog(Q("*.txt"), Q("600"), false);
    aPropertiesByMaskExecute(*Window);
    EXPECT_EQ(Mode(Q("mask/y.txt")), 0640u);
    EXPECT_EQ(LinesStarting(Q("S Attributes")).size(), 2);
}

} // namespace
