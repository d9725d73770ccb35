/*
 * Reads listings divided into sections for files, directories and links, where the section line
 * decides how the lines below it are read. CheckListing and ParseListing both carry the current
 * kind from line to line, beginning with files. ParseListing also joins link entries that run over
 * several lines, stores the kind in the new item and has it parsed; ParseListLine picks the file,
 * directory or link reader by that kind. One unreadable entry ends the whole parse with false.
 */
#include "ftp/listing/IdFTPListParseStratusVOS.h"

#include "ftp/listing/IdFTPCommon.h"
#include "ftp/listing/IdFTPCommonClock.h"
#include "ftp/listing/IdFTPCommonDates.h"
#include "platform/core/StrUtils.h"

#include <limits>

namespace {

constexpr qint64 kBlockBytes = 4096;
const QString kVosColon = QStringLiteral(":");

// A whole-number block count whose size in bytes fits 64 bits.
bool readBlockCount(QStringView word, qint64 &blocks)
{
    // The limit is 2251799813685247 blocks; it keeps the later multiplication by 4096 within 64
    // bits.
    constexpr qint64 limit = std::numeric_limits<qint64>::max() / kBlockBytes;
    return TryStrToInt64(word.toString(), blocks) && blocks <= limit && blocks >= -limit;
}

bool startsWithTwoDigits(QStringView word)
{
    return word.size() >= 2 && IsDigit(word[0]) && IsDigit(word[1]);
}

QStringView withoutOneLeadingBlank(QStringView text)
{
    return text.startsWith(u' ') ? text.mid(1) : text;
}

// Access code, block count, for files a format word that does not begin with two digits,
// then a date and a clock time.
bool fitsEntryLayout(const QString &line, bool file)
{
    QStringView rest = withoutOneLeadingBlank(line);
    qint64 blocks;
    if (CutView(rest).size() != 1 || !readBlockCount(NextWordView(rest), blocks))
        return false;
    QStringView date = NextWordView(rest);
    // A word that begins with two digits is already the date; otherwise it was the format word and
    // the date comes next.
    if (file && !startsWithTwoDigits(date))
        date = NextWordView(rest);
    return StartsWithNumericDate(date) && IsClockTime(NextWordView(rest).toString(), kVosColon);
}

// The date and time words; False when either does not fit.
bool readDateTime(QStringView date, QStringView &rest, TIdFTPListItem &item)
{
    if (!StartsWithNumericDate(date))
        return false;
    // The date is stored first because the time is merged into it below. A bad time returns false
    // with the date already set.
    item.SetModifiedDate(ReadYMDDate(date.toString()));
    const QString time = NextWordView(rest).toString();
    if (!IsClockTime(time, kVosColon))
        return false;
    item.SetModifiedDate(ComposeDateTime(item.ModifiedDate(), ReadClockTime(time)));
    return true;
}

bool parseEntryLine(TIdFTPListItem &item, bool file)
{
    auto *entry = dynamic_cast<TIdStratusVOSFTPListItem *>(&item);
    const QString data = item.Data();
    QStringView rest = withoutOneLeadingBlank(data);
    const QString access = CutView(rest).toString();
    if (file)
        item.SetPermissionDisplay(access);
    if (access.size() != 1)
        return false;
    if (entry)
        entry->SetAccess(access);

    qint64 blocks;
    if (!readBlockCount(NextWordView(rest), blocks))
        return false;
    const QString format = file ? NextWordView(rest).toString() : QString();
    if (entry) {
        entry->SetFileFormat(format);
        entry->SetNumberBlocks(blocks);
    }
    // The product fits because readBlockCount has limited the count; 3 blocks give 12288 bytes.
    item.SetSize(blocks * kBlockBytes);
    item.SetSizeAvail(true);

    // rest is passed by reference, so readDateTime finds it already past the date, whichever
    // argument is evaluated first, and leaves it in front of the name.
    if (!readDateTime(NextWordView(rest), rest, item))
        return false;
    item.SetFileName(TrimLeftView(rest).toString());
    return true;
}

} // namespace

TIdFTPListItem *TIdFTPLPStratusVOS::CreateListItem(TIdFTPListItems &items) const
{
    return items.Add<TIdStratusVOSFTPListItem>();
}

QString TIdFTPLPStratusVOS::GetIdent() const
{
    return QStringLiteral("Stratus VOS");
}

bool TIdFTPLPStratusVOS::IsFilesSectionLine(const QString &line)
{
    // "Files: " fills positions 0 to 6, so at least one more character must come before "Blocks:
    // ", which stands at 9 in "Files: 3 Blocks: 12".
    return StartsText(line, u"Files: ") && line.indexOf(u"Blocks: ") > 7;
}

