// The main window's languages: the translation file beside the executable switches the forms and
// the message texts, the help file follows "IDS_HELP", an unknown language setting falls back to
// English, and a broken file keeps the program's own texts.
#include "client/panes/ovLocalExplorer.h"
#include "client/panes/ovPaneStatusBar.h"
#include "engine/options/ovOptions.h"
#include "engine/program/ovHelpFile.h"
#include "engine/translations/ovMessageTexts.h"
#include "engine/translations/ovTranslationFile.h"
#include "platform/core/Exception.h"
#include "platform/registry/Registry.h"
#include "tests/client/MainFormTesting.h"
#include "tests/support/TestText.h"

#include <QAction>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>

namespace {

// Recording hooks that also run the language steps as the program does.
class TLanguageHooks : public TRecordingHooks
{
public:
    using TRecordingHooks::TRecordingHooks;
    void Run(TMainFormStep AStep, TfrmFTPTrakonMain &AForm) override
    {
        TRecordingHooks::Run(AStep, AForm);
        // The first start's configuration wizard stays out of these tests.
        if (AStep != TMainFormStep::ConfigurationWizard)
            TMainFormHooks::Run(AStep, AForm);
    }
};

class MainFormLanguageTest : public MainFormTest
{
protected:
    void TearDown() override
    {
        MainFormTest::TearDown();
        ProgramLangDispatcher().Reset();
        UpdateMessageTexts(ProgramLangDispatcher());
    }
    TfrmFTPTrakonMain &MakeLanguageWindow()
    {
        Window = std::make_unique<TfrmFTPTrakonMain>(std::make_unique<TLanguageHooks>(Log));
        Window->Parameters.clear();
        Window->ProgramFolder = Folder.path() + u'/';
        return *Window;
    }
    /// Where the window looks for its translation file.
    QString TranslationFile() const
    {
        return TranslationFileName(Window->ProgramFolder + QFileInfo(QCoreApplication::applicationFilePath()).fileName());
    }
    void SwitchTo(int ALanguage)
    {
        ActiveLanguage = ALanguage;
        Log.Calls.clear();
        Window->LangDispatcher()->SetActiveLanguage(ALanguage);
    }
};

TEST_F(MainFormLanguageTest, TheTranslationFileSwitchesFormsAndMessageTexts)
{
    TfrmFTPTrakonMain &window = MakeLanguageWindow();
    ASSERT_TRUE(QFile::copy(QStringLiteral(ORVO_TEST_DATA_DIR "/MainFormLanguage.sib"), TranslationFile()));
    window.LoadTranslationFile();
    EXPECT_EQ(window.LangDispatcher()->FileName(), TranslationFile());
    // The file's English text replaces the window's at once.
    auto *connect = window.findChild<QAction *>(Q("aConnect"));
    ASSERT_NE(connect, nullptr);
    EXPECT_EQ(connect->text(), Q("[en] Connect"));

    QDialog dialog;
    dialog.setObjectName(Q("frmFixture"));
    auto *button = new QPushButton(&dialog);
    button->setObjectName(Q("btnGo"));
    const TFormLangBinding dialogLang(&dialog);
    EXPECT_EQ(button->text(), Q("Go"));

    SwitchTo(2);
    EXPECT_EQ(connect->text(), Q("[de] Verbinden"));
    EXPECT_EQ(button->text(), Q("[de] Los"));
    EXPECT_EQ(MessageText(strSC_0), Q("[de] Verbunden mit: %s"));
    EXPECT_EQ(MessageText(strSC_1), Q(" Connect to: %s")); // no German text: English
    EXPECT_EQ(TaskText(strsPending), Q("[de] Wartend"));
    EXPECT_EQ(window.Lang()->GetText(Q("IDS_33"), QString()), Q("[de] Jetzt laden?"));
    // The panes' steps of the change, the help file between them.
    EXPECT_EQ(Log.Calls, QStringList({"ConnectedTabCaption", "StatusBars", "FavoritesMenu"}));
    EXPECT_EQ(ApplicationHelpFile(), window.ProgramFolder + Q("hilfe.chm"));

    SwitchTo(1);
    EXPECT_EQ(connect->text(), Q("[en] Connect"));
    EXPECT_EQ(button->text(), Q("Go"));
    EXPECT_EQ(MessageText(strSC_0), Q(" Connected to: %s"));
    EXPECT_EQ(TaskText(strsPending), Q("Pending"));
}

// The texts of the status bars follow a change of language at once.
TEST_F(MainFormLanguageTest, TheStatusBarsFollowTheLanguage)
{
    TfrmFTPTrakonMain &window = MakeLanguageWindow();
    ASSERT_TRUE(QFile::copy(QStringLiteral(ORVO_TEST_DATA_DIR "/MainFormLanguage.sib"), TranslationFile()));
    ShowWindow();
    window.LoadTranslationFile();
    window.LocalExplorer()->SetSelectedFolder(Folder.path());
    QCoreApplication::processEvents();
    TPaneStatusBar *local = window.LocalExplorer()->StatusBar();
    local->SetText(0, Q("stale"));
    SwitchTo(2);
    EXPECT_TRUE(local->Text(0).startsWith(Q("[de] Ordner "))) << local->Text(0).toStdString();
    SwitchTo(1);
    EXPECT_TRUE(local->Text(0).startsWith(Q("Directory \""))) << local->Text(0).toStdString();
}

TEST_F(MainFormLanguageTest, TheHelpFileFollowsTheLanguage)
{
    TfrmFTPTrakonMain &window = MakeLanguageWindow();
    const char *const help[] = {"help.chm", "hilfe.chm", "aide.chm", "ayuda.chm"};
    for (int language = 1; language <= 4; ++language) {
        SwitchTo(language);
        EXPECT_EQ(ApplicationHelpFile(), window.ProgramFolder + Q(help[language - 1])) << language;
    }
    // The first show sets it too.
    ActiveLanguage = 3;
    ShowWindow();
    EXPECT_EQ(ApplicationHelpFile(), window.ProgramFolder + Q("aide.chm"));
}

TEST_F(MainFormLanguageTest, AnUnknownLanguageSettingGivesEnglishAndStoresOne)
{
    ActiveLanguage = 7;
    TfrmFTPTrakonMain &window = MakeLanguageWindow();
    ProgramLangDispatcher().SetActiveLanguage(2);
    UpdateMessageTexts(ProgramLangDispatcher());
    ShowWindow();
    EXPECT_EQ(ActiveLanguage, 1);
    EXPECT_EQ(window.LangDispatcher()->ActiveLanguage(), 1);
    EXPECT_EQ(ApplicationHelpFile(), window.ProgramFolder + Q("help.chm"));
    Window.reset(); // saves the settings
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKeyReadOnly(OptionsRegistryKey));
    EXPECT_EQ(registry.ReadString(Q("ActiveLanguage")), Q("1"));
}

TEST_F(MainFormLanguageTest, ABrokenTranslationFileKeepsTheProgramsTexts)
{
    TfrmFTPTrakonMain &window = MakeLanguageWindow();
    QFile file(TranslationFile());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("Key\tGerman\nstrSC_0\t[de] a\tb\n");
    file.close();
    EXPECT_THROW(window.LoadTranslationFile(), Exception);
    EXPECT_TRUE(window.LangDispatcher()->FileName().isEmpty());
    SwitchTo(2);
    EXPECT_EQ(MessageText(strSC_0), Q(" Connected to: %s"));
    EXPECT_EQ(ApplicationHelpFile(), window.ProgramFolder + Q("hilfe.chm"));
}

} // namespace
