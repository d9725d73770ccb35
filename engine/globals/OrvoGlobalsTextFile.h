#pragma once
// Shrinking web files before upload.
#include <QString>

/// Writes Source to Target with runs of blanks collapsed (g_HC_Spaces), tabs turned into blanks
/// (g_HC_Tabs) and line breaks turned into single LFs without blank lines (g_HC_Returns). The
/// encoding is kept: a byte-order mark names it, else UTF-8, else the ANSI code page when the
/// bytes are no UTF-8. Returns the size of Target divided by the size of Source; -1 on any
/// failure and for an empty Source (Target is still written then).
double OptimizeTextFile(const QString &Source, const QString &Target);
