#pragma once
// Writes the values of a binary component stream into memory, each in the form that the
// stream's classic writer chooses:
// - integers in the smallest of vaInt8, vaInt16, vaInt32, vaInt64;
// - every float property, TDateTime included, as vaExtended: the classic writer picks the tag by
//   the float type, and TDateTime is a Double (vaDate only ever carried variants). The reader
//   takes vaDate, vaDouble, vaSingle, vaCurrency and integers as well;
// - text that is pure ASCII as vaString (up to 255 bytes) or vaLString, other text as
//   vaUTF8String, as the Unicode writers do; the reader also takes vaWString and reads
//   vaString/vaLString bytes in the ANSI code page;
// - names (class, component, property, idents) as short strings of UTF-8 bytes.
#include "platform/streaming/ValueType.h"

#include <QString>
#include <QStringList>

class ComponentWriter
{
public:
    const QByteArray &Data() const { return FData; }

    void WriteSignature();
    void WriteValue(TValueType value);
    // Class, component and property names: a length byte and up to 255 UTF-8 bytes, cut at a
    // character boundary.
    void WriteStr(const QString &text);

    // The smallest of vaInt8, vaInt16, vaInt32 and vaInt64 that holds the value.
    void WriteInteger(qint64 value);
    // As vaExtended: doubles and date-times alike.
    void WriteFloat(double value);
    // Pure ASCII as vaString (up to 255 bytes) or vaLString; any other text as vaUTF8String.
    void WriteString(const QString &text);
    // "True" and "False" become vaTrue and vaFalse, "nil" vaNil, "Null" vaNull (any letter case).
    void WriteIdent(const QString &ident);
    void WriteBoolean(bool value);
    // vaSet with names[i] for each bit i that is set, ending with an empty name.
    void WriteSet(quint64 members, const QStringList &names);
    void WriteBinary(const QByteArray &bytes);
    void WriteListBegin() { WriteValue(TValueType::vaList); }
    void WriteListEnd() { WriteValue(TValueType::vaNull); }
    void WriteCollectionBegin() { WriteValue(TValueType::vaCollection); }

    // A component header: the prefix byte when flags are set (and the position for ffChildPos),
    // the class name and the component name.
    void WriteComponentHeader(const QString &className, const QString &name, quint8 flags = 0,
                              int childPos = 0);

    // A property name is written with the path of the nested objects it sits in ("Info.Active").
    void WritePropName(const QString &name) { WriteStr(FPropPath + name); }
    const QString &PropPath() const { return FPropPath; }
    void SetPropPath(const QString &path) { FPropPath = path; }

private:
    void writeRaw(const void *data, qsizetype size) { FData.append(static_cast<const char *>(data), size); }
    void writeInt32(qint32 value);

    QByteArray FData;
    QString FPropPath;
};
