// The configuration wizard from the main window: its command, the first start, and what follows
// Finish.
#include "engine/options/ovOptions.h"
#include "platform/registry/Registry.h"
#include "tests/client/MainFormTesting.h"

#include <QAction>

class ConfigWizardCommandTest : public MainFormTest
{
protected:
    void TearDown() override
    {
        MainFormTest::TearDown();
        // The window's layout stored here would make later windows of the process no first start.
        TRegistry().DeleteKey(OptionsRegistryKey + QStringLiteral("\\Forms"));
    }
    void Trigger() { Window->findChild<QAction *>(QStringLiteral("aConfigWizard"))->trigger(); }
};

TEST_F(ConfigWizardCommandTest, FinishAppliesTheLanguageAndAsksToRestartAfterAModeChange)
{
    TfrmFTPTrakonMain &window = MakeWindow();
    window.show();
    Dialogs.Expect(QStringLiteral("ExecuteConfigWizard"), mrCancel);
    Trigger();
    EXPECT_TRUE(Log.Between(QStringLiteral("ApplyLanguage")).isEmpty()) << "nothing follows Cancel";

    Dialogs.Expect(QStringLiteral("ExecuteConfigWizard"), mrOk);
    Trigger();
    EXPECT_EQ(Log.Between(QStringLiteral("ApplyLanguage")), (QStringList{"ApplyLanguage", "UpdateImageLists"}));

    Dialogs.Expect(QStringLiteral("ExecuteConfigWizard"), mrOk).Then = [] { g_UseMultiConnections = !g_UseMultiConnections; };
    Dialogs.Expect(QStringLiteral("MessageDlg"), mrYes, QStringLiteral("requires restart of the application"));
    Trigger();
    EXPECT_FALSE(window.isVisible()) << "Yes closes the window";
}

TEST_F(ConfigWizardCommandTest, TheFirstStartStepRunsTheWizard)
{
    TfrmFTPTrakonMain &window = MakeWindow();
    Dialogs.Expect(QStringLiteral("ExecuteConfigWizard"), mrCancel);
    TMainFormHooks().Run(TMainFormStep::ConfigurationWizard, window);
}
