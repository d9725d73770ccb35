/*
 * Turns an OpenVMS listing into list items. ParseListing walks the lines once: it strips the
 * header and footers at the ends, turns the header of each later section into a relative path, and
 * joins wrapped columns to their name before the line reader gets the entry with that path.
 * ParseListLine splits one joined entry into name, blocks, date, owner and protection. The three
 * line tests decide what is a header, footer or continuation, so changing one of them changes
 * which lines become entries.
 */
#include "ftp/listing/IdFTPListParseVMS.h"

#include "ftp/listing/IdFTPCommon.h"
#include "ftp/listing/IdFTPCommonClock.h"
#include "ftp/listing/IdFTPCommonDates.h"
#include "platform/core/StrUtils.h"

#include <limits>

namespace {

constexpr int kBlockSize = 512;

// The text after the first opening character, up to the closing one; empty without an opening.
QString enclosedText(const QString &word, QChar open, QChar close)
{
    const qsizetype at = IndexOfChar(word, open);
    if (at < 0)
        return QString();
    QString rest = word.mid(at + 1);
    return Cut(rest, QString(close));
}

// "10:30:13.64": the seconds carry hundredths, which must not spoil the whole seconds.
TDateTime readTimeOfDay(const QString &word)
{
    const qsizetype dot = IndexOfChar(word, u'.');
    return ReadClockTime(dot < 0 ? word : word.left(dot)) + EncodeTime(0, 0, 0, SecondFractionMsecs(word));
}

} // namespace

TIdFTPListItem *TIdFTPLPVMS::CreateListItem(TIdFTPListItems &items) const
{
    return items.Add<TIdVMSFTPListItem>();
}

QString TIdFTPLPVMS::GetIdent() const
{
    return QStringLiteral("VMS");
}

bool TIdFTPLPVMS::IsDirectoryHeaderLine(const QString &line) const
{
    return line.endsWith(u']') && line.contains(u":[");
}

bool TIdFTPLPVMS::IsTotalFooterLine(const QString &line) const
{
    // In "TOTAL OF FILES" the match is at index 8, and 8 + 1 is not above 9, so the line is no
    // footer; in "TOTAL OF 3 FILES" it is at index 10 and passes.
    const QString upper = line.toUpper();
    // "Total of files" is a name, not a footer: " FILE" must come after the leading words.
    return (upper.startsWith(u"TOTAL OF ") || upper.startsWith(u"GRAND TOTAL OF "))
        && upper.indexOf(u" FILE") + 1 > 9;
}

// An indented line that holds a ";" is no continuation: it carries a version and so starts an
// entry of its own.
bool TIdFTPLPVMS::IsContinuationLine(const QString &line) const
{
    return line.startsWith(u' ') && !line.contains(u';');
}

bool TIdFTPLPVMS::CheckListing(const QStringList &listing, const QString &, bool) const
{
    for (const QString &line : listing) {
        if (line.isEmpty())
            continue;
        if (line.size() < 2)
            return false;
        if (IsDirectoryHeaderLine(line))
            return true;
        // A name with its version: LOGIN.COM;5
        QStringView rest = TrimLeftView(line);
        QStringView word = TrimView(CutView(rest));
        // After this cut the word holds what follows the semicolon, "5" for LOGIN.COM;5, and that
        // must be a number.
        CutView(word, u";");
        return IsNumericText(word);
    }
    return false;
}

bool TIdFTPLPVMS::ParseListing(const QStringList &listing, TIdFTPListItems &items) const
{
    const TIdListingNowScope now;
    qsizetype first = 0;
    while (first < listing.size() && IsBlankText(listing[first]))
        ++first;
    QString root;
    if (first < listing.size() && IsDirectoryHeaderLine(listing[first])) {
        QString header = listing[first];
        // For DISK$USER:[SMITH] the root becomes "DISK$USER:[SMITH.", 17 characters long; dropping
        // that many from the later header DISK$USER:[SMITH.SUB] leaves "SUB]", so the path becomes
        // "[.SUB]".
        root = Cut(header, u"]") + u'.';
        ++first;
    }
    qsizetype last = listing.size();
    while (last > first && (IsBlankText(listing[last - 1]) || IsTotalFooterLine(listing[last - 1])))
        --last;
    const QStringList lines = listing.mid(first, last - first);

    TIdListingLineReader reader(*this);
    QString path;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString &line = lines[i];
        if (IsBlankText(line))
            continue;
        if (IsDirectoryHeaderLine(line)) {
            path = QStringLiteral("[.") + line.mid(root.size());
            continue;
        }
        // The footer of each section of a recursive listing, not only the last one.
        if (IsContinuationLine(line) || IsTotalFooterLine(line))
            continue;
        TIdFTPListItem *item = CreateListItem(items);
        // The index counts within lines, not listing, so that the join looks at what follows this
        // entry; the loop then skips the joined continuation lines.
        item->SetData(JoinFollowingIndentedLines(line, static_cast<int>(i), lines));
        if (!reader.Parse(*item, path)) {
            // The entry that failed is taken out again, while those read before it stay in items.
            items.Delete(items.IndexOf(item));
            return false;
        }
    }
    return reader.Finish();
}

