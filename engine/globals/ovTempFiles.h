#pragma once
// The temporary folder and new temporary files of the client.
#include <QString>

/// The folder for temporary files: $TMPDIR, else "/tmp", always ending in "/". Read once and
/// kept for the whole run.
QString GetTempDirectory();

/// The full name of a new, empty file "kel<hex>.tmp" in the temporary folder, readable and
/// writable by the user alone. The file belongs to the caller. Empty when no file could be made.
QString CreateTempFileName();
