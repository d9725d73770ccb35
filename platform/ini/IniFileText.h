#pragma once
// The text of an ini file, read the way the system's profile functions read it:
//
//   [Section]
//   Name=Value
//
// Names and values are trimmed of blanks and tabs, and one pair of matching quotes ("..." or
// '...') around a value is removed; lines starting with ";" and blank lines are skipped; names
// compare without regard to case, and the first of two equal names counts. Text is UTF-8 (a
// leading byte-order mark is skipped); a file that is not UTF-8 is read in the ANSI code page.
// Written text is UTF-8; a value that would not read back the same (blanks at either end, or
// quotes at both ends) is written in double quotes.
#include <QByteArray>
#include <QList>
#include <QString>

struct IniEntry
{
    QString Name;
    QString Value;
};

struct IniSection
{
    QString Name;
    QList<IniEntry> Entries;

    IniEntry *Find(const QString &name);
    const IniEntry *Find(const QString &name) const;
};

class IniSections : public QList<IniSection>
{
public:
    IniSection *Find(const QString &name);
    const IniSection *Find(const QString &name) const;
};

namespace IniFileText {

// Adds the sections of Data to Sections. Stops at the first damaged line (one that is neither
// a section, a "Name=Value" line inside a section, a comment nor blank, or that holds a NUL)
// and returns its description ("line N: ..."); what came before stays. Empty when all was read.
QString Parse(const QByteArray &data, IniSections &sections);

QByteArray Format(const IniSections &sections);

// Why a section name, value name or value cannot be stored so that it reads back the same;
// empty when it can.
QString CheckSectionName(const QString &name);
QString CheckValueName(const QString &name);
QString CheckValue(const QString &value);

} // namespace IniFileText
