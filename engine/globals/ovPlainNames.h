#pragma once
// Names from a listing or a user that become one component of a path.
#include <QString>

/// True when AName may be one component of a path: not empty, "." or "..", and without "/" or
/// NUL. Names that fail it are never joined to a folder, so no entry can lead outside it.
bool IsPlainEntryName(const QString &AName);
