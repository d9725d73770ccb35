#pragma once
// Reads the values of a binary component stream from memory.
//
// Every read checks the bytes left first and raises EReadError on damage: a wrong signature, an
// unknown value tag, a value of the wrong kind, a length beyond the data or nesting deeper than
// MaxNesting. No read goes past the data, and each read consumes at least one byte, so no input
// makes a reading loop run forever.
#include "platform/core/Exception.h"
#include "platform/streaming/ValueType.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// A damaged or unreadable component stream.
class EReadError : public Exception
{
public:
    using Exception::Exception;
};

class ComponentReader
{
public:
    // Lists, collections and components nested deeper than this are damage, so that no stream
    // can exhaust the stack.
    static constexpr int MaxNesting = 256;

    // Shares the bytes (no copy).
    explicit ComponentReader(QByteArray data) : FData(std::move(data)) {}

    qint64 Position() const { return FPos; }

    void ReadSignature();
    // The tag of the next value, without consuming it.
    TValueType NextValue() const;
    TValueType ReadValue();
    // Whether the next byte is the vaNull that ends a list; it may also be a name's length.
    bool EndOfList() const;
    void ReadListBegin() { expect(TValueType::vaList); }
    void ReadListEnd() { expect(TValueType::vaNull); }
    void ReadCollectionBegin() { expect(TValueType::vaCollection); }
    // An item of a collection: an optional integer (the item's index), then vaList.
    void ReadItemBegin();
    // A short string (length byte, UTF-8 bytes): class, component and property names.
    QString ReadStr();

    // vaInt8, vaInt16 or vaInt32.
    qint32 ReadInteger();
    // Any integer tag.
    qint64 ReadInt64();
    // Any float tag (extended, double, single, currency, date) or any integer tag.
    double ReadFloat();
    // Any string tag: vaString and vaLString in the ANSI code page, vaWString in UTF-16,
    // vaUTF8String in UTF-8.
    QString ReadString();
    // vaIdent, or the idents that have tags of their own: "False", "True", "nil", "Null".
    QString ReadIdent();
    // vaFalse, vaTrue or the idents "False" and "True" in any letter case.
    bool ReadBoolean();
    // The ordinal of an enumeration: the index of its ident among the names (any letter case).
    int ReadEnumeration(const QStringList &names);
    // vaSet with members among the names: bit i stands for names[i].
    quint64 ReadSet(const QStringList &names);
    QByteArray ReadBinary();

    // The optional prefix byte (flags, and the position for ffChildPos), class and component name.
    void ReadComponentHeader(QString &className, QString &name, quint8 &flags, int &childPos);
    // Passes over one value of any kind, nested lists and collections included.
    void SkipValue();
    // Passes over one component: header, properties and children.
    void SkipComponent();

    // Counts one level of nesting while it lives.
    class Nesting
    {
    public:
        explicit Nesting(ComponentReader &reader);
        ~Nesting() { --FReader.FDepth; }
        Nesting(const Nesting &) = delete;
        Nesting &operator=(const Nesting &) = delete;

    private:
        ComponentReader &FReader;
    };

private:
    const char *take(qint64 size);
    quint8 readByte() { return static_cast<quint8>(*take(1)); }
    qint32 readInt32();
    qint64 readLength();
    void expect(TValueType value);
    [[noreturn]] static void invalidValue();

    QByteArray FData;
    qint64 FPos = 0;
    int FDepth = 0;
};
