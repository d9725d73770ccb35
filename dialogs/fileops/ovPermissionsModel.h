#pragma once
// The nine permission boxes of the attribute dialogs over one or several remote entries: which
// box is ticked, unticked or greyed (the entries differ), the numeric mode and each entry's mode
// after OK.
#include "engine/ftpstorage/ovRemoteFTPStorageFileList.h"

#include <QList>
#include <QString>

#include <array>

/// The Unix mode of a permission set: owner read 0400 down to public execute 01.
int PermissionsMode(TFilePermissions APermissions);
/// The permission set of a mode (only its nine low bits).
TFilePermissions PermissionsOfMode(int AMode);
/// Three octal digits, owner first ("644").
QString PermissionsModeText(TFilePermissions APermissions);
/// The mask dialog's "Numerical value:": the octal digits read as a decimal number, without
/// leading zeros ("4" for public read only).
QString PermissionsMaskValue(TFilePermissions APermissions);

class TPermissionsModel
{
public:
    /// Boxes from the first entry's set; a box whose bit differs in another entry is greyed.
    /// An empty list gives nine unticked boxes.
    void SetEntries(const QList<TFilePermissions> &AEntries);

    Qt::CheckState Box(TFilePermission ABit) const { return FBoxes[ABit]; }
    /// A click on a box; the numeric text follows.
    void SetBox(TFilePermission ABit, Qt::CheckState AState);
    bool AnyGreyed() const;

    /// The numeric field: three octal digits made from the boxes (greyed ones counted), or the
    /// text as typed.
    const QString &NumericText() const { return FNumericText; }
    /// Drawn grey while a box is greyed and the text comes from the boxes.
    bool NumericGrey() const { return FNumericGrey; }
    /// Typing: keeps the digits 0 to 7, at most three; the boxes become exactly the bits of the
    /// digits read right-aligned ("75" is 075; empty is 0).
    void SetNumericText(const QString &AText);

    /// The mode sent for a single object: the numeric text, or "0" for an empty field.
    QString TypedMode() const;
    /// An entry's mode when several are changed: a ticked box sets its bit, an unticked one
    /// clears it, a greyed one keeps the entry's own bit.
    QString EntryMode(TFilePermissions AEntry) const;

private:
    void UpdateNumericFromBoxes();

    std::array<Qt::CheckState, 9> FBoxes{};
    QString FNumericText = QStringLiteral("000");
    bool FNumericGrey = false;
};
