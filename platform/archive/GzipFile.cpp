/*
 * Reads and writes gzip data with zlib in three separate ways. TGzipReader streams a file through
 * zlib's own file functions, WriteGzipFile drives deflate by hand so that it can fill in the
 * header, and GunzipHead unpacks the start of a buffer in memory.
 */
#include "platform/archive/GzipFile.h"

#include "platform/archive/FileDescriptor.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

namespace {

constexpr int kChunk = 64 * 1024;

} // namespace

TGzipReader::TGzipReader(const QString &fileName) : FFileName(fileName)
{
    FFile = gzopen(QFile::encodeName(fileName).constData(), "rb");
    if (!FFile)
        ThrowFileError("Cannot open", fileName);
    // Has to come before the first read, when zlib allocates its buffers.
    gzbuffer(FFile, kChunk);
}

TGzipReader::~TGzipReader()
{
    // FFile is never null here: a constructor that throws does not lead to this destructor.
    gzclose_r(FFile);
}

qint64 TGzipReader::Read(char *buffer, qint64 size)
{
    // One call gives at most kChunk bytes, so a caller that asks for more has to loop until 0.
    const int count = gzread(FFile, buffer, static_cast<unsigned>(std::min<qint64>(size, kChunk)));
    int code = Z_OK;
    const char *text = gzerror(FFile, &code);
    // zlib reports a file that ends inside the compressed data only through gzerror.
    if (count < 0 || (code != Z_OK && code != Z_STREAM_END))
        throw EArchiveError(QStringLiteral("Cannot decompress \"%1\": %2")
                                .arg(FFileName, QString::fromLocal8Bit(text && *text ? text : "damaged data")));
    return count;
}

void WriteGzipFile(const QString &source, const QString &target, const QByteArray &storedName)
{
    TFileDescriptor in(::open(QFile::encodeName(source).constData(), O_RDONLY | O_CLOEXEC));
    if (in.get() < 0)
        ThrowFileError("Cannot open", source);
    struct stat info{};
    if (::fstat(in.get(), &info) != 0)
        ThrowFileError("Cannot read the attributes of", source);
    // Opened only after the source has been opened and examined, so a missing source leaves an
    // existing target untouched.
    TFileDescriptor out(::open(QFile::encodeName(target).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    if (out.get() < 0)
        ThrowFileError("Cannot create", target);

    z_stream stream{};
    // 15 is the largest window, and adding 16 selects a gzip header and trailer instead of zlib's.
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw EArchiveError(QStringLiteral("Cannot compress \"%1\"").arg(source));
    // Made only after a successful init; it frees the deflate state on each way out, the
    // exceptions included.
    const std::unique_ptr<z_stream, int (*)(z_stream *)> guard(&stream, deflateEnd);
    // zlib keeps pointers to the header and the name instead of copying them, so both must live
    // until deflate has written them. It needs a writable, NUL-terminated name, which this copy
    // provides.
    QByteArray name = storedName;
    gz_header header{};
    header.time = static_cast<uLong>(info.st_mtime);
    header.os = 3;  // Unix
    header.name = reinterpret_cast<Bytef *>(name.data());
    deflateSetHeader(&stream, &header);

    const std::unique_ptr<unsigned char[]> input(new unsigned char[kChunk]);
    const std::unique_ptr<unsigned char[]> output(new unsigned char[kChunk]);
    int flush = Z_NO_FLUSH;
    do {
        ssize_t count;
        do {
            count = ::read(in.get(), input.get(), kChunk);
        } while (count < 0 && errno == EINTR);
        if (count < 0)
            ThrowFileError("Cannot read", source);
        // Only a read of 0 bytes ends the stream: 100000 bytes are read as 65536, 34464 and 0, and
        // the last round writes the trailer. An empty source thus still becomes a complete gzip
        // file.
        flush = count == 0 ? Z_FINISH : Z_NO_FLUSH;
        stream.next_in = input.get();
        stream.avail_in = static_cast<uInt>(count);
        // A completely filled output buffer may mean that deflate holds more, so it runs again
        // until space is left over.
        do {
            stream.next_out = output.get();
            stream.avail_out = kChunk;
            deflate(&stream, flush);
            if (!WriteAllBytes(out.get(), output.get(), kChunk - stream.avail_out))
                ThrowFileError("Cannot write", target);
        } while (stream.avail_out == 0);
    } while (flush != Z_FINISH);
    // Closed by hand to see a late write error; release keeps the destructor from closing the
    // descriptor again.
    if (::close(out.release()) != 0)
        ThrowFileError("Cannot write", target);
}

QByteArray GunzipHead(const QByteArray &compressed, int size)
{
    z_stream stream{};
    if (inflateInit2(&stream, 15 + 16) != Z_OK)
        return {};
    QByteArray output(size, '\0');
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(compressed.constData()));
    stream.avail_in = static_cast<uInt>(compressed.size());
    stream.next_out = reinterpret_cast<Bytef *>(output.data());
    stream.avail_out = static_cast<uInt>(size);
    // Ends when the output is full or inflate returns anything but Z_OK: the end of the first
    // member, damage, or no more input.
    while (stream.avail_out > 0 && inflate(&stream, Z_NO_FLUSH) == Z_OK) {
    }
    // Cuts off the unused part: with size 512 and 312 bytes still free, 200 remain.
    output.truncate(size - static_cast<int>(stream.avail_out));
    inflateEnd(&stream);
    return output;
}
