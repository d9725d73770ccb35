/*
 * Stores the texts as a hash from key to a list of cells, where language n sits at index n - 1.
 * Rows can be shorter than the language list, because AddLanguage does not touch them; SetText
 * lengthens a row when needed and Text treats a missing cell as empty.
 */
#include "engine/translations/ovTranslationTable.h"

TTranslationTable::TTranslationTable()
    : FLanguages{QStringLiteral("English"), QStringLiteral("German"), QStringLiteral("French"),
                 QStringLiteral("Spanish")}
{
}

void TTranslationTable::AddRows(TTranslationRows ARows)
{
    for (const TTranslationRow &row : ARows) {
        const QString key = QString::fromUtf8(row.Key);
        QStringList cells(FLanguages.size());
        const char *const texts[] = {row.English, row.German, row.French, row.Spanish};
        // A null text becomes an empty string, which Text later answers with English.
        for (qsizetype i = 0; i < qsizetype(std::size(texts)); ++i)
            cells[i] = QString::fromUtf8(texts[i]);
        // Replaces the whole row, including cells of further languages.
        FRows.insert(key, cells);
    }
}

void TTranslationTable::SetText(const QString &AKey, int ALanguage, const QString &AText)
{
    if (ALanguage < 1 || ALanguage > LanguageCount())
        return;
    QStringList &cells = FRows[AKey];
    // A row of four cells grows to five when language 5 is set.
    if (cells.size() < ALanguage)
        cells.resize(ALanguage);
    cells[ALanguage - 1] = AText;
}

int TTranslationTable::LanguageNumber(const QString &AName) const
{
    // indexOf gives -1 for an unknown name, which becomes 0.
    return static_cast<int>(FLanguages.indexOf(AName)) + 1;
}

int TTranslationTable::AddLanguage(const QString &AName)
{
    FLanguages.append(AName);
    return LanguageCount();
}

QString TTranslationTable::Text(const QString &AKey, int ALanguage, const QString &ADefault) const
{
    const auto row = FRows.constFind(AKey);
    if (row == FRows.cend())
        return ADefault;
    const QStringList &cells = *row;
    if (ALanguage >= 1 && ALanguage <= cells.size() && !cells[ALanguage - 1].isEmpty())
        return cells[ALanguage - 1];
    if (!cells.isEmpty() && !cells[0].isEmpty())
        return cells[0];
    return ADefault;
}

QStringList TTranslationTable::FormKeys(const QString &AFormName) const
{
    // The dot keeps a form "Main" from matching keys of "MainForm".
    const QString prefix = AFormName + u'.';
    QStringList keys;
    for (auto row = FRows.cbegin(); row != FRows.cend(); ++row) {
        if (row.key().startsWith(prefix))
            keys.append(row.key());
    }
    // QHash iterates in no fixed order; sorting makes the result repeatable.
    keys.sort();
    return keys;
}
