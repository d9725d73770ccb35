// The window's custom commands: "custcom.cfg" or the defaults at the start, the file at the end,
// and the commands that open the custom-command list and the shortcut keys.
#include "engine/customcommands/ovCustomCommands.h"
#include "platform/streaming/ComponentReader.h"
#include "tests/client/MainFormTesting.h"

#include <QAction>
#include <QFile>
#include <QMenu>

class CustomCommandsWiring : public MainFormTest
{
protected:
    void SetUp() override
    {
        MainFormTest::SetUp();
        QFile::remove(CustomCommandsFileName());
    }
    void TearDown() override
    {
        QFile::remove(CustomCommandsFileName());
        MainFormTest::TearDown();
    }
    void Trigger(const char *AName)
    {
        QAction *action = Window->findChild<QAction *>(QLatin1String(AName));
        ASSERT_NE(action, nullptr) << AName;
        action->setEnabled(true);
        action->trigger();
    }
};

TEST_F(CustomCommandsWiring, LoadedAtTheStartSavedAtTheEnd)
{
    TfrmFTPTrakonMain &window = MakeWindow();
    TMainFormHooks hooks;
    hooks.Run(TMainFormStep::LoadCustomCommands, window);
    EXPECT_EQ(window.CCContainer().Commands().Count(), 5) << "no file: the defaults";

    window.CCContainer().Commands().Delete(0);
    hooks.Run(TMainFormStep::SaveCustomCommands, window);
    window.CCContainer().Commands().Clear();
    hooks.Run(TMainFormStep::LoadCustomCommands, window);
    ASSERT_EQ(window.CCContainer().Commands().Count(), 4) << "the file, without defaults";
    EXPECT_EQ(window.CCContainer().Commands().Items(0)->Command, QStringLiteral("FEAT"));

    // A damaged file raises with the items read so far, and gets no defaults.
    QFile file(CustomCommandsFileName());
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    file.resize(file.size() - 3);
    file.close();
    window.CCContainer().Commands().Clear();
    EXPECT_THROW(hooks.Run(TMainFormStep::LoadCustomCommands, window), EReadError);
    EXPECT_EQ(window.CCContainer().Commands().Count(), 4);
}

TEST_F(CustomCommandsWiring, CommandsOpenTheirDialogs)
{
    MakeWindow();
    Log.Calls.clear();
    Dialogs.Expect(QStringLiteral("ExecuteCustomCommandsDialog"), mrCancel);
    Trigger("aConfigureCC");
    EXPECT_FALSE(Log.Calls.contains(QStringLiteral("CustomCommandsMenu"))) << "nothing changed";
    Dialogs.Expect(QStringLiteral("ExecuteCustomCommandsDialog"), mrOk);
    Trigger("aConfigureCC");
    EXPECT_EQ(Log.Calls, QStringList({"CustomCommandsMenu"})) << "the menu follows a change";

    auto *tools = Window->findChild<QMenu *>(QStringLiteral("mnuTools"));
    QAction *shortcuts = Window->findChild<QAction *>(QStringLiteral("aShortcutKeys"));
    ASSERT_NE(shortcuts, nullptr);
    EXPECT_TRUE(tools->actions().contains(shortcuts));
    EXPECT_EQ(shortcuts->text(), QStringLiteral("Shortcut keys"));
    Dialogs.Expect(QStringLiteral("ExecuteCustomizeShortcuts"), mrOk);
    Trigger("aShortcutKeys");
}
