/*
 * Recognises and reads six kinds of VSE listing, from the root directory down to the members of a
 * sublibrary. Each kind has a pair of methods that share no state: CheckListing tests the first
 * line, and ParseListLine fills one item from a line of that format without looking at the path.
 * The helpers at the top split a line into words and read dates by word index, so the parsers that
 * use them depend on the fixed column order of their format. Columns missing at the end of a line
 * are skipped, not treated as an error.
 */
#include "ftp/listing/IdFTPListParseVSE.h"

#include "ftp/listing/IdFTPCommon.h"
#include "ftp/listing/IdFTPCommonDates.h"
#include "platform/core/StrUtils.h"

namespace {

bool isRootKind(const QString &text)
{
    static const QStringView kinds[] = {u"<Directory>", u"<VSE VTOC>", u"<Library>", u"<Power Queues>",
                                        u"<VSAM Catalog>", u"Entry Seq VSAM"};
    for (QStringView kind : kinds)
        if (text == kind)
            return true;
    return false;
}

// The date of one word and the time of another, each only when present.
void readVseDateTime(TIdFTPListItem &item, const TIdWordViews &words, qsizetype dateIndex, qsizetype timeIndex)
{
    // The date goes in first, because the time is then combined with the date the item already
    // holds. An index past the last word leaves that part as it was.
    if (dateIndex < words.size())
        item.SetModifiedDate(ReadYMDDate(words[dateIndex].toString()));
    if (timeIndex < words.size())
        item.SetModifiedDate(ComposeDateTime(item.ModifiedDate(), ReadClockTime(words[timeIndex].toString())));
}

// Five columns on line 1: a number fourth and, last, a type made of the given letters.
bool hasTypedFiveColumns(const QStringList &listing, QStringView typeLetters)
{
    if (listing.isEmpty())
        return false;
    TIdWordViews words;
    SplitWordViews(listing[0], words);
    // The type word must occur in one piece in typeLetters. The sets passed in, EKR for VSAM and
    // SDVIU for the VTOC, share no letter, so one line cannot match both formats.
    return words.size() == 5 && typeLetters.contains(words[4]) && IsValidInteger(words[3]);
}

// The words are views onto text, so the string passed in must outlive them; callers keep it in a
// named variable or in the listing.
TIdWordViews wordsOf(const QString &text)
{
    TIdWordViews words;
    SplitWordViews(text, words);
    return words;
}

} // namespace

TIdVSEVTOCFTPListItem::TIdVSEVTOCFTPListItem()
{
    // Holds from creation, so the item shows no size even before a line is read.
    FSizeAvail = false;
}

// ---- Library: the sublibraries of a library ---------------------------------------------------

TIdFTPListItem *TIdFTPLPVSELibrary::CreateListItem(TIdFTPListItems &items) const
{
    return items.Add<TIdVSELibraryFTPListItem>();
}

QString TIdFTPLPVSELibrary::GetIdent() const
{
    return QStringLiteral("VSE:  Library");
}

bool TIdFTPLPVSELibrary::CheckListing(const QStringList &listing, const QString &, bool) const
{
    if (listing.isEmpty())
        return false;
    QString rest = listing[0];
    Cut(rest);
    rest = TrimLeft(rest);
    // The kind contains a blank, so it is cut at ">" and not split into words; the cut drops the
    // ">", which is put back for the comparison.
    return Cut(rest, u">") + u'>' == u"<Sub Library>";
}

bool TIdFTPLPVSELibrary::ParseListLine(TIdFTPListItem &item, const QString &) const
{
    QString rest = item.Data();
    item.SetFileName(Cut(rest));
    // Steps over "<Sub Library>", so that the words left are size, blocks, date and time at index
    // 0 to 3.
    Cut(rest, u">");
    const TIdWordViews words = wordsOf(rest);
    if (words.size() >= 1)
        item.SetSize(ListStrToInt64Def(words[0], 0));
    if (words.size() >= 2)
        if (auto *library = dynamic_cast<TIdVSELibraryFTPListItem *>(&item))
            library->SetNumberBlocks(ListStrToIntDef(words[1], 0));
    readVseDateTime(item, words, 2, 3);
    item.SetItemType(ditDirectory);
    return true;
}

