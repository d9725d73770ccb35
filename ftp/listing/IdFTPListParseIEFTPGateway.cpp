/*
 * Recognises and reads four listing styles of a mailbox gateway, with one parser and one entry
 * type for each. The long and library styles are known by the titles of their header line, the
 * short and file name styles by testing every line for a "._IE" name. The short style inherits its
 * line parsing; the others cut the line here. Each parser fills the general fields of any entry
 * and the gateway's own fields only when the entry has the matching type.
 */
#include "ftp/listing/IdFTPListParseIEFTPGateway.h"

#include "ftp/listing/IdFTPCommon.h"
#include "ftp/listing/IdFTPCommonDates.h"

namespace {

// Two digits of a yymmdd or hhmmss word; anything else is a conversion error.
int twoDigits(QStringView word, qsizetype from)
{
    return ListStrToInt(word.mid(from, 2));
}

bool endsWithMessageSuffix(QStringView name)
{
    return EndsText(name, u"._IE");
}

} // namespace

// ---- Long style ----------------------------------------------------------------------------

TIdFTPListItem *TIdFTPLPIEFTPGatewayLSLong::CreateListItem(TIdFTPListItems &items) const
{
    return items.Add<TIdIEFTPGatewayLsLongListItem>();
}

QString TIdFTPLPIEFTPGatewayLSLong::GetIdent() const
{
    return QStringLiteral("IE-FTPListStyleLong");
}

bool TIdFTPLPIEFTPGatewayLSLong::IsHeaderLine(const QString &line) const
{
    TIdWordViews words;
    SplitWordViews(line, words);
    // The titles are compared word by word, so the width of the gaps between them does not matter.
    return WordsStartWith(words, {u"Filename", u"(MSGKEY)", u"Sender", u"Class", u"Size", u"Date", u"Time"});
}

bool TIdFTPLPIEFTPGatewayLSLong::ParseListLine(TIdFTPListItem &item, const QString &) const
{
    auto *entry = dynamic_cast<TIdIEFTPGatewayLsLongListItem *>(&item);
    const QString data = item.Data();
    TIdWordViews words;
    SplitWordViews(data, words);
    item.SetItemType(ditFile);
    // The columns are taken by position, and a line cut short still gives an entry: words that are
    // missing leave the name or date unset, and a missing size becomes 0.
    if (words.size() > 0)
        item.SetFileName(words[0].toString());
    if (entry) {
        entry->SetSenderAcct(WordAt(words, 1).toString());
        entry->SetSenderUserID(WordAt(words, 2).toString());
        entry->SetMClass(WordAt(words, 3).toString());
    }
    // 64-bit: a message may be larger than 2 GiB.
    item.SetSize(ListStrToInt64Def(WordAt(words, 4), 0));
    item.SetSizeAvail(true);
    TDateTime date = 0;
    TDateTime time = 0;
    if (words.size() > 5) {
        const QStringView ymd = words[5];
        // The word is cut by position: "990115" gives 99, 01 and 15, and the two-digit year is
        // expanded before encoding. A word that is too short or not numeric raises a conversion
        // error instead of giving a wrong date.
        date = EncodeDate(ExpandShortYear(twoDigits(ymd, 0)), twoDigits(ymd, 2), twoDigits(ymd, 4));
    }
    if (words.size() > 6) {
        const QStringView hms = words[6];
        // "123045" becomes 12:30:45 with no milliseconds.
        time = EncodeTime(twoDigits(hms, 0), twoDigits(hms, 2), twoDigits(hms, 4), 0);
    }
    // A line without a time word keeps the zero set above, which is midnight of the listed date.
    item.SetModifiedDate(ComposeDateTime(date, time));
    item.SetModifiedAvail(true);
    return true;
}

// ---- Short style ---------------------------------------------------------------------------

TIdFTPListItem *TIdFTPLPIEFTPGatewayLSShort::CreateListItem(TIdFTPListItems &items) const
{
    return items.Add<TIdIEFTPGatewayLsShortListItem>();
}

QString TIdFTPLPIEFTPGatewayLSShort::GetIdent() const
{
    return QStringLiteral("IE-FTPListStyleShort");
}

bool TIdFTPLPIEFTPGatewayLSShort::CheckListing(const QStringList &listing, const QString &, bool) const
{
    if (listing.isEmpty())
        return false;
    // One line without the suffix rejects the whole listing, and so does an empty line. This keeps
    // an ordinary name list from being taken for this style.
    for (const QString &line : listing)
        if (!endsWithMessageSuffix(line))
            return false;
    return true;
}

// ---- File name style -----------------------------------------------------------------------

