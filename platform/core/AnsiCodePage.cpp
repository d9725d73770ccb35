/*
 * Converts between bytes and characters one for one. charOf and byteOf handle a single character,
 * with kHighControls as the table for the range where Windows-1252 and Latin-1 differ; decode,
 * encode and canEncode apply them to whole strings.
 */
#include "platform/core/AnsiCodePage.h"

#include <array>

namespace {

// Windows-1252 bytes 0x80 to 0x9F; the others equal their Latin-1 code points.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

} // namespace

namespace AnsiCodePage {

QChar charOf(unsigned char byte)
{
    // Byte 0x80 takes entry 0 and becomes U+20AC; 0x9F takes entry 31 and becomes U+0178.
    if (byte >= 0x80 && byte <= 0x9F)
        return QChar(kHighControls[byte - 0x80]);
    return QChar(byte);
}

bool byteOf(QChar ch, unsigned char &byte)
{
    const char16_t code = ch.unicode();
    // U+0080 to U+009F are left to the table: U+0081 is in it and keeps its value, while U+0080 is
    // not and has no byte.
    if (code < 0x80 || (code >= 0xA0 && code <= 0xFF)) {
        byte = static_cast<unsigned char>(code);
        return true;
    }
    for (std::size_t i = 0; i < kHighControls.size(); ++i) {
        if (kHighControls[i] == code) {
            byte = static_cast<unsigned char>(0x80 + i);
            return true;
        }
    }
    return false;
}

QString decode(const QByteArray &bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    QChar *out = text.data();
    for (const char b : bytes)
        *out++ = charOf(static_cast<unsigned char>(b));
    return text;
}

QByteArray encode(const QString &text)
{
    QByteArray bytes(text.size(), Qt::Uninitialized);
    char *out = bytes.data();
    for (const QChar ch : text) {
        unsigned char b = '?';
        byteOf(ch, b);
        *out++ = static_cast<char>(b);
    }
    return bytes;
}

bool canEncode(const QString &text)
{
    unsigned char b;
    for (const QChar ch : text) {
        if (!byteOf(ch, b))
            return false;
    }
    return true;
}

} // namespace AnsiCodePage
