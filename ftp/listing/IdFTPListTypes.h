#pragma once
// Entry classes shared by several listing formats, and the DOS and Windows attribute words.
#include "ftp/listing/IdFTPList.h"
#include "ftp/listing/IdFTPListPermissionTriplets.h"

/// An entry whose size and date are not known until a parser sets them.
class TIdMinimalFTPListItem : public TIdFTPListItem
{
public:
    TIdMinimalFTPListItem();
};

/// An entry of a record-oriented host file.
class TIdRecFTPListItem : public TIdFTPListItem
{
public:
    int RecLength() const { return FRecLength; }
    void SetRecLength(int value) { FRecLength = value; }
    const QString &RecFormat() const { return FRecFormat; }
    void SetRecFormat(const QString &value) { FRecFormat = value; }
    int NumberRecs() const { return FNumberRecs; }
    void SetNumberRecs(int value) { FNumberRecs = value; }

protected:
    int FRecLength = 0;
    QString FRecFormat;
    int FNumberRecs = 0;
};

class TIdCreationDateFTPListItem : public TIdFTPListItem
{
public:
    TIdCreationDateFTPListItem();
    TDateTime CreationDate() const { return FCreationDate; }
    void SetCreationDate(TDateTime value) { FCreationDate = value; }

protected:
    TDateTime FCreationDate = 0;
};

/// The DOS attribute bits of an entry.
class TIdDOSAttributes
{
public:
    virtual ~TIdDOSAttributes() = default;

    /// Copies the attribute word.
    virtual void Assign(const TIdDOSAttributes &source) { FFileAttributes = source.FFileAttributes; }
    /// "A", "S", "H", "R" at positions 1, 4, 5 and 6 of six characters, blanks elsewhere.
    virtual QString GetAsString() const;
    QString AsString() const { return GetAsString(); }

    /// Walks the upper-cased text: R, A, S, H set their bits, W clears read-only, "-" and D
    /// change nothing; any other character stops the walk with False (bits set so far stay).
    bool AddAttribute(const QString &text);

    quint32 FileAttributes() const { return FFileAttributes; }
    void SetFileAttributes(quint32 value) { FFileAttributes = value; }

    bool Read_Only() const { return Bit(0x1); }
    void SetRead_Only(bool value) { SetBit(0x1, value); }
    bool Hidden() const { return Bit(0x2); }
    void SetHidden(bool value) { SetBit(0x2, value); }
    bool System() const { return Bit(0x4); }
    void SetSystem(bool value) { SetBit(0x4, value); }
    bool Directory() const { return Bit(0x10); }
    void SetDirectory(bool value) { SetBit(0x10, value); }
    bool Archive() const { return Bit(0x20); }
    void SetArchive(bool value) { SetBit(0x20, value); }
    bool Normal() const { return Bit(0x80); }
    void SetNormal(bool value) { SetBit(0x80, value); }

protected:
    bool Bit(quint32 mask) const { return (FFileAttributes & mask) != 0; }
    void SetBit(quint32 mask, bool value) { FFileAttributes = value ? FFileAttributes | mask : FFileAttributes & ~mask; }

    quint32 FFileAttributes = 0;
};

/// The Windows file-attribute word of an MLSD entry.
class TIdWin32ea : public TIdDOSAttributes
{
public:
    /// Thirteen characters "RHSADENTJPCOI", each a blank when its bit is clear.
    QString GetAsString() const override;

    bool Device() const { return Bit(0x40); }
    void SetDevice(bool value) { SetBit(0x40, value); }
    bool Temporary() const { return Bit(0x100); }
    void SetTemporary(bool value) { SetBit(0x100, value); }
    bool SparseFile() const { return Bit(0x200); }
    void SetSparseFile(bool value) { SetBit(0x200, value); }
    bool ReparsePoint() const { return Bit(0x400); }
    void SetReparsePoint(bool value) { SetBit(0x400, value); }
    bool Compressed() const { return Bit(0x800); }
    void SetCompressed(bool value) { SetBit(0x800, value); }
    bool Offline() const { return Bit(0x1000); }
    void SetOffline(bool value) { SetBit(0x1000, value); }
    bool NotContextIndexed() const { return Bit(0x2000); }
    void SetNotContextIndexed(bool value) { SetBit(0x2000, value); }
    bool Encrypted() const { return Bit(0x4000); }
    void SetEncrypted(bool value) { SetBit(0x4000, value); }
};

/// An entry of a machine-readable (MLSD) listing.
class TIdMLSTFTPListItem : public TIdCreationDateFTPListItem
{
public:
    TIdMLSTFTPListItem();

