#pragma once
// One parsed directory entry and the collection of the entries of one listing.
#include "ftp/listing/IdFTPListItemStore.h"
#include "ftp/listing/IdFTPListItemTexts.h"
#include "platform/core/DateTime.h"

#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <new>
#include <vector>

// The kind of an entry; stored as one byte.
enum TIdDirItemType : quint8 {
    ditDirectory,
    ditFile,
    ditSymbolicLink,
    ditSymbolicLinkDir, // a link whose target is a directory
    ditBlockDev,
    ditCharDev,
    ditFIFO,
    ditSocket,
};

class TIdFTPListItems;

/// What a listing entry and a remote folder's item (the remote storage derives it from this)
/// have in common: name, kind, size and date. A long folder holds millions of items, so nothing
/// only the parsers need is here.
class TIdFTPListItemBase
{
public:
    TIdFTPListItemBase() = default;
    virtual ~TIdFTPListItemBase() = default;
    TIdFTPListItemBase(const TIdFTPListItemBase &) = delete;
    TIdFTPListItemBase &operator=(const TIdFTPListItemBase &) = delete;

    qint64 Size() const { return FSize; }
    void SetSize(qint64 value) { FSize = value; }
    const QString &FileName() const { return FFileName; }
    /// Sets the name; the local name follows it while it is empty or equal to the old name
    /// (any case), and becomes lower case when the name holds no lower-case ASCII letter.
    void SetFileName(const QString &value);
    const QString &LocalFileName() const
    {
        return FOwnLocalFileName ? FMoreTexts.Text(TIdItemText::LocalFileName) : FFileName;
    }
    void SetLocalFileName(const QString &value);
    bool SizeAvail() const { return FSizeAvail; }
    void SetSizeAvail(bool value) { FSizeAvail = value; }
    bool ModifiedAvail() const { return FModifiedAvail; }
    void SetModifiedAvail(bool value) { FModifiedAvail = value; }
    /// Last modification, local time.
    TDateTime ModifiedDate() const { return FModifiedDate; }
    void SetModifiedDate(TDateTime value) { FModifiedDate = value; }
    TIdDirItemType ItemType() const { return FItemType; }
    void SetItemType(TIdDirItemType value) { FItemType = value; }

protected:
    qint64 FSize = 0;
    QString FFileName;
    TDateTime FModifiedDate = 0;
    // Texts few entries have: the local name when it is not the name, a link's target...
    TIdFTPListItemTexts FMoreTexts;
    // The one-byte fields together and last, so that a subclass's small fields share the padding.
    bool FSizeAvail = true;
    bool FModifiedAvail = true;
    TIdDirItemType FItemType = ditFile;
    // False while the local name is the name itself (most entries).
    bool FOwnLocalFileName = false;
};

/// One file, directory or link of a listing. Parsers derive their entry classes from it and
/// fill the fields from the raw line.
class TIdFTPListItem : public TIdFTPListItemBase
{
public:
    /// Copies the fields of this class (not those of subclasses) from another entry.
    virtual void Assign(const TIdFTPListItem &source);

    /// The raw listing line (or joined lines) the entry was parsed from.
    const QString &Data() const { return FData; }
    void SetData(const QString &value) { FData = value; }
    const QString &PermissionDisplay() const { return FPermissionDisplay; }
    void SetPermissionDisplay(const QString &value) { FPermissionDisplay = value; }
    /// The collection that holds the entry (formats with several files a line add the others
    /// there); nullptr for an entry made on its own.
    TIdFTPListItems *Collection() const { return FCollection; }

protected:
    QString FData;
    // Filled only by formats that carry GMT or epoch stamps; their entry classes publish it.
    TDateTime FModifiedDateGMT = 0;
    QString FPermissionDisplay;

private:
    friend class TIdFTPListItems;
    TIdFTPListItems *FCollection = nullptr;
};

/// The entries of one listing, in listing order; owns them. They share a few large blocks of
/// memory (TIdFTPListItemStore) that go with the collection or its Clear. With a consumer, the
/// entries of finished lines are handed to it and freed as the parse goes on, so that a long
/// listing's entries do not all live at once.
class TIdFTPListItems
{
public:
    TIdFTPListItems() = default;
    ~TIdFTPListItems();
    TIdFTPListItems(const TIdFTPListItems &) = delete;
    TIdFTPListItems &operator=(const TIdFTPListItems &) = delete;

    /// Appends a new entry of the given class and returns it.
    template <class T = TIdFTPListItem>
    T *Add()
    {
        // A new entry holds no memory of its own: should the append fail, the store's block
        // takes its room back with the collection.
        T *item = new (FStores[FCurrentStore].Allocate(sizeof(T), alignof(T))) T();
        item->FCollection = this;
        FItems.push_back(item);
        return item;
    }
    /// Room for the given number of entries, when a listing's line count is known.
    void Reserve(int count) { FItems.reserve(static_cast<size_t>(count)); }

    int Count() const { return static_cast<int>(FItems.size()); }
    /// The entry at a position; throws std::out_of_range outside the collection.
    TIdFTPListItem *Items(int index) const { return FItems.at(static_cast<size_t>(index)); }
    TIdFTPListItem *operator[](int index) const { return Items(index); }
    /// Assigns the given entry's values into the entry at that position.
    void SetItems(int index, const TIdFTPListItem &value) { Items(index)->Assign(value); }
    /// Position of that very entry object, -1 when it is not in the collection.
    int IndexOf(const TIdFTPListItem *item) const;
    /// Removes and destroys the entry at a position; its room is reused when it was the newest.
    void Delete(int index);
    /// Removes every entry and forgets the unread lines.
    void Clear();

    /// The lines of this parse that could not be read (their parse raised), in listing order:
    /// their entries are left out, and the caller tells the user so.
    const QStringList &UnreadLines() const { return FUnreadLines; }
    void NoteUnreadLine(const QString &line) { FUnreadLines.append(line); }

    const QString &DirectoryName() const { return FDirectoryName; }
    /// A different name (other than by letter case) empties the collection.
    void SetDirectoryName(const QString &value);

    /// Where the entries go once handed over; the count and the positions then cover only the
    /// entries not handed over yet. Without one (the default) the collection keeps every entry.
    /// The entries are handed over in batches of at least the given size.
    void SetConsumer(std::function<void(const TIdFTPListItem &)> consumer, std::size_t batch = 4096)
    {
        FConsumer = std::move(consumer);
        FHandOverBatch = batch;
    }
    /// Before the line of the given entry is parsed: when a batch has gathered and it is the
    /// newest, the entries before it (of finished lines) go to the consumer.
    void HandOverBefore(const TIdFTPListItem *newest);
    /// After the parse: every entry left goes to the consumer.
    void HandOverAll();

private:
    /// The first count entries go to the consumer and are destroyed.
    void HandOver(std::size_t count);

    std::vector<TIdFTPListItem *> FItems;
    // Entries are made in the current store; a hand-over leaves only the newest entry in it, and
    // the other store, whose entries all went, is emptied and becomes the current one.
    std::array<TIdFTPListItemStore, 2> FStores;
    std::size_t FCurrentStore = 0;
    std::function<void(const TIdFTPListItem &)> FConsumer;
    std::size_t FHandOverBatch = 0;
    QString FDirectoryName;
    QStringList FUnreadLines;
};
