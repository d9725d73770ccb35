/*
 * Appends tagged values to one growing byte buffer, multi-byte numbers in little-endian order.
 * Nothing is checked against what was written before, so the caller must write names and values in
 * stream order and close each list or collection it opens.
 */
#include "platform/streaming/ComponentWriter.h"

#include "platform/streaming/ExtendedFloat.h"

#include <QtEndian>

#include <limits>

void ComponentWriter::WriteSignature()
{
    writeRaw(ComponentStreamSignature, 4);
}

void ComponentWriter::WriteValue(TValueType value)
{
    FData.append(static_cast<char>(value));
}

void ComponentWriter::WriteStr(const QString &text)
{
    QByteArray bytes = text.toUtf8();
    if (bytes.size() > 255) {
        qsizetype cut = 255;
        // The byte at cut is the first one dropped; while it is a continuation byte (10xxxxxx),
        // the cut would split a character. With 254 ASCII bytes and then a two-byte character,
        // byte 255 is a continuation, so cut moves back to 254 and the whole character goes.
        while (cut > 0 && (static_cast<quint8>(bytes[cut]) & 0xC0) == 0x80)
            --cut;
        bytes.truncate(cut);
    }
    FData.append(static_cast<char>(bytes.size()));
    FData.append(bytes);
}

void ComponentWriter::writeInt32(qint32 value)
{
    const qint32 le = qToLittleEndian(value);
    writeRaw(&le, 4);
}

void ComponentWriter::WriteInteger(qint64 value)
{
    // Ranges are tried from narrow to wide, so the first match is the smallest: 200 fails the
    // first test and goes out as vaInt16 with the bytes C8 00.
    if (value >= -128 && value <= 127) {
        WriteValue(TValueType::vaInt8);
        FData.append(static_cast<char>(value));
    } else if (value >= -32768 && value <= 32767) {
        WriteValue(TValueType::vaInt16);
        const qint16 le = qToLittleEndian(static_cast<qint16>(value));
        writeRaw(&le, 2);
    } else if (value >= std::numeric_limits<qint32>::min() && value <= std::numeric_limits<qint32>::max()) {
        WriteValue(TValueType::vaInt32);
        writeInt32(static_cast<qint32>(value));
    } else {
        WriteValue(TValueType::vaInt64);
        const qint64 le = qToLittleEndian(value);
        writeRaw(&le, 8);
    }
}

void ComponentWriter::WriteFloat(double value)
{
    WriteValue(TValueType::vaExtended);
    const ExtendedBytes bytes = DoubleToExtended(value);
    writeRaw(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

void ComponentWriter::WriteString(const QString &text)
{
    // UTF-8 cannot carry a lone surrogate: such a text goes out as UTF-16, unchanged.
    if (!text.isValidUtf16()) {
        WriteValue(TValueType::vaWString);
        // The length counts UTF-16 units, not bytes; each unit follows low byte first.
        writeInt32(static_cast<qint32>(text.size()));
        for (const QChar ch : text) {
            FData.append(static_cast<char>(ch.unicode() & 0xFF));
            FData.append(static_cast<char>(ch.unicode() >> 8));
        }
        return;
    }
    bool ascii = true;
    for (const QChar ch : text) {
        if (ch.unicode() >= 0x80) {
            ascii = false;
            break;
        }
    }
    // ASCII takes one byte per character, so the 255 limit below is also one of characters. Empty
    // text counts as ASCII and becomes vaString with length 0.
    const QByteArray bytes = ascii ? text.toLatin1() : text.toUtf8();
    if (!ascii) {
        WriteValue(TValueType::vaUTF8String);
        writeInt32(static_cast<qint32>(bytes.size()));
    } else if (bytes.size() <= 255) {
        WriteValue(TValueType::vaString);
        FData.append(static_cast<char>(bytes.size()));
    } else {
        WriteValue(TValueType::vaLString);
        writeInt32(static_cast<qint32>(bytes.size()));
    }
    FData.append(bytes);
}

void ComponentWriter::WriteIdent(const QString &ident)
{
    if (ident.compare(u"False", Qt::CaseInsensitive) == 0)
        WriteValue(TValueType::vaFalse);
    else if (ident.compare(u"True", Qt::CaseInsensitive) == 0)
        WriteValue(TValueType::vaTrue);
    else if (ident.compare(u"Null", Qt::CaseInsensitive) == 0)
        WriteValue(TValueType::vaNull);
    else if (ident.compare(u"nil", Qt::CaseInsensitive) == 0)
        WriteValue(TValueType::vaNil);
    else {
        WriteValue(TValueType::vaIdent);
        WriteStr(ident);
    }
}

void ComponentWriter::WriteBoolean(bool value)
{
    WriteValue(value ? TValueType::vaTrue : TValueType::vaFalse);
}

void ComponentWriter::WriteSet(quint64 members, const QStringList &names)
{
    WriteValue(TValueType::vaSet);
    // Shifting a 64-bit value by 64 or more is undefined, hence the second bound. Set bits without
    // a name are dropped: members 5 with names A, B, C writes A and C.
    for (qsizetype bit = 0; bit < names.size() && bit < 64; ++bit) {
        if (members & (quint64(1) << bit))
            WriteStr(names[bit]);
    }
    // The empty name is a single zero length byte that ends the set, so no name of a set bit may
    // itself be empty.
    WriteStr(QString());
}

void ComponentWriter::WriteBinary(const QByteArray &bytes)
{
    WriteValue(TValueType::vaBinary);
    writeInt32(static_cast<qint32>(bytes.size()));
    FData.append(bytes);
}

void ComponentWriter::WriteComponentHeader(const QString &className, const QString &name, quint8 flags,
                                           int childPos)
{
    if (flags != 0) {
        // The high nibble F marks the prefix byte and the low nibble carries the flags: flags 2
        // gives F2.
        FData.append(static_cast<char>(0xF0 | (flags & 0x0F)));
        if (flags & ffChildPos)
            WriteInteger(childPos);
    }
    WriteStr(className);
    WriteStr(name);
}
