#pragma once
// Building blocks of the binary component stream: the signature, the value tags and the prefix
// flags of a component.
//
// A stream is "TPF0", then one component: an optional prefix byte, its class name and its name
// (short strings: a length byte and UTF-8 bytes), its properties (name, tagged value) ending with
// vaNull, then its child components in the same form, ending with vaNull. Multi-byte numbers are
// little-endian.
#include <QByteArray>
#include <QtGlobal>

// Tag byte in front of every value.
enum class TValueType : quint8 {
    vaNull = 0,        // end of a list; also the ident "Null"
    vaList = 1,        // values up to vaNull
    vaInt8 = 2,
    vaInt16 = 3,
    vaInt32 = 4,
    vaExtended = 5,    // 10-byte x87 extended float
    vaString = 6,      // length byte, bytes of the ANSI code page
    vaIdent = 7,       // short string
    vaFalse = 8,
    vaTrue = 9,
    vaBinary = 10,     // 32-bit length, bytes
    vaSet = 11,        // short strings up to an empty one
    vaLString = 12,    // 32-bit length, bytes of the ANSI code page
    vaNil = 13,
    vaCollection = 14, // items (an optional integer, vaList, properties, vaNull) up to vaNull
    vaSingle = 15,     // 4-byte float
    vaCurrency = 16,   // 64-bit integer of ten-thousandths
    vaDate = 17,       // 8-byte double
    vaWString = 18,    // 32-bit count of UTF-16 units, the units
    vaInt64 = 19,
    vaUTF8String = 20, // 32-bit byte length, UTF-8 bytes
    vaDouble = 21,     // 8-byte double, written by later 64-bit writers
};

inline constexpr char ComponentStreamSignature[] = "TPF0";

// Bits of the prefix byte (0xF0 | flags) that may precede a component's class name.
enum TFilerFlag : quint8 {
    ffInherited = 0x01,
    ffChildPos = 0x02, // an integer value with the child's position follows the prefix
    ffInline = 0x04,
};
