/*
 * Reads a line from left to right: each helper cuts its field off the front of the same remaining
 * text, so the order of the cuts must be the order of the columns. A digit at the front tells
 * whether a size or a date is there; the type follows, and what is left is the name.
 */
#include "ftp/listing/IdFTPListParseAS400.h"

#include "ftp/listing/IdFTPCommon.h"
#include "ftp/listing/IdFTPCommonDates.h"
#include "platform/core/Exception.h"
#include "platform/core/StrUtils.h"

namespace {

bool isDirectoryType(const QString &type)
{
    return type == u"*DIR" || type == u"*DDIR" || type == u"*LIB" || type == u"*FLR";
}

bool startsWithDigit(const QString &text)
{
    return !text.isEmpty() && IsDigit(text[0]);
}

// The size column is nine characters wide, but sizes of 1 GB and more run past it: a run of
// digits up to the next blank is one size.
QString takeSizeField(QString &rest)
{
    // Tried on a copy, so that rest still holds the word when it is no long size.
    QString ahead = rest;
    const QString word = Cut(ahead);
    if (word.size() > 9 && IsNumericText(word)) {
        rest = ahead;
        return word;
    }
    return CutFieldWithin(rest, 9, QStringLiteral(" "), true);
}

// The next fixed-width field, widened to the next blank when the value runs past the width.
QString takeDateTimeField(QString &rest)
{
    // From "02/23/2000" the first eight characters are "02/23/20"; the "00" still standing before
    // the blank is then added.
    QString field = Trim(CutFixedWidth(rest, 8, true));
    if (!rest.isEmpty() && rest[0] != u' ')
        field += Cut(rest);
    return field;
}

} // namespace

TIdFTPListItem *TIdFTPLPAS400::CreateListItem(TIdFTPListItems &items) const
{
    return items.Add<TIdAS400FTPListItem>();
}

QString TIdFTPLPAS400::GetIdent() const
{
    return QStringLiteral("AS400");
}

bool TIdFTPLPAS400::CheckListing(const QStringList &listing, const QString &, bool) const
{
    if (listing.isEmpty())
        return false;
    TIdWordViews words;
    SplitWordViews(listing[0], words);
    // The type is word 5 only behind owner, size, date and time; a first line of owner, type and
    // name has three words and is not recognized.
    return words.size() >= 5 && (words[4].startsWith(u'*') || words[4] == u"DIR");
}

bool TIdFTPLPAS400::ParseListLine(TIdFTPListItem &item, const QString &) const
{
    auto *owned = dynamic_cast<TIdAS400FTPListItem *>(&item);
    try {
        item.SetModifiedAvail(false);
        item.SetSizeAvail(false);
        QString rest = item.Data();
        QString owner = Cut(rest);
        if (owned)
            owned->SetOwnerName(owner);
        rest = TrimLeft(rest);

        // On a line without these columns the type's "*" is in front, so both digit tests fail and
        // the two flags stay false.
        if (startsWithDigit(rest)) {
            item.SetSize(ListStrToInt64Def(takeSizeField(rest), 0));
            item.SetSizeAvail(true);
            rest = TrimLeft(rest);
        }

        if (startsWithDigit(rest)) {
            const QString date = takeDateTimeField(rest);
            if (!date.isEmpty()) {
                item.SetModifiedDate(ReadDMYDateLoose(date));
                item.SetModifiedAvail(true);
            }
            const QString time = takeDateTimeField(rest);
            if (!time.isEmpty())
                item.SetModifiedDate(ComposeDateTime(item.ModifiedDate(), ReadClockTime(time)));
        }

        rest = Trim(rest);
        const QString type = CutFieldWithin(rest, 11, QStringLiteral(" "), true);
        if (isDirectoryType(type)) {
            item.SetItemType(ditDirectory);
            if (rest.endsWith(u'/'))
                rest = Cut(rest, u"/");
        }

        QString name = TrimLeft(rest);
        // Nothing followed, so the first word, taken for the owner above, is the name.
        if (name.isEmpty()) {
            // A line that holds only a name.
            name = owner;
            if (owned)
                owned->SetOwnerName(QString());
        }
        item.SetFileName(name);
        // "MYLIB.LIB/MYFILE.FILE/MBR.MBR" gives "mbr.mbr" here, while the file name keeps the
        // path.
        item.SetLocalFileName(LastFieldAfter(name, QStringLiteral("/")).toLower());
        return true;
    } catch (const EConvertError &) {
        return false;
    }
}
