#pragma once
// FitPathToWidth measured in a font.
#include "engine/globals/OrvoGlobalsFitPath.h"

class QFontMetrics;

/// Path shortened until its width in Canvas's font is at most MaxWidth pixels.
QString FitPathToWidth(const QString &Path, const QFontMetrics &Canvas, int MaxWidth);
