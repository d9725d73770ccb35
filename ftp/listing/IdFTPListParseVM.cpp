/*
 * Recognises three kinds of IBM VM directory listing and turns their lines into list items. For
 * each kind, a check judges the listing by its first line, CreateListItem adds the matching item
 * type, and ParseListLine fills it from the raw line in item.Data(). Reader and byte file system
 * lines are split into words, while CMS lines are cut at fixed columns because a blank type would
 * shift word positions. Every ParseListLine returns true, even for a line that ends early, so
 * absent columns cost single fields and not the whole entry. The date is stored before the time,
 * which is merged into it.
 */
#include "ftp/listing/IdFTPListParseVM.h"

#include "ftp/listing/IdFTPCommon.h"
#include "ftp/listing/IdFTPCommonDates.h"
#include "platform/core/StrUtils.h"

namespace {

// Columns a to b (1-based, inclusive); shorter when the line ends earlier.
QString vmColumns(const QString &line, qsizetype a, qsizetype b)
{
    // The subtraction turns 1-based columns into a 0-based offset; a start beyond the end of the
    // line yields an empty string.
    return line.mid(a - 1, b - a + 1);
}

// Column a to the end of the line.
QString columnsFrom(const QString &line, qsizetype a)
{
    return line.mid(a - 1);
}

bool isCMSRecordFormat(QStringView text)
{
    return text == u"F" || text == u"V" || text == u"DIR";
}

bool bothAre(const QString &line, qsizetype a, qsizetype b, QChar ch)
{
    return CharAt(line, a) == ch && CharAt(line, b) == ch;
}

void addVmClockTime(TIdFTPListItem &item, QStringView text)
{
    // Builds on the date already in the item, so call this only after SetModifiedDate, or the time
    // joins whatever date was there before.
    item.SetModifiedDate(ComposeDateTime(item.ModifiedDate(), ReadClockTime(text.toString())));
}

} // namespace

bool IsCMSFileMode(QStringView text)
{
    return text.size() >= 2 && QStringView(u"ABCDEFGHIJKLMNOPQRSTUV").contains(text[0])
        && QStringView(u"0123456").contains(text[1]);
}

// ---- Virtual reader --------------------------------------------------------------------------

TIdVMVirtualReaderFTPListItem::TIdVMVirtualReaderFTPListItem()
{
    FSizeAvail = false;
}

TIdFTPListItem *TIdFTPLVirtualReader::CreateListItem(TIdFTPListItems &items) const
{
    return items.Add<TIdVMVirtualReaderFTPListItem>();
}

QString TIdFTPLVirtualReader::GetIdent() const
{
    return QStringLiteral("VM Virtual Reader");
}

bool TIdFTPLVirtualReader::CheckListing(const QStringList &listing, const QString &, bool) const
{
    if (listing.isEmpty())
        return false;
    TIdWordViews words;
    SplitWordViews(listing[0], words);
    return words.size() >= 3 && words[0].size() == 4 && IsValidInteger(words[0]) && words[2].size() == 8
        && IsValidInteger(words[2]);
}

bool TIdFTPLVirtualReader::ParseListLine(TIdFTPListItem &item, const QString &) const
{
    // The word views point into this string, so it must outlive them.
    const QString data = item.Data();
    TIdWordViews words;
    SplitWordViews(data, words);
    // Name and type are separate words joined by a dot: PROFILE EXEC becomes PROFILE.EXEC, and a
    // file without a type gets no dot.
    if (words.size() >= 6) {
        QString name = words[5].toString();
        if (words.size() >= 7)
            name += u'.' + words[6].toString();
        item.SetFileName(name);
    }
    if (words.size() >= 3)
        if (auto *reader = dynamic_cast<TIdVMVirtualReaderFTPListItem *>(&item))
            reader->SetNumberRecs(ListStrToIntDef(words[2], 0));
    if (words.size() >= 4)
        item.SetModifiedDate(ReadYMDDate(words[3].toString()));
    if (words.size() >= 5)
        addVmClockTime(item, words[4]);
    return true;
}

