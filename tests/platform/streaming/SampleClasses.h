/*
 * Supplies the streaming tests with sample objects, their declarations and the bytes they should
 * produce. A root owns a nested object and a collection whose items hold further items, and each
 * class describes itself through a static Published() that both saving and loading walk in
 * declaration order. fillSample and sampleStream form a pair: the first sets the values, the
 * second spells out the resulting stream by hand, so a change to a declaration, an initial value
 * or the filling must be carried into the other places. The equality operators let the tests
 * compare an object with its reloaded copy.
 */
#pragma once
// Small persistent classes that use every kind of property declaration.
#include "platform/core/DateTime.h"
#include "platform/streaming/ComponentStream.h"

#include <algorithm>
#include <memory>
#include <vector>

// A collection as later classes have them: Count, Items, Add, Clear.
template <class Item>
class TestCollection
{
public:
    int Count() const { return static_cast<int>(FItems.size()); }
    // The index is not checked, so it must lie between 0 and Count() - 1. The pointer stays owned
    // by the collection and dies with Clear().
    Item *Items(int index) const { return FItems[static_cast<size_t>(index)].get(); }
    // Items live on the heap, so a pointer returned here stays valid when later additions make the
    // vector grow.
    Item *Add() { return FItems.emplace_back(std::make_unique<Item>()).get(); }
    void Clear() { FItems.clear(); }

    // Compares the items by value and in order, not by pointer, so a reloaded collection can equal
    // the one it was saved from.
    bool operator==(const TestCollection &other) const
    {
        if (Count() != other.Count())
            return false;
        for (int i = 0; i < Count(); ++i) {
            if (!(*Items(i) == *other.Items(i)))
                return false;
        }
        return true;
    }

private:
    // The unique pointers allow an item class to hold a collection of itself while it is still
    // incomplete, as TSampleItem does. They also make collections, and the objects holding them,
    // impossible to copy.
    std::vector<std::unique_ptr<Item>> FItems;
};

enum class TSampleKind : quint8 { skNone, skFile, skFolder };

// A name's position is the ordinal of its enumerator, so the order must follow TSampleKind:
// skFolder is 2 and finds the third name.
inline const QStringList kSampleKinds = {"skNone", "skFile", "skFolder"};
// A name's position is its bit number: 0b1001 has bits 0 and 3 and is written as soByName and
// soRecursive. All four together make 15.
inline const QStringList kSampleOptions = {"soByName", "soByDate", "soBySize", "soRecursive"};

// A nested persistent object.
struct TSampleInfo
{
    bool Active = false;
    // Must equal the Default given in Published(). A value at its default is not written, so a
    // fresh object has to start with it for a load to restore it.
    TSampleKind AuthKind = TSampleKind::skFile;
    QString CertificateFileName;
    bool UseTLS1_2 = true;
    QStringList Notes;

    static const PersistentClass<TSampleInfo> &Published();
    bool operator==(const TSampleInfo &) const = default;
};

// A collection item whose items nest, with a defined property after the published ones.
struct TSampleItem
{
    QString Name;
    qint64 Size = 0;
    TDateTime Date = 0;
    TestCollection<TSampleItem> SubItems;
    QString Password; // the defined property, stored reversed
    // Raised by the after-load step and left out of operator==, so that a loaded item can equal
    // the one it was saved from.
    int LoadedCount = 0;

    static const PersistentClass<TSampleItem> &Published();
    bool operator==(const TSampleItem &other) const
    {
        return Name == other.Name && Size == other.Size && Date == other.Date && SubItems == other.SubItems &&
               Password == other.Password;
    }
};

// The root component.
struct TSampleRoot
{
    int Limit = -1;
    quint32 TaskID = 0;
    quint8 State = 'K';
    qint64 Total = 0;
    bool Passive = false;
    bool UseGlobal = true;
    bool Binary = true;
    TSampleKind Kind = TSampleKind::skNone;
    quint8 Options = 15;
    double Offset = 0;
    TDateTime LastAccessed = 0;
    QString Host;
    QString Comment;
    QStringList Log;
    // May be null: saving then writes nothing for it, and loading steps over its values.
    std::unique_ptr<TSampleInfo> Info = std::make_unique<TSampleInfo>();
    TestCollection<TSampleItem> Items;
    QByteArray Blob; // a defined binary property
    int StateWrites = 0;
    int LoadedCount = 0;

