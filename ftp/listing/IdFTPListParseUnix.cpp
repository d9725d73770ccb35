#include "ftp/listing/IdFTPListParseUnix.h"

#include "ftp/listing/IdFTPCommon.h"
#include "ftp/listing/IdFTPCommonClock.h"
#include "ftp/listing/IdFTPCommonDates.h"
#include "ftp/listing/IdFTPCommonModes.h"

namespace {

constexpr QChar kYearMark(0x5E74);  // 年
constexpr QChar kMonthMark(0x6708); // 月
constexpr QChar kDayMark(0x65E5);   // 日

bool isUnitreeState(QStringView word)
{
    return word == u"AR" || word == u"DK";
}

bool equalsText(QStringView a, QStringView b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Lines with neither an owner nor a group column: permission text, links, size, date.
bool LacksOwnerGroupColumns(QStringView line)
{
    TIdWordViews words;
    SplitWordViews(line, words);
    if (words.size() < 3)
        return false;
    qsizetype first = 0;
    while (first < 2 && IsValidInteger(words[first]))
        ++first;
    if (words.size() - first < 6)
        return false;
    const QStringView time = words[first + 5];
    return MonthOfName(words[first + 3]) > 0 && IsValidInteger(words[first + 4])
        && (IsValidInteger(time) || HasChar(time, u':'));
}

// "2004-01-16 12:00 a" -> "2004 01 16 12:00 a": only the first word changes.
QString NormaliseDateSeparators(QStringView text)
{
    QString result = text.toString();
    for (qsizetype i = 0; i < result.size() && result[i] != u' '; ++i)
        if (result[i] == u'-' || result[i] == u'/')
            result[i] = u' ';
    return result;
}

bool firstWordHasDateSeparator(QStringView text)
{
    for (QChar ch : text) {
        if (ch == u' ')
            return false;
        if (ch == u'-' || ch == u'/')
            return true;
    }
    return false;
}

// Drops the mark when its first occurrence is the last character.
void dropTrailingMark(QStringView &word, QChar mark)
{
    if (!word.isEmpty() && IndexOfChar(word, mark) == word.size() - 1)
        word.chop(1);
}

void dropTrailingChar(QStringView &word, QChar ch)
{
    if (word.endsWith(ch))
        word.chop(1);
}

QStringView peekWord(QStringView rest)
{
    return CutView(rest);
}

QStringView takeWord(QStringView &rest)
{
    return CutView(rest);
}

void trim(QStringView &rest)
{
    rest = TrimLeftView(rest);
}

TIdDirItemType itemTypeOf(QChar kind)
{
    switch (kind.unicode()) {
    case u'B': return ditBlockDev;
    case u'C': return ditCharDev;
    case u'D': return ditDirectory;
    case u'L': return ditSymbolicLink;
    case u'P': return ditFIFO;
    case u'S': return ditSocket;
    default: return ditFile;
    }
}

// The date, with 29 February of a common year moved to the 28th.
TDateTime encodeDateTime(int year, int month, int day, int hour, int minute, int second, int msec)
{
    if (month == 2 && day == 29 && year >= 1 && year <= 9999 && !IsLeapYear(year))
        day = 28;
    return ComposeDateTime(EncodeDate(year, month, day), EncodeTime(hour, minute, second, msec));
}

} // namespace

TIdFTPListItem *TIdFTPLPUnix::CreateListItem(TIdFTPListItems &items) const
{
    return items.Add<TIdUnixFTPListItem>();
}

QString TIdFTPLPUnix::GetIdent() const
{
    return QStringLiteral("Unix");
}

bool TIdFTPLPUnix::IsUnixListingLine(QStringView line) const
{
    TIdWordViews words;
    if (LooksLikeUnixModeText(line, false)) {
        const QChar kind = UpperChar(line[0]);
        if (kind == u'C' || kind == u'B')
            return true;
        SplitWordViews(line, words);
        if (words.size() > 9) {
            if (equalsText(words[9], u"AM") || equalsText(words[9], u"PM"))
                return false;
            return HasChar(words[8], u':') || MonthOfName(words[6]) == 0;
        }
        return true;
    }
    SplitWordViews(line, words);
    if (words.size() > 3 && IsValidInteger(words[0]))
        return LooksLikeUnixModeText(words[1], false)
            || (IsValidInteger(words[1]) && LooksLikeUnixModeText(words[2], false));
    return false;
}

bool TIdFTPLPUnix::IsUnitreeListingLine(QStringView line) const
{
    TIdWordViews words;
    SplitWordViews(line, words);
    if (words.size() >= 5 && isUnitreeState(words[4]))
        return true;
    return IsUnitreeBannerLine(line);
}

bool TIdFTPLPUnix::IsUnitreeBannerLine(QStringView line) const
{
    return line.startsWith(u'/') && line.endsWith(u").") && line.contains(u'(');
}

bool TIdFTPLPUnix::CheckListing(const QStringList &listing, const QString &, bool) const
{
    const bool unitree = GetIdent() == u"Unitree";
    for (const QString &line : listing) {
        if (line.isEmpty())
            continue;
        if (IsUnixListingLine(line))
            return unitree == IsUnitreeListingLine(line);
        if (IsListingTotalLine(line) || IsListingDirHeader(line))
            continue;
        return false;
    }
    return false;
}

bool TIdFTPLPUnix::ParseListing(const QStringList &listing, TIdFTPListItems &items) const
{
    const TIdListingNowScope now;
    TIdListingLineReader reader(*this);
    QString path;
    for (const QString &line : listing) {
        if (line.isEmpty() || IsListingTotalLine(line) || IsLsErrorLine(line) || IsUnitreeBannerLine(line))
            continue;
        if (IsListingDirHeader(line) && !IsUnixListingLine(line)) {
            path = line.left(line.size() - 1);
            continue;
        }
        TIdFTPListItem *item = MakeEntry(line, items);
        if (!reader.Parse(*item, path)) {
            items.Delete(items.IndexOf(item));
            return false;
        }
    }
    return reader.Finish();
}

bool TIdFTPLPUnix::ParseListLine(TIdFTPListItem &item, const QString &path) const
{
    auto *unixItem = dynamic_cast<TIdUnixFTPListItem *>(&item);
    const bool unitree = GetIdent() == u"Unitree";

    const QString data = item.Data(); // shares the buffer; the views below point into it
    QStringView rest = data;
    QString shifted; // backs the rest when a word is put back in front of it
    QString normalised;

    QStringView inode, blocks, links, owner, group, size;
    QString joinedGroup;
    bool groupJoined = false;

    const TDateTime now = ListingNow();
    int year, month, day, hour, minute, second, msec;
    DecodeDate(now, year, month, day);
    DecodeTime(now, hour, minute, second, msec);
    bool yearRead = false;

    // Inode and block count columns come before the permission text.
    trim(rest);
    if (!LooksLikeUnixModeText(peekWord(rest), false)) {
        inode = takeWord(rest);
        trim(rest);
        if (!LooksLikeUnixModeText(peekWord(rest), false)) {
            blocks = takeWord(rest);
            trim(rest);
        }
    }

    const QStringView perm = takeWord(rest);
    trim(rest);
    const QChar kind = perm.isEmpty() ? QChar() : UpperChar(perm[0]);

    // Links, owner, group.
    trim(rest);
    const QStringView linkWord = takeWord(rest);
    trim(rest);
    bool ownerGroupColumns = false;
    if (!equalsText(linkWord, u"folder")) {
        if (linkWord.size() > 3 && linkWord[0] == u'0') {
            // A link count of 0 run into the owner name.
            links = u"0";
            shifted = linkWord.mid(1).toString();
            shifted += u' ';
            shifted += rest;
            rest = shifted;
        } else {
            links = linkWord;
        }
        ownerGroupColumns = !LacksOwnerGroupColumns(data);
    }
    if (ownerGroupColumns) {
        owner = takeWord(rest);
        trim(rest);
        group = takeWord(rest);
        trim(rest);
    }

    // Size, or device numbers, or the Unitree state and family.
    if (!rest.isEmpty() && IsAsciiLetter(rest[0]) && !unitree) {
        // One name column only, or names holding blanks.
        size = group;
        group = owner;
        owner = QStringView();
        if (!IsValidInteger(size)) {
            owner = group;
            groupJoined = true;
            while (!IsValidInteger(size)) {
                joinedGroup += u' ';
                joinedGroup += size;
                trim(rest);
                if (rest.isEmpty()) { // a truncated line: no size follows
                    size = QStringView();
                    break;
                }
                size = takeWord(rest);
            }
            joinedGroup.remove(0, 1);
        }
    } else {
        const QStringView word = takeWord(rest);
        if (HasChar(word, u',')) {
            trim(rest);
            takeWord(rest); // minor device number
            trim(rest);
            size = QStringView();
        } else {
            size = word;
        }
        trim(rest);
        if (isUnitreeState(size)) {
            if (auto *unitreeItem = dynamic_cast<TIdUnitreeFTPListItem *>(&item)) {
                unitreeItem->SetMigrated(size == u"AR");
                unitreeItem->SetFileFamily(takeWord(rest).toString());
                trim(rest);
            }
            size = takeWord(rest);
            trim(rest);
        }
    }

    // Date and time.
    enum Step { DayStep, YearOrTimeStep, TimeStep, NameStep };
    Step step = YearOrTimeStep;
    QStringView timeText;
    bool dateDone = false;
    bool nameNext = false;
    const qsizetype yearMark = IndexOfChar(rest, kYearMark);
    if (yearMark >= 0) {
        year = ListStrToInt(rest.left(yearMark));
        yearRead = true;
        rest = TrimLeftView(rest.mid(yearMark + 1));
        hour = minute = second = 0;
        msec = 999;
        nameNext = true;
    }
    if (HasChar(rest, kDayMark)) {
        month = ListStrToInt(CutView(rest, QStringView(&kMonthMark, 1)));
        trim(rest);
        day = ListStrToInt(CutView(rest, QStringView(&kDayMark, 1)));
        trim(rest);
        if (nameNext) {
            step = NameStep;
        } else {
            timeText = takeWord(rest);
            step = TimeStep;
        }
        dateDone = true;
    }
    if (!dateDone) {
        if (firstWordHasDateSeparator(rest)) {
            normalised = NormaliseDateSeparators(rest);
            rest = normalised;
        }
        QStringView w = takeWord(rest);
        if (w.size() > 3 && IsValidInteger(w)) {
            year = ListStrToIntDef(w, year);
            yearRead = true;
            w = takeWord(rest);
        }
        trim(rest);
        dropTrailingChar(w, u'.');
        dropTrailingMark(w, QChar(0xC6D4)); // 월
        dropTrailingMark(w, QChar(0xBFF9));
        dropTrailingMark(w, QChar(0x8C8E));
        if (IsValidInteger(w)) {
            month = ListStrToIntDef(w, month);
            QStringView next = peekWord(rest);
            dropTrailingChar(next, u',');
            dropTrailingChar(next, u'.');
            if (const int named = MonthOfName(next); named > 0) {
                // Day first: "16 Jan".
                day = month;
                month = named;
                takeWord(rest);
                trim(rest);
                step = YearOrTimeStep;
            } else if (month > 12) {
                // Day first: "16 03".
                day = month;
                month = ListStrToIntDef(takeWord(rest), month);
                trim(rest);
                step = YearOrTimeStep;
            } else {
                step = DayStep;
            }
        } else {
            month = MonthOfName(w);
            if (month == 0) {
                // A dotted date: 2004.01.16.
                year = ListStrToIntDef(CutView(w, u"."), year);
                yearRead = true;
                month = ListStrToIntDef(CutView(w, u"."), 0);
                day = ListStrToInt(w);
                step = NameStep;
            } else {
                step = DayStep;
            }
        }
    }
    if (step == DayStep) {
        QStringView w = takeWord(rest);
        trim(rest);
        dropTrailingMark(w, QChar(0xC77C)); // 일
        dropTrailingMark(w, QChar(0x93FA));
        day = ListStrToIntDef(w, day);
        step = YearOrTimeStep;
    }
    if (step == YearOrTimeStep) {
        QStringView w = takeWord(rest);
        dropTrailingMark(w, QChar(0x944E));
        if (HasChar(w, u':')) {
            timeText = w;
            step = TimeStep;
        } else {
            year = ExpandShortYear(ListStrToIntDef(w, year));
            yearRead = true;
            hour = minute = second = 0;
            msec = 999;
            step = NameStep;
        }
    }
    if (step == TimeStep) {
        if (!yearRead)
            year = GuessYearOfDate(day, month);
        hour = ListStrToIntDef(CutView(timeText, u":"), 0);
        if (HasChar(timeText, u':') && IsValidInteger(peekWord(rest))) {
            // "12:00:00 2004": seconds and the year follow.
            minute = ListStrToIntDef(CutView(timeText, u":"), 0);
            second = ListStrToIntDef(CutView(timeText, u":"), 0);
            msec = ListStrToIntDef(CutView(timeText, u":"), 999);
            year = ExpandShortYear(ListStrToIntDef(takeWord(rest), year));
            yearRead = true;
        } else {
            minute = ListStrToIntDef(CutView(timeText, u":"), 0);
            second = ListStrToIntDef(CutView(timeText, u":"), 0);
            msec = ListStrToIntDef(CutView(timeText, u" "), 999);
        }
    }
    QStringView name = rest;

    item.SetItemType(itemTypeOf(kind));
    item.SetPermissionDisplay(SharedText(perm.left(10)));
    if (unixItem) {
        unixItem->SetUnixOwnerPermissions(SharedText(perm.mid(1, 3)));
        unixItem->SetUnixGroupPermissions(SharedText(perm.mid(4, 3)));
        unixItem->SetUnixOtherPermissions(SharedText(perm.mid(7, 3)));
        unixItem->SetLinkCount(ListStrToIntDef(links, 0));
        unixItem->SetOwnerName(SharedText(owner));
        unixItem->SetGroupName(groupJoined ? joinedGroup : SharedText(group));
        unixItem->SetNumberBlocks(ListStrToInt64Def(blocks, 0));
        unixItem->SetInode(ListStrToInt64Def(inode, 0));
    }
    item.SetSize(ListStrToInt64Def(size, 0));

    TDateTime modified = encodeDateTime(year, month, day, hour, minute, second, msec);
    // A date a little ahead of now was shown without its year: it belongs to this year.
    if (!yearRead && year < ListingCurrentYear() && now - modified > 90) {
        const TDateTime nextYear = encodeDateTime(year + 1, month, day, hour, minute, second, msec);
        if (nextYear - now <= 7)
            modified = nextYear;
    }
    item.SetModifiedDate(modified);

    if (item.ItemType() == ditSymbolicLink) {
        const qsizetype arrow = name.indexOf(u" -> ");
        QStringView target;
        if (arrow >= 0) {
            target = name.mid(arrow + 4);
            name = name.left(arrow);
        }
        if (target.endsWith(u'/')) {
            item.SetItemType(ditSymbolicLinkDir);
            target.chop(1);
        }
        if (unixItem)
            unixItem->SetLinkedItemName(target.toString());
    }
    // The type marks of "ls -F".
    if (name.endsWith(u'/') || name.endsWith(u'*'))
        name.chop(1);

    QString fileName = name.toString();
    if (!path.isEmpty()) {
        item.SetLocalFileName(fileName);
        fileName = path + u'/' + fileName;
        if (fileName.startsWith(u"./"))
            fileName.remove(0, 2);
        if (fileName.startsWith(u'/'))
            fileName.remove(0, 1);
    }
    item.SetFileName(fileName);
    return true;
}

TIdFTPListItem *TIdFTPLPUnitree::CreateListItem(TIdFTPListItems &items) const
{
    return items.Add<TIdUnitreeFTPListItem>();
}

QString TIdFTPLPUnitree::GetIdent() const
{
    return QStringLiteral("Unitree");
}
