/*
 * Compresses and decompresses FTP transfer data through a temporary file and ties both directions
 * into the client engine. After a download, FinishZlibDownload inflates the stored file into
 * FLocalStream. For an upload, CompressUpload deflates FLocalStream into the file and reports the
 * compressed size. FZlibFile owns the file, while FZlibDecompressPending and FZlibUploadFromFile
 * record what it is used for. DropZlibFile resets all three together, and with the object the file
 * on disk goes away.
 */
#include "ftp/engine/OverbyteIcsFtpCliZlib.h"

#include <zlib.h>

#include <QDir>

#include <vector>

namespace {

// Must fit uInt, the type of zlib's avail_in and avail_out counters.
constexpr qint64 Chunk = 65536;

// zlib can leave msg null, in which case the numeric code is all there is to show.
QString ZlibText(int code, const z_stream &stream)
{
    return stream.msg ? QString::fromUtf8(stream.msg) : QStringLiteral("zlib error %1").arg(code);
}

} // namespace

TFtpZlibFile::TFtpZlibFile(const QString &workDir, const QString &localFileName)
{
    // "/data/Report.TXT" becomes "report_txt", so the template ends in "report_txt_XXXXXX.zlib";
    // QTemporaryFile replaces the X run with a unique part.
    QString base = QFileInfo(localFileName).fileName().toLower();
    for (QChar c : {u'.', u':', u'\\'})
        base.replace(c, u'_');
    if (base.isEmpty())
        base = QStringLiteral("temp");
    const QString dir = workDir.isEmpty() ? QDir::tempPath() : workDir;
    FFile.setFileTemplate(QDir(dir).filePath(base + QStringLiteral("_XXXXXX.zlib")));
}

bool TFtpZlibFile::Open(QString &error)
{
    // QTemporaryFile makes the name unique and the file private (0600).
    if (FFile.open())
        return true;
    error = FFile.errorString();
    return false;
}

// The error text must be empty on entry: any text in it stops the loop and makes the result false.
// The progress count is in inflated bytes.
bool TFtpZlibFile::InflateTo(QIODevice &out, const TProgress &progress, QString &error)
{
    // Reading has to begin at the zlib header, wherever the writing left the position.
    if (!FFile.seek(0)) {
        error = FFile.errorString();
        return false;
    }
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK) {
        error = QStringLiteral("inflateInit failed");
        return false;
    }
    std::vector<char> in(Chunk), buffer(Chunk);
    int code = Z_OK;
    qint64 total = 0;
    while (code != Z_STREAM_END) {
        const qint64 got = FFile.read(in.data(), Chunk);
        if (got < 0) {
            error = FFile.errorString();
            break;
        }
        // The end of the file before Z_STREAM_END means that the stream was cut short.
        if (got == 0) {
            error = QStringLiteral("compressed data ends early");
            break;
        }
        stream.next_in = reinterpret_cast<Bytef *>(in.data());
        stream.avail_in = static_cast<uInt>(got);
        // One input block can inflate to many output blocks. A completely filled buffer means that
        // more output may be waiting, so inflate runs again before new input is read.
        do {
            stream.next_out = reinterpret_cast<Bytef *>(buffer.data());
            stream.avail_out = static_cast<uInt>(Chunk);
            code = inflate(&stream, Z_NO_FLUSH);
            // Z_BUF_ERROR only says that no progress was possible, as when the previous call used
            // up the input and filled the buffer exactly. The outer loop then reads more.
            if (code != Z_OK && code != Z_STREAM_END && code != Z_BUF_ERROR) {
                error = ZlibText(code, stream);
                break;
            }
            const qint64 produced = Chunk - stream.avail_out;
            if (produced > 0 && out.write(buffer.data(), produced) != produced) {
                error = out.errorString();
                // Replaces a possible Z_STREAM_END, so that a failed write of the last block
                // cannot count as success.
                code = Z_ERRNO;
                break;
            }
            total += produced;
        } while (stream.avail_out == 0 && code != Z_STREAM_END);
        if (!error.isEmpty())
            break;
        if (progress && !progress(total)) {
            error = QStringLiteral("cancelled");
            break;
        }
    }
    inflateEnd(&stream);
    return code == Z_STREAM_END && error.isEmpty();
}

