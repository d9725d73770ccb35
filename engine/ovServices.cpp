/*
 * Keeps one process-wide pointer to the main form and finds the translations through it; MainText
 * returns the given English text when there are none.
 */
#include "engine/ovServices.h"

#include <atomic>

namespace {
// Atomic, so that one thread may read it while another sets it. The form is not owned here.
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
    return translations ? translations->Lang() : nullptr;
}

QString MainText(const QString &AId, const QString &AEnglish)
{
    const TTranslations *lang = MainLang();
    return lang ? lang->GetText(AId, AEnglish) : AEnglish;
}
