#pragma once
// The two file lists of a mirror run and the comparison that turns them into deletions and
// transfers. Both lists are keyed by the local path a file has (or gets when downloaded), folded
// for a comparison without regard to case, so that Data.TXT and data.txt are one file. The
// comparison works on scanned data only: no widgets, no server.
#include "platform/core/DateTime.h"

#include <QString>

#include <memory>
#include <vector>

class TCustomRemoteFileListItem;
class TRemoteServerInfo;
struct TMirrorOptions;

/// One file of either side.
struct TFileInfoData
{
    QString FileName;
    TDateTime FileDate = 0;
    qint64 Filesize = 0;
    /// The full remote path, "/"-separated.
    QString RemoteName;
    /// The listed entry of a remote file (owned by its list); null for local files.
    TCustomRemoteFileListItem *Entry = nullptr;
};

/// The local name a download gives the remote file name AName: the name made valid, in the case
/// the site asks for. Both lists name files through it, so their keys meet.
QString MirrorLocalName(const QString &ARemoteName, const TRemoteServerInfo *ASite);

class TFileInfoList
{
public:
    /// ABaseDir: the local base folder with a trailing "/".
    explicit TFileInfoList(const QString &ABaseDir);
    ~TFileInfoList();
    TFileInfoList(const TFileInfoList &) = delete;
    TFileInfoList &operator=(const TFileInfoList &) = delete;

    const QString &BaseDir() const { return FBaseDir; }
    /// Adds AFileInfo under base + ASubDir ("/"-separated with a trailing "/", or empty) + its
    /// local file name.
    void Add(TFileInfoData AFileInfo, const QString &ASubDir, const QString &ALocalName);
    int Count() const { return static_cast<int>(FItems.size()); }
    /// In key order: the local path of entry AIndex, and its data.
    const QString &LocalPath(int AIndex) const;
    const TFileInfoData &FileData(int AIndex) const;
    /// The folded local path that the lists compare.
    const QString &Key(int AIndex) const;
    /// The first entry whose key equals that of ALocalPath; -1 when there is none.
    int IndexOf(const QString &ALocalPath) const;

    /// The list misses files: a folder could not be read, the walk was cancelled or the
    /// connection went. Deletions never run on an incomplete list.
    bool Complete() const { return FIncomplete.isEmpty() && !FStopped; }
    /// The first folder that could not be listed.
    const QString &Unlisted() const { return FIncomplete; }
    void SetUnlisted(const QString &AFolder);
    void SetStopped() { FStopped = true; }
    /// Keeps the listing that holds the entries' Entry objects.
    void KeepListing(std::unique_ptr<TCustomRemoteFileListItem> AListing);

private:
    struct TItem
    {
        QString Key;
        QString LocalPath;
        TFileInfoData Data;
    };
    void Sort() const;

    QString FBaseDir;
    mutable std::vector<TItem> FItems;
    mutable bool FSorted = true;
    QString FIncomplete;
    bool FStopped = false;
    std::vector<std::unique_ptr<TCustomRemoteFileListItem>> FListings;
};

/// What a mirror run does with the two lists.
struct TMirrorPlan
{
    /// Target entries the source lacks, to delete (indexes into the target list, key order).
    std::vector<int> Deletions;
    /// Source entries to transfer one by one (indexes into the source list, key order).
    std::vector<int> Transfers;
    /// For each transfer the target entry it replaces (so a file whose name differs in case only
    /// is overwritten, not doubled); -1 for a file the target lacks.
    std::vector<int> TransferTargets;
    /// The clear option or option 0: the pane's transfer command takes every source entry.
    bool TransferAll = false;
};

/// Compares ASource with ATarget under AOptions. Deletions are planned only with the
/// delete-additional option, without the clear option, and when both lists are complete. Option 1
/// transfers an existing file only when the target's time stamp is earlier than the source's;
/// option 2 never transfers an existing file. Sorting dominates: n log n.
TMirrorPlan PlanMirror(const TFileInfoList &ASource, const TFileInfoList &ATarget, const TMirrorOptions &AOptions);