// ---- BFS -------------------------------------------------------------------------------------

TIdFTPListItem *TIdFTPLPVMBFS::CreateListItem(TIdFTPListItems &items) const
{
    return items.Add<TIdVMBFSFTPListItem>();
}

QString TIdFTPLPVMBFS::GetIdent() const
{
    return QStringLiteral("VM/BFS");
}

bool TIdFTPLPVMBFS::CheckListing(const QStringList &listing, const QString &, bool) const
{
    if (listing.isEmpty())
        return false;
    const QString &line = listing[0];
    if (!line.isEmpty() && !line.endsWith(u'\''))
        return false;
    // A quoted name may contain spaces; that does no harm, since the tests look no further than
    // the fifth word.
    TIdWordViews words;
    SplitWordViews(line, words);
    return words.size() >= 5 && IsMonthDayYearDate(words[0].toString(), QStringLiteral("/"))
        && (words[2].startsWith(u'F') || words[2].startsWith(u'D'))
        && (IsValidInteger(words[4]) || words[4] == u"-");
}

bool TIdFTPLPVMBFS::ParseListLine(TIdFTPListItem &item, const QString &) const
{
    QString name = item.Data();
    // Splits at the first quote: the date, time, kind and size columns go to columnText and the
    // rest stays in name. Quotes inside the name survive because only one closing quote is
    // chopped.
    const QString columnText = Cut(name, u"'");
    if (name.endsWith(u'\''))
        name.chop(1);
    item.SetFileName(name);

    TIdWordViews words;
    SplitWordViews(columnText, words);
    if (words.size() >= 1)
        item.SetModifiedDate(ReadMDYDate(words[0].toString()));
    if (words.size() >= 2)
        addVmClockTime(item, words[1]);
    if (words.size() >= 3)
        item.SetItemType(words[2] == u"D" ? ditDirectory : ditFile);
    if (words.size() > 4) {
        // The fourth word decides whether the fifth is a size. If it is not a number, the size is
        // marked unavailable instead of being reported as 0.
        const bool sized = IsValidInteger(words[3]);
        if (sized)
            item.SetSize(ListStrToInt64Def(words[4], 0));
        item.SetSizeAvail(sized);
    }
    return true;
}

// ---- CMS -------------------------------------------------------------------------------------

TIdFTPListItem *TIdFTPLPVMCMS::CreateListItem(TIdFTPListItems &items) const
{
    return items.Add<TIdVMCMSFTPListItem>();
}

QString TIdFTPLPVMCMS::GetIdent() const
{
    return QStringLiteral("VM/CMS");
}

bool TIdFTPLPVMCMS::IsHeaderLine(const QString &line) const
{
    // Only the outer blanks are forgiven; the spacing between the titles must match exactly.
    return Trim(line) == u"Filename FileType  Fm Format Lrecl  Records Blocks Date      Time";
}

bool TIdFTPLPVMCMS::CheckListingFallback(const QStringList &listing, const QString &, bool) const
{
    if (listing.isEmpty())
        return false;
    const QString &line = listing[0];
    const QString mode = Trim(vmColumns(line, 19, 21));
    if (IsCMSFileMode(mode))
        return isCMSRecordFormat(Trim(vmColumns(line, 22, 24)))
            && IsMonthDayYearDate(Trim(vmColumns(line, 52, 61)), QStringLiteral("/"));
    if (!isCMSRecordFormat(mode))
        return false;
    // Finds a date by its separators: slashes at 56 and 59 fit 02/18/98 starting in column 54,
    // dashes at 58 and 61 fit 2025-12-01 starting there, and dashes at 48 and 51 fit one starting
    // in column 44. ParseListLine uses the same two start columns.
    return bothAre(line, 56, 59, u'/') || bothAre(line, 58, 61, u'-') || bothAre(line, 48, 51, u'-');
}

