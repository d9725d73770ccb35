#pragma once
// Reads a local file ahead of an upload on a thread of its own, block after block into a few
// buffers, so that reading the file runs beside the encryption and sending of the blocks before
// it, which take the thread of the upload. A file of no more than a few blocks is read where it
// is asked for: a thread would cost it more than it saves. Each buffer keeps room in front of its
// data, for the head of the packet the data goes into.
#include <QtGlobal>

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

class QIODevice;

class TFileReadAhead
{
public:
    // Reads source from its position on in blocks of at most blockSize bytes, each behind headRoom
    // bytes.
    TFileReadAhead(QIODevice &source, qsizetype headRoom, qsizetype blockSize);
    // Stops the reads (the source's position is then anywhere ahead) and waits for the thread.
    ~TFileReadAhead();
    TFileReadAhead(const TFileReadAhead &) = delete;
    TFileReadAhead &operator=(const TFileReadAhead &) = delete;

    struct TBlock
    {
        // headRoom bytes, then the data.
        char *Buffer;
        // The data's bytes: 0 at the end of the file, negative for a failed read.
        qint64 Size;
    };
    // The next block; its buffer stays as it is until the next call. After the end or a failure
    // every call gives that again.
    TBlock Next();

private:
    qint64 ReadInto(size_t slot);
    void Read();

    QIODevice &FSource;
    const qsizetype FHeadRoom;
    std::vector<std::vector<char>> FBuffers;
    std::vector<qint64> FSizes;
    std::mutex FLock;
    std::condition_variable FChanged;
    // The slots in use run from FFirst on: FHeld (the caller's block) and then FReady read ones.
    size_t FFirst = 0;
    size_t FReady = 0;
    bool FHeld = false;
    // The size of the last block the thread read, once that was the end or a failure.
    qint64 FEnd = 1;
    bool FStopping = false;
    std::thread FThread;
};