bool TFtpZlibFile::DeflateFrom(QIODevice &in, const TProgress &progress, QString &error)
{
    z_stream stream{};
    if (deflateInit(&stream, 1) != Z_OK) {
        error = QStringLiteral("deflateInit failed");
        return false;
    }
    std::vector<char> input(Chunk), buffer(Chunk);
    qint64 total = 0;
    bool ok = true;
    // The pass that reads nothing is still needed: it calls deflate with Z_FINISH, which writes
    // out the pending data and the trailer. Empty input therefore also gives a valid stream.
    for (int flush = Z_NO_FLUSH; ok && flush != Z_FINISH;) {
        const qint64 got = in.read(input.data(), Chunk);
        if (got < 0) {
            error = in.errorString();
            ok = false;
            break;
        }
        flush = got == 0 ? Z_FINISH : Z_NO_FLUSH;
        stream.next_in = reinterpret_cast<Bytef *>(input.data());
        stream.avail_in = static_cast<uInt>(got);
        do {
            stream.next_out = reinterpret_cast<Bytef *>(buffer.data());
            stream.avail_out = static_cast<uInt>(Chunk);
            const int code = deflate(&stream, flush);
            if (code == Z_STREAM_ERROR) {
                error = ZlibText(code, stream);
                ok = false;
                break;
            }
            const qint64 produced = Chunk - stream.avail_out;
            if (produced > 0 && FFile.write(buffer.data(), produced) != produced) {
                error = FFile.errorString();
                ok = false;
                break;
            }
        } while (stream.avail_out == 0);
        // Counts the uncompressed bytes read, not the bytes written to the file.
        total += got;
        if (ok && progress && !progress(total)) {
            error = QStringLiteral("cancelled");
            ok = false;
        }
    }
    deflateEnd(&stream);
    // Buffered bytes must reach the file, and the next reader must start at its first byte.
    if (ok && (!FFile.flush() || !FFile.seek(0))) {
        error = FFile.errorString();
        ok = false;
    }
    return ok;
}

// ---------------------------------------------------------------------------------------------
// The engine's MODE Z steps

#include "ftp/engine/OverbyteIcsFtpCli.h"
#include "ftp/engine/OverbyteIcsFtpCliPasv.h"

// Assigning a new object destroys an earlier one together with its file. On failure FZlibFile is
// null again.
bool TCustomFtpCli::CreateZlibFile(QString &error)
{
    FZlibFile = std::make_unique<TFtpZlibFile>(FZlibWorkDir, FLocalFileName);
    if (FZlibFile->Open(error))
        return true;
    FZlibFile.reset();
    return false;
}

void TCustomFtpCli::DropZlibFile()
{
    FZlibFile.reset();
    FZlibDecompressPending = false;
    FZlibUploadFromFile = false;
}

void TCustomFtpCli::FinishZlibDownload()
{
    if (!FZlibFile)
        return;
    // Taking ownership first lets DropZlibFile reset the engine's state while the file lives on
    // until this method returns. The pending flag is copied beforehand because DropZlibFile clears
    // it.
    std::unique_ptr<TFtpZlibFile> file = std::move(FZlibFile);
    const bool pending = FZlibDecompressPending;
    DropZlibFile();
    if (!pending || file->Size() == 0 || !FLocalStream)
        return;
    // The stream may already hold data, so the uncompressed size is the distance moved from here.
    const qint64 before = FLocalStream->pos();
    QString error;
    const bool ok = file->InflateTo(*FLocalStream, [this](qint64 count) {
        bool cancel = false;
        if (OnZlibProgress)
            OnZlibProgress(this, count, cancel);
        return !cancel;
    }, error);
    TriggerDisplay(QStringLiteral("! Download size, compressed ") + FtpCompactSize(file->Size())
                   + QStringLiteral(" bytes, Uncompressed ") + FtpCompactBytes(FLocalStream->pos() - before));
    if (!ok) {
        TriggerDisplay(QStringLiteral("! Failed to Decompress Stream - ") + error);
        NoteTransferFault(QStringLiteral("550 Failed to Decompress Stream - ") + error);
    }
}

// FLocalStream must be set and is read from its current position. The size is changed only on
// success.
bool TCustomFtpCli::CompressUpload(qint64 &size, QString &error)
{
    if (!CreateZlibFile(error))
        return false;
    const bool ok = FZlibFile->DeflateFrom(*FLocalStream, [this](qint64 count) {
        bool cancel = false;
        if (OnZlibProgress)
            OnZlibProgress(this, count, cancel);
        return !cancel;
    }, error);
    if (!ok) {
        DropZlibFile();
        return false;
    }
    // Set only once the file is complete, since DropZlibFile clears the flag on the failure path.
    FZlibUploadFromFile = true;
    size = FZlibFile->Size();
    return true;
}
