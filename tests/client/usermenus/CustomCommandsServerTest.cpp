// Custom commands and "User command..." on the wire: pyftpdlib carries out the SITE CHMOD lines
// they make (the file's mode on disk shows what arrived), and the protocol log shows each line.
#include "tests/client/usermenus/UserMenusTesting.h"

#include "client/usermenus/ovCustomCommandsMenu.h"
#include "engine/customcommands/ovCustomCommands.h"
#include "tests/client/remoteops/RemoteOpsTesting.h"

class CustomCommandsServerTest : public RemoteOpsTest
{
protected:
    /// The window's commands become these, and the menu follows.
    void SetCommands(std::initializer_list<std::pair<const char *, const char *>> ACommands)
    {
        TCustomCommands &commands = Window->CCContainer().Commands();
        commands.Clear();
        for (const auto &[command, params] : ACommands) {
            TCustomCommandItem *item = commands.Add();
            item->Command = Q(command);
            item->Params = Q(params);
        }
        BuildCustomCommandsMenu(*Window);
    }
    void Run(int AIndex)
    {
        QMenu *menu = Window->findChild<QAction *>(Q("miCustom"))->menu();
        ASSERT_LT(AIndex, menu->actions().size());
        menu->actions()[AIndex]->trigger();
    }
    QStringList Sent() const { return LinesStarting(Q("S Sent")); }
};

TEST_F(CustomCommandsServerTest, MacrosAndTheUserCommandReachTheServer)
{
    ASSERT_TRUE(StartAndConnect(TOpsServer::Pyftpdlib)) << Log().toStdString();
    SetCommands({{"SITE CHMOD", "600 $FILE"}, {"CWD", "$PATH"}, {"SITE CHMOD", "640 $PROMPT"}});
    SelectRows(Q("mask"), {Q("y.txt")});

    Run(0);
    EXPECT_EQ(Mode(Q("mask/y.txt")), 0600u) << Log().toStdString();
    EXPECT_TRUE(Lines.contains(Q("P > SITE CHMOD 600 /mask/y.txt"))) << Log().toStdString();
    EXPECT_EQ(Sent(), QStringList({"S Sent SITE CHMOD 600 /mask/y.txt command to server"}));

    Dialogs.Expect(Q("InputQuery"), mrOk, Q("Custom command SITE CHMOD 640 $PROMPT\nEnter the parameter:")).Text =
        Q("/mask/y.txt");
    Run(2);
    EXPECT_EQ(Mode(Q("mask/y.txt")), 0640u) << Log().toStdString();

    // Cancelled: the command goes with an empty parameter.
    Dialogs.Expect(Q("InputQuery"), mrCancel);
    Run(2);
    EXPECT_TRUE(Lines.contains(Q("P > SITE CHMOD 640 "))) << Log().toStdString();

    // A value with a line break would add a command of its own: nothing goes out.
    Lines.clear();
    Dialogs.Expect(Q("InputQuery"), mrOk).Text = Q("/mask/y.txt\r\nDELE /mask/y.txt");
    Dialogs.Expect(Q("MessageDlg"), mrOk, Q("The command was not sent: it holds a line break"));
    Run(2);
    EXPECT_TRUE(QFileInfo::exists(Local + Q("/mask/y.txt")));
    EXPECT_TRUE(LinesStarting(Q("P > ")).isEmpty()) << Log().toStdString();
    EXPECT_TRUE(Sent().isEmpty());

    SelectRows(QString(), {});
    Run(1);
    EXPECT_TRUE(Lines.contains(Q("P > CWD /"))) << Log().toStdString();

    Lines.clear();
    Dialogs.Expect(Q("InputQuery"), mrOk, Q("Custom command\nEnter a server command:")).Text =
        Q("SITE CHMOD 604 /mask/y.txt");
    QAction *userCommand = Window->findChild<QAction *>(Q("aCustomCommand"));
    userCommand->setEnabled(true);
    userCommand->trigger();
    EXPECT_EQ(Mode(Q("mask/y.txt")), 0604u) << Log().toStdString();
    EXPECT_EQ(Sent(), QStringList({"S Sent SITE CHMOD 604 /mask/y.txt command to server"}));
    EXPECT_TRUE(Pane().FileStorage()->LocalFileName().isEmpty());
}

// SFTP takes no raw commands: nothing is sent, but the command is still logged.
TEST_F(CustomCommandsServerTest, NothingGoesOutOverSftpButTheCommandIsLogged)
{
    ASSERT_TRUE(StartAndConnect(TOpsServer::Sshd)) << Log().toStdString();
    SetCommands({{"SITE CHMOD", "600 $FILE"}});
    SelectRows(Q("mask"), {Q("y.txt")});
    const uint before = Mode(Q("mask/y.txt"));
    Run(0);
    EXPECT_EQ(Mode(Q("mask/y.txt")), before);
    const QStringList sent = Sent();
    ASSERT_EQ(sent.size(), 1) << Log().toStdString();
    EXPECT_TRUE(sent.first().startsWith(Q("S Sent SITE CHMOD 600 /")));
    EXPECT_TRUE(sent.first().endsWith(Q("/mask/y.txt command to server"))) << sent.first().toStdString();
    EXPECT_TRUE(Pane().FileStorage()->LocalFileName().isEmpty());
}
