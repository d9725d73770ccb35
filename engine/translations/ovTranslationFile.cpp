/*
 * Parses a tab-separated translation file and merges it into a table. The first non-empty line
 * maps each text column to a language number, adding languages the table lacks; later lines store
 * their cells through that map. All changes go to a copy that replaces the caller's table at the
 * very end, so an exception leaves the original untouched.
 */
#include "engine/translations/ovTranslationFile.h"

#include "engine/translations/ovTranslationTable.h"
#include "platform/core/Exception.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <vector>

namespace {

QString unescaped(QStringView ACell)
{
    QString result;
    result.reserve(ACell.size());
    for (qsizetype i = 0; i < ACell.size(); ++i) {
        const QChar c = ACell[i];
        // A backslash at the end of a cell has nothing to escape and stays as text.
        if (c != u'\\' || i + 1 == ACell.size()) {
            result += c;
            continue;
        }
        const QChar next = ACell[i + 1];
        const QChar meant = next == u't' ? QChar(u'\t') : next == u'n' ? QChar(u'\n') : next == u'r' ? QChar(u'\r')
                          : next == u'\\' ? QChar(u'\\') : QChar();
        // Only the backslash is taken here; the next character gets its own turn, so "C:\data" is
        // unchanged, while "C:\\temp" becomes "C:\temp".
        if (meant.isNull()) {
            // Any other backslash is text, as in a Windows path.
            result += c;
            continue;
        }
        result += meant;
        ++i;
    }
    return result;
}

[[noreturn]] void broken(const QString &AFileName, qsizetype ALine)
{
    throw Exception(QStringLiteral("Broken translation file %1, line %2").arg(AFileName).arg(ALine));
}

} // namespace

QString TranslationFileName(const QString &AExecutable)
{
    const QFileInfo info(AExecutable);
    const QString suffix = info.suffix();
    // Cuts the suffix and its dot: "app.exe" has 7 characters, 7 - 3 - 1 leaves "app", giving
    // "app.sib".
    const QString base = suffix.isEmpty() ? AExecutable : AExecutable.left(AExecutable.size() - suffix.size() - 1);
    return base + QStringLiteral(".sib");
}

void LoadTranslationFile(TTranslationTable &ATable, const QString &AFileName)
{
    QFile file(AFileName);
    if (!file.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("Cannot open the translation file %1").arg(AFileName));
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder(file.readAll());
    if (decoder.hasError())
        broken(AFileName, 1);

    TTranslationTable table = ATable;
    std::vector<int> columns; // language number of each text column
    qsizetype lineNumber = 0;
    for (QStringView line : QStringView(text).split(u'\n')) {
        ++lineNumber;
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (line.isEmpty())
            continue;
        // Splits before unescaping, so an escaped tab stays inside its cell.
        const QList<QStringView> cells = line.split(u'\t');
        if (columns.empty()) {
            for (qsizetype i = 1; i < cells.size(); ++i) {
                const QString name = unescaped(cells[i]);
                const int known = table.LanguageNumber(name);
                // An unknown name gives 0, which is never in columns. If a new name appears twice,
                // the first adds it as, say, 5, and the second finds 5 already there.
                if (name.isEmpty() || std::find(columns.begin(), columns.end(), known) != columns.end())
                    broken(AFileName, lineNumber);
                columns.push_back(known ? known : table.AddLanguage(name));
            }
            if (columns.empty())
                broken(AFileName, lineNumber);
            continue;
        }
        const QString key = unescaped(cells[0]);
        // Fewer cells than the header are accepted; the languages left out keep their texts.
        if (key.isEmpty() || cells.size() - 1 > qsizetype(columns.size()))
            broken(AFileName, lineNumber);
        for (qsizetype i = 1; i < cells.size(); ++i) {
            const QString cell = unescaped(cells[i]);
            if (!cell.isEmpty())
                table.SetText(key, columns[size_t(i - 1)], cell);
        }
    }
    if (columns.empty())
        broken(AFileName, lineNumber);
    ATable = std::move(table);
}
