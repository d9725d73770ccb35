/*
 * Creates remote folders through the storage of the active tab and finds folder nodes in its tree.
 * CreateFolder makes the request and writes the log line for all of them: the user's command
 * reaches it through MakeRemoteDirectory, a missing path through EnsureRemotePath and MakeFTPDir,
 * level by level. Those two wrappers turn exceptions into false. The command also refreshes the
 * tree and selects the new node.
 */
#include "client/renaming/ovRemoteMakeDir.h"

#include "client/browsing/ovRemoteLookups.h"
#include "client/browsing/ovRemotePaths.h"
#include "client/browsing/ovRemoteRefresh.h"
#include "client/mainform/ovMainForm.h"
#include "client/panes/ovRemoteDirTree.h"
#include "client/panes/ovRemoteExplorer.h"
#include "client/renaming/ovRemoteNames.h"
#include "dialogs/common/ovDialogs.h"
#include "engine/globals/OrvoGlobalsMessages.h"
#include "engine/globals/OrvoGlobalsNames.h"
#include "engine/globals/ovServices.h"
#include "engine/script/ovRecordedScriptWriter.h"
#include "engine/storage/ovRemoteFileStorage.h"
#include "engine/storage/ovRemoteFileStorageFactory.h"

#include <QPersistentModelIndex>

namespace {

void Warn(const QString &AText)
{
    Dialogs().MessageDlg(AText, TMsgDlgType::mtWarning, mbOK, 0);
}

// Lets exceptions of the storage through, so callers wrap it in SwallowExceptions.
bool CreateFolder(TfrmFTPTrakonMain &AForm, TCustomRemoteFileStorage &AStorage, const QString &APath)
{
    const bool result = AStorage.MakeDirectory(APath);
    if (result)
        AForm.AddSimpleLogEvent(FormatText(MainText("IDS_118", "Created directory %s"), {APath}));
    return result;
}

} // namespace

void MakeDirectory(TfrmFTPTrakonMain &AForm)
{
    TRemoteExplorer &pane = AForm.RemoteExplorer();
    pane.CheckConnection();
    QString name;
    if (!Dialogs().InputQuery(MainText("IDS_11", "Create new remote directory"),
                              MainText("IDS_12", "New directory name:") + QString(48, u' '), name)
        || name.isEmpty())
        return;
    const QString folder = GetRelativeDirectory(pane.Dirs()->currentItem());
    // Empty for a name that a VMS server would read as more than one level.
    const QString path = RemoteSubFolder(folder, name);
    // The name is checked before the lookup and before recording, so a forbidden one reaches
    // neither the script nor the server.
    if (!IsValidDirectoryName(name) || IsDotName(name) || path.isEmpty()) {
        Warn(MainText("IDS_134", "A directory name cannot contain any of the following characters:") + u'\n'
             + ForbiddenNameCharacters());
        return;
    }
    // The lookup, the creation and the refresh may all change the tree; the index shows afterwards
    // whether the parent node is still there.
    const QPersistentModelIndex current(pane.Dirs()->indexFromItem(pane.Dirs()->currentItem()));
    if (RemoteObjectExists(AForm, folder, name, true)) {
        Warn(MainText("IDS_DirectoryWithThisNameAlreadyExists", "A directory with this name already exists."));
        return;
    }
    if (pane.FileStorage()->ServerInfo())
        TScriptWriter(&AForm).CreateFolder(path);
    if (!MakeRemoteDirectory(AForm, path) || !current.isValid())
        return;
    TRemoteDirTree *tree = pane.Dirs();
    // The creation itself adds no node. The refresh of the parent brings it in, and only then can
    // it be found by name.
    RefreshSmart(AForm, tree->itemFromIndex(current));
    if (!current.isValid())
        return;
    if (QTreeWidgetItem *node = FindTreeNode(tree->itemFromIndex(current), name)) {
        tree->setCurrentItem(node);
        tree->scrollToItem(node);
    }
}

bool MakeRemoteDirectory(TfrmFTPTrakonMain &AForm, const QString &APath)
{
    bool result = false;
    SwallowExceptions([&] {
        TRemoteExplorer &pane = AForm.RemoteExplorer();
        // The check is made inside the guard, so an exception from it also ends as false, before
        // any request.
        pane.CheckConnection();
        result = CreateFolder(AForm, *pane.FileStorage(), APath);
    });
    return result;
}

bool MakeFTPDir(TfrmFTPTrakonMain &AForm, const QString &ADir)
{
    TRemoteExplorer &pane = AForm.RemoteExplorer();
    if (!pane.CorrectConnected() || ADir.isEmpty())
        return false;
    bool result = false;
    SwallowExceptions([&] { result = CreateFolder(AForm, *pane.FileStorage(), ADir); });
    return result;
}

bool MadeNewFolder(TfrmFTPTrakonMain &AForm)
{
    const TCustomRemoteFileStorage *storage = AForm.RemoteExplorer().FileStorage();
    // The status code belongs to the latest reply, so this must be asked right after the creation,
    // before another request replaces it.
    return storage && RemoteStorageFamily(storage->Protocol()) == TRemoteStorageFamily::FTP
           && storage->StatusCode() == 257;
}

void EnsureRemotePath(TfrmFTPTrakonMain &AForm, bool AFromRoot, const QString &APath)
{
    if (APath.isEmpty() || APath == QLatin1String("/"))
        return;
    TRemoteDirTree *tree = AForm.RemoteExplorer().Dirs();
    QTreeWidgetItem *start = AFromRoot ? tree->topLevelItem(0) : tree->currentItem();
    // The tree knows only the folders loaded so far: a hit saves all requests, but a miss does not
    // prove that the folder is absent on the server.
    if (FindNodeByRelativePath(start, APath))
        return;
    // Each level below the one before, in the server's form ("/a/b", "DISK$USER:[A.B]").
    QString folder = GetRelativeDirectory(start);
    // Empty parts are skipped, so "a//b/" below /pub creates /pub/a and then /pub/a/b.
    for (const QString &part : APath.split(u'/', Qt::SkipEmptyParts)) {
        folder = RemoteSubFolder(folder, part);
        // A part that cannot be a single level ends the work; levels created before it remain.
        if (folder.isEmpty())
            return;
        MakeFTPDir(AForm, folder);
    }
}

QTreeWidgetItem *FindNodeByRelativePath(QTreeWidgetItem *ANode, const QString &APath)
{
    QString rest = APath;
    if (rest.startsWith(u'/'))
        rest.remove(0, 1);
    // "/a/b" looks for a among the children of ANode and then for b among those of a.
    for (const QString &part : rest.split(u'/', Qt::SkipEmptyParts)) {
        ANode = FindTreeNode(ANode, part);
        if (!ANode)
            return nullptr;
    }
    return ANode;
}