// ---- POWER queue ------------------------------------------------------------------------------

TIdFTPListItem *TIdFTPLPVSEPowerQueue::CreateListItem(TIdFTPListItems &items) const
{
    return items.Add<TIdVSEPowerQueueFTPListItem>();
}

QString TIdFTPLPVSEPowerQueue::GetIdent() const
{
    return QStringLiteral("VSE:  PowerQueue");
}

bool TIdFTPLPVSEPowerQueue::CheckListing(const QStringList &listing, const QString &, bool) const
{
    if (listing.isEmpty())
        return false;
    const TIdWordViews words = wordsOf(listing[0]);
    if (words.size() != 6 && words.size() != 7)
        return false;
    if (CountCharOccurrences(u'.', words[0]) != 2)
        return false;
    for (qsizetype i = 1; i <= 4; ++i)
        if (!IsValidInteger(words[i]))
            return false;
    // Only the first character counts. "PAYROLL.00123.00 1200 1 0 3 K OPERATOR" passes with two
    // dots in the name, four numbers and a K.
    return QStringView(u"ADHKLXY*INT").contains(words[5][0]);
}

bool TIdFTPLPVSEPowerQueue::ParseListLine(TIdFTPListItem &item, const QString &) const
{
    auto *job = dynamic_cast<TIdVSEPowerQueueFTPListItem *>(&item);
    const QString data = item.Data();
    // Of the four numbers the first is the record count and the fourth the priority: "1200 1 0 3"
    // gives 1200 records and priority 3, and the second and third are not kept.
    const TIdWordViews words = wordsOf(data);
    if (words.size() >= 1)
        item.SetFileName(words[0].toString());
    if (words.size() >= 2) {
        // The record count stands for the size; read as 64-bit like every size.
        item.SetSize(ListStrToInt64Def(words[1], 0));
        if (job)
            job->SetNumberRecs(ListStrToIntDef(words[1], 0));
    }
    if (job) {
        if (words.size() >= 5)
            job->SetVSEPQPriority(ListStrToIntDef(words[4], 0));
        if (words.size() >= 6)
            job->SetVSEPQDisposition(PowerQueueDispositionOf(words[5][0]));
        if (words.size() >= 7)
            job->SetOwnerName(words[6].toString());
    }
    item.SetItemType(ditFile);
    item.SetModifiedAvail(false);
    return true;
}

// ---- Root directory ---------------------------------------------------------------------------

TIdFTPListItem *TIdFTPLPVSERootDir::CreateListItem(TIdFTPListItems &items) const
{
    return items.Add<TIdVSERootDirFTPListItem>();
}

QString TIdFTPLPVSERootDir::GetIdent() const
{
    return QStringLiteral("VSE:  Root Directory");
}

bool TIdFTPLPVSERootDir::CheckListing(const QStringList &listing, const QString &, bool) const
{
    if (listing.isEmpty())
        return false;
    QString rest = listing[0];
    Cut(rest);
    return isRootKind(Trim(rest));
}

bool TIdFTPLPVSERootDir::ParseListLine(TIdFTPListItem &item, const QString &) const
{
    QString rest = item.Data();
    item.SetFileName(Cut(rest));
    // Of the root kinds only "Entry Seq VSAM" is a file; the others are listed as directories.
    item.SetItemType(Trim(rest) == u"Entry Seq VSAM" ? ditFile : ditDirectory);
    return true;
}

// ---- Sublibrary: the members of a sublibrary --------------------------------------------------

TIdFTPListItem *TIdFTPLPVSESubLibrary::CreateListItem(TIdFTPListItems &items) const
{
    return items.Add<TIdVSESubLibraryFTPListItem>();
}

QString TIdFTPLPVSESubLibrary::GetIdent() const
{
    return QStringLiteral("VSE:  Sublibrary");
}

bool TIdFTPLPVSESubLibrary::CheckListing(const QStringList &listing, const QString &, bool) const
{
    if (listing.isEmpty())
        return false;
    const QString &line = listing[0];
    if (line.size() < 3 || !(line.endsWith(u" F") || line.endsWith(u" S")))
        return false;
    const TIdWordViews words = wordsOf(line);
    // A VTOC line can also end in " S" and have five words, but its fourth word is a number such
    // as 12, without a slash, so it fails here.
    return words.size() >= 5 && HasChar(words[3], u'/') && HasChar(words[4], u':')
        && (words.last()[0] == u'F' || words.last()[0] == u'S');
}

