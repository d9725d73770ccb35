#pragma once
// The language choice of a program: the active language, the translation table it reads, and the
// translation components of the forms, which switch with it. A process has one, so that code
// without a window (storages, threads, the service) finds its texts in the active language.
#include "engine/globals/ovServices.h"
#include "engine/translations/ovBuiltInTranslations.h"
#include "engine/translations/ovTranslationRows.h"
#include "engine/translations/ovTranslationTable.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class TLangComponent;

class TLangDispatcher
{
public:
    /// English over ATable, which also is the base that a translation file is merged into.
    explicit TLangDispatcher(std::shared_ptr<const TTranslationTable> ATable = BuiltInTranslationTable());
    TLangDispatcher(const TLangDispatcher &) = delete;
    TLangDispatcher &operator=(const TLangDispatcher &) = delete;

    /// 1 English, 2 German, 3 French, 4 Spanish, higher numbers the further languages of the table.
    int ActiveLanguage() const { return State()->Language; }
    /// Switches to the language, translates every linked component, then raises each one's change
    /// event (also when the language stays). Raises Exception for a number the table does not
    /// know and changes nothing.
    void SetActiveLanguage(int ALanguage);
    QStringList LangNames() const { return State()->Table->LanguageNames(); }
    std::shared_ptr<const TTranslationTable> Table() const { return State()->Table; }

    /// The text of the key in the active language, falling back to English, ADefault without a
    /// row. Safe on any thread.
    QString GetText(const QString &AKey, const QString &ADefault) const;

    /// Merges a translation file into the base table and reads the result from now on; the name
    /// is remembered. Raises Exception for an unreadable or broken file and changes nothing.
    void LoadAllFromFile(const QString &AFileName);
    const QString &FileName() const { return FFileName; }
    /// Back to the base table in English, without a file: the state of a new start.
    void Reset();

    /// A linked component is translated and told of every switch until it unlinks itself.
    void Link(TLangComponent *AComponent);
    void Unlink(TLangComponent *AComponent);

private:
    // Table and language change together, so a reader on another thread sees one or the other
    // whole.
    struct TState
    {
        std::shared_ptr<const TTranslationTable> Table;
        int Language;
    };
    std::shared_ptr<const TState> State() const { return FState.load(); }
    void Publish(std::shared_ptr<const TTranslationTable> ATable, int ALanguage);

    const std::shared_ptr<const TTranslationTable> FBase;
    std::atomic<std::shared_ptr<const TState>> FState;
    QString FFileName;
    std::vector<TLangComponent *> FLinked; // changed and walked on the thread that switches
};

/// A form's translation component: the texts of its dispatcher's active language, the form's
/// change event, and (in a form binding) the form's control texts.
class TLangComponent : public TTranslations
{
public:
    /// Linked to the dispatcher until it goes.
    explicit TLangComponent(TLangDispatcher &ADispatcher);
    ~TLangComponent() override;
    TLangComponent(const TLangComponent &) = delete;
    TLangComponent &operator=(const TLangComponent &) = delete;

    TLangDispatcher &Dispatcher() const { return FDispatcher; }
    QString GetText(const QString &AId, const QString &ADefault) const override;
    QString OkCaption() const override;
    QString CancelCaption() const override;

    /// Applies the form's control texts in the active language; nothing without a form.
    virtual void Translate() {}
    /// Raised after the dispatcher has switched.
    std::function<void(TLangComponent *ASender)> OnChangeLanguage;

private:
    TLangDispatcher &FDispatcher;
};

/// The program's dispatcher and a component on it for code without a form.
TLangDispatcher &ProgramLangDispatcher();
TLangComponent &ProgramLang();

/// Applies a language setting: the dispatcher's active language becomes ALanguage; when that
/// raises, ALanguage becomes 1 and English is set. A program without windows (the service) applies
/// its setting to ProgramLangDispatcher() this way, then publishes its message texts with
/// UpdateMessageTexts (ovMessageTexts.h).
void ApplyLanguageSetting(TLangDispatcher &ADispatcher, int &ALanguage);

/// The captions of the dialog buttons.
TTranslationRows DialogButtonRows();
