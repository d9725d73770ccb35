/*
 * Builds a cabinet with libgcab, whose functions are reached through pointers loaded at run time.
 * The constructor makes a cabinet with one folder, AddFile registers disk files in that folder,
 * and Write compresses them into the target. TData carries the GLib objects between these calls
 * and is also what the progress callback receives. A stop travels from the callback to Write
 * through the shared cancellable.
 */
#include "platform/archive/CabWriter.h"

#include "platform/core/LoadedLibrary.h"

#include <QFile>

// GLib names a struct member "signals", which Qt defines as a keyword.
#undef signals
#include <libgcab.h>

namespace {

// libgcab and the GIO it writes through, loaded when the first cabinet is made rather than with
// the program: with the libraries they bring they made every start a few ms slower, and few runs
// pack a cabinet.
struct TGcabLibrary
{
    // decltype uses each function only for its type, so the program has no link-time reference to
    // the library; calls go through these pointers.
    decltype(&gcab_cabinet_new) CabinetNew = nullptr;
    decltype(&gcab_folder_new) FolderNew = nullptr;
    decltype(&gcab_cabinet_add_folder) CabinetAddFolder = nullptr;
    decltype(&gcab_file_new_with_file) FileNewWithFile = nullptr;
    decltype(&gcab_folder_add_file) FolderAddFile = nullptr;
    decltype(&gcab_cabinet_write_simple) CabinetWriteSimple = nullptr;
    decltype(&g_object_unref) ObjectUnref = nullptr;
    decltype(&g_error_free) ErrorFree = nullptr;
    decltype(&g_cancellable_new) CancellableNew = nullptr;
    decltype(&g_cancellable_cancel) CancellableCancel = nullptr;
    decltype(&g_cancellable_is_cancelled) CancellableIsCancelled = nullptr;
    decltype(&g_file_new_for_path) FileNewForPath = nullptr;
    decltype(&g_file_replace) FileReplace = nullptr;
    decltype(&g_output_stream_close) OutputStreamClose = nullptr;
};

// The result of the load is kept for the rest of the run, a failed one too: later calls then throw
// the same error without loading again.
const TGcabLibrary &gcabLibrary()
{
    // Its handle also finds the functions of the GLib libraries it is built on.
    static const TLoadedLibrary<TGcabLibrary> loaded = LoadLibraryFunctions<TGcabLibrary>(
        QStringLiteral("libgcab"), QStringLiteral("gcab-1.0"), 0, [](TGcabLibrary &f, auto found) {
            return found(f.CabinetNew, "gcab_cabinet_new") && found(f.FolderNew, "gcab_folder_new")
                   && found(f.CabinetAddFolder, "gcab_cabinet_add_folder")
                   && found(f.FileNewWithFile, "gcab_file_new_with_file")
                   && found(f.FolderAddFile, "gcab_folder_add_file")
                   && found(f.CabinetWriteSimple, "gcab_cabinet_write_simple")
                   && found(f.ObjectUnref, "g_object_unref") && found(f.ErrorFree, "g_error_free")
                   && found(f.CancellableNew, "g_cancellable_new") && found(f.CancellableCancel, "g_cancellable_cancel")
                   && found(f.CancellableIsCancelled, "g_cancellable_is_cancelled")
                   && found(f.FileNewForPath, "g_file_new_for_path") && found(f.FileReplace, "g_file_replace")
                   && found(f.OutputStreamClose, "g_output_stream_close");
        });
    if (!loaded.Error.isEmpty())
        throw EArchiveError(loaded.Error);
    return loaded.Functions;
}

} // namespace

struct TCabWriter::TData
{
    // Refers to the static table in gcabLibrary, which outlives every writer.
    const TGcabLibrary &Gcab;
    GCabCabinet *Cabinet = nullptr;
    GCabFolder *Folder = nullptr;
    GCancellable *Cancellable = nullptr;
    // Borrowed from the caller of Write and set only while the cabinet is being written; null at
    // other times.
    const std::function<bool()> *Progress = nullptr;
};