    quint8 GetState() const { return State; }
    void SetState(quint8 value)
    {
        State = value;
        ++StateWrites;
    }

    static const PersistentClass<TSampleRoot> &Published();
    bool operator==(const TSampleRoot &other) const
    {
        // Two present Info objects are compared by content; otherwise the pointers are compared,
        // which is true only when both are null. StateWrites and LoadedCount are left out because
        // loading changes them.
        return Limit == other.Limit && TaskID == other.TaskID && State == other.State && Total == other.Total &&
               Passive == other.Passive && UseGlobal == other.UseGlobal && Binary == other.Binary &&
               Kind == other.Kind && Options == other.Options && Offset == other.Offset &&
               LastAccessed == other.LastAccessed && Host == other.Host && Comment == other.Comment &&
               Log == other.Log && (Info && other.Info ? *Info == *other.Info : Info == other.Info) &&
               Items == other.Items && Blob == other.Blob;
    }
};

inline const PersistentClass<TSampleInfo> &TSampleInfo::Published()
{
    using C = TSampleInfo;
    static const PersistentClass<C> published = PersistentClass<C>("TSampleInfo")
        .Boolean("Active", &C::Active, AlwaysStored)
        .Enumeration("AuthKind", &C::AuthKind, kSampleKinds, Default(TSampleKind::skFile))
        .String("CertificateFileName", &C::CertificateFileName)
        .Boolean("UseTLS1_2", &C::UseTLS1_2, NeverStored)
        .Strings("Notes", &C::Notes);
    return published;
}

inline const PersistentClass<TSampleItem> &TSampleItem::Published()
{
    using C = TSampleItem;
    // SubItems gets the address of Published, not its result. Calling it here would enter the
    // function again while this static is still being built.
    static const PersistentClass<C> published = PersistentClass<C>("TSampleItem")
        .String("Name", &C::Name)
        .Int64("Size", &C::Size)
        .Float("Date", &C::Date)
        .Collection("SubItems", &C::SubItems, &C::Published)
        .Defined(
            "Password",
            [](const C &item, ComponentWriter &writer) {
                // The item is const while it is saved, so a copy is reversed: "pw" goes out as
                // "wp". With no condition given, Password is written even when empty, unlike Data
                // of the root.
                QString reversed = item.Password;
                std::reverse(reversed.begin(), reversed.end());
                writer.WriteString(reversed);
            },
            [](C &item, ComponentReader &reader) {
                item.Password = reader.ReadString();
                std::reverse(item.Password.begin(), item.Password.end());
            })
        .AfterLoad([](C &item) { ++item.LoadedCount; });
    return published;
}

inline const PersistentClass<TSampleRoot> &TSampleRoot::Published()
{
    using C = TSampleRoot;
    // Initial values and defaults have to agree here too: -1 for Limit, true for UseGlobal and 15
    // for Options. The third function of Data decides whether it is written at all, so an empty
    // Blob leaves no trace in the stream.
    static const PersistentClass<C> published = PersistentClass<C>("TSampleRoot")
        .Integer("Limit", &C::Limit, Default(-1))
        .Integer("TaskID", &C::TaskID)
        .Integer("State", ReadWrite(&C::GetState, &C::SetState))
        .Int64("Total", &C::Total)
        .Boolean("Passive", &C::Passive)
        .Boolean("UseGlobal", &C::UseGlobal, Default(true))
        .Boolean("Binary", &C::Binary, NeverStored)
        .Enumeration("Kind", &C::Kind, kSampleKinds)
        .Set("Options", &C::Options, kSampleOptions, Default(15))
        .Float("Offset", &C::Offset)
        .Float("LastAccessed", &C::LastAccessed)
        .String("Host", &C::Host)
        .String("Comment", &C::Comment, AlwaysStored)
        .Strings("Log", &C::Log)
        .Object("Info", &C::Info, &TSampleInfo::Published)
        .Collection("Items", &C::Items, &TSampleItem::Published)
        .Defined(
            "Data", [](const C &root, ComponentWriter &writer) { writer.WriteBinary(root.Blob); },
            [](C &root, ComponentReader &reader) { root.Blob = reader.ReadBinary(); },
            [](const C &root) { return !root.Blob.isEmpty(); })
        .AfterLoad([](C &root) { ++root.LoadedCount; });
    return published;
}

