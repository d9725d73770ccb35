#pragma once
// The transfer type of a file.
#include <QString>

/// True for a binary transfer, false for ASCII. g_TransferMode 1 and 2 force binary and ASCII; in
/// automatic mode (0) a file is ASCII when it has no extension and g_NoExtASCII is on, when its
/// name begins with "." and g_DotFileASCII is on, or when its extension is in g_ASCIIExtensions
/// (any case).
bool UseBinaryMode(const QString &LocalFileName);
