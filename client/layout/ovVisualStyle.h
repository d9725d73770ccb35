#pragma once
// The user-interface theme (g_Theme). No style library ships with the program, so only
// "Default", the desktop's own Qt style, can be applied; another name keeps the style in force.
#include <QString>

/// "Default" (any letter case) makes the desktop's style active again; any other name changes
/// nothing. Never raises.
void ApplyVisualStyle(const QString &StyleName);
