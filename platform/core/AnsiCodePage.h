#pragma once
// The "system ANSI code page" of the original program, which is Windows-1252 here.
//
// The five bytes that Windows-1252 leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the
// control characters of the same value, so every byte survives bytes -> text -> bytes: the
// ciphers keep arbitrary bytes as such characters.
#include <QByteArray>
#include <QChar>
#include <QString>

namespace AnsiCodePage {

// The character that stands for one byte.
QChar charOf(unsigned char byte);

// The byte of a character; false when the code page has none for it.
bool byteOf(QChar ch, unsigned char &byte);

QString decode(const QByteArray &bytes);

// Characters without a byte become '?', as the system's conversion does.
QByteArray encode(const QString &text);

// True when every character of the text has a byte.
bool canEncode(const QString &text);

} // namespace AnsiCodePage
