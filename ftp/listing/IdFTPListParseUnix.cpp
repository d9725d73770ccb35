#include "ftp/listing/IdFTPListParseUnix.h"

#include "ftp/listing/IdFTPCommon.h"
#include "ftp/listing/IdFTPCommonClock.h"
#include "ftp/listing/IdFTPCommonDates.h"
#include "ftp/listing/IdFTPCommonModes.h"

namespace {

constexpr QChar kYearMark(0x5E74);        // 年
constexpr QChar kMonthMark(0x6708);       // 月
constexpr QChar kDayMark(0x65E5);         // 日
constexpr QChar kKoreanYearMark(0xB144);  // 년
constexpr QChar kKoreanMonthMark(0xC6D4); // 월
constexpr QChar kKoreanDayMark(0xC77C);   // 일
// Servers that write their dates in a double-byte code page reach us with each byte pair read
// as one character: these are the marks above as they then arrive.
constexpr QChar kKoreanMonthMarkEucKr(0xBFF9); // 월, EUC-KR bytes BF F9
constexpr QChar kMonthMarkShiftJis(0x8C8E);    // 月, Shift-JIS bytes 8C 8E
constexpr QChar kDayMarkShiftJis(0x93FA);      // 日, Shift-JIS bytes 93 FA
constexpr QChar kYearMarkShiftJis(0x944E);     // 年, Shift-JIS bytes 94 4E

/// What is left of a line to read, and the texts that back it once it no longer points into the
/// line: a word put back in front of it, or a date with its separators replaced.
struct LineRest
{
    QStringView Rest;
    QString Shifted;
    QString Normalised;
};

/// The columns in front of the date.
struct UnixColumns
{
    QStringView Inode;
    QStringView Blocks;
    QStringView Perm;
    QStringView Links;
    QStringView Owner;
    QStringView Group;
    QStringView Size;
    /// A group name holding blanks, joined from its words; used when GroupJoined.
    QString JoinedGroup;
    bool GroupJoined = false;
};

/// The date and time of an entry, preset to now until the line says otherwise.
struct UnixStamp
{
    explicit UnixStamp(TDateTime now)
    {
        // Every line of a listing starts from the same now: its parts are decoded once.
        thread_local TDateTime decodedNow;
        thread_local UnixStamp decoded;
        thread_local bool decodedValid = false;
        if (!decodedValid || decodedNow != now) {
            DecodeDate(now, decoded.Year, decoded.Month, decoded.Day);
            DecodeTime(now, decoded.Hour, decoded.Minute, decoded.Second, decoded.Msec);
            decodedNow = now;
            decodedValid = true;
        }
        *this = decoded;
    }
    /// A date shown with a year and no time.
    void SetMidnight()
    {
        Hour = Minute = Second = 0;
        Msec = 999;
    }

