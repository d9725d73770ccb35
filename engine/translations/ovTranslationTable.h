#pragma once
// The translation table: one row per key, one column per language. Languages are numbered from
// 1: English, German, French and Spanish are built in, a translation file may add further ones.
// An empty cell falls back to the English text of its row.
#include "engine/translations/ovTranslationRows.h"

#include <QHash>
#include <QString>
#include <QStringList>

class TTranslationTable
{
public:
    static constexpr int English = 1;

    /// The four built-in languages, no rows.
    TTranslationTable();

    /// Adds built-in rows; a key already present is replaced.
    void AddRows(TTranslationRows ARows);
    /// Sets one cell of a known language; a new key gets a row.
    void SetText(const QString &AKey, int ALanguage, const QString &AText);

    /// "English", "German", "French", "Spanish" and the further languages, in number order.
    const QStringList &LanguageNames() const { return FLanguages; }
    int LanguageCount() const { return static_cast<int>(FLanguages.size()); }
    /// The number of a language by name, or 0.
    int LanguageNumber(const QString &AName) const;
    /// Appends a language and gives its number.
    int AddLanguage(const QString &AName);

    bool Contains(const QString &AKey) const { return FRows.contains(AKey); }
    /// The text of the key in the language; its English text when that cell is empty; ADefault
    /// when the table has no row or both cells are empty.
    QString Text(const QString &AKey, int ALanguage, const QString &ADefault = QString()) const;
    /// The keys of a form's control texts: those beginning with the form's name and ".".
    QStringList FormKeys(const QString &AFormName) const;

private:
    QStringList FLanguages;
    QHash<QString, QStringList> FRows; // cells by language number - 1
};
