#include "platform/archive/ArchiveLibrary.h"

#include "platform/archive/ArchiveError.h"
#include "platform/core/LibraryFunction.h"

namespace {

struct TLoadedArchive
{
    TArchiveLibrary Functions;
    QString Error;
};

TLoadedArchive load()
{
    TLoadedArchive loaded;
    // Stays loaded for the process: QLibrary unloads nothing when it goes.
    QLibrary library(QStringLiteral("archive"), 13);
    if (!library.load()) {
        loaded.Error = QStringLiteral("libarchive could not be loaded: ") + library.errorString();
        return loaded;
    }
#define ORVO_ARCHIVE_RESOLVE(AName)                                                                                 \
    if (loaded.Error.isEmpty() && !ResolveLibraryFunction(library, loaded.Functions.AName, #AName))                \
        loaded.Error = QStringLiteral("libarchive lacks a function: ") + library.errorString();
    ORVO_ARCHIVE_FUNCTIONS(ORVO_ARCHIVE_RESOLVE)
#undef ORVO_ARCHIVE_RESOLVE
    return loaded;
}

} // namespace

const TArchiveLibrary &ArchiveLibrary()
{
    static const TLoadedArchive loaded = load();
    if (!loaded.Error.isEmpty())
        throw EArchiveError(loaded.Error);
    return loaded.Functions;
}
