#pragma once
// Test texts for code that reads the message set in use: a scope publishes the set of one
// language of a table and the built-in English set again when it ends.
#include "engine/translations/ovBuiltInTranslations.h"
#include "engine/translations/ovLangDispatcher.h"
#include "engine/translations/ovMessageTexts.h"

#include <QString>

#include <initializer_list>
#include <memory>

struct TTestText
{
    const char *Key;
    int Language;
    const char *Text;
};

/// The built-in table with the test's cells.
inline std::shared_ptr<TTranslationTable> BuiltInTableWith(std::initializer_list<TTestText> ATexts)
{
    auto table = std::make_shared<TTranslationTable>(*BuiltInTranslationTable());
    for (const TTestText &text : ATexts)
        table->SetText(QString::fromUtf8(text.Key), text.Language, QString::fromUtf8(text.Text));
    return table;
}

class TMessageTextsScope
{
public:
    TMessageTextsScope(std::shared_ptr<const TTranslationTable> ATable, int ALanguage) : FDispatcher(std::move(ATable))
    {
        FDispatcher.SetActiveLanguage(ALanguage);
        UpdateMessageTexts(FDispatcher);
    }
    ~TMessageTextsScope() { UpdateMessageTexts(TLangDispatcher()); }
    TMessageTextsScope(const TMessageTextsScope &) = delete;
    TMessageTextsScope &operator=(const TMessageTextsScope &) = delete;

private:
    TLangDispatcher FDispatcher;
};