bool TIdFTPLPVSESubLibrary::ParseListLine(TIdFTPListItem &item, const QString &) const
{
    const QString &data = item.Data();
    // Nothing would remain once the flag is dropped, so such a line is refused.
    if (data.size() <= 1)
        return false;
    auto *member = dynamic_cast<TIdVSESubLibraryFTPListItem *>(&item);
    const QString columnsText = data.left(data.size() - 1); // without the F or S flag
    const TIdWordViews words = wordsOf(columnsText);
    if (words.size() >= 1)
        item.SetFileName(words[0].toString());
    if (words.size() >= 2) {
        item.SetSize(ListStrToInt64Def(words[1], 0));
        if (member)
            member->SetNumberRecs(ListStrToIntDef(words[1], 0));
    }
    if (member && words.size() >= 3)
        member->SetNumberBlocks(ListStrToIntDef(words[2], 0));
    // The modified date is used twice: the creation is read into it and copied to CreationDate
    // before the second read replaces it with the change. A member with 2025/11/01 09:00:00 and
    // 2025/12/01 10:15:30 ends up with the first as creation and the second as modified date.
    readVseDateTime(item, words, 3, 4);
    if (member)
        member->SetCreationDate(item.ModifiedDate());
    // The change date and time follow the creation's; without them the creation stands.
    readVseDateTime(item, words, words.size() >= 6 ? 5 : 3, words.size() >= 7 ? 6 : 4);
    item.SetItemType(ditFile);
    return true;
}

// ---- VSAM catalogue ---------------------------------------------------------------------------

TIdFTPListItem *TIdFTPLPVSEVSAMCatalog::CreateListItem(TIdFTPListItems &items) const
{
    return items.Add<TIdVSEVSAMCatalogFTPListItem>();
}

QString TIdFTPLPVSEVSAMCatalog::GetIdent() const
{
    return QStringLiteral("VSE:  VSAM Catalog");
}

bool TIdFTPLPVSEVSAMCatalog::CheckListing(const QStringList &listing, const QString &, bool) const
{
    return hasTypedFiveColumns(listing, u"EKR");
}

bool TIdFTPLPVSEVSAMCatalog::ParseListLine(TIdFTPListItem &item, const QString &) const
{
    const QString data = item.Data();
    const TIdWordViews words = wordsOf(data);
    if (words.size() >= 1)
        item.SetFileName(words[0].toString());
    readVseDateTime(item, words, 1, 2);
    // Index 3 is the size, 409600 in "PAY.MASTER.KSDS 2025/12/01 10:15:30 409600 K"; the type
    // letter after it is tested by CheckListing but not stored.
    if (words.size() >= 4)
        item.SetSize(ListStrToInt64Def(words[3], 0));
    item.SetItemType(ditFile);
    return true;
}

// ---- VTOC -------------------------------------------------------------------------------------

TIdFTPListItem *TIdFTPLPVSEVTOC::CreateListItem(TIdFTPListItems &items) const
{
    return items.Add<TIdVSEVTOCFTPListItem>();
}

QString TIdFTPLPVSEVTOC::GetIdent() const
{
    return QStringLiteral("VSE:  VTOC");
}

bool TIdFTPLPVSEVTOC::CheckListing(const QStringList &listing, const QString &, bool) const
{
    return hasTypedFiveColumns(listing, u"SDVIU");
}

bool TIdFTPLPVSEVTOC::ParseListLine(TIdFTPListItem &item, const QString &) const
{
    const QString data = item.Data();
    const TIdWordViews words = wordsOf(data);
    if (words.size() >= 1)
        item.SetFileName(words[0].toString());
    readVseDateTime(item, words, 1, 2);
    item.SetItemType(ditFile);
    // The fourth column, 12 in "VSE.DUMP.FILE 2025/12/01 10:15:30 12 S", is required by
    // CheckListing but not taken for a size.
    item.SetSizeAvail(false);
    return true;
}
