/*
 * Passes the font's horizontal advance as the measuring function to the general FitPathToWidth.
 */
#include "engine/ui/OrvoGlobalsFitPathUi.h"

#include <QFontMetrics>

QString FitPathToWidth(const QString &Path, const QFontMetrics &Canvas, int MaxWidth)
{
    return FitPathToWidth(Path, [&Canvas](const QString &text) { return Canvas.horizontalAdvance(text); }, MaxWidth);
}
