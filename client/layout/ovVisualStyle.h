#pragma once
// The user-interface theme (g_Theme): "Default" is the desktop's own Qt style and colours, every
// other name of the theme list a look of ours (ovThemeLooks.h).
#include <QString>

/// "Default" (any letter case) makes the desktop's style and colours active again; a theme's
/// name (blanks and letter case aside) makes its look active; any other name changes nothing.
/// Never raises.
void ApplyVisualStyle(const QString &StyleName);

/// The name of the Qt style the look in force is drawn with (the application's style bears none
/// while a look's style sheet is in force).
QString VisualStyleName();
