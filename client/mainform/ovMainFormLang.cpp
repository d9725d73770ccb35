// The main window's translated texts: its translation component, the message texts of code
// without a form, the translation file and the language setting.
#include "client/mainform/ovMainFormLang.h"

#include "engine/ui/ovFormLangBinding.h"
#include "client/panes/ovLocalExplorer.h"
#include "client/mainform/ovMainForm.h"
#include "client/panes/ovRemoteExplorer.h"
#include "client/panes/ovRemoteStatusBar.h"
#include "engine/options/OrvoGlobalsSettings.h"
#include "engine/translations/ovMessageTexts.h"
#include "engine/translations/ovTranslationFile.h"

#include <QCoreApplication>
#include <QFileInfo>

bool RunLanguageStep(TMainFormStep AStep, TfrmFTPTrakonMain &AForm)
{
    switch (AStep) {
    case TMainFormStep::MessageTexts:
        AForm.UpdateStrings();
        return true;
    case TMainFormStep::LoadTranslationFile:
        AForm.LoadTranslationFile();
        return true;
    // ActiveLanguage is the step and, as the argument below, also the language setting. Both steps
    // apply the value it has at that moment, so a changed setting must be stored before
    // ApplyLanguage runs.
    case TMainFormStep::ActiveLanguage:
    case TMainFormStep::ApplyLanguage:
        ApplyLanguageSetting(*AForm.LangDispatcher(), ActiveLanguage);
        return true;
    case TMainFormStep::ConnectedTabCaption:
        AForm.RemoteExplorer().RefreshConnectedTabCaption();
        return true;
    case TMainFormStep::StatusBars:
        // The local pane may be null when this step runs, so it is tested first; the remote status
        // bar is updated either way.
        if (AForm.LocalExplorer())
            AForm.LocalExplorer()->UpdateStatusBar();
        UpdateRemoteStatusBar(AForm);
        return true;
    default:
        return false;
    }
}

void TfrmFTPTrakonMain::CreateLang()
{
    FLang = std::make_unique<TFormLangBinding>(this);
    // The handler captures the window, which owns the binding through FLang.
    FLang->OnChangeLanguage = [this](TLangComponent *) { LangChangeLanguage(); };
}

TTranslations *TfrmFTPTrakonMain::Lang() const
{
    return FLang.get();
}

TLangDispatcher *TfrmFTPTrakonMain::LangDispatcher() const
{
    // FLang is dereferenced without a test, so CreateLang must have run before this, UpdateStrings
    // or LoadTranslationFile is called. Lang() gives null until then.
    return &FLang->Dispatcher();
}

void TfrmFTPTrakonMain::UpdateStrings()
{
    UpdateMessageTexts(FLang->Dispatcher());
}

void TfrmFTPTrakonMain::LangChangeLanguage()
{
    UpdateStrings();
    // These steps go through the hooks, so a subclass of TMainFormHooks sees them on each language
    // change too.
    Step(TMainFormStep::ConnectedTabCaption);
    Step(TMainFormStep::StatusBars);
    UpdateHelp();
    Step(TMainFormStep::FavoritesMenu);
}

void TfrmFTPTrakonMain::LoadTranslationFile()
{
    const QString executable = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    // The name is built from ProgramFolder and the bare file name of the running executable, so a
    // renamed executable looks for a different translation file. Without that file the texts stay
    // as they are.
    const QString fileName = TranslationFileName(ProgramFolder + executable);
    if (!QFileInfo::exists(fileName))
        return;
    LangDispatcher()->LoadAllFromFile(fileName);
    // The form takes the file's texts of the active language, as when it is linked anew.
    FLang->Translate();
}