bool TIdFTPLPVMCMS::ParseListLine(TIdFTPListItem &item, const QString &) const
{
    // Null for other item types; the name, kind, size and date are still filled in then.
    auto *cms = dynamic_cast<TIdVMCMSFTPListItem *>(&item);
    const QString line = item.Data();

    QString name = Trim(vmColumns(line, 1, 8));
    // The type starts in column 10 after a blank, or directly in column 9. When it is blank, as
    // for TOOLS, the name stands without a dot.
    const QString type = Trim(CharAt(line, 9) == u' ' ? vmColumns(line, 10, 18) : vmColumns(line, 9, 17));
    if (!type.isEmpty())
        name += u'.' + type;
    item.SetFileName(name);

    QString format, recordLength, records, blocks;
    qsizetype dateColumn;
    const QString mode = Trim(vmColumns(line, 19, 21));
    if (IsCMSFileMode(mode)) {
        format = vmColumns(line, 23, 25);
        recordLength = vmColumns(line, 30, 36);
        records = vmColumns(line, 37, 43);
        blocks = vmColumns(line, 44, 51);
        dateColumn = 52;
    } else {
        // Without a file mode, columns 19 to 21 hold the format itself and the numeric columns lie
        // elsewhere.
        format = mode;
        recordLength = vmColumns(line, 22, 30);
        records = vmColumns(line, 31, 41);
        blocks = vmColumns(line, 42, 52);
        dateColumn = bothAre(line, 48, 51, u'-') ? 44 : 54;
    }

    format = Trim(format);
    if (cms)
        cms->SetRecFormat(format);
    if (format == u"DIR") {
        item.SetItemType(ditDirectory);
        if (cms)
            cms->SetRecLength(0);
        item.SetSizeAvail(false);
    } else {
        item.SetItemType(ditFile);
        TIdWordViews recordWords;
        SplitWordViews(records, recordWords);
        const qint64 recordLengthValue = ListStrToIntDef(recordLength, 0);
        // Takes just the first word of the range; a blank range counts as 0 records.
        const qint64 recordCount = recordWords.isEmpty() ? 0 : ListStrToIntDef(recordWords[0], 0);
        const qint64 blockCount = ListStrToIntDef(Trim(blocks), 0);
        if (cms) {
            cms->SetRecLength(int(recordLengthValue));
            cms->SetNumberRecs(int(recordCount));
            cms->SetNumberBlocks(int(blockCount));
        }
        // Multiplied in 64 bits so that large files do not overflow. Length 68 with 15 records
        // gives 1020, below one 4096-byte block, so it stands; a V file of 1000 by 100 in 10
        // blocks is cut from 100000 to 40960.
        qint64 size = recordLengthValue * recordCount;
        // Variable records fill their blocks only partly; the blocks bound the size.
        if (format == u"V" && blockCount * 4096 < size)
            size = blockCount * 4096;
        item.SetSize(size);
    }

    TIdWordViews words;
    // Kept in a named variable because the words are views into it.
    const QString datePart = columnsFrom(line, dateColumn);
    SplitWordViews(datePart, words);
    if (words.isEmpty())
        return true;
    const QString dateWord = words[0].toString();
    // Three leading digits mean the year comes first: 2025-12-01 starts with 202, whereas 02/18/98
    // starts with 02/ and is read month first.
    item.SetModifiedDate(dateWord.size() >= 3 && IsNumericText(QStringView(dateWord).left(3)) ? ReadYMDDate(dateWord)
                                                                                               : ReadMDYDate(dateWord));
    if (words.size() >= 2)
        addVmClockTime(item, words[1]);
    if (words.size() >= 3 && words[2] != u"-" && cms)
        cms->SetOwnerName(words[2].toString());
    return true;
}
