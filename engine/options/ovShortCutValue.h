#pragma once
// A keyboard shortcut as stored settings and files keep it: the key's virtual-key code in the
// low byte, Shift 0x2000, Ctrl 0x4000, Alt 0x8000; 0 is none. dialogs/options/ovShortCuts.h turns it
// into a Qt key combination and into text.
#include <QtGlobal>

using TShortCut = quint16;
constexpr TShortCut scNone = 0;
constexpr TShortCut scShift = 0x2000;
constexpr TShortCut scCtrl = 0x4000;
constexpr TShortCut scAlt = 0x8000;
