/*
 * Splits one large download into ranges that several workers fetch into a single shared file
 * beside the target. SetUpParts reserves that file, records the ranges in the item and has the
 * caller start the further workers. When the ranges are done, PutPartsInPlace checks them and
 * renames the file over the target. DiscardParts deletes the shared file instead when the download
 * is given up.
 */
#include "engine/threads/ovRemoteFileStorageThread.h"

#include "engine/options/OrvoGlobalsSettingsValue.h"
#include "engine/queue/ovRemoteFileStorageTaskInfo.h"
#include "engine/threads/ovPartFile.h"
#include "platform/core/Exception.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

constexpr qint64 OneMiB = 1048576;

/// Reserves the one file every part of a download writes into, beside ALocalFile under a random
/// name, so that no other download (the same target included) can write to it; empty when it
/// cannot be made.
QString ReservePartFile(const QString &ALocalFile)
{
    // NewOnly makes open fail on a name that already exists, so a collision costs one of eight
    // tries and never touches the other file.
    for (int attempt = 0; attempt < 8; ++attempt) {
        QFile file(TPartFile::NameBeside(ALocalFile));
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return file.fileName();
    }
    return {};
}

} // namespace

bool TCustomRemoteFileStorageThread::SegmentationWanted(const TTaskInfo &AItem)
{
    return AItem.TaskType == ttGet && !IsSFTPProtocol(AItem.Protocol) && !AItem.Protocol.IsDropboxProtocol()
           && !AItem.ResumeTransfer && ThreadSettings()->g_UseMultipartDownload;
}

bool TCustomRemoteFileStorageThread::SegmentationApplies(const TTaskInfo &AItem)
{
    // The size must be strictly above the limit: with g_MultipartSize 10, a file of exactly
    // 10485760 bytes is still fetched whole. The cast keeps the product in 64 bits.
    return SegmentationWanted(AItem) && AItem.Filesize() > static_cast<qint64>(ThreadSettings()->g_MultipartSize) * OneMiB;
}

bool TCustomRemoteFileStorageThread::SetUpParts(TTaskInfo &AItem, const std::function<void(int ASubPart)> &AStartPart)
{
    const int count = qBound(2, ThreadSettings()->g_MultipartCount, 5);
    TMultipartInformation &parts = AItem.MultipartInformation();
    parts.Clear();
    // Both early returns leave the part list empty and do not set MultipartActive, so the item can
    // still be fetched whole.
    if (!IsSafeLocalTarget(AItem.LocalFile))
        return false;
    const QString partFile = ReservePartFile(AItem.LocalFile);
    if (partFile.isEmpty())
        return false;
    const qint64 partSize = AItem.Filesize() / count;
    for (int i = 0; i < count; ++i) {
        TMultipartDetails *part = parts.Add();
        part->PartFileName = partFile;
        part->BeginPartSize = i * partSize;
        // The end is exclusive, and the last part takes the remainder of the division. 10 bytes in
        // 3 parts give 0-3, 3-6 and 6-10.
        part->EndPartSize = i == count - 1 ? AItem.Filesize() : (i + 1) * partSize;
        part->PartCompleted = false;
        part->PartActive = true;
    }
    AItem.MultipartActive = true;
    // Workers start only after all ranges are recorded, since they share the list. Part 1 is not
    // started here.
    for (int subPart = 2; subPart <= count; ++subPart)
        AStartPart(subPart);
    return true;
}

void TCustomRemoteFileStorageThread::PutPartsInPlace(TTaskInfo &AItem)
{
    TMultipartInformation &parts = AItem.MultipartInformation();
    const QString partFile = parts.Items(0)->PartFileName;
    // The file's size alone proves little: once the last range is written the file can have its
    // full length with gaps before it. So each part must also have received exactly its range.
    for (int i = 0; i < parts.Count(); ++i) {
        const TMultipartDetails &part = *parts.Items(i);
        if (!part.PartCompleted || part.BytesDownloaded() != part.EndPartSize - part.BeginPartSize)
            throw Exception(QStringLiteral("Part %1 of %2 is incomplete").arg(i + 1).arg(AItem.LocalFile));
    }
    const qint64 size = QFileInfo(partFile).size();
    if (size != AItem.Filesize())
        throw Exception(QStringLiteral("%1 holds %2 bytes, the file has %3").arg(partFile).arg(size).arg(AItem.Filesize()));
    // As for a whole download: the bytes wait for the disk only where a crash could lose what
    // cannot be had again, the file they replace or a source deleted next.
    QString error;
    if ((TPartFile::PlainFileSize(AItem.LocalFile) >= 0 || AItem.DoDeleteSource) && !TPartFile::Sync(partFile, error))
        throw Exception(error);
    // rename replaces an existing target in one step, and it needs both names on one file system,
    // which is why the shared file lies beside the target.
    if (::rename(QFile::encodeName(partFile).constData(), QFile::encodeName(AItem.LocalFile).constData()) != 0)
        throw Exception(QStringLiteral("Unable to replace ") + AItem.LocalFile + QStringLiteral(": ")
                        + QString::fromLocal8Bit(std::strerror(errno)));
    // Cleared only after the rename: if anything above throws, DiscardParts can still find the
    // shared file by the first part.
    parts.Clear();
}

void TCustomRemoteFileStorageThread::DiscardParts(TTaskInfo &AItem)
{
    TMultipartInformation &parts = AItem.MultipartInformation();
    if (AItem.MultipartActive && parts.Count() > 0)
        QFile::remove(parts.Items(0)->PartFileName);
}
