// Synchronisation of a local and a remote folder: what one side lacks (or holds in a form the
// rules do not accept) is copied from the other; nothing is deleted. Per folder all downloads
// run before the uploads, and both before the sub-folders. Folder links are never entered on
// either side.
#include "engine/OrvoGlobalsFiles.h"
#include "engine/OrvoGlobalsMessages.h"
#include "engine/OrvoGlobalsNames.h"
#include "engine/ovRemoteFileStorage.h"
#include "engine/ovRemoteFileStorageFileList.h"
#include "engine/ovRemoteFileStorageSitesProfile.h"
#include "engine/ovPlainNames.h"
#include "engine/ovTaskThread.h"

#include <QDir>
#include <QFileInfo>

#include <vector>

namespace {

// One file or folder of either side in a common form, so that the same comparison serves downloads
// and uploads with the two roles swapped.
struct TSyncEntry
{
    QString Name;
    bool Folder = false;
    TDateTime Modified = 0;
    qint64 Size = 0;
};

// Folds the case of ASCII letters only: "Read.TXT" equals "read.txt", but "Ä.txt" and "ä.txt" stay
// two names.
bool SameNameIgnoringAsciiCase(const QString &A, const QString &B)
{
    if (A.size() != B.size())
        return false;
    for (qsizetype i = 0; i < A.size(); ++i) {
        QChar a = A[i], b = B[i];
        if (a.unicode() < 128)
            a = a.toLower();
        if (b.unicode() < 128)
            b = b.toLower();
        if (a != b)
            return false;
    }
    return true;
}

// Whether the copy on the other side counts as present for the file that would be sent.
bool Matches(TSynchroOptions AOptions, const TSyncEntry &ASent, const TSyncEntry &AOther)
{
    if (!SameNameIgnoringAsciiCase(ASent.Name, AOther.Name))
        return false;
    // The names already agree apart from ASCII case; soByName also asks for the same case, so
    // "A.txt" does not stand for "a.txt".
    if (HasSynchroOption(AOptions, soByName) && ASent.Name != AOther.Name)
        return false;
    // With soByDate and soBySize both set, the date decides alone. An other copy that is equally
    // new or newer counts as present, so equal dates cause no transfer in either direction.
    if (HasSynchroOption(AOptions, soByDate))
        return AOther.Modified >= ASent.Modified;
    // The same rule by size: a file of 500 is sent over one of 400, but not the other way round.
    if (HasSynchroOption(AOptions, soBySize))
        return AOther.Size >= ASent.Size;
    return true;
}

// One accepted copy is enough. The whole list is searched because a case-sensitive server can hold
// several spellings of one name.
bool AnyMatches(TSynchroOptions AOptions, const TSyncEntry &ASent, const std::vector<TSyncEntry> &AOthers)
{
    for (const TSyncEntry &other : AOthers) {
        if (Matches(AOptions, ASent, other))
            return true;
    }
    return false;
}

// Keeps one spelling per folder, so "Docs" on the server and "docs" on the disk are visited once.
// The remote names are added first, so theirs is the spelling used.
void AddFolderName(QStringList &ANames, const QString &AName)
{
    if (!ANames.contains(AName, Qt::CaseInsensitive))
        ANames.append(AName);
}

} // namespace

