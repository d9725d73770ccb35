#include "client/browsing/ovSyncBrowsing.h"

#include "client/browsing/ovRemoteBrowsing.h"
#include "client/browsing/ovRemotePaths.h"
#include "client/mainform/ovMainForm.h"
#include "client/panes/ovLocalExplorer.h"
#include "client/panes/ovRemoteDirTree.h"
#include "client/panes/ovRemoteExplorer.h"
#include "engine/sites/ovRemoteFileStorageSitesProfile.h"

#include <QDir>
#include <QFileInfo>

namespace {

// "/"-separated path without "..", "." and "//", with one trailing "/".
QString Normalised(const QString &APath)
{
    return WithTrailing(QDir::cleanPath(APath), u'/');
}

// The part of APath below ABase, both normalised: null when APath is not inside ABase, empty (not
// null) when it is ABase.
QString Below(const QString &ABase, const QString &APath)
{
    if (!APath.startsWith(ABase))
        return QString();
    const QString rest = APath.mid(ABase.size());
    return rest.isNull() ? QStringLiteral("") : rest;
}

bool Synchronising(const TRemoteServerInfo &ASite)
{
    return ASite.SyncBrowsing && !ASite.LocalFolder.isEmpty() && QFileInfo(ASite.LocalFolder).isDir()
           && !ASite.HostDirName.isEmpty();
}

// Whether ATarget, normalised, still lies inside ABase.
bool Inside(const QString &ABase, const QString &ATarget)
{
    return !Below(ABase, ATarget).isNull();
}

// The place below AToBase that AFromPath has below AFromBase, when AFromPath lies in AFromBase and
// the other pane's ACurrent in AToBase; empty when it is outside or ACurrent already.
QString Follow(const QString &AFromBase, const QString &AFromPath, const QString &AToBase, const QString &ACurrent)
{
    const QString toBase = Normalised(AToBase);
    const QString rest = Below(Normalised(AFromBase), Normalised(AFromPath));
    if (rest.isNull() || !Inside(toBase, Normalised(ACurrent)))
        return {};
    const QString target = Normalised(toBase + rest);
    if (!Inside(toBase, target) || target == Normalised(ACurrent))
        return {};
    return target;
}

} // namespace

QString SyncLocalTarget(const TRemoteServerInfo &ASite, const QString &ARemotePath, const QString &ALocalPath)
{
    if (!Synchronising(ASite))
        return {};
    const QString target = Follow(ASite.HostDirName, ARemotePath, ASite.LocalFolder, ALocalPath);
    return QFileInfo(target).isDir() ? target : QString();
}

QString SyncRemoteTarget(const TRemoteServerInfo &ASite, const QString &ALocalPath, const QString &ARemotePath)
{
    return Synchronising(ASite) ? Follow(ASite.LocalFolder, ALocalPath, ASite.HostDirName, ARemotePath) : QString();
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
