#pragma once
// The names of the user-interface themes that the settings can name (g_Theme): the Preferences
// dialog and the configuration wizard list them. "Default" is the desktop's own style.
#include <QString>
#include <QStringList>

inline const QString DefaultThemeName = QStringLiteral("Default");

/// "Default" followed by the 47 named themes, in the order the lists show them.
const QStringList &ThemeNames();
