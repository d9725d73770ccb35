#include "service/ovServiceTexts.h"

#include "engine/OrvoGlobalsMessages.h"
#include "engine/OrvoGlobalsSettings.h"
#include "engine/ovServices.h"
#include "engine/ovLangDispatcher.h"
#include "engine/ovMessageTexts.h"

QString Text(const TTranslationRow &AText)
{
    return MainText(QString::fromLatin1(AText.Key), QString::fromUtf8(AText.English));
}

QString Text(const TTranslationRow &AText, std::initializer_list<QString> AArgs)
{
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
