#pragma once
// Loading and saving the program settings (OrvoGlobalsSettings.h) in the current user's registry
// key "\Software\Keltrix\ORVO-FTP 10": "ActiveLanguage" in the key itself, the rest in its
// sub-keys "Settings" and "Last Values". Every value is a string value; the window placements
// are in ui/ovOptionsPlacement.h.
//
// Values kept apart from the plain encodings: the proxy passwords are stored enciphered by the
// text cipher (plain in memory); the filter sizes are stored as full 64-bit numbers; the filter
// dates as whole day numbers.
#include <QString>

/// The registry key of the settings, from the root.
inline const QString OptionsRegistryKey = QStringLiteral("\\Software\\Keltrix\\ORVO-FTP 10");

/// Reads "ActiveLanguage" (machine-wide first, then the user's) and every setting; a missing
/// value keeps the global's current value. Sets up the Quick View folder right after reading it.
/// Stops quietly at the first error (such as a value of another registry type): what was read
/// until then stays.
void LoadOptions();

/// A secret kept in the registry, deciphered by the text cipher; a value that does not decipher
/// is taken as it stands (a plain value written before the secret was enciphered).
QString DecipherStoredSecret(const QString &AStored);

/// Writes every setting but the three of the update check, then "ActiveLanguage" for the user.
/// Raises ERegistryException when the registry cannot be written.
void SaveOptions();
