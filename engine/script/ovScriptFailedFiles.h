#pragma once
// How the files that a Wait call waited for and that failed are told: the client's not-done error
// and the script runner's report say it the same way.
#include <QString>
#include <QStringList>

/// "N file(s) failed", then a line "  <name>" for each name given. A character of a name that
/// would break or hide a line shows as <U+XXXX>, so that every line is one name.
QString FailedFilesText(int ACount, const QStringList &ANames);
