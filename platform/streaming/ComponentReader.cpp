/*
 * Decodes a binary component stream held in memory: a signature, then components that consist of a
 * header, a list of named properties and a list of child components. Most values begin with a tag
 * byte that tells type and size; names have only a length byte. The Read methods move the shared
 * position FPos forward, so they must be called in the order of the data. Damaged input raises
 * EReadError, and the position is not set back. The Skip methods walk over what the caller does
 * not want, recursively and under a nesting limit.
 */
#include "platform/streaming/ComponentReader.h"

#include "platform/core/AnsiCodePage.h"
#include "platform/streaming/ExtendedFloat.h"

#include <QStringDecoder>
#include <QtEndian>

#include <bit>
#include <cstring>

namespace {

const QString kReadError = QStringLiteral("Stream read error");
const QString kInvalidFormat = QStringLiteral("Invalid stream format");

// A leading U+FEFF is part of the text, not a byte-order mark to drop.
QString decodeUtf8(const char *bytes, qint64 length)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    return decoder.decode(QByteArrayView(bytes, length));
}

// Relies on vaDouble being the highest tag; a tag added after it has to be entered here.
bool isKnownTag(quint8 tag)
{
    return tag <= static_cast<quint8>(TValueType::vaDouble);
}

// The index doubles as ordinal or bit number for the callers. Case is ignored, the first match
// wins, and -1 means not found.
qsizetype indexOfName(const QStringList &names, const QString &name)
{
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (names[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

template <class V>
V fromLittleEndian(const char *bytes)
{
    V value;
    // The bytes may lie at an odd address, so they are copied rather than read through a cast
    // pointer.
    std::memcpy(&value, bytes, sizeof value);
    return qFromLittleEndian(value);
}

} // namespace

ComponentReader::Nesting::Nesting(ComponentReader &reader) : FReader(reader)
{
    // The check comes before the count: a constructor that throws gets no destructor call, so a
    // refused level must not have been counted.
    if (FReader.FDepth >= MaxNesting)
        throw EReadError(QStringLiteral("Stream nested too deeply"));
    ++FReader.FDepth;
}

const char *ComponentReader::take(qint64 size)
{
    // Compares with what is left instead of adding size to FPos, which could overflow. With 10
    // bytes and FPos at 8, a size of 2 passes and 3 throws. The returned pointer leads into FData;
    // nothing is copied.
    if (size < 0 || size > FData.size() - FPos)
        throw EReadError(kReadError);
    const char *bytes = FData.constData() + FPos;
    FPos += size;
    return bytes;
}

qint32 ComponentReader::readInt32()
{
    return fromLittleEndian<qint32>(take(4));
}

qint64 ComponentReader::readLength()
{
    // A negative length is damage like one beyond the data; take() refuses both.
    return readInt32();
}

void ComponentReader::invalidValue()
{
    throw EReadError(QStringLiteral("Invalid property value"));
}

void ComponentReader::expect(TValueType value)
{
    if (ReadValue() != value)
        invalidValue();
}

void ComponentReader::ReadSignature()
{
    if (FData.size() - FPos < 4 || std::memcmp(FData.constData() + FPos, ComponentStreamSignature, 4) != 0)
        throw EReadError(kInvalidFormat);
    FPos += 4;
}

// Looks at the tag without moving, so a caller can choose the method that will read it.
TValueType ComponentReader::NextValue() const
{
    if (FPos >= FData.size())
        throw EReadError(kReadError);
    const quint8 tag = static_cast<quint8>(FData[FPos]);
    if (!isKnownTag(tag))
        throw EReadError(kInvalidFormat);
    return static_cast<TValueType>(tag);
}

// A zero byte ends a list. In property and component lists it stands where the length byte of the
// next name would be, so an empty name cannot occur there.
bool ComponentReader::EndOfList() const
{
    if (FPos >= FData.size())
        throw EReadError(kReadError);
    return FData[FPos] == 0;
}

TValueType ComponentReader::ReadValue()
{
    const TValueType value = NextValue();
    ++FPos;
    return value;
}

// Reads a text without a tag: a length byte, then that many bytes of UTF-8, so at most 255 bytes
// rather than characters.
QString ComponentReader::ReadStr()
{
    const quint8 length = readByte();
    return decodeUtf8(take(length), length);
}

qint32 ComponentReader::ReadInteger()
{
    switch (ReadValue()) {
    case TValueType::vaInt8:
        // The cast brings back the sign: byte 0xFF is -1, not 255.
        return static_cast<qint8>(readByte());
    case TValueType::vaInt16:
        return fromLittleEndian<qint16>(take(2));
    case TValueType::vaInt32:
        return readInt32();
    default:
        invalidValue();
    }
}

qint64 ComponentReader::ReadInt64()
{
    // Only peeks, because ReadInteger reads the tag itself and would otherwise take the first
    // value byte for it.
    if (NextValue() == TValueType::vaInt64) {
        ++FPos;
        return fromLittleEndian<qint64>(take(8));
    }
    return ReadInteger();
}

double ComponentReader::ReadFloat()
{
    switch (NextValue()) {
    case TValueType::vaExtended: {
        ++FPos;
        ExtendedBytes bytes;
        std::memcpy(bytes.data(), take(10), 10);
        return ExtendedToDouble(bytes);
    }
    case TValueType::vaDouble:
    case TValueType::vaDate:
        ++FPos;
        // The byte order is put right on an integer, and its bits are then taken over as the
        // floating-point number.
        return std::bit_cast<double>(fromLittleEndian<quint64>(take(8)));
    case TValueType::vaSingle:
        ++FPos;
        return std::bit_cast<float>(fromLittleEndian<quint32>(take(4)));
    case TValueType::vaCurrency:
        ++FPos;
        // Currency is a whole number of ten-thousandths: 125000 gives 12.5.
        return static_cast<double>(fromLittleEndian<qint64>(take(8))) / 10000.0;
    default:
        // Integers are accepted where a float is expected. The tag is still unread here, and
        // ReadInteger refuses the types that do not fit.
        return static_cast<double>(ReadInt64());
    }
}

QString ComponentReader::ReadString()
{
    switch (ReadValue()) {
    case TValueType::vaString: {
        const quint8 length = readByte();
        return AnsiCodePage::decode(QByteArray(take(length), length));
    }
    case TValueType::vaLString: {
        const qint64 length = readLength();
        return AnsiCodePage::decode(QByteArray(take(length), length));
    }
    case TValueType::vaUTF8String: {
        const qint64 length = readLength();
        return decodeUtf8(take(length), length);
    }
    case TValueType::vaWString: {
        // Counts UTF-16 units, not bytes. Doubling a 32-bit count cannot overflow 64 bits, and
        // take refuses a negative or excessive count before the string is allocated.
        const qint64 count = readLength();
        const char *units = take(count * 2);
        QString text(count, Qt::Uninitialized);
        for (qint64 i = 0; i < count; ++i)
            text[i] = QChar(fromLittleEndian<quint16>(units + 2 * i));
        return text;
    }
    default:
        invalidValue();
    }
}

// Some tags are a whole identifier by themselves and come back as the word, so ReadBoolean has to
// compare words only and also accepts True written out as an identifier.
QString ComponentReader::ReadIdent()
{
    switch (ReadValue()) {
    case TValueType::vaIdent:
        return ReadStr();
    case TValueType::vaFalse:
        return QStringLiteral("False");
    case TValueType::vaTrue:
        return QStringLiteral("True");
    case TValueType::vaNil:
        return QStringLiteral("nil");
    case TValueType::vaNull:
        return QStringLiteral("Null");
    default:
        invalidValue();
    }
}

bool ComponentReader::ReadBoolean()
{
    const QString ident = ReadIdent();
    if (ident.compare(u"True", Qt::CaseInsensitive) == 0)
        return true;
    if (ident.compare(u"False", Qt::CaseInsensitive) == 0)
        return false;
    invalidValue();
}

int ComponentReader::ReadEnumeration(const QStringList &names)
{
    // The position in names is the ordinal, so the list must follow the order of the enumeration.
    const int ordinal = static_cast<int>(indexOfName(names, ReadIdent()));
    if (ordinal < 0)
        invalidValue();
    return ordinal;
}

quint64 ComponentReader::ReadSet(const QStringList &names)
{
    expect(TValueType::vaSet);
    quint64 members = 0;
    // Member names follow without tags until an empty one. With the names a, b, c, the members c
    // and a give 4 | 1 = 5; a repeated member changes nothing.
    for (QString member = ReadStr(); !member.isEmpty(); member = ReadStr()) {
        const qsizetype bit = indexOfName(names, member);
        // The result has 64 bits, and a shift by 64 or more is undefined.
        if (bit < 0 || bit >= 64)
            invalidValue();
        members |= quint64(1) << bit;
    }
    return members;
}

// A collection item may have an integer in front of its property list; it is read and dropped.
void ComponentReader::ReadItemBegin()
{
    const TValueType next = NextValue();
    if (next == TValueType::vaInt8 || next == TValueType::vaInt16 || next == TValueType::vaInt32)
        ReadInteger();
    ReadListBegin();
}

QByteArray ComponentReader::ReadBinary()
{
    expect(TValueType::vaBinary);
    const qint64 length = readLength();
    // This constructor copies, so the result does not depend on FData.
    return QByteArray(take(length), length);
}

void ComponentReader::ReadComponentHeader(QString &className, QString &name, quint8 &flags, int &childPos)
{
    // Both are optional in the data, and SkipComponent passes them in uninitialised.
    flags = 0;
    childPos = 0;
    // A byte with upper half F is a flag prefix: 0xF2 gives flags 2. Without a prefix the same
    // byte is the length of the class name, so a name of 240 bytes or more would be mistaken for
    // one.
    if (FPos < FData.size() && (static_cast<quint8>(FData[FPos]) & 0xF0) == 0xF0) {
        flags = readByte() & 0x0F;
        if (flags & ffChildPos)
            childPos = ReadInteger();
    }
    className = ReadStr();
    name = ReadStr();
}

// The sizes here must agree with those in the Read methods: a single wrong one would make
// everything after the value be read from the wrong place.
void ComponentReader::SkipValue()
{
    switch (ReadValue()) {
    case TValueType::vaNull:
    case TValueType::vaFalse:
    case TValueType::vaTrue:
    case TValueType::vaNil:
        break;
    case TValueType::vaList: {
        Nesting nesting(*this);
        while (!EndOfList())
            SkipValue();
        ReadListEnd();
        break;
    }
    case TValueType::vaInt8:
        take(1);
        break;
    case TValueType::vaInt16:
        take(2);
        break;
    case TValueType::vaInt32:
    case TValueType::vaSingle:
        take(4);
        break;
    case TValueType::vaInt64:
    case TValueType::vaCurrency:
    case TValueType::vaDate:
    case TValueType::vaDouble:
        take(8);
        break;
    case TValueType::vaExtended:
        take(10);
        break;
    case TValueType::vaString:
    case TValueType::vaIdent:
        take(readByte());
        break;
    case TValueType::vaLString:
    case TValueType::vaBinary:
    case TValueType::vaUTF8String:
        take(readLength());
        break;
    case TValueType::vaWString:
        // The length counts 16-bit units, two bytes each.
        take(readLength() * 2);
        break;
    case TValueType::vaSet:
        // The loop condition also consumes the zero length byte that ends the set.
        while (const quint8 length = readByte())
            take(length);
        break;
    case TValueType::vaCollection: {
        // Two lists lie within each other: the inner loop takes the name and value pairs of one
        // item up to its zero byte, the outer one the items up to the zero byte of the collection.
        Nesting nesting(*this);
        while (!EndOfList()) {
            ReadItemBegin();
            while (!EndOfList()) {
                ReadStr();
                SkipValue();
            }
            ReadListEnd();
        }
        ReadListEnd();
        break;
    }
    }
}

// Properties and children are two lists, each with its own end byte, so a component without either
// has two zero bytes after its header. Each level of children counts towards the same limit as
// nested values.
void ComponentReader::SkipComponent()
{
    Nesting nesting(*this);
    QString className, name;
    quint8 flags;
    int childPos;
    ReadComponentHeader(className, name, flags, childPos);
    while (!EndOfList()) {
        ReadStr();
        SkipValue();
    }
    ReadListEnd();
    while (!EndOfList())
        SkipComponent();
    ReadListEnd();
}
