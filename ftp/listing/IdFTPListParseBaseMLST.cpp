/*
 * Turns a line of named facts and a file name into an entry. ParseListLine splits the line once
 * and then looks up fact by fact; an empty value means the fact is missing and decides whether a
 * size or date counts as available. The item type has to be set early, because the directory size
 * and the permission letter depend on it. An impossible time stamp raises through ParseListLine,
 * and the listing's reader then drops the entry.
 */
#include "ftp/listing/IdFTPListParseBaseMLST.h"

#include "ftp/listing/IdFTPCommon.h"
#include "ftp/listing/IdFTPCommonClock.h"
#include "ftp/listing/IdFTPCommonDates.h"
#include "ftp/listing/IdFTPCommonModes.h"
#include "ftp/listing/IdFTPListTypes.h"

namespace {

// YYYYMMDDHHMMSS[.fff] in GMT; EConvertError when the parts form no date or time.
TDateTime readGMTStamp(QStringView stamp)
{
    // From "20000223150955" the date is 2000, 02, 23 and the time 15, 09, 55. A part past the end
    // is empty and reads as 0, so eight digits alone mean midnight.
    auto part = [&](qsizetype from, qsizetype count) { return ListStrToIntDef(stamp.mid(from, count), 0); };
    const TDateTime date = EncodeDate(part(0, 4), part(4, 2), part(6, 2));
    return ComposeDateTime(date, EncodeTime(part(8, 2), part(10, 2), part(12, 2), SecondFractionMsecs(stamp)));
}

// Reads a time stamp fact into its GMT and local values; false when the fact is absent.
bool readStamp(const QStringList &facts, QStringView name, TDateTime &local, TDateTime &gmt)
{
    const QString value = FactValue(facts, name);
    if (value.isEmpty())
        return false;
    gmt = readGMTStamp(value);
    local = ListingClock().UTCToLocal(gmt);
    return true;
}

TIdDirItemType itemTypeOf(const QString &type, QString &linkTarget)
{
    if (type == u"cdir" || type == u"pdir" || type == u"dir")
        return ditDirectory;
    if (type == u"OS.unix=slink")
        return ditSymbolicLink;
    if (type == u"OS.unix=socket")
        return ditSocket;
    if (type == u"OS.unix=blk")
        return ditBlockDev;
    if (type == u"OS.unix=chr")
        return ditCharDev;
    if (type == u"OS.unix=fifo")
        return ditFIFO;
    if (StartsText(type, u"OS.unix=slink:")) {
        // "OS.unix=slink:/pub/docs" gives the target "/pub/docs".
        linkTarget = type.mid(IndexOfChar(type, u':') + 1);
        return ditSymbolicLink;
    }
    if (StartsText(type, u"OS.unix=blk-"))
        return ditBlockDev;
    if (StartsText(type, u"OS.unix=chr-"))
        return ditCharDev;
    // Plain files end here, and so do a missing type and one not named above.
    return ditFile;
}

QChar kindLetterOf(TIdDirItemType type)
{
    switch (type) {
    case ditDirectory: return u'd';
    case ditSymbolicLink:
    case ditSymbolicLinkDir: return u'l';
    case ditBlockDev: return u'b';
    case ditCharDev: return u'c';
    case ditFIFO: return u'p';
    case ditSocket: return u's';
    default: return u'-';
    }
}

} // namespace

TIdFTPListItem *TIdFTPLPMList::CreateListItem(TIdFTPListItems &items) const
{
    return items.Add<TIdMLSTFTPListItem>();
}

QString TIdFTPLPMList::GetIdent() const
{
    return QStringLiteral("MLST");
}

bool TIdFTPLPMList::CheckListing(const QStringList &, const QString &, bool) const
{
    // The look of a listing never selects this format; it has to be chosen by other means.
    return false;
}

bool TIdFTPLPMList::ParseListLine(TIdFTPListItem &item, const QString &) const
{
    auto *mlst = dynamic_cast<TIdMLSTFTPListItem *>(&item);
    QStringList facts;
    const QString name = SplitFactsAndNameDecoded(item.Data(), facts, QStringLiteral(";"), QStringLiteral(" "));
    item.SetFileName(name);
    item.SetLocalFileName(name);

    QString linkTarget;
    item.SetItemType(itemTypeOf(FactValue(facts, u"type"), linkTarget));

    TDateTime local = 0, gmt = 0;
    item.SetModifiedAvail(readStamp(facts, u"modify", local, gmt));
    if (item.ModifiedAvail()) {
        item.SetModifiedDate(local);
        if (mlst)
            mlst->SetModifiedDateGMT(gmt);
    }
    // The stamps share local and gmt, so each pair is stored before the next one is read.
    if (mlst && readStamp(facts, u"create", local, gmt)) {
        mlst->SetCreationDate(local);
        mlst->SetCreationDateGMT(gmt);
    }
    if (mlst && readStamp(facts, u"windows.lastaccesstime", local, gmt)) {
        mlst->SetLastAccessDate(local);
        mlst->SetLastAccessDateGMT(gmt);
    }

    const QString size = FactValue(facts, u"size");
    item.SetSizeAvail(!size.isEmpty());
    item.SetSize(ListStrToInt64Def(size, 0));
    // A directory with "sizd=4096" and no size gets 4096. A size fact wins when present, and for
    // other types sizd is ignored.
    if (size.isEmpty() && item.ItemType() == ditDirectory) {
        const QString sizd = FactValue(facts, u"sizd");
        if (!sizd.isEmpty()) {
            item.SetSize(ListStrToInt64Def(sizd, 0));
            item.SetSizeAvail(true);
        }
    }

    const QString perm = FactValue(facts, u"perm");
    const QString mode = FactValue(facts, u"UNIX.mode");
    if (!perm.isEmpty()) {
        item.SetPermissionDisplay(perm);
        if (mlst)
            mlst->SetMLISTPermissions(perm);
    } else if (!mode.isEmpty()) {
        // The mode "0644" of a plain file is read as the number 644, whose digits are the octal
        // mode, and shows as "-rw-r--r--". A mode that is no number is shown as it came.
        item.SetPermissionDisplay(IsValidInteger(mode)
                                      ? kindLetterOf(item.ItemType()) + OctalModeNumberToPermissionText(ListStrToIntDef(mode, 0))
                                      : mode);
    }

    if (mlst) {
        mlst->SetLinkedItemName(linkTarget);
        mlst->SetUniqueID(FactValue(facts, u"unique"));
        const QString attributes = FactValue(facts, u"win32.ea");
        if (!attributes.isEmpty()) {
            const qsizetype x = IndexOfChar(attributes, u'x');
            // "0x20" becomes "$20", the Pascal way to write hexadecimal, and reads as 32. Without
            // an "x" the value is 0.
            const QString hex = x < 0 ? QString() : u'$' + attributes.mid(x + 1);
            mlst->Attributes().SetFileAttributes(static_cast<quint32>(ListStrToInt64Def(hex, 0)));
            mlst->SetAttributesAvail(true);
        }
    }
    return true;
}
