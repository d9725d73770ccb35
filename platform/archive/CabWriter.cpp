#include "platform/archive/CabWriter.h"

#include <QFile>

// GLib names a struct member "signals", which Qt defines as a keyword.
#undef signals
#include <libgcab.h>

struct TCabWriter::TData
{
    GCabCabinet *Cabinet = nullptr;
    GCabFolder *Folder = nullptr;
    GCancellable *Cancellable = nullptr;
    const std::function<bool()> *Progress = nullptr;
};

namespace {

[[noreturn]] void failWith(const QString &what, GError *error)
{
    const QString text = error ? QString::fromUtf8(error->message) : QStringLiteral("unknown error");
    if (error)
        g_error_free(error);
    throw EArchiveError(QStringLiteral("%1: %2").arg(what, text));
}

gboolean fileStep(GCabFile *, gpointer userData)
{
    auto *data = static_cast<TCabWriter::TData *>(userData);
    if (*data->Progress && !(*data->Progress)())
        g_cancellable_cancel(data->Cancellable);
    return TRUE;
}

} // namespace

TCabWriter::TCabWriter() : FData(std::make_unique<TData>())
{
    FData->Cabinet = gcab_cabinet_new();
    FData->Folder = gcab_folder_new(GCAB_COMPRESSION_MSZIP);
    FData->Cancellable = g_cancellable_new();
    GError *error = nullptr;
    if (!gcab_cabinet_add_folder(FData->Cabinet, FData->Folder, &error))
        failWith(QStringLiteral("Cannot make a cabinet"), error);
}

TCabWriter::~TCabWriter()
{
    g_object_unref(FData->Cancellable);
    g_object_unref(FData->Folder);
    g_object_unref(FData->Cabinet);
}

void TCabWriter::AddFile(const QString &diskFile, const QString &name)
{
    GFile *file = g_file_new_for_path(QFile::encodeName(diskFile).constData());
    GCabFile *cabFile = gcab_file_new_with_file(name.toUtf8().constData(), file);
    g_object_unref(file);
    GError *error = nullptr;
    const gboolean added = gcab_folder_add_file(FData->Folder, cabFile, FALSE, nullptr, &error);
    g_object_unref(cabFile);
    if (!added)
        failWith(QStringLiteral("Cannot add \"%1\" to a cabinet").arg(diskFile), error);
}

bool TCabWriter::Write(const QString &fileName, const std::function<bool()> &progress)
{
    GFile *target = g_file_new_for_path(QFile::encodeName(fileName).constData());
    GError *error = nullptr;
    GFileOutputStream *stream = g_file_replace(target, nullptr, FALSE, G_FILE_CREATE_NONE, nullptr, &error);
    g_object_unref(target);
    if (!stream)
        failWith(QStringLiteral("Cannot create \"%1\"").arg(fileName), error);
    FData->Progress = &progress;
    const gboolean written = gcab_cabinet_write_simple(FData->Cabinet, G_OUTPUT_STREAM(stream), fileStep, FData.get(),
                                                       FData->Cancellable, &error);
    FData->Progress = nullptr;
    const gboolean closed = written && g_output_stream_close(G_OUTPUT_STREAM(stream), nullptr, &error);
    g_object_unref(stream);
    if (g_cancellable_is_cancelled(FData->Cancellable)) {
        if (error)
            g_error_free(error);
        return false;
    }
    if (!written || !closed)
        failWith(QStringLiteral("Cannot write the cabinet \"%1\"").arg(fileName), error);
    return true;
}
