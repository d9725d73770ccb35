/*
 * Keeps the active language and its table as one immutable state behind an atomic pointer, so
 * GetText takes no lock. SetActiveLanguage publishes a new state first and then walks the linked
 * components, which read their texts back through the dispatcher. LoadAllFromFile and Reset only
 * publish; components are not translated again until SetActiveLanguage is called.
 */
#include "engine/translations/ovLangDispatcher.h"

#include "engine/translations/ovTranslationFile.h"
#include "platform/core/Exception.h"

#include <algorithm>

namespace {

constexpr TTranslationRow kDialogButtonRows[] = {
    {"SMsgDlgOK", "OK"},
    {"SMsgDlgCancel", "Cancel"},
};

} // namespace

TTranslationRows DialogButtonRows()
{
    return kDialogButtonRows;
}

// FState reads FBase, not the moved-from ATable; this relies on FBase being declared before
// FState.
TLangDispatcher::TLangDispatcher(std::shared_ptr<const TTranslationTable> ATable)
    : FBase(std::move(ATable)), FState(std::make_shared<const TState>(TState{FBase, TTranslationTable::English}))
{
}

void TLangDispatcher::Publish(std::shared_ptr<const TTranslationTable> ATable, int ALanguage)
{
    FState.store(std::make_shared<const TState>(TState{std::move(ATable), ALanguage}));
}

void TLangDispatcher::SetActiveLanguage(int ALanguage)
{
    const std::shared_ptr<const TState> state = State();
    if (ALanguage < 1 || ALanguage > state->Table->LanguageCount())
        throw Exception(QStringLiteral("Language %1 is not available").arg(ALanguage));
    Publish(state->Table, ALanguage);
    // A component may unlink another while it translates or handles the change.
    const std::vector<TLangComponent *> linked = FLinked;
    // Compares pointers without dereferencing them, so a component destroyed during the walk is
    // skipped, its destructor having unlinked it.
    const auto stillLinked = [this](TLangComponent *AComponent) {
        return std::find(FLinked.begin(), FLinked.end(), AComponent) != FLinked.end();
    };
    for (TLangComponent *component : linked) {
        if (stillLinked(component))
            component->Translate();
    }
    // A second pass, so every component still linked has its new texts before the first handler
    // runs.
    for (TLangComponent *component : linked) {
        if (stillLinked(component) && component->OnChangeLanguage)
            component->OnChangeLanguage(component);
    }
}

QString TLangDispatcher::GetText(const QString &AKey, const QString &ADefault) const
{
    const std::shared_ptr<const TState> state = State();
    return state->Table->Text(AKey, state->Language, ADefault);
}

void TLangDispatcher::LoadAllFromFile(const QString &AFileName)
{
    // Starts from the base table, so a second file replaces the first one's texts instead of
    // adding to them. If loading throws, neither the state nor the file name has changed.
    auto table = std::make_shared<TTranslationTable>(*FBase);
    LoadTranslationFile(*table, AFileName);
    // The file only adds languages, so the active one stays.
    Publish(std::move(table), ActiveLanguage());
    FFileName = AFileName;
}

void TLangDispatcher::Reset()
{
    Publish(FBase, TTranslationTable::English);
    FFileName.clear();
}

void TLangDispatcher::Link(TLangComponent *AComponent)
{
    // A second entry would translate the component twice per switch.
    if (std::find(FLinked.begin(), FLinked.end(), AComponent) == FLinked.end())
        FLinked.push_back(AComponent);
}

void TLangDispatcher::Unlink(TLangComponent *AComponent)
{
    std::erase(FLinked, AComponent);
}

TLangComponent::TLangComponent(TLangDispatcher &ADispatcher) : FDispatcher(ADispatcher)
{
    FDispatcher.Link(this);
}

TLangComponent::~TLangComponent()
{
    FDispatcher.Unlink(this);
}

QString TLangComponent::GetText(const QString &AId, const QString &ADefault) const
{
    return FDispatcher.GetText(AId, ADefault);
}

QString TLangComponent::OkCaption() const
{
    return GetText(QStringLiteral("SMsgDlgOK"), QStringLiteral("OK"));
}

QString TLangComponent::CancelCaption() const
{
    return GetText(QStringLiteral("SMsgDlgCancel"), QStringLiteral("Cancel"));
}

TLangDispatcher &ProgramLangDispatcher()
{
    static TLangDispatcher dispatcher;
    return dispatcher;
}

TLangComponent &ProgramLang()
{
    // The dispatcher is finished before this component, so it is destroyed after it, and the
    // component's destructor can still unlink.
    static TLangComponent lang(ProgramLangDispatcher());
    return lang;
}

void ApplyLanguageSetting(TLangDispatcher &ADispatcher, int &ALanguage)
{
    try {
        ADispatcher.SetActiveLanguage(ALanguage);
    } catch (...) {
        // Reached for an unknown number, such as 7 with four languages, but also when a component
        // throws during the switch. An exception from the second call goes to the caller.
        ALanguage = TTranslationTable::English;
        ADispatcher.SetActiveLanguage(TTranslationTable::English);
    }
}
