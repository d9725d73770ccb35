#pragma once
// The one transfer call of every storage: what a caller asks to move, and what came of it. The
// worker threads, the task threads and the window's own transfers all go through it, so that the
// protocol's steps live in the storage alone.
#include "platform/core/DateTime.h"

#include <QString>

#include <functional>

struct TFileTransferRequest
{
    /// The whole remote path, as the server knows it.
    QString RemoteFile{};
    QString LocalFile{};
    /// Go on from what is there already: a download after the local file's bytes, an upload
    /// after the server's.
    bool Resume = false;
    bool Binary = true;
    /// Binary is false by the automatic rule on the file's name alone: content that is no text (a
    /// NUL byte) goes binary all the same.
    bool TextByName = false;
    /// The file's size as the caller knows it; 0 when unknown.
    qint64 ExpectedSize = 0;
    /// The file's modification time as the caller's listing gave it; 0 when unknown. With the
    /// size it tells whether a download's part file holds the start of this file.
    TDateTime RemoteModified = 0;
    /// A segment of a download: its first byte and its length (0: the whole file).
    qint64 RangeBegin = 0;
    qint64 RangeLength = 0;
    /// The remote path is in the VMS form ("DISK:[DIR]NAME").
    bool IsVMS = false;
    /// Seconds without a byte or a reply after which the transfer has stalled; 0: the storage's
    /// time-out.
    int StallSeconds = 0;
    /// The remote file stays after a download (no move): a crash that loses the new local file's
    /// bytes loses nothing that cannot be fetched again, so they need not be synced first.
    bool SourceKept = false;
    /// The remote file of the transfer that follows on this connection as soon as this one ends,
    /// when the caller knows it and sends nothing between the two.
    QString NextRemoteFile{};
    /// That transfer is a download.
    bool NextDownload = false;

    /// The data is about to flow, with the file's size as now known (0 when unknown).
    std::function<void(qint64 AFileSize)> OnDataStart{};
    /// The server refused to go on: the file moves from its first byte instead.
    std::function<void()> OnStartOver{};
    /// Waits a short while for the caller's events and handles them; the transfer waits through
    /// it. Without one it pumps the calling thread's events.
    std::function<void()> Pump{};
    /// False stops the transfer (a cancel or the caller's end).
    std::function<bool()> CanContinue{};
};

struct TFileTransferResult
{
    bool Ok = false;
    /// The server's code of a failure (or the code that stands for it: 426 for a stall or a
    /// short file); 0 on success.
    int Code = 0;
    /// The last progress count: the bytes of the file in place (of its range, for a segment).
    qint64 Progress = 0;
    /// The file's size as the server gave it (SIZE), or the caller's when the server gave none.
    qint64 FileSize = 0;
};