// Synchronizes one pair of folders and then calls itself for the sub-folders. ALocalFolder is a
// full path, ARelative the matching path inside the site's folder. Both sides are listed and all
// copies chosen before the first transfer, so a file just downloaded is not taken for a new local
// one. A listing that fails throws, which also ends the calls for the folders above.
void TOrvoFTPTaskThread::SynchronizeFolder(const QString &ALocalFolder, const QString &ARelative)
{
    const TSynchroOptions options = FSettings->SynchroOptions;
    if (!QFileInfo::exists(ALocalFolder) && QDir().mkpath(ALocalFolder))
        FTask->AddFolderCreated();

    EnsureConnected();
    FStorage->SetHostDirName(WithoutDoubleSlashes(IncludeTrailingSlash(FSite->HostDirName)));
    FStorage->Cwd();
    // The folder listed below, inside the site's folder.
    EnsureConnected();
    const QString folder = SiteFolderPath(ARelative);
    // Tried on every visit without asking whether the folder exists; only a reported success is
    // counted.
    if (FStorage->MakeDirectory(ExcludeTrailingSlash(folder)))
        FTask->AddFolderCreated();

    std::vector<TSyncEntry> locals;
    const QFileInfoList entries =
        QDir(ALocalFolder).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                                         QDir::NoSort);
    for (const QFileInfo &entry : entries) {
        EnsureConnected();
        if (entry.isDir() && entry.isSymLink())
            continue;
        locals.push_back(TSyncEntry{entry.fileName(), entry.isDir(), QDateTimeToDateTime(entry.lastModified()),
                                    entry.isDir() ? 0 : entry.size()});
    }

    FStorage->SetHostFileName(QString());
    FStorage->SetLocalFileName(QString());
    FStorage->SetHostDirName(folder);
    FStorage->Cwd();
    const std::unique_ptr<TCustomRemoteFileListItem> root = ListHostFolder();
    // No listing is not the same as an empty folder: going on with no remote entries would choose
    // every local file for upload.
    if (!root) {
        const QString text = QStringLiteral("Unable to get directory listing.");
        LogLine(FormatText(QStringLiteral("- Synchronize %s - "), {FStorage->HostDirName()}) + text);
        throw Exception(text);
    }

    std::vector<TSyncEntry> remotes;
    QStringList folders;
    std::vector<TSyncEntry> downloads;
    TCustomRemoteFileList *children = root->SubItems();
    for (int i = 0; i < children->Count(); ++i) {
        const TCustomRemoteFileListItem *item = children->Items(i);
        const TSyncEntry remote{item->FileName(), item->IsFolder(), item->ModifiedDate(), item->Size()};
        // Recorded before the checks below, so that an entry they skip still counts as present
        // when the uploads are chosen.
        remotes.push_back(remote);
        // The name becomes part of a local path, so one that is not plain is neither downloaded
        // nor added to the folders here.
        if (!IsPlainEntryName(remote.Name) || (item->IsFolder() && item->IsLink()))
            continue;
        if (remote.Folder)
            AddFolderName(folders, remote.Name);
        else if (!AnyMatches(options, remote, locals))
            downloads.push_back(remote);
    }
    EnsureConnected();
    FStorage->Pwd();

    std::vector<TSyncEntry> uploads;
    for (const TSyncEntry &local : locals) {
        if (local.Folder)
            AddFolderName(folders, local.Name);
        else if (!AnyMatches(options, local, remotes))
            uploads.push_back(local);
    }
    EnsureConnected();
    FStorage->Pwd();
    // The file names set by point carry the whole remote path, so the separate folder part is
    // emptied first.
    FStorage->SetHostDirName(QString());

    const QString remoteBase = IncludeTrailingSlash(IncludeTrailingSlash(FSite->HostDirName) + ARelative);
    // Aims the storage at one file on both sides: with the site folder "/www", the relative path
    // "docs" and the name "x.txt", the remote name is "/www/docs/x.txt". The flag of
    // TransferOneFile then picks the direction, true for a download.
    const auto point = [&](const TSyncEntry &AEntry) {
        FStorage->SetLocalFileName(ALocalFolder + u'/' + AEntry.Name);
        FStorage->SetHostFileName(IncludeLeadingSlash(remoteBase + AEntry.Name));
    };
    for (const TSyncEntry &remote : downloads) {
        point(remote);
        TransferOneFile(true);
        // A date of 10 or less counts as unknown and leaves the file its own time. Otherwise the
        // local copy takes the remote date, so that the next run by date does not see it as newer
        // and upload it again.
        if (remote.Modified > 10)
            SetFileTimeStamp(FStorage->LocalFileName(), remote.Modified);
    }
    for (const TSyncEntry &local : uploads) {
        point(local);
        TransferOneFile(false);
    }

    if (!HasSynchroOption(options, soRecursive))
        return;
    // The names come from both sides, so a folder found on one side only is entered too; the first
    // steps of that call make it on the other.
    for (const QString &name : folders)
        SynchronizeFolder(ALocalFolder + u'/' + name, ChildRelative(ARelative, name));
}
