/*
 * Recognises and reads three kinds of line: a directory line, a bare name with its generation
 * number, and a full line with protection, account, pages and two dates. CheckListing goes by the
 * system text first, then by the shape of the first line, and looks at further lines just for the
 * short form. ParseListLine decides the kind for each line anew and keeps nothing between lines.
 * FileName keeps the server's spelling, while LocalFileName gets a lower-case name without the
 * generation number.
 */
#include "ftp/listing/IdFTPListParseTOPS20.h"

#include "ftp/listing/IdFTPCommon.h"
#include "ftp/listing/IdFTPCommonDates.h"
#include "platform/core/StrUtils.h"

namespace {

// The dots on both sides keep a name such as DIRECTORY.TXT.1 from counting as a directory;
// MAIL.DIRECTORY.1 does.
constexpr QStringView kDirectoryMark = u".DIRECTORY.";

// The local name of a directory: its name up to the first ".", in lower case.
QString directoryLocalName(QStringView name)
{
    return CutView(name, u".").toString().toLower();
}

} // namespace

TIdFTPListItem *TIdFTPLPTOPS20::CreateListItem(TIdFTPListItems &items) const
{
    return items.Add<TIdTOPS20FTPListItem>();
}

QString TIdFTPLPTOPS20::GetIdent() const
{
    return QStringLiteral("TOPS20");
}

QString TIdFTPLPTOPS20::DropVersionSuffix(const QString &text) const
{
    const qsizetype dot = text.lastIndexOf(u'.');
    return dot < 0 ? text : text.left(dot);
}

bool TIdFTPLPTOPS20::CheckListing(const QStringList &listing, const QString &sysDescript, bool) const
{
    QStringView system = sysDescript;
    if (CutView(system, u" ") == u"TOPS20")
        return true;
    if (listing.isEmpty())
        return false;
    const QString &first = listing[0];
    const QStringList fields = first.split(u',', Qt::SkipEmptyParts);
    // A full line has two ";" before its first comma and at least four comma fields; the fourth,
    // such as "6-Jan-99 13:30:00", is the write time. This first line alone then decides.
    if (fields.size() > 3 && DelimiterCount(QStringLiteral(";"), fields[0]) == 2) {
        QString written = fields[3];
        const QString date = Cut(written, u" ");
        return IsDayMonNameYearDate(date, QStringLiteral("-")) && IsClockTime(written, QStringLiteral(":"));
    }
    const qsizetype open = first.indexOf(u":<");
    const qsizetype close = first.indexOf(u'>');
    // Without a ">" close is -1, so the second test refuses that case too.
    if (open < 0 || open >= close)
        return false;
    for (qsizetype i = 1; i < listing.size(); ++i) {
        const QString &line = listing[i];
        if (line.contains(u' '))
            return false;
        const QStringList parts = line.split(u'.', Qt::SkipEmptyParts);
        // README.TXT.1 has three parts and needs a number as the last; names with fewer or more
        // parts pass unchecked.
        if (parts.size() == 3 && !IsValidInteger(parts[2]))
            return false;
    }
    return true;
}

bool TIdFTPLPTOPS20::ParseListLine(TIdFTPListItem &item, const QString &) const
{
    const QString data = item.Data();
    const qsizetype open = data.indexOf(u":<");
    if (open >= 0 && data.indexOf(u'>') == data.size() - 1) {
        // The directory line: PS:<ANONYMOUS>
        item.SetFileName(data);
        item.SetItemType(ditDirectory);
        // For PS:<ANONYMOUS> open is 2, so the text from index 4 without the closing ">" is
        // ANONYMOUS, and the local name becomes "anonymous".
        item.SetLocalFileName(directoryLocalName(QStringView(data).mid(open + 2).chopped(1)));
        item.SetSizeAvail(false);
        item.SetModifiedAvail(false);
        return true;
    }
    if (!data.startsWith(u'<')) {
        // A name only: README.TXT.1
        item.SetFileName(data);
        item.SetLocalFileName(DropVersionSuffix(data).toLower());
        item.SetSizeAvail(false);
        item.SetModifiedAvail(false);
        item.SetItemType(data.contains(kDirectoryMark) ? ditDirectory : ditFile);
        return true;
    }
    // The full line: name;protection;account,pages,created time,written time
    QString rest = data;
    const QString fileName = Cut(rest, u";");
    item.SetFileName(fileName);
    // Each Cut shortens rest, so the order of these calls is the column order: the protection, the
    // account and the pages are dropped to bring the creation date to the front.
    Cut(rest, u";");
    Cut(rest, u",");
    Cut(rest, u",");
    const TDateTime createdDate = ReadDMonYDate(Cut(rest, u" "), QStringLiteral("-"));
    const TDateTime created = ComposeDateTime(createdDate, ReadClockTime(Trim(Cut(rest, u","))));
    if (auto *entry = dynamic_cast<TIdTOPS20FTPListItem *>(&item))
        entry->SetCreationDate(created);
    const TDateTime writtenDate = ReadDMonYDate(Cut(rest, u" "), QStringLiteral("-"));
    item.SetModifiedDate(ComposeDateTime(writtenDate, ReadClockTime(Trim(rest))));

    const qsizetype close = fileName.indexOf(u'>');
    // FileName keeps the <...> prefix; the local name is made from what follows it, so
    // <ANONYMOUS>README.TXT.1 gives "readme.txt".
    const QString name = close < 0 ? QString() : fileName.mid(close + 1);
    if (name.contains(kDirectoryMark)) {
        item.SetItemType(ditDirectory);
        item.SetLocalFileName(directoryLocalName(name));
    } else {
        item.SetItemType(ditFile);
        item.SetLocalFileName(DropVersionSuffix(name).toLower());
    }
    return true;
}
