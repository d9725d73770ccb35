#pragma once
// Matching names against file masks and against the wildcards of the remote file search.
#include <QString>

/// Masks is split at every ";"; true when FileName matches one of the parts, without regard to
/// case: "*" any run of characters, "?" any one character, "[a-z]" a set and "[!a-z]" its
/// complement. False for an empty list; a set without its "]" matches nothing.
bool MatchesMaskList(const QString &FileName, const QString &Masks);

/// The whole of Name against Pattern with "*" and "?" (upper-case copies when IgnoreCase). The
/// pieces between stars are taken at their first occurrence in the name, the last piece must
/// end it.
bool MatchesWildcard(const QString &Name, const QString &Pattern, bool IgnoreCase);
