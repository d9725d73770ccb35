#pragma once
// A download's bytes on their way to the local file. They go into a file beside the target under
// one fixed suffix (mode 0600, never opened through a link), and replace the target only once the
// caller has verified the transfer: a failed download leaves the target as it was, and its bytes
// in the part file for a resume.
//
// A part file belongs to one remote file: what identifies that file (its size and modification
// time, as the caller learnt them) is kept with the part file, in its extended attribute
// "user.orvo.source" (where the file system has none, in the small file "<part file>.id" beside
// it, which goes with the part file), and a resume goes on from the part file only while they
// still match. Times are compared at the coarser precision of the two (a listing may give only
// the minute or the day), and not at all where one side knows none.
//
// Only a plain file of this user's own is a part file. Anything else at its name (a link, another
// account's file in a folder others write to) is left alone: the download goes to a new file of
// its own beside it ("<target>.<token>.part", made afresh with mode 0600), which no later call
// finds, so a failed download removes it.
#include "platform/core/DateTime.h"

#include <QFile>
#include <QString>

#include <memory>
#include <optional>

/// What identifies the remote file a download fetches; 0 where unknown.
struct TPartSource
{
    qint64 Size = 0;
    TDateTime Modified = 0;
};

class TPartFile
{
public:
    /// APartName: a part file of the caller's (a segment's shared file); empty: NameFor(ATarget).
    explicit TPartFile(const QString &ATarget, const QString &APartName = {});
    ~TPartFile();
    TPartFile(const TPartFile &) = delete;
    TPartFile &operator=(const TPartFile &) = delete;

    static QString NameFor(const QString &ATarget);
    /// A name beside ATarget that no other download takes: "<target>.<token>.part", the token
    /// random, in base 36.
    static QString NameBeside(const QString &ATarget);
    /// The size of a plain file (never through a link), or -1.
    static qint64 PlainFileSize(const QString &AFileName);
    const QString &FileName() const { return FName; }
    /// Why the bytes went to a file of another name than NameFor(target), for the log; empty when
    /// they did not.
    const QString &Notice() const { return FNotice; }

    /// The remote file the download fetches. Once set, every whole opening keeps it with the part
    /// file, and a resume goes on only from a part file of that same file.
    void SetSource(const TPartSource &ASource);
    /// Where a resumed download goes on: the part file's size; with a source set, only when the
    /// part file was kept for that very file (size known) and is shorter than it, else 0. A target
    /// that an older version left partial (and no part file) is first copied into the part file.
    /// -1 with Error() on a failure.
    qint64 ResumeOffset();
    enum class TOpening { Whole, Segment };
    /// Opens the part file for writing at AOffset. A whole download drops what lies after it; a
    /// segment keeps the other ranges of its shared file and never makes it anew, since a shared
    /// file that is gone was given up by the download's first part.
    bool Open(qint64 AOffset, TOpening AHow = TOpening::Whole);
    QIODevice *Device() const { return FFile.get(); }
    /// Drops every byte after AOffset (bytes that must never be resumed).
    bool Restart(qint64 AOffset);
    /// The server refused to go on from the part file's bytes: the file comes from its first byte
    /// into a new file beside it. The part file stays as it is until the new file holds more: a
    /// failure keeps the longer of the two, a success removes it.
    bool StartOver();
    /// Flushes, syncs and closes: false when a byte did not reach the disk.
    bool Close();
    /// Flushes and closes without waiting for the disk: a segment's bytes get there with the
    /// joined file's (Sync), when the join needs them there.
    bool CloseUnsynced();
    /// Waits until the bytes of the plain file AFileName are on the disk; false with AError when
    /// they are not.
    static bool Sync(const QString &AFileName, QString &AError);
    /// When Commit waits for the bytes to reach the disk before the rename.
    enum class TDurability
    {
        /// Always: the caller deletes the source afterwards (a move), or cannot tell.
        Synced,
        /// Only when the rename replaces a file. A new name loses nothing in a crash that the
        /// source, which stays on the server, cannot give again.
        SourceKept
    };
    /// Closes and puts the part file in the target's place, with the target's mode when there was
    /// one (a new file gets the mode a plain create gives).
    bool Commit(TDurability ADurability = TDurability::Synced);
    /// Closes after a failure: the bytes stay for a resume, an empty part file goes (and a file of
    /// another name, which no resume finds).
    void Abandon();
    const QString &Error() const { return FError; }

    /// Tests stand in for a full disk: a part file takes no byte beyond ABytes (negative: no limit).
    static void SetRoomForTests(qint64 ABytes);
    /// How many part files were synced to the disk so far, for tests of when a sync happens.
    static quint64 SyncsForTests();

private:
    bool Fail(const QString &AWhat, int AErrno);
    bool CopyTargetIn(qint64 ASize);
    bool Close(bool ASync);
    /// The bytes go to a new file beside the target instead of FName (AWhy, when given, says why
    /// in Notice); -1 with errno.
    int OpenBeside(const QString &AWhy);
    /// Takes the opened AFd as the part file, its write position at AOffset.
    bool Adopt(int AFd, qint64 AOffset, bool AWhole);
    /// The part file was kept for FSource.
    bool BelongsToSource() const;
    bool KeepSource(int AFd);
    /// The file beside a part file that keeps its source where attributes cannot.
    static QString SourceFileName(const QString &APartFile);
    static void RemoveSourceFile(const QString &APartFile);
    /// A failed start over: the longer of the part file and its new file stays at the part file's name.
    void KeepLonger();
    void Remove(const QString &APartFile) const;

    QString FTarget;
    QString FName;
    QString FError;
    QString FNotice;
    /// A part file's name of a start over, whose bytes stay until the new file holds more.
    QString FKept;
    /// FName is a file of another name, which no later call would find.
    bool FBeside = false;
    std::unique_ptr<QFile> FFile;
    std::optional<TPartSource> FSource;
};
