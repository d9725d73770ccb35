/*
 * Recognises and reads two forms of LISTF output, one with the file name in the first column and
 * one with it in the last. Both share the entry type, the test for the column titles and the
 * reader for the record columns, which is told at which word those columns start. Header tests
 * turn dashes into blanks first, since the titles are embedded in dashed rules.
 */
#include "ftp/listing/IdFTPListParseMPEiX.h"

namespace {

// Position of the first of two spellings, -1 when neither occurs.
qsizetype indexOfEither(const QString &line, QStringView first, QStringView second)
{
    // The second spelling is searched only when the first is absent from the line, even if it
    // would stand further left.
    const qsizetype at = line.indexOf(first);
    return at >= 0 ? at : line.indexOf(second);
}

// The columns both forms share: size, record format, end of file and limit.
void readRecordColumns(TIdFTPListItem &item, const TIdWordViews &words, qsizetype first)
{
    // Words past the end of a short line read as empty, and the counts below then become 0.
    item.SetSize(ReadGroupedNumber(WordAt(words, first), true));
    if (auto *entry = dynamic_cast<TIdMPiXFTPListItem *>(&item)) {
        entry->SetRecFormat(WordAt(words, first + 1).toString());
        entry->SetNumberRecs(ListStrToIntDef(WordAt(words, first + 2), 0));
        entry->SetLimit(ListStrToCardinalDef(WordAt(words, first + 3), 0));
    }
}

} // namespace

TIdMPiXFTPListItem::TIdMPiXFTPListItem()
{
    FModifiedAvail = false;
}

TIdFTPListItem *TIdFTPLPMPiXBase::CreateListItem(TIdFTPListItems &items) const
{
    return items.Add<TIdMPiXFTPListItem>();
}

QString TIdFTPLPMPiXBase::GetIdent() const
{
    return QStringLiteral("MPE/iX:  ");
}

bool TIdFTPLPMPiXBase::IsSizeColumnsHeader(const TIdWordViews &words) const
{
    // The full title line has eight words, and then the last four must match too. With any other
    // number of words the first four are enough.
    if (WordsStartWith(words, {u"SIZE", u"TYP", u"EOF", u"LIMIT"}))
        return words.size() != 8 || (words[4] == u"R/B" && words[5] == u"SECTORS" && words[6] == u"#X" && words[7] == u"MX");
    // The reply has exactly three words, the first holding the "@" of the file set asked for.
    return words.size() == 3 && HasChar(words[0], u'@') && words[1] == u"not" && words[2] == u"found";
}

void TIdFTPLPMPiXBase::SplitHeaderWords(const QString &line, QString &buffer, TIdWordViews &words)
{
    // The words are views into this buffer, so the caller owns it and must keep it unchanged while
    // it uses them.
    buffer = line;
    buffer.replace(u'-', u' ');
    SplitWordViews(buffer, words);
}

// ---- LISTF ---------------------------------------------------------------------------------

QString TIdFTPLPMPiX::GetIdent() const
{
    return TIdFTPLPMPiXBase::GetIdent() + QStringLiteral("LISTF");
}

bool TIdFTPLPMPiX::IsHeaderLine(const QString &line) const
{
    const qsizetype account = indexOfEither(line, u"ACCOUNT=", u"ACCOUNT =");
    const qsizetype group = indexOfEither(line, u"GROUP=", u"GROUP =");
    // A missing group gives -1, which no found account position can be below, so both titles are
    // needed and in this order.
    if (account >= 0 && account < group)
        return true;
    QString buffer;
    TIdWordViews words;
    SplitHeaderWords(line, buffer, words);
    // Without its dashes the title line reads FILENAME CODE LOGICAL RECORD SPACE; a fifth word
    // other than SPACE rejects it.
    if (WordsStartWith(words, {u"FILENAME", u"CODE", u"LOGICAL", u"RECORD"}))
        return words.size() != 5 || words[4] == u"SPACE";
    return IsSizeColumnsHeader(words);
}

bool TIdFTPLPMPiX::ParseListLine(TIdFTPListItem &item, const QString &) const
{
    const QString data = item.Data();
    item.SetFileName(TrimView(QStringView(data).left(8)).toString());
    // The rest starts at the eighth character, the last one of the name column. For "CATALOG
    // PROG" it is a blank and nothing is dropped; for "CATALOGS  PROG" it is "S", which must go or
    // it would count as the file code and shift the columns by one.
    QStringView rest = QStringView(data).mid(qMin<qsizetype>(7, data.size()));
    // A name of eight characters runs into the rest: drop its tail.
    if (!rest.isEmpty() && rest[0] != u' ')
        CutView(rest, u" ");
    TIdWordViews words;
    SplitWordViews(rest, words);
    readRecordColumns(item, words, 1); // word 1, the file code, is not kept
    item.SetItemType(ditFile);
    item.SetModifiedAvail(false);
    return true;
}

// ---- With POSIX names ----------------------------------------------------------------------

QString TIdFTPLPMPiXWithPOSIX::GetIdent() const
{
    return TIdFTPLPMPiXBase::GetIdent() + QStringLiteral("With POSIX");
}

bool TIdFTPLPMPiXWithPOSIX::IsHeaderLine(const QString &line) const
{
    // The path line is enough by itself; the two title lines are tested below it.
    if (line.contains(u"PATH="))
        return true;
    QString buffer;
    TIdWordViews words;
    SplitHeaderWords(line, buffer, words);
    return WordsAre(words, {u"CODE", u"LOGICAL", u"RECORD", u"SPACE", u"FILENAME"}) || IsSizeColumnsHeader(words);
}

bool TIdFTPLPMPiXWithPOSIX::ParseListLine(TIdFTPListItem &item, const QString &) const
{
    const QString data = item.Data();
    TIdWordViews words;
    SplitWordViews(data, words);
    // This form has no file code in front, so the record columns begin at word 0.
    readRecordColumns(item, words, 0);
    // Eight columns come first, numbered 0 to 7: in "128W FB 22 22 1 32 1 1 CATALOG" the name is
    // word 8.
    QStringView name = WordAt(words, 8);
    if (name.endsWith(u'/')) {
        item.SetItemType(ditDirectory);
        // The slash only marks the directory: "SUBDIR/" is stored as "SUBDIR".
        name.chop(1);
    } else {
        item.SetItemType(ditFile);
    }
    item.SetFileName(name.toString());
    return true;
}
