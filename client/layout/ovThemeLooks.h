#pragma once
// The looks of the named user-interface themes (g_Theme): each is Qt's Fusion style with a
// palette of its own, and a style sheet for what a palette cannot colour (the menu bar, the tool
// bars and the status bar take the theme's bar colour). The names that say dark are dark.
#include <QPalette>
#include <QString>

struct TThemeLook
{
    QPalette Palette;
    QString StyleSheet;
};

/// The look of a theme, found by its name without blanks in any letter case ("windows10blue" is
/// "Windows10 Blue"); null for "Default" and for any name that is no theme.
const TThemeLook *FindThemeLook(const QString &AName);