bool TIdFTPLPStratusVOS::IsDirsSectionLine(const QString &line)
{
    return StartsText(line, u"Dirs: ");
}

bool TIdFTPLPStratusVOS::IsLinksSectionLine(const QString &line)
{
    return StartsText(line, u"Links: ");
}

bool TIdFTPLPStratusVOS::IsDirectoryEntryLine(const QString &line)
{
    return fitsEntryLayout(line, false);
}

bool TIdFTPLPStratusVOS::IsFileEntryLine(const QString &line)
{
    return fitsEntryLayout(line, true);
}

bool TIdFTPLPStratusVOS::CheckListing(const QStringList &listing, const QString &, bool) const
{
    // Entries before the first section line are judged as files. Link lines are not judged at all,
    // and a listing without lines passes.
    TIdDirItemType kind = ditFile;
    for (const QString &line : listing) {
        if (line.isEmpty())
            continue;
        if (IsFilesSectionLine(line))
            kind = ditFile;
        else if (IsDirsSectionLine(line))
            kind = ditDirectory;
        else if (IsLinksSectionLine(line))
            kind = ditSymbolicLink;
        else if ((kind == ditFile && !IsFileEntryLine(line)) || (kind == ditDirectory && !IsDirectoryEntryLine(line)))
            return false;
    }
    return true;
}

bool TIdFTPLPStratusVOS::ParseListing(const QStringList &listing, TIdFTPListItems &items) const
{
    const TIdListingNowScope now;
    TIdListingLineReader reader(*this);
    auto addEntry = [&](const QString &data, TIdDirItemType kind) {
        TIdFTPListItem *item = MakeEntry(data, items);
        // The kind must be set before parsing, since ParseListLine chooses the reader by it.
        item->SetItemType(kind);
        if (reader.Parse(*item))
            return true;
        // A failed entry is taken out again, so the list keeps no half-filled item.
        items.Delete(items.IndexOf(item));
        return false;
    };

    TIdDirItemType kind = ditFile;
    bool continued = false; // a link's target follows on "+" lines
    QString collected;
    for (qsizetype i = 0; i < listing.size(); ++i) {
        const QString &line = listing[i];
        if (line.isEmpty())
            continue;
        if (IsFilesSectionLine(line)) {
            kind = ditFile;
        } else if (IsDirsSectionLine(line)) {
            kind = ditDirectory;
        } else if (IsLinksSectionLine(line)) {
            kind = ditSymbolicLink;
        } else if (kind != ditSymbolicLink) {
            if (!addEntry(line, kind))
                return false;
        } else if (!continued) {
            // Trailing blanks go first, or an arrow at the end would be missed. A line that ends
            // in "->" is not added yet, because its target is still to be appended by the branch
            // below.
            collected = TrimRight(line);
            continued = collected.endsWith(u"->");
            if (!continued && !addEntry(collected, kind))
                return false;
        } else {
            // The leading plus marks a continuation and is not part of the target.
            collected += line.startsWith(u'+') ? line.mid(1) : line;
            // Near the end the link is finished without looking further.
            const bool twoFollow = listing.size() - 1 - i >= 2;
            // Testing twoFollow first keeps listing[i + 1] inside the list.
            if (!twoFollow || !listing[i + 1].startsWith(u'+')) {
                continued = false;
                if (!addEntry(collected, kind))
                    return false;
            }
        }
    }
    return reader.Finish();
}

bool TIdFTPLPStratusVOS::ParseListLine(TIdFTPListItem &item, const QString &) const
{
    switch (item.ItemType()) {
    case ditDirectory: return ParseDirectoryLine(item);
    case ditFile: return ParseFileLine(item);
    case ditSymbolicLink: return ParseLinkLine(item);
    default: return false;
    }
}

bool TIdFTPLPStratusVOS::ParseDirectoryLine(TIdFTPListItem &item)
{
    return parseEntryLine(item, false);
}

bool TIdFTPLPStratusVOS::ParseFileLine(TIdFTPListItem &item)
{
    return parseEntryLine(item, true);
}

bool TIdFTPLPStratusVOS::ParseLinkLine(TIdFTPListItem &item)
{
    const QString data = item.Data();
    QStringView rest = data;
    // A link line begins straight with its date; it has no access code and no block count.
    if (!readDateTime(CutView(rest), rest, item))
        return false;
    rest = TrimLeftView(rest);
    // The cut takes the name and leaves the target in rest: "a -> b" gives "a" and "b" once the
    // blanks around the arrow are trimmed.
    const QString name = TrimRight(CutView(rest, u"->").toString());
    item.SetFileName(name);
    if (auto *entry = dynamic_cast<TIdStratusVOSFTPListItem *>(&item))
        entry->SetLinkedItemName(TrimView(rest).toString());
    item.SetSizeAvail(false);
    return true;
}
