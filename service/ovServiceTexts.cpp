/*
 * Looks up service texts by translation key with the English text as the fallback, and passes the
 * language setting and the status texts on to the program's language dispatcher.
 */
#include "service/ovServiceTexts.h"

#include "engine/globals/OrvoGlobalsMessages.h"
#include "engine/options/OrvoGlobalsSettings.h"
#include "engine/globals/ovServices.h"
#include "engine/translations/ovLangDispatcher.h"
#include "engine/translations/ovMessageTexts.h"

QString Text(const TTranslationRow &AText)
{
    return MainText(QString::fromLatin1(AText.Key), QString::fromUtf8(AText.English));
}

QString Text(const TTranslationRow &AText, std::initializer_list<QString> AArgs)
{
    // Translated first and filled afterwards, so the arguments land in the places of the
    // translated sentence.
    return FormatText(Text(AText), AArgs);
}

void ActivateServiceLanguage()
{
    ApplyLanguageSetting(ProgramLangDispatcher(), ActiveLanguage);
}

void LoadStatusTexts()
{
    UpdateMessageTexts(ProgramLangDispatcher());
}
