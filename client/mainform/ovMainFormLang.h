#pragma once
// The main window's language steps, run by the hooks at their place in construction and first
// show, and after the Preferences dialog.
#include "client/mainform/ovMainFormHooks.h"

/// Runs AStep when it is a language step (MessageTexts, LoadTranslationFile, ActiveLanguage,
/// ApplyLanguage); false for any other step.
bool RunLanguageStep(TMainFormStep AStep, TfrmFTPTrakonMain &AForm);