bool TIdFTPLPVMS::ParseListLine(TIdFTPListItem &item, const QString &path) const
{
    auto *vms = dynamic_cast<TIdVMSFTPListItem *>(&item);
    QString rest = item.Data();
    rest.replace(u'\t', u' ');

    // Name and version.
    const QString name = Cut(rest, u";");
    item.SetLocalFileName(name.toLower());
    const QString versionText = Cut(rest, u" ");
    if (vms)
        vms->SetVersion(ListStrToIntDef(versionText, 0));
    const QString fullName = name + u';' + versionText;
    if (fullName.contains(u".DIR;")) {
        item.SetItemType(ditDirectory);
        // The cut at the dot starts after "]", because a directory part can hold dots of its own:
        // [A.B]MAIL.DIR;1 gives [A.B]MAIL.
        const qsizetype bracket = fullName.indexOf(u']');
        QString tail = bracket < 0 ? fullName : fullName.mid(bracket + 1);
        const QString dirName = (bracket < 0 ? QString() : fullName.left(bracket + 1)) + Cut(tail, u".");
        item.SetFileName(dirName);
        item.SetLocalFileName(dirName.toLower());
    } else {
        item.SetItemType(ditFile);
        item.SetFileName(fullName); // the local name keeps the name without its version
    }
    // Only the file name gets the section path: A.TXT;1 under [.SUB] becomes "[.SUB]A.TXT;1",
    // while its local name stays "a.txt".
    if (!path.isEmpty())
        item.SetFileName(path + item.FileName());

    const QStringList words = SplitWords(rest);
    if (words.isEmpty())
        return true;

    // Used/allocated blocks, or the owner at once, or an error text instead of the columns.
    QString blocksText = words[0];
    blocksText = Cut(blocksText, u"/");
    // Counts from 1: the owner is words[ownerIndex - 1] and the protection words[ownerIndex]. It
    // is 4 after blocks, date and time, 3 when the time is missing and 1 when the owner comes
    // first.
    qsizetype ownerIndex = 4;
    bool dateColumn = true;
    if (IsNumericText(blocksText)) {
        const qint64 blocks = ListStrToInt64Def(blocksText, 0);
        if (vms) {
            vms->SetNumberBlocks(blocks);
            vms->SetBlockSize(kBlockSize);
        }
        // 3/9 means 3 used blocks, so 3 * 512 = 1536 bytes. A count whose product would overflow
        // 64 bits keeps its blocks but sets no size.
        if (blocks <= std::numeric_limits<qint64>::max() / kBlockSize)
            item.SetSize(blocks * kBlockSize);
    } else if (words[0].startsWith(u'[')) {
        dateColumn = false;
        ownerIndex = 1;
    } else if (!IsDigit(words[0][0])) {
        // An error text gives neither size nor date, yet the entry counts as read and keeps its
        // name.
        item.SetSizeAvail(false);
        item.SetModifiedAvail(false);
        return true;
    }

    // 12-MAR-2004 10:23:44; the year is widened like every two-digit year of a listing.
    if (dateColumn && words.size() >= 2) {
        QString date = words[1];
        const int day = ListStrToIntDef(Cut(date, u"-"), 1);
        const int month = MonthOfName(Cut(date, u"-"));
        const int year = ExpandShortYear(ListStrToIntDef(Cut(date, u" "), 1989));
        TDateTime modified = EncodeDate(year, month, day);
        if (words.size() >= 3) {
            if (words[2].contains(u':'))
                modified = ComposeDateTime(modified, readTimeOfDay(words[2]));
            else
                ownerIndex = 3;
        }
        item.SetModifiedDate(modified);
    }

    // [group,owner] (system,owner,group,world)
    if (words.size() >= ownerIndex) {
        QString owner = enclosedText(words[ownerIndex - 1], u'[', u']');
        const QString group = Trim(Cut(owner, u","));
        if (vms) {
            vms->SetGroupName(group);
            vms->SetOwnerName(Trim(owner));
        }
    }
    if (words.size() > ownerIndex) {
        QString protection = enclosedText(words[ownerIndex], u'(', u')');
        // Built before the cuts below, since each one removes its element from protection.
        // (RWED,RWED,RE,) leaves an empty world element.
        item.SetPermissionDisplay(u'(' + protection + u')');
        if (vms) {
            vms->SetVMSSystemPermissions(Trim(Cut(protection, u",")));
            vms->SetVMSOwnerPermissions(Trim(Cut(protection, u",")));
            vms->SetVMSGroupPermissions(Trim(Cut(protection, u",")));
            vms->SetVMSWorldPermissions(Trim(protection));
        }
    }
    return true;
}