    int Year = 0, Month = 0, Day = 0, Hour = 0, Minute = 0, Second = 0, Msec = 0;
    /// Whether the line gave the year; else it is guessed.
    bool YearRead = false;

private:
    UnixStamp() = default;
};

/// What the date reader reads next.
enum class DateStep { Day, YearOrTime, Time, Name };

bool isUnitreeState(QStringView word)
{
    return word == u"AR" || word == u"DK";
}

QStringView firstWord(QStringView text)
{
    return CutView(text);
}

// Lines with neither an owner nor a group column: permission text, links, size, date.
bool lacksOwnerGroupColumns(QStringView line)
{
    // The test reads no further than the eighth word.
    TIdWordViews words;
    SplitWordViews(line, words, 8);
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
QString normaliseDateSeparators(QStringView text)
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

// A year as written; two digits are widened as in every other format.
int readYear(QStringView word, int current)
{
    return ExpandShortYear(ListStrToIntDef(word, current));
}

TIdDirItemType unixItemTypeOf(QChar kind)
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

// ---- The columns before the date -------------------------------------------------------------

// The inode and block count columns that some servers put first, then the permission text.
void readModeColumns(QStringView &rest, UnixColumns &columns)
{
    rest = TrimLeftView(rest);
    if (!LooksLikeUnixModeText(firstWord(rest), false)) {
        columns.Inode = NextWordView(rest);
        rest = TrimLeftView(rest);
        if (!LooksLikeUnixModeText(firstWord(rest), false))
            columns.Blocks = NextWordView(rest);
    }
    columns.Perm = NextWordView(rest);
    rest = TrimLeftView(rest);
}

// The link count, then the owner and group unless the line has none: the "folder" word of Mac
// servers, or a line that goes on with the size and the date at once.
void readOwnerColumns(LineRest &line, QStringView data, UnixColumns &columns)
{
    const QStringView linkWord = NextWordView(line.Rest);
    line.Rest = TrimLeftView(line.Rest);
    if (EqualsText(linkWord, u"folder"))
        return;
    if (linkWord.size() > 3 && linkWord[0] == u'0') {
        // A link count of 0 run into the owner name: the name goes back in front of the rest.
        columns.Links = u"0";
        line.Shifted = linkWord.mid(1).toString();
        line.Shifted += u' ';
        line.Shifted += line.Rest;
        line.Rest = line.Shifted;
    } else {
        columns.Links = linkWord;
    }
    if (lacksOwnerGroupColumns(data))
        return;
    columns.Owner = NextWordView(line.Rest);
    columns.Group = NextWordView(line.Rest);
    line.Rest = TrimLeftView(line.Rest);
}

// A letter where the size should be: only one name column was there, so the "group" was the
// size; or the names hold blanks, so the first name stays the owner and the words up to the
// size form the group.
void readNamesBeforeSize(QStringView &rest, UnixColumns &columns)
{
    columns.Size = columns.Group;
    columns.Group = columns.Owner;
    columns.Owner = QStringView();
    if (IsValidInteger(columns.Size))
        return;
    columns.Owner = columns.Group;
    columns.GroupJoined = true;
    while (!IsValidInteger(columns.Size)) {
        columns.JoinedGroup += u' ';
        columns.JoinedGroup += columns.Size;
        rest = TrimLeftView(rest);
        if (rest.isEmpty()) { // a truncated line: no size follows
            columns.Size = QStringView();
            break;
        }
        columns.Size = CutView(rest);
    }
    columns.JoinedGroup.remove(0, 1);
}

// The size; a device's major and minor numbers instead (no size); or Unitree's migration state
// and file family in front of the size.
void readSizeColumn(QStringView &rest, UnixColumns &columns, TIdFTPListItem &item)
{
    const QStringView word = CutView(rest);
    if (HasChar(word, u',')) {
        NextWordView(rest); // the minor device number
        columns.Size = QStringView();
    } else {
        columns.Size = word;
    }
    rest = TrimLeftView(rest);
    if (!isUnitreeState(columns.Size))
        return;
    if (auto *unitreeItem = dynamic_cast<TIdUnitreeFTPListItem *>(&item)) {
        unitreeItem->SetMigrated(columns.Size == u"AR");
        unitreeItem->SetFileFamily(NextWordView(rest).toString());
    }
    columns.Size = NextWordView(rest);
    rest = TrimLeftView(rest);
}

// ---- The date reader --------------------------------------------------------------------------

// "3月 16日" or "3月16日" at the start of the text. The marks count in these date words only:
// a name that holds 日 or 年 is no date.
bool startsWithMarkedMonthDay(QStringView text)
{
    QStringView rest = text;
    const QStringView month = CutView(rest);
    const qsizetype monthMark = IndexOfChar(month, kMonthMark);
    if (monthMark < 0)
        return false;
    return HasChar(month.mid(monthMark + 1), kDayMark) || HasChar(firstWord(TrimLeftView(rest)), kDayMark);
}

// A year with its mark ("2003年") where a time could stand instead.
bool readMarkedYear(QStringView &rest, UnixStamp &stamp)
{
    const QStringView word = firstWord(rest);
    if (!word.endsWith(kYearMark) || !IsValidInteger(word.chopped(1)))
        return false;
    stamp.Year = ListStrToInt(word.chopped(1));
    stamp.YearRead = true;
    stamp.SetMidnight();
    CutView(rest);
    rest = TrimLeftView(rest);
    return true;
}

// Chinese and Japanese dates: "2004年 3月 16日 a" or "3月 16日 2004年 a" (midnight), or
// "3月 16日 12:00 a". False when the date words hold no day mark; a year before 年 is read all
// the same.
bool readMarkedDate(QStringView &rest, UnixStamp &stamp, DateStep &step, QStringView &time)
{
    bool nameNext = false;
    const qsizetype yearMark = IndexOfChar(firstWord(rest), kYearMark);
    if (yearMark >= 0) {
        stamp.Year = ListStrToInt(rest.left(yearMark));
        stamp.YearRead = true;
        stamp.SetMidnight();
        rest = TrimLeftView(rest.mid(yearMark + 1));
        nameNext = true;
    }
    if (!startsWithMarkedMonthDay(rest))
        return false;
    stamp.Month = ListStrToInt(CutView(rest, QStringView(&kMonthMark, 1)));
    rest = TrimLeftView(rest);
    stamp.Day = ListStrToInt(CutView(rest, QStringView(&kDayMark, 1)));
    rest = TrimLeftView(rest);
    if (nameNext || readMarkedYear(rest, stamp)) {
        step = DateStep::Name;
    } else {
        time = CutView(rest);
        step = DateStep::Time;
    }
    return true;
}

// A first word that is no number: a month name, or a dotted date "2004.01.16" (which keeps the
// time of parsing).
DateStep readMonthNameOrDottedDate(QStringView word, UnixStamp &stamp)
{
    stamp.Month = MonthOfName(word);
    if (stamp.Month > 0)
        return DateStep::Day;
    stamp.Year = ListStrToIntDef(CutView(word, u"."), stamp.Year);
    stamp.YearRead = true;
    stamp.Month = ListStrToIntDef(CutView(word, u"."), 0);
    stamp.Day = ListStrToInt(word);
    return DateStep::Name;
}

// The month, or the day when it comes first: "Jan 16", "16 Jan", "16 03", "01 16", ISO dates
// "2004-01-16", Korean dates "3월 16일" and "2005년 1월 6일", and Chinese months with a plain
// day "3月 2".
DateStep readWordDate(LineRest &line, UnixStamp &stamp)
{
    QStringView &rest = line.Rest;
    if (firstWordHasDateSeparator(rest)) {
        line.Normalised = normaliseDateSeparators(rest);
        rest = line.Normalised;
    }
    QStringView word = CutView(rest);
    QStringView year = word;
    dropTrailingMark(year, kKoreanYearMark);
    if ((year.size() < word.size() || word.size() > 3) && IsValidInteger(year)) {
        stamp.Year = ListStrToIntDef(year, stamp.Year);
        stamp.YearRead = true;
        rest = TrimLeftView(rest);
        word = CutView(rest);
    }
    rest = TrimLeftView(rest);
    dropTrailingChar(word, u'.');
    dropTrailingMark(word, kMonthMark);
    dropTrailingMark(word, kKoreanMonthMark);
    dropTrailingMark(word, kKoreanMonthMarkEucKr);
    dropTrailingMark(word, kMonthMarkShiftJis);
    if (!IsValidInteger(word))
        return readMonthNameOrDottedDate(word, stamp);

    stamp.Month = ListStrToIntDef(word, stamp.Month);
    QStringView next = firstWord(rest);
    dropTrailingChar(next, u',');
    dropTrailingChar(next, u'.');
    if (const int named = MonthOfName(next); named > 0) {
        // Day first: "16 Jan".
        stamp.Day = stamp.Month;
        stamp.Month = named;
        CutView(rest);
        rest = TrimLeftView(rest);
        return DateStep::YearOrTime;
    }
    if (stamp.Month > 12) {
        // Day first: "16 03".
        stamp.Day = stamp.Month;
        stamp.Month = ListStrToIntDef(CutView(rest), stamp.Month);
        rest = TrimLeftView(rest);
        return DateStep::YearOrTime;
    }
    return DateStep::Day;
}

// The day after the month; Korean and Japanese days carry their mark.
void readDay(QStringView &rest, UnixStamp &stamp)
{
    QStringView word = CutView(rest);
    rest = TrimLeftView(rest);
    dropTrailingMark(word, kKoreanDayMark);
    dropTrailingMark(word, kDayMarkShiftJis);
    stamp.Day = ListStrToIntDef(word, stamp.Day);
}

// A time of day ("12:00") for dates of the last months, else the year. After a date that began
// with its year ("2005년 1월 6일 name") the name follows when no time does.
DateStep readYearOrTime(QStringView &rest, UnixStamp &stamp, QStringView &time)
{
    if (stamp.YearRead && !HasChar(firstWord(rest), u':')) {
        stamp.SetMidnight();
        return DateStep::Name;
    }
    QStringView word = CutView(rest);
    dropTrailingMark(word, kYearMarkShiftJis);
    if (HasChar(word, u':')) {
        time = word;
        return DateStep::Time;
    }
    stamp.Year = readYear(word, stamp.Year);
    stamp.YearRead = true;
    stamp.SetMidnight();
    return DateStep::Name;
}

// "12:00", or "12:00:30 2004" with the seconds and the year. Without a year the date is at most
// a day ahead of now.
void readTime(QStringView &rest, QStringView time, UnixStamp &stamp)
{
    if (!stamp.YearRead)
        stamp.Year = GuessYearOfDate(stamp.Day, stamp.Month);
    stamp.Hour = ListStrToIntDef(CutView(time, u":"), 0);
    const bool yearFollows = HasChar(time, u':') && IsValidInteger(firstWord(rest));
    stamp.Minute = ListStrToIntDef(CutView(time, u":"), 0);
    stamp.Second = ListStrToIntDef(CutView(time, u":"), 0);
    stamp.Msec = ListStrToIntDef(CutView(time, yearFollows ? u":" : u" "), 999);
    if (yearFollows) {
        stamp.Year = readYear(CutView(rest), stamp.Year);
        stamp.YearRead = true;
    }
}

// The date and time columns in whichever form the server writes them; the rest is left at the
// name.
void readDate(LineRest &line, UnixStamp &stamp)
{
    DateStep step = DateStep::YearOrTime;
    QStringView time;
    if (!readMarkedDate(line.Rest, stamp, step, time))
        step = readWordDate(line, stamp);
    if (step == DateStep::Day) {
        readDay(line.Rest, stamp);
        step = DateStep::YearOrTime;
    }
    if (step == DateStep::YearOrTime)
        step = readYearOrTime(line.Rest, stamp, time);
    if (step == DateStep::Time)
        readTime(line.Rest, time, stamp);
}

// The date with the given year, 29 February of a common year moved to the 28th.
TDateTime encodeStamp(const UnixStamp &stamp, int year)
{
    const int day = stamp.Month == 2 && stamp.Day == 29 && year >= 1 && year <= 9999 && !IsLeapYear(year)
        ? 28 : stamp.Day;
    return ComposeDateTime(EncodeDate(year, stamp.Month, day),
                           EncodeTime(stamp.Hour, stamp.Minute, stamp.Second, stamp.Msec));
}

TDateTime modifiedDateOf(const UnixStamp &stamp, TDateTime now)
{
    TDateTime modified = encodeStamp(stamp, stamp.Year);
    // A date a little ahead of now was shown without its year: it belongs to this year.
    if (!stamp.YearRead && stamp.Year < ListingCurrentYear() && now - modified > 90) {
        const TDateTime nextYear = encodeStamp(stamp, stamp.Year + 1);
        if (nextYear - now <= 7)
            modified = nextYear;
    }
    return modified;
}

// ---- The entry --------------------------------------------------------------------------------

void storeColumns(TIdFTPListItem &item, const UnixColumns &columns)
{
    const QStringView perm = columns.Perm;
    item.SetItemType(unixItemTypeOf(perm.isEmpty() ? QChar() : UpperChar(perm[0])));
    item.SetPermissionDisplay(SharedText(perm.left(10)));
    if (auto *unixItem = dynamic_cast<TIdUnixFTPListItem *>(&item)) {
        unixItem->SetUnixPermissions(perm.mid(1, 3), perm.mid(4, 3), perm.mid(7, 3));
        unixItem->SetLinkCount(ListStrToIntDef(columns.Links, 0));
        unixItem->SetOwnerName(SharedText(columns.Owner));
        unixItem->SetGroupName(columns.GroupJoined ? columns.JoinedGroup : SharedText(columns.Group));
        unixItem->SetNumberBlocks(ListStrToInt64Def(columns.Blocks, 0));
        unixItem->SetInode(ListStrToInt64Def(columns.Inode, 0));
    }
    item.SetSize(ListStrToInt64Def(columns.Size, 0));
}

// "www -> public/": the target goes to the entry, and one ending in "/" makes the entry a link
// to a directory. Answers the name.
QStringView readLinkTarget(TIdFTPListItem &item, QStringView name)
{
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
    if (auto *unixItem = dynamic_cast<TIdUnixFTPListItem *>(&item))
        unixItem->SetLinkedItemName(target.toString());
    return name;
}

// The name, without a link's target and the type marks of "ls -F", under the directory of its
// section in a recursive listing.
void storeName(TIdFTPListItem &item, QStringView name, const QString &path)
{
    if (item.ItemType() == ditSymbolicLink)
        name = readLinkTarget(item, name);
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
            if (EqualsText(words[9], u"AM") || EqualsText(words[9], u"PM"))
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

void TIdFTPLPUnix::ParseListingPart(const QStringList &part, TIdFTPListItems &items, TIdListingPass &pass) const
{
    ParseSectionedPart(
        part, items, pass,
        [this](const QString &line) {
            return line.isEmpty() || IsListingTotalLine(line) || IsLsErrorLine(line) || IsUnitreeBannerLine(line);
        },
        [this](const QString &line) { return IsListingDirHeader(line) && !IsUnixListingLine(line); });
}

bool TIdFTPLPUnix::ParseListLine(TIdFTPListItem &item, const QString &path) const
{
    const QString data = item.Data(); // shares the buffer; the views below point into it
    LineRest line{data, QString(), QString()};
    UnixColumns columns;
    readModeColumns(line.Rest, columns);
    readOwnerColumns(line, data, columns);
    if (!line.Rest.isEmpty() && IsAsciiLetter(line.Rest[0]) && GetIdent() != u"Unitree")
        readNamesBeforeSize(line.Rest, columns);
    else
        readSizeColumn(line.Rest, columns, item);

    const TDateTime now = ListingNow();
    UnixStamp stamp(now);
    readDate(line, stamp);

    storeColumns(item, columns);
    item.SetModifiedDate(modifiedDateOf(stamp, now));
    storeName(item, line.Rest, path);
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
