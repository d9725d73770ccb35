#pragma once
// Keyboard shortcuts as the stored settings keep them: a 16-bit value (the key's virtual-key code
// in the low byte, Shift 0x2000, Ctrl 0x4000, Alt 0x8000), its Qt key combination, and its text
// with translated key names ("Shift+Ctrl+1", "Del").
#include "engine/options/ovShortCutValue.h"

#include <QKeySequence>
#include <QString>

/// The key names of shortcut texts in one language.
struct TShortCutKeyNames
{
    QString Alt, Ctrl, Shift, Del, Ins, Down, Right, Up, Left, Home, End, PgDn, PgUp, Space, Enter, Esc, Tab, BkSp;
};

TShortCutKeyNames EnglishShortCutKeyNames();
/// The key names of the active language.
TShortCutKeyNames ShortCutKeyNames();

/// The text of AShortCut; empty for none or a key without a name.
QString ShortCutToText(TShortCut AShortCut, const TShortCutKeyNames &ANames);
/// The shortcut of AText: modifier names in any order, then one key name, all without regard to
/// case; scNone when the text is empty or unreadable.
TShortCut TextToShortCut(const QString &AText, const TShortCutKeyNames &ANames);

/// In the active language.
QString ShortCutToText(TShortCut AShortCut);
/// In the active language; a text that does not read in it is read with the English names, so
/// that shortcuts stored before a change of language survive it.
TShortCut TextToShortCut(const QString &AText);

/// The Qt key combination of AShortCut; empty for none or a key Qt has no name for.
QKeySequence ShortCutToKeySequence(TShortCut AShortCut);
/// The first combination of ASequence; scNone when it has no virtual-key code.
TShortCut KeySequenceToShortCut(const QKeySequence &ASequence);