namespace {

// Takes over `error`, which may be null. The message is copied before the GError is freed, because
// the exception outlives it.
[[noreturn]] void failWith(const TGcabLibrary &AGcab, const QString &what, GError *error)
{
    const QString text = error ? QString::fromUtf8(error->message) : QStringLiteral("unknown error");
    if (error)
        AGcab.ErrorFree(error);
    throw EArchiveError(QStringLiteral("%1: %2").arg(what, text));
}

// Called by libgcab during Write. A stop is passed on by cancelling, not by the return value,
// which is TRUE either way.
gboolean fileStep(GCabFile *, gpointer userData)
{
    auto *data = static_cast<TCabWriter::TData *>(userData);
    // An empty std::function means no progress is wanted, and writing goes on.
    if (*data->Progress && !(*data->Progress)())
        data->Gcab.CancellableCancel(data->Cancellable);
    return TRUE;
}

// A file stream is an output stream: GObject's instances hold their parent's first.
GOutputStream *outputStream(GFileOutputStream *AStream)
{
    return reinterpret_cast<GOutputStream *>(AStream);
}

} // namespace

// The library is loaded before any object exists, so a failed load leaves nothing to release.
TCabWriter::TCabWriter() : FData(std::make_unique<TData>(TData{gcabLibrary()}))
{
    const TGcabLibrary &gcab = FData->Gcab;
    FData->Cabinet = gcab.CabinetNew();
    FData->Folder = gcab.FolderNew(GCAB_COMPRESSION_MSZIP);
    FData->Cancellable = gcab.CancellableNew();
    GError *error = nullptr;
    if (!gcab.CabinetAddFolder(FData->Cabinet, FData->Folder, &error))
        failWith(gcab, QStringLiteral("Cannot make a cabinet"), error);
}

// Drops the writer's own references; the cabinet holds a separate one to its folder.
TCabWriter::~TCabWriter()
{
    const TGcabLibrary &gcab = FData->Gcab;
    gcab.ObjectUnref(FData->Cancellable);
    gcab.ObjectUnref(FData->Folder);
    gcab.ObjectUnref(FData->Cabinet);
}

// Only registers the file: its content is read during Write, so it has to stay on disk until then.
void TCabWriter::AddFile(const QString &diskFile, const QString &name)
{
    const TGcabLibrary &gcab = FData->Gcab;
    GFile *file = gcab.FileNewForPath(QFile::encodeName(diskFile).constData());
    GCabFile *cabFile = gcab.FileNewWithFile(name.toUtf8().constData(), file);
    // The cabinet's file object keeps its own reference to the GFile, so the local one can go at
    // once.
    gcab.ObjectUnref(file);
    GError *error = nullptr;
    const gboolean added = gcab.FolderAddFile(FData->Folder, cabFile, FALSE, nullptr, &error);
    // Released before the result is checked, since failWith throws and would skip it.
    gcab.ObjectUnref(cabFile);
    if (!added)
        failWith(gcab, QStringLiteral("Cannot add \"%1\" to a cabinet").arg(diskFile), error);
}

bool TCabWriter::Write(const QString &fileName, const std::function<bool()> &progress)
{
    const TGcabLibrary &gcab = FData->Gcab;
    GFile *target = gcab.FileNewForPath(QFile::encodeName(fileName).constData());
    GError *error = nullptr;
    // Replaces an existing file without a check for changes and without a backup.
    GFileOutputStream *stream = gcab.FileReplace(target, nullptr, FALSE, G_FILE_CREATE_NONE, nullptr, &error);
    gcab.ObjectUnref(target);
    if (!stream)
        failWith(gcab, QStringLiteral("Cannot create \"%1\"").arg(fileName), error);
    FData->Progress = &progress;
    const gboolean written = gcab.CabinetWriteSimple(FData->Cabinet, outputStream(stream), fileStep, FData.get(),
                                                     FData->Cancellable, &error);
    FData->Progress = nullptr;
    // Closed explicitly because an error in the last step of writing shows only here; the unref
    // would hide it. After a failed write the close is skipped, as GLib requires `error` to be
    // still null on entry.
    const gboolean closed = written && gcab.OutputStreamClose(outputStream(stream), nullptr, &error);
    gcab.ObjectUnref(stream);
    // Asked before the results, because a stop normally makes the write fail as well and must not
    // be raised as an error. `error` can be null if the stop came too late to fail anything.
    // Nothing resets the cancellable, so a stopped writer stays stopped.
    if (gcab.CancellableIsCancelled(FData->Cancellable)) {
        if (error)
            gcab.ErrorFree(error);
        return false;
    }
    if (!written || !closed)
        failWith(gcab, QStringLiteral("Cannot write the cabinet \"%1\"").arg(fileName), error);
    return true;
}
