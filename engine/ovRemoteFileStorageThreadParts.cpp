/*
 * Splits a large download into byte ranges, each with its own file beside the target, and later
 * joins them. SegmentationApplies makes the choice, SetUpParts reserves the files and records the
 * ranges in the item, and JoinParts reads that same record to build the target. JoinParts must run
 * only after every part is fully written, because it checks lengths and not the PartCompleted
 * flags.
 */
#include "engine/ovRemoteFileStorageThread.h"

#include "engine/OrvoGlobalsSettings.h"
#include "engine/ovRemoteFileStorageTaskInfo.h"
#include "platform/core/Exception.h"

#include <QFile>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

constexpr qint64 OneMiB = 1048576;

// "a.zip" with token "x7" and index 0 gives "a.zip.x7.part0".
QString PartFileName(const QString &ALocalFile, const QString &AToken, int AIndex)
{
    return ALocalFile + u'.' + AToken + QStringLiteral(".part") + QString::number(AIndex);
}

QString RandomToken()
{
    return QString::number(QRandomGenerator::global()->generate64(), 36);
}

/// Reserves the part files of one download under one random token, so that no other download
/// (the same target included) can write to them; empty when they cannot be made.
QString ReservePartFiles(const QString &ALocalFile, int ACount)
{
    for (int attempt = 0; attempt < 8; ++attempt) {
        const QString token = RandomToken();
        int made = 0;
        for (; made < ACount; ++made) {
            QFile file(PartFileName(ALocalFile, token, made));
            // NewOnly fails on an existing file, so the check and the creation are one step.
            if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
                break;
        }
        if (made == ACount)
            return token;
        // Removes just the files made in this attempt. The name that failed has index made and may
        // belong to someone else, so it is left alone.
        for (int i = 0; i < made; ++i)
            QFile::remove(PartFileName(ALocalFile, token, i));
    }
    return {};
}

} // namespace

bool TCustomRemoteFileStorageThread::SegmentationApplies(const TTaskInfo &AItem)
{
    // The size must be above the threshold: with g_MultipartSize at 10, a file of exactly 10485760
    // bytes is not split. The cast keeps the product in 64 bits.
    return AItem.TaskType == ttGet && !IsSFTPProtocol(AItem.Protocol) && !AItem.Protocol.IsDropboxProtocol()
           && !AItem.ResumeTransfer && g_UseMultipartDownload
           && AItem.Filesize() > static_cast<qint64>(g_MultipartSize) * OneMiB;
}

bool TCustomRemoteFileStorageThread::SetUpParts(TTaskInfo &AItem, const std::function<void(int ASubPart)> &AStartPart)
{
    // A setting of 1 gives 2 parts, and 9 gives 5.
    const int count = qBound(2, g_MultipartCount, 5);
    TMultipartInformation &parts = AItem.MultipartInformation();
    parts.Clear();
    if (!IsSafeLocalTarget(AItem.LocalFile))
        return false;
    const QString token = ReservePartFiles(AItem.LocalFile, count);
    if (token.isEmpty())
        return false;
    const qint64 partSize = AItem.Filesize() / count;
    for (int i = 0; i < count; ++i) {
        TMultipartDetails *part = parts.Add();
        part->PartFileName = PartFileName(AItem.LocalFile, token, i);
        part->BeginPartSize = i * partSize;
        // The end is exclusive, and the last part takes the remainder: 10 bytes in 3 parts give
        // 0-3, 3-6 and 6-10.
        part->EndPartSize = i == count - 1 ? AItem.Filesize() : (i + 1) * partSize;
        part->PartCompleted = false;
        part->PartActive = true;
    }
    AItem.MultipartActive = true;
    // The ranges and the flag are complete before a part starts, so its thread can read them at
    // once. Subpart 1 is not started here.
    for (int subPart = 2; subPart <= count; ++subPart)
        AStartPart(subPart);
    return true;
}

namespace {

/// Appends exactly the part's range from the start of its file; a shorter file is an error.
void AppendPart(QFile &ATarget, const TMultipartDetails &APart)
{
    QFile source(APart.PartFileName);
    if (!source.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("Stream read error: ") + APart.PartFileName);
    qint64 left = APart.EndPartSize - APart.BeginPartSize;
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    while (left > 0) {
        // Reads no more than the range still needs, so extra bytes at the end of a part file stay
        // out of the target.
        const qint64 read = source.read(buffer.data(), qMin<qint64>(left, buffer.size()));
        if (read <= 0)
            throw Exception(QStringLiteral("Stream read error: ") + APart.PartFileName);
        if (ATarget.write(buffer.constData(), read) != read)
            throw Exception(QStringLiteral("Stream write error: ") + ATarget.errorString());
        left -= read;
    }
}

/// A new file beside ALocalFile under a name no other file has.
void OpenJoinFile(QFile &AFile, const QString &ALocalFile)
{
    for (int attempt = 0; attempt < 8; ++attempt) {
        AFile.setFileName(ALocalFile + u'.' + RandomToken() + QStringLiteral(".join"));
        if (AFile.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return;
    }
    throw Exception(QStringLiteral("Unable to create a file beside ") + ALocalFile + QStringLiteral(": ")
                    + AFile.errorString());
}

} // namespace

// Throws on failure and then leaves the old target, the part files and the list as they were.
void TCustomRemoteFileStorageThread::JoinParts(TTaskInfo &AItem)
{
    TMultipartInformation &parts = AItem.MultipartInformation();
    // Joined beside the target and put in its place only when every part is in.
    QFile joined;
    OpenJoinFile(joined, AItem.LocalFile);
    try {
        for (int i = 0; i < parts.Count(); ++i)
            AppendPart(joined, *parts.Items(i));
        // close() returns no result, so a failed write of buffered data has to be caught here.
        if (!joined.flush())
            throw Exception(QStringLiteral("Stream write error: ") + joined.errorString());
        joined.close();
        // The system call replaces an existing target in one step, while QFile::rename refuses to
        // overwrite.
        if (::rename(QFile::encodeName(joined.fileName()).constData(), QFile::encodeName(AItem.LocalFile).constData()) != 0)
            throw Exception(QStringLiteral("Unable to replace ") + AItem.LocalFile + QStringLiteral(": ")
                            + QString::fromLocal8Bit(std::strerror(errno)));
    } catch (...) {
        joined.remove();
        throw;
    }
    // The parts are deleted only once the target is in place, and the list is cleared last because
    // it holds their names.
    for (int i = 0; i < parts.Count(); ++i)
        QFile::remove(parts.Items(i)->PartFileName);
    parts.Clear();
}