    /// The value of one fact of the raw line (name compared in any case), empty when absent.
    QString GetFact(const QString &name) const;

    bool AttributesAvail() const { return FAttributesAvail; }
    void SetAttributesAvail(bool value) { FAttributesAvail = value; }
    TIdWin32ea &Attributes() { return FAttributes; }
    const TIdWin32ea &Attributes() const { return FAttributes; }
    TDateTime ModifiedDateGMT() const { return FModifiedDateGMT; }
    void SetModifiedDateGMT(TDateTime value) { FModifiedDateGMT = value; }
    TDateTime CreationDateGMT() const { return FCreationDateGMT; }
    void SetCreationDateGMT(TDateTime value) { FCreationDateGMT = value; }
    TDateTime LastAccessDate() const { return FLastAccessDate; }
    void SetLastAccessDate(TDateTime value) { FLastAccessDate = value; }
    TDateTime LastAccessDateGMT() const { return FLastAccessDateGMT; }
    void SetLastAccessDateGMT(TDateTime value) { FLastAccessDateGMT = value; }
    const QString &LinkedItemName() const { return FLinkedItemName; }
    void SetLinkedItemName(const QString &value) { FLinkedItemName = value; }
    const QString &UniqueID() const { return FUniqueID; }
    void SetUniqueID(const QString &value) { FUniqueID = value; }
    const QString &MLISTPermissions() const { return FMLISTPermissions; }
    void SetMLISTPermissions(const QString &value) { FMLISTPermissions = value; }

protected:
    bool FAttributesAvail = false;
    TIdWin32ea FAttributes;
    TDateTime FCreationDateGMT = 0;
    TDateTime FLastAccessDate = 0;
    TDateTime FLastAccessDateGMT = 0;
    QString FLinkedItemName;
    QString FUniqueID;
    QString FMLISTPermissions;
};

class TIdOwnerFTPListItem : public TIdFTPListItem
{
public:
    const QString &OwnerName() const { return FOwnerName; }
    void SetOwnerName(const QString &value) { FOwnerName = value; }

protected:
    QString FOwnerName;
};

class TIdNovellBaseFTPListItem : public TIdOwnerFTPListItem
{
public:
    const QString &NovellPermissions() const { return FNovellPermissions; }
    void SetNovellPermissions(const QString &value) { FNovellPermissions = value; }

protected:
    QString FNovellPermissions;
};

/// An entry with the three Unix permission triplets ("rwx", "r-x"...).
class TIdUnixPermFTPListItem : public TIdOwnerFTPListItem
{
public:
    const QString &UnixOwnerPermissions() const { return FTriplets.Get(TIdPermissionTriplets::Owner, FMoreTexts); }
    void SetUnixOwnerPermissions(const QString &value) { FTriplets.Set(TIdPermissionTriplets::Owner, value, FMoreTexts); }
    const QString &UnixGroupPermissions() const { return FTriplets.Get(TIdPermissionTriplets::Group, FMoreTexts); }
    void SetUnixGroupPermissions(const QString &value) { FTriplets.Set(TIdPermissionTriplets::Group, value, FMoreTexts); }
    const QString &UnixOtherPermissions() const { return FTriplets.Get(TIdPermissionTriplets::Other, FMoreTexts); }
    void SetUnixOtherPermissions(const QString &value) { FTriplets.Set(TIdPermissionTriplets::Other, value, FMoreTexts); }
    /// The three triplets straight from the listing line.
    void SetUnixPermissions(QStringView owner, QStringView group, QStringView other);

protected:
    TIdPermissionTriplets FTriplets;
};

class TIdUnixBaseFTPListItem : public TIdUnixPermFTPListItem
{
public:
    int LinkCount() const { return FLinkCount; }
    void SetLinkCount(int value) { FLinkCount = value; }
    const QString &GroupName() const { return FGroupName; }
    void SetGroupName(const QString &value) { FGroupName = value; }
    /// The target of a symbolic link.
    const QString &LinkedItemName() const { return FMoreTexts.Text(TIdItemText::LinkedItemName); }
    void SetLinkedItemName(const QString &value) { FMoreTexts.SetText(TIdItemText::LinkedItemName, value); }

protected:
    int FLinkCount = 0;
    QString FGroupName;
};

/// An entry with DOS attribute letters.
class TIdDOSBaseFTPListItem : public TIdFTPListItem
{
public:
    TIdDOSAttributes &Attributes() { return FAttributes; }
    const TIdDOSAttributes &Attributes() const { return FAttributes; }
    /// Copies the given object's value into the owned one.
    void SetAttributes(const TIdDOSAttributes &value) { FAttributes.Assign(value); }

protected:
    TIdDOSAttributes FAttributes;
};
