/*
 * Keeps nine three-state permission boxes and an octal number in step. A change to the boxes
 * rebuilds the number; a typed number sets every box to ticked or clear. EntryMode then works out
 * the mode for one entry.
 */
#include "dialogs/fileops/ovPermissionsModel.h"

#include <algorithm>

namespace {

bool Has(TFilePermissions ASet, int ABit)
{
    return (ASet & (1u << ABit)) != 0;
}

} // namespace

// The set counts up from owner read while the mode counts down from 0400, so bit 0 becomes 0400
// and bit 8 becomes 0001. Bits 0, 1, 2, 3, 5, 6 and 8 give 0755.
int PermissionsMode(TFilePermissions APermissions)
{
    int mode = 0;
    for (int bit = fpR1; bit <= fpX3; ++bit)
        if (Has(APermissions, bit))
            mode |= 0400 >> bit;
    return mode;
}

TFilePermissions PermissionsOfMode(int AMode)
{
    TFilePermissions set = 0;
    for (int bit = fpR1; bit <= fpX3; ++bit)
        if (AMode & (0400 >> bit))
            set |= TFilePermissions(1u << bit);
    return set;
}

QString PermissionsModeText(TFilePermissions APermissions)
{
    // Padded to three digits, "044", where PermissionsMaskValue gives "44".
    return QStringLiteral("%1").arg(PermissionsMode(APermissions), 3, 8, QLatin1Char('0'));
}

QString PermissionsMaskValue(TFilePermissions APermissions)
{
    return QString::number(PermissionsMode(APermissions), 8);
}

void TPermissionsModel::SetEntries(const QList<TFilePermissions> &AEntries)
{
    // The first entry is the reference, and one that differs from it greys the box. An empty list
    // gives 0 and clears all boxes.
    const TFilePermissions first = AEntries.value(0, 0);
    for (int bit = fpR1; bit <= fpX3; ++bit) {
        FBoxes[bit] = Has(first, bit) ? Qt::Checked : Qt::Unchecked;
        for (TFilePermissions entry : AEntries)
            if (Has(entry, bit) != Has(first, bit))
                FBoxes[bit] = Qt::PartiallyChecked;
    }
    UpdateNumericFromBoxes();
}

void TPermissionsModel::SetBox(TFilePermission ABit, Qt::CheckState AState)
{
    FBoxes[ABit] = AState;
    UpdateNumericFromBoxes();
}

bool TPermissionsModel::AnyGreyed() const
{
    return std::find(FBoxes.begin(), FBoxes.end(), Qt::PartiallyChecked) != FBoxes.end();
}

// Keeps the first three octal digits: "7a95" becomes "75", which reads as 075 and ticks all of the
// group and public read and execute. The text stays unpadded.
void TPermissionsModel::SetNumericText(const QString &AText)
{
    QString digits;
    for (QChar c : AText)
        if (c >= u'0' && c <= u'7' && digits.size() < 3)
            digits += c;
    FNumericText = digits;
    const TFilePermissions set = PermissionsOfMode(digits.isEmpty() ? 0 : digits.toInt(nullptr, 8));
    for (int bit = fpR1; bit <= fpX3; ++bit)
        FBoxes[bit] = Has(set, bit) ? Qt::Checked : Qt::Unchecked;
    FNumericGrey = false;
}

QString TPermissionsModel::TypedMode() const
{
    return FNumericText.isEmpty() ? QStringLiteral("0") : FNumericText;
}

QString TPermissionsModel::EntryMode(TFilePermissions AEntry) const
{
    TFilePermissions set = 0;
    for (int bit = fpR1; bit <= fpX3; ++bit) {
        // A grey box keeps the entry's own bit: with owner execute ticked and the rest grey, an
        // entry of 644 gives "744".
        const bool on = FBoxes[bit] == Qt::PartiallyChecked ? Has(AEntry, bit) : FBoxes[bit] == Qt::Checked;
        if (on)
            set |= TFilePermissions(1u << bit);
    }
    return PermissionsModeText(set);
}

void TPermissionsModel::UpdateNumericFromBoxes()
{
    TFilePermissions set = 0;
    for (int bit = fpR1; bit <= fpX3; ++bit)
        if (FBoxes[bit] != Qt::Unchecked)
            set |= TFilePermissions(1u << bit);
    FNumericText = PermissionsModeText(set);
    FNumericGrey = AnyGreyed();
}
