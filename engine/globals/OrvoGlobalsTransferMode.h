#pragma once
// The transfer type of a file.
#include <QString>

/// True for a binary transfer, false for ASCII. g_TransferMode 1 and 2 force binary and ASCII; in
/// automatic mode (0) a file is ASCII when it has no extension and g_NoExtASCII is on, when its
/// name begins with "." and g_DotFileASCII is on, or when its extension is in g_ASCIIExtensions
/// (any case).
bool UseBinaryMode(const QString &LocalFileName);

/// The type chosen for a transfer is ASCII by the automatic rule on the name alone (not forced):
/// content that turns out to be no text may still go binary.
bool TextByNameRule(bool ABinary);

/// The file holds a NUL byte in its first 8 KiB: it is no text, whatever its name says.
bool HoldsBinaryContent(const QString &ALocalFile);
