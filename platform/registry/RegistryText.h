#pragma once
// The text form of a registry hive, one file per hive:
//
//   ORVO-FTP Registry 1
//
//   [Software\Keltrix\ORVO-FTP 10\Settings]
//   "g_MaxThreadsCount"="3"
//   "Flags"=dword:0000000a
//
// The first line is the signature. A key is a line with its full path from the hive's root in
// brackets ("[]" is the root itself), followed by its values, one a line: the quoted name, "=",
// then a quoted string or "dword:" with eight hex digits. Names and strings are UTF-8; within
// quotes "\\" is a backslash, "\"" a quote and "\uXXXX" one UTF-16 code unit, used for control
// characters (NUL, CR, LF...), the C1 range that the ciphers' byte-characters reach, and
// surrogates without their partner, so every string survives exactly. Blank lines and lines
// starting with ";" are skipped; lines may end in CR LF.
#include <QByteArray>
#include <QString>

class RegistryKey;

namespace RegistryText {

// The first line of every hive file.
extern const char Signature[];

// True when the character at Index of Text must be written as "\uXXXX".
bool NeedsEscape(const QString &text, qsizetype index);

// Adds the keys and values of Data to Root. Stops at the first damaged line and returns its
// description ("line N: ..."); everything before it stays in Root. An empty result means the
// whole text was read. An empty file is an empty hive.
QString Parse(const QByteArray &data, RegistryKey &root);

QByteArray Format(const RegistryKey &root);

} // namespace RegistryText
