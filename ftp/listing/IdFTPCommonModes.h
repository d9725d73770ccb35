#pragma once
// Unix permission texts ("drwxr-xr-x") and mode numbers.
#include <QString>
#include <QStringView>

/// Whether the text begins with a permission text. Strict: "d" or "-", then "tsrwx-", the tenth
/// also a blank. Loose: the wider letter sets of ls variants (links, devices, ACL marks...),
/// any letter case.
bool LooksLikeUnixModeText(QStringView text, bool strict);

/// The letter when the bit is set in the mode, else "-".
QChar ModeBitChar(int bit, QChar letter, int mode);
/// letter1 when bit1 is set, else letter2 when bit2 is set, else "-".
QChar ModeBitsChar(int bit1, int bit2, QChar letter1, QChar letter2, int mode);
/// Nine characters such as "rwsr-x--t" for a mode word.
QString ModeToPermissionText(int mode);
/// An octal mode written in decimal digits (755, 4755) as a permission text.
QString OctalModeNumberToPermissionText(int number);
