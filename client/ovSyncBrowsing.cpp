/*
 * Keeps the local and remote panes on matching folders below a site's two base folders. The target
 * functions cut the base off one side's path, append the rest to the other side's base, and answer
 * empty when the other pane should stay where it is. The Follow functions read the panes, ask for
 * a target and go there. FollowLocalFolder holds the form's sync lock while it works and does
 * nothing when the lock is already held.
 */
#include "client/ovSyncBrowsing.h"

#include "client/ovLocalExplorer.h"
#include "client/ovMainForm.h"
#include "client/ovRemoteBrowsing.h"
#include "client/ovRemoteDirTree.h"
#include "client/ovRemoteExplorer.h"
#include "client/ovRemotePaths.h"
#include "engine/ovRemoteFileStorageSitesProfile.h"

#include <QDir>
#include <QFileInfo>

namespace {

// "/"-separated path without "..", "." and "//", with one trailing "/".
QString Normalised(const QString &APath)
{
    return WithTrailing(QDir::cleanPath(APath), u'/');
}

// The part of APath below ABase, both normalised; null when APath is not inside ABase.
QString Below(const QString &ABase, const QString &APath)
{
    // The trailing "/" on both paths makes this a comparison of whole folder names: "/pub/" is no
    // prefix of "/public/".
    if (!APath.startsWith(ABase))
        return QString();
    // For the base folder itself the rest is empty but must not be null, since callers read null
    // as "outside".
    return APath.mid(ABase.size()).isNull() ? QStringLiteral("") : APath.mid(ABase.size());
}

bool Synchronising(const TRemoteServerInfo &ASite)
{
    // The local base must exist on disk; the remote one only has to be set.
    return ASite.SyncBrowsing && !ASite.LocalFolder.isEmpty() && QFileInfo(ASite.LocalFolder).isDir()
           && !ASite.HostDirName.isEmpty();
}

// Whether ATarget, normalised, still lies inside ABase.
bool Inside(const QString &ABase, const QString &ATarget)
{
    return !Below(ABase, ATarget).isNull();
}

} // namespace

QString SyncLocalTarget(const TRemoteServerInfo &ASite, const QString &ARemotePath, const QString &ALocalPath)
{
    if (!Synchronising(ASite))
        return {};
    const QString remoteBase = Normalised(ASite.HostDirName);
    const QString localBase = Normalised(ASite.LocalFolder);
    const QString rest = Below(remoteBase, Normalised(ARemotePath));
    // The pane that would follow must be inside its own base too; one that has been moved
    // elsewhere is left alone.
    if (rest.isNull() || !Inside(localBase, Normalised(ALocalPath)))
        return {};
    // With the bases "/pub/" and "/home/site/", the remote path "/pub/a/b" leaves the rest "a/b/"
    // and gives "/home/site/a/b/".
    const QString target = Normalised(localBase + rest);
    // A folder that does not exist locally is no target, nor is the one already shown, which would
    // only be selected again.
    if (!Inside(localBase, target) || !QFileInfo(target).isDir() || target == Normalised(ALocalPath))
        return {};
    return target;
}

QString SyncRemoteTarget(const TRemoteServerInfo &ASite, const QString &ALocalPath, const QString &ARemotePath)
{
    if (!Synchronising(ASite))
        return {};
    const QString remoteBase = Normalised(ASite.HostDirName);
    const QString localBase = Normalised(ASite.LocalFolder);
    const QString rest = Below(localBase, Normalised(ALocalPath));
    if (rest.isNull() || !Inside(remoteBase, Normalised(ARemotePath)))
        return {};
    const QString target = Normalised(remoteBase + rest);
    // The existence of the remote folder is not tested here, unlike that of the local one in
    // SyncLocalTarget.
    if (!Inside(remoteBase, target) || target == Normalised(ARemotePath))
        return {};
    return target;
}

void FollowRemoteFolder(TfrmFTPTrakonMain &AForm)
{
    const TRemoteServerInfo *site = AForm.RemoteExplorer().ServerInfo();
    TLocalExplorer *local = AForm.LocalExplorer();
    if (!site || !local)
        return;
    const QString target = SyncLocalTarget(*site, AForm.RemoteExplorer().PathText(), local->SelectedLocalFolder());
    if (!target.isEmpty())
        local->SetSelectedFolder(target);
}

void FollowLocalFolder(TfrmFTPTrakonMain &AForm)
{
    if (AForm.IsSyncBrowsingLocked())
        return;
    AForm.LockSyncBrowsing();
    // The early return inside leaves only the lambda, so the unlock after it still runs.
    SwallowExceptions([&] {
        TRemoteExplorer &pane = AForm.RemoteExplorer();
        const TRemoteServerInfo *site = pane.ServerInfo();
        if (!site || !pane.CorrectConnected())
            return;
        const QString remote = GetRelativeDirectory(pane.Dirs()->currentItem());
        const QString target = SyncRemoteTarget(*site, AForm.LocalExplorer()->SelectedLocalFolder(), remote);
        if (!target.isEmpty())
            GotoDirectory(AForm, target);
    });
    AForm.UnlockSyncBrowsing();
}
