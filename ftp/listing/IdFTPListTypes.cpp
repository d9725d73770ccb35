/*
 * Holds the out-of-line parts of the shared entry classes: initial availability flags, the
 * permission setter, fact lookup and the text forms of attribute words. Attribute letters and bits
 * are converted in both directions, with AddAttribute setting bits and the GetAsString methods
 * reading them.
 */
#include "ftp/listing/IdFTPListTypes.h"

#include "ftp/listing/IdFTPCommon.h"

TIdMinimalFTPListItem::TIdMinimalFTPListItem()
{
    FSizeAvail = false;
    FModifiedAvail = false;
}

TIdCreationDateFTPListItem::TIdCreationDateFTPListItem()
{
    FSizeAvail = false;
    FModifiedAvail = false;
}

TIdMLSTFTPListItem::TIdMLSTFTPListItem() = default;

void TIdUnixPermFTPListItem::SetUnixPermissions(QStringView owner, QStringView group, QStringView other)
{
    FTriplets.Set(TIdPermissionTriplets::Owner, owner, FMoreTexts);
    FTriplets.Set(TIdPermissionTriplets::Group, group, FMoreTexts);
    FTriplets.Set(TIdPermissionTriplets::Other, other, FMoreTexts);
}

QString TIdMLSTFTPListItem::GetFact(const QString &name) const
{
    // The raw line is split again on each call, so the result follows the stored data rather than
    // a cached copy.
    QStringList facts;
    SplitFactsAndName(FData, facts, QStringLiteral(";"), QStringLiteral(" "));
    return FactValue(facts, name);
}

QString TIdDOSAttributes::GetAsString() const
{
    // Archive plus system gives "A  S  "; the second and third positions stay blank.
    QString result(6, u' ');
    if (Archive())
        result[0] = u'A';
    if (System())
        result[3] = u'S';
    if (Hidden())
        result[4] = u'H';
    if (Read_Only())
        result[5] = u'R';
    return result;
}

bool TIdDOSAttributes::AddAttribute(const QString &text)
{
    // Order matters for read-only: "RW" leaves it clear, "WR" leaves it set.
    for (QChar ch : text.toUpper()) {
        switch (ch.unicode()) {
        case u'R': SetRead_Only(true); break;
        case u'A': SetArchive(true); break;
        case u'S': SetSystem(true); break;
        case u'H': SetHidden(true); break;
        case u'W': SetRead_Only(false); break;
        case u'-':
        case u'D': break;
        default: return false;
        }
    }
    return true;
}

QString TIdWin32ea::GetAsString() const
{
    // The row order fixes the output position and differs from the bit order: 0x20 comes before
    // 0x10. The value 0x21 puts R first and A fourth.
    static constexpr struct { quint32 Mask; char16_t Letter; } letters[13] = {
        {0x1, u'R'},   {0x2, u'H'},    {0x4, u'S'},    {0x20, u'A'},   {0x10, u'D'},   {0x4000, u'E'}, {0x80, u'N'},
        {0x100, u'T'}, {0x400, u'J'},  {0x200, u'P'},  {0x800, u'C'},  {0x1000, u'O'}, {0x2000, u'I'},
    };
    QString result(13, u' ');
    for (int i = 0; i < 13; ++i)
        if (Bit(letters[i].Mask))
            result[i] = QChar(letters[i].Letter);
    return result;
}