TIdFTPListItem *TIdFTPLPIEFTPGatewayLSFileName::CreateListItem(TIdFTPListItems &items) const
{
    return items.Add<TIdIEFTPGatewayLsFileNameListItem>();
}

QString TIdFTPLPIEFTPGatewayLSFileName::GetIdent() const
{
    return QStringLiteral("IE-FTPListStyleFileName");
}

bool TIdFTPLPIEFTPGatewayLSFileName::CheckListing(const QStringList &listing, const QString &, bool) const
{
    if (listing.isEmpty())
        return false;
    for (const QString &line : listing) {
        QStringView rest = line;
        const QStringView name = CutView(rest, u" ");
        // Something must follow the message name. A line of the short style has nothing there and
        // is refused, which keeps the two styles apart.
        if (!endsWithMessageSuffix(name) || TrimLeftView(rest).isEmpty())
            return false;
    }
    return true;
}

bool TIdFTPLPIEFTPGatewayLSFileName::ParseListLine(TIdFTPListItem &item, const QString &) const
{
    const QString data = item.Data();
    QStringView rest = data;
    item.SetItemType(ditFile);
    // The cut also moves the rest past the message name, so the sent name is the next word.
    item.SetFileName(CutView(rest, u" ").toString());
    QStringView sent = NextWordView(rest);
    // The quotes are not part of the name: "report.txt" in quotes first loses its opening quote
    // and is then cut at the closing one. An unquoted word is kept as it stands.
    if (sent.startsWith(u'"')) {
        sent = sent.mid(1);
        sent = CutView(sent, u"\"");
    }
    if (auto *entry = dynamic_cast<TIdIEFTPGatewayLsFileNameListItem *>(&item))
        entry->SetOrigFileName(sent.toString());
    return true;
}

// ---- Library style -------------------------------------------------------------------------

TIdFTPListItem *TIdFTPLPIEFTPGatewayLSLibrary::CreateListItem(TIdFTPListItems &items) const
{
    return items.Add<TIdIEFTPGatewayLSLibraryListItem>();
}

QString TIdFTPLPIEFTPGatewayLSLibrary::GetIdent() const
{
    return QStringLiteral("IE-FTPListStyleLibrary");
}

bool TIdFTPLPIEFTPGatewayLSLibrary::IsHeaderLine(const QString &line) const
{
    TIdWordViews words;
    SplitWordViews(line, words);
    // "Last updated" is one title but two words here, and it stands over two columns of the data
    // lines, the date and the time.
    return WordsStartWith(words, {u"Access", u"Owner", u"Account", u"Size", u"Last", u"updated", u"Name"});
}

bool TIdFTPLPIEFTPGatewayLSLibrary::ParseListLine(TIdFTPListItem &item, const QString &) const
{
    const QString data = item.Data();
    const QStringView line = data;
    item.SetItemType(ditFile);
    if (auto *perm = dynamic_cast<TIdUnixPermFTPListItem *>(&item)) {
        // Character 0 is the type mark and is passed over. In "-rw-r--r--" the three cuts give
        // "rw-", "r--" and "r--".
        perm->SetUnixOwnerPermissions(SharedText(line.mid(1, 3)));
        perm->SetUnixGroupPermissions(SharedText(line.mid(4, 3)));
        perm->SetUnixOtherPermissions(SharedText(line.mid(7, 3)));
    }
    // The columns stand apart by blanks: the owner and the name are read after them, where a
    // plain cut would give an empty owner and shift every later column.
    QStringView rest = line.mid(qMin<qsizetype>(10, line.size()));
    // These calls each move the rest of the line forward, so their order is the column order and
    // none can be left out, even where its value is not needed.
    const QStringView owner = NextWordView(rest);
    const QStringView account = NextWordView(rest);
    const QStringView size = NextWordView(rest);
    const QStringView date = NextWordView(rest);
    const QStringView time = NextWordView(rest);
    if (auto *entry = dynamic_cast<TIdIEFTPGatewayLSLibraryListItem *>(&item)) {
        entry->SetOwnerName(SharedText(owner));
        entry->SetAccount(SharedText(account));
    }
    item.SetSize(ListStrToInt64Def(size, 0));
    // A line such as "99/01/15 12:30:45" gives one value from both columns; both texts are
    // converted even when they are empty.
    item.SetModifiedDate(ComposeDateTime(ReadYMDDate(date.toString()), ReadClockTime(time.toString())));
    // The name is whatever remains after the time, so blanks inside it are kept.
    item.SetFileName(TrimLeftView(rest).toString());
    return true;
}