// A short string: length byte and bytes.
inline QByteArray S(const QByteArray &text)
{
    // The length takes one byte, so the text may have at most 255 bytes.
    return char(text.size()) + text;
}

inline QByteArray H(const char *hex)
{
    // Goes through hex so that zero bytes survive; written directly in a literal they would end
    // it.
    return QByteArray::fromHex(hex);
}

// The sample root filled so that the stream holds every kind of value.
inline void fillSample(TSampleRoot &root)
{
    root.TaskID = 0xFFFFFFFF;
    // Too large for 32 bits, so the stream must use the eight-byte form, type 13.
    root.Total = 5000000000LL;
    root.Binary = false;
    root.Kind = TSampleKind::skFolder;
    root.Options = 0b1001;
    root.LastAccessed = 45000.25;
    root.Host = "ftp.example.com";
    // The second line is not ASCII, which moves it from type 06 with a one-byte length to type 14
    // with a four-byte length and UTF-8 bytes: 04000000 for the four bytes of the text.
    root.Log = QStringList{"one", QString::fromUtf8("tw\xc3\xb6")};
    root.Info->Active = true;
    root.Info->Notes = QStringList{"n"};
    TSampleItem *a = root.Items.Add();
    a->Name = "a";
    a->Size = 7;
    a->Password = "pw";
    a->SubItems.Add()->Name = "b";
    // An item left as created, showing the least an item writes: its empty SubItems and its empty
    // Password.
    root.Items.Add();
    root.Blob = H("010203");
}

// fillSample's stream, byte by byte.
inline QByteArray sampleStream()
{
    // Limit, UseGlobal, Offset and Info.AuthKind are missing because they are at their defaults,
    // Binary and Info.UseTLS1_2 because they are never stored. Nested values carry their path in
    // the name, as in "Info.Active", and string lists add ".Strings". Numbers take the smallest
    // form that fits, so the Size of 7 is 0207.
    return "TPF0" + S("TSampleRoot") + S("Root1")
        + S("TaskID") + H("02ff")                                   // 32-bit unsigned: its signed bits
        + S("State") + H("024b")
        + S("Total") + H("1300f2052a01000000")
        + S("Passive") + H("08")                                    // always, also when False
        + S("Kind") + H("07") + S("skFolder")
        + S("Options") + H("0b") + S("soByName") + S("soRecursive") + H("00")
        + S("LastAccessed") + H("05000000000040c8af0e40")
        + S("Host") + H("06") + S("ftp.example.com")
        + S("Comment") + H("0600")                                  // always, also when empty
        + S("Log.Strings") + H("01") + H("06") + S("one") + H("1404000000") + "tw\xc3\xb6" + H("00")
        + S("Info.Active") + H("09")
        + S("Info.Notes.Strings") + H("01") + H("06") + S("n") + H("00")
        + S("Items") + H("0e")
        +   H("01") + S("Name") + H("06") + S("a") + S("Size") + H("0207")
        +     S("SubItems") + H("0e")
        +       H("01") + S("Name") + H("06") + S("b") + S("SubItems") + H("0e00") + S("Password") + H("0600") + H("00")
        +     H("00")
        +     S("Password") + H("06") + S("wp") + H("00")
        +   H("01") + S("SubItems") + H("0e00") + S("Password") + H("0600") + H("00")
        + H("00")
        + S("Data") + H("0a03000000010203")                         // defined, after the published ones
        + H("00")
        + H("00");
}

