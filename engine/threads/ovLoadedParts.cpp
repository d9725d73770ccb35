/*
 * Decides whether a split download can continue from its recorded parts, and removes its shared
 * file when it cannot be used. LoadedPartsGoOn only checks, while DropLoadedParts unlinks the file
 * and clears the parts; both use IsOwnSharedName to tie the recorded name to the item's target. A
 * separate process-wide atomic flag holds the choice to keep parts.
 */
#include "engine/threads/ovLoadedParts.h"

#include "engine/options/OrvoGlobalsSettingsValue.h"
#include "engine/queue/ovRemoteFileStorageTaskInfo.h"
#include "engine/threads/ovPartFile.h"

#include <QFile>

#include <algorithm>
#include <atomic>
#include <unistd.h>

namespace {

std::atomic<bool> KeepParts{false};

// "<target>.<token>.part", the token in base 36, as a split download reserves it.
bool IsOwnSharedName(const QString &ATarget, const QString &AName)
{
    const QString prefix = ATarget + u'.';
    const QLatin1String suffix(".part");
    // The length test demands a token: for target "a.zip" it rejects "a.zip.part", where prefix
    // and suffix share a dot, and "a.zip..part".
    if (ATarget.isEmpty() || !AName.startsWith(prefix) || !AName.endsWith(suffix)
        || AName.size() <= prefix.size() + suffix.size())
        return false;
    const QStringView token = QStringView(AName).mid(prefix.size(), AName.size() - prefix.size() - suffix.size());
    return std::all_of(token.begin(), token.end(),
                       [](QChar c) { return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z'); });
}

} // namespace

bool LoadedPartsGoOn(const TTaskInfo &AItem)
{
    const TMultipartInformation &parts = AItem.MultipartInformation();
    if (!ThreadSettings()->g_AutoResume || AItem.TaskType != ttGet || parts.Count() < 2 || parts.Count() > 5
        || AItem.Filesize() <= 0)
        return false;
    const QString shared = parts.Items(0)->PartFileName;
    // A foreign name gives -1 without a look at the disk, and the first part then fails the size
    // test below.
    const qint64 size = IsOwnSharedName(AItem.LocalFile, shared) ? TPartFile::PlainFileSize(shared) : -1;
    qint64 next = 0;
    // Ends are exclusive: for 100 bytes, ranges 0 to 50 and 50 to 100 pass, and 20 bytes done in
    // the second need a file of at least 70.
    for (int i = 0; i < parts.Count(); ++i) {
        const TMultipartDetails &part = *parts.Items(i);
        const qint64 done = part.BytesDownloaded();
        if (part.PartFileName != shared || part.BeginPartSize != next || part.EndPartSize <= part.BeginPartSize
            || done < 0 || done > part.EndPartSize - part.BeginPartSize || part.BeginPartSize + done > size)
            return false;
        next = part.EndPartSize;
    }
    return next == AItem.Filesize();
}

void DropLoadedParts(TTaskInfo &AItem)
{
    TMultipartInformation &parts = AItem.MultipartInformation();
    if (parts.Count() > 0 && IsOwnSharedName(AItem.LocalFile, parts.Items(0)->PartFileName)
        && TPartFile::PlainFileSize(parts.Items(0)->PartFileName) >= 0)
        ::unlink(QFile::encodeName(parts.Items(0)->PartFileName).constData());
    // Cleared only after the unlink, which reads the file name from the first part.
    parts.Clear();
    AItem.MultipartActive = false;
}

void SetKeepPartsForSavedList(bool AKeep)
{
    KeepParts = AKeep;
}

bool KeepPartsForSavedList()
{
    return KeepParts.load();
}
