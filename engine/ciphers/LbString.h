#pragma once
// Base64 coding of streams and the Rijndael string cipher.
#include <QByteArray>
#include <QIODevice>
#include <QString>

// Standard Base64 alphabet with "=" padding, one continuous text without line breaks.
void Base64EncodeStream(QIODevice &in, QIODevice &out);

// Reads groups of four characters; blanks and line breaks are not skipped. A character outside
// the alphabet, a "=" in the first two places of a group, or a last group of fewer than four
// characters raises Exception "Invalid Base64 Character".
void Base64DecodeStream(QIODevice &in, QIODevice &out);

// Enciphering: the text's ANSI bytes through the Rijndael ECB stream procedure (key of 16, 24 or
// 32 bytes), written as Base64. Deciphering: the reverse, the bytes read as ANSI text. Raises the
// Base64 and cipher errors of the procedures.
QString CipherStringRijndael(const QString &text, const QByteArray &key, bool encipher);
