/*
 * Keeps the main form in one atomic pointer, not owned, and routes texts: MainText asks MainLang,
 * which takes the form's Lang or, with no form, interface or Lang, ProgramLang.
 */
#include "engine/globals/ovServices.h"

#include "engine/translations/ovLangDispatcher.h"

#include <atomic>

namespace {
std::atomic<QObject *> g_MainForm = nullptr;
}

QObject *MainForm()
{
    return g_MainForm.load();
}

void SetMainForm(QObject *AMainForm)
{
    g_MainForm.store(AMainForm);
}

TTranslations *MainLang()
{
    const auto *translations = Supports<IMainTranslations>(MainForm());
    TTranslations *lang = translations ? translations->Lang() : nullptr;
    return lang ? lang : &ProgramLang();
}

QString MainText(const QString &AId, const QString &AEnglish)
{
    return MainLang()->GetText(AId, AEnglish);
}
