/*
 * Fills the table of libarchive functions on the first call and returns that same table
 * afterwards.
 */
#include "platform/archive/ArchiveLibrary.h"

#include "platform/archive/ArchiveError.h"
#include "platform/core/LoadedLibrary.h"

const TArchiveLibrary &ArchiveLibrary()
{
    static const TLoadedLibrary<TArchiveLibrary> loaded = LoadLibraryFunctions<TArchiveLibrary>(
        QStringLiteral("libarchive"), QStringLiteral("archive"), 13, [](TArchiveLibrary &f, auto found) {
            // After one missing function the && skips the remaining lookups, and the callback
            // reports failure.
            bool all = true;
#define ORVO_ARCHIVE_RESOLVE(AName) all = all && found(f.AName, #AName);
            ORVO_ARCHIVE_FUNCTIONS(ORVO_ARCHIVE_RESOLVE)
#undef ORVO_ARCHIVE_RESOLVE
            return all;
        });
    // The failed result stays in the static, so later calls throw again without another attempt.
    if (!loaded.Error.isEmpty())
        throw EArchiveError(loaded.Error);
    return loaded.Functions;
}
