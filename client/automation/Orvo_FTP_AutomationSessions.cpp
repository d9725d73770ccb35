// The automation members that work on a session or on the visible main window's remote pane.
#include "client/automation/Orvo_FTP_Automation.h"

#include "client/automation/ovAutomationLocalFolders.h"
#include "client/browsing/ovRemoteBrowsing.h"
#include "client/browsing/ovRemoteLookups.h"
#include "client/browsing/ovRemotePaths.h"
#include "client/connect/ovConnect.h"
#include "client/folders/ovFolderOperations.h"
#include "client/mainform/ovMainForm.h"
#include "client/panes/ovLocalExplorer.h"
#include "client/panes/ovRemoteDirTree.h"
#include "client/panes/ovRemoteExplorer.h"
#include "client/panes/ovSortListView.h"
#include "client/quickview/ovQuickView.h"
#include "client/remoteops/ovRemoteDelete.h"
#include "client/remoteops/ovRemotePermissions.h"
#include "client/renaming/ovRemoteMakeDir.h"
#include "client/renaming/ovRemoteRename.h"
#include "client/transfers/ovTransferItemMaker.h"
#include "client/transfers/ovTransfers.h"
#include "engine/ftpstorage/ovRemoteFTPStorage.h"
#include "engine/queue/ovTaskIDs.h"
#include "engine/sites/ovSiteStore.h"
#include "engine/storage/ovHiddenEntriesListed.h"
#include "engine/storage/ovPermissionValue.h"
#include "engine/storage/ovRemoteFileStorageFileList.h"
#include "platform/core/Exception.h"

#include <QMap>
#include <QPointer>

namespace {

// The hidden windows of the open sessions by id.
QMap<quint32, QPointer<TfrmFTPTrakonMain>> &AutomationSessions()
{
    // Made on first use and kept for the whole process, so sessions outlive the automation object
    // of a single call. A QPointer does not own its window and turns null when the window is
    // deleted, so an entry can outlast its window and readers must check for null.
    static QMap<quint32, QPointer<TfrmFTPTrakonMain>> sessions;
    return sessions;
}

// Two ids name the visible main window; ids of opened sessions are looked up as numbers in
// AutomationSessions.
bool IsVisibleWindowID(const QString &ASessionID)
{
    return ASessionID == QStringLiteral("-1") || ASessionID == QStringLiteral("0");
}

// Null when the pane has no tree or the tree has no current item.
QTreeWidgetItem *SelectedRemoteFolder(TfrmFTPTrakonMain &AForm)
{
    return AForm.RemoteExplorer().Dirs() ? AForm.RemoteExplorer().Dirs()->currentItem() : nullptr;
}

// The folder part of a remote file name, up to and including its last "/".
QString AutomationFolderOf(const QString &AFileName)
{
    // "/pub/a.txt" has its last slash at 4, so left(5) gives "/pub/"; "/a.txt" gives "/" and a
    // bare "a.txt" gives an empty folder.
    const int slash = AFileName.lastIndexOf(u'/');
    return slash < 0 ? QString() : AFileName.left(slash + 1);
}

// The selected remote folder's path with a trailing "/" ("/" for the root).
QString AutomationPanePath(TfrmFTPTrakonMain &AForm)
{
    return WithTrailing(GetRelativeDirectory(SelectedRemoteFolder(AForm)), u'/');
}

// Goes to AFileName's folder; true when the pane is there.
bool GoToFileFolder(TfrmFTPTrakonMain &AForm, const QString &AFileName, bool AExact = false)
{
    // The folder keeps its trailing "/" so that it can be compared with AutomationPanePath, which
    // ends in one too. A bare file name has an empty folder, and then the pane must stand at "/".
    const QString folder = AutomationFolderOf(AFileName);
    GotoDirectory(AForm, folder);
    // The goto's own outcome is not used; where the pane stands afterwards decides. Without
    // AExact, "/Pub/" is accepted when the pane shows "/pub/".
    return AutomationPanePath(AForm).compare(folder.isEmpty() ? QStringLiteral("/") : folder,
                                             AExact ? Qt::CaseSensitive : Qt::CaseInsensitive) == 0;
}

// Selects the remote list's row showing ACaption; true when one does.
bool SelectRemoteRow(TfrmFTPTrakonMain &AForm, const QString &ACaption)
{
    // The rows are matched by the text of their first column, with case, and the first match wins.
    // The pane must already show the file's folder, because no listing is made here.
    TSortListView *list = AForm.RemoteExplorer().Files();
    if (!list || !list->model())
        return false;
    QAbstractItemModel *model = list->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        const QModelIndex index = model->index(row, 0);
        if (index.data().toString() == ACaption) {
            // Both the current row and the selection are set: ClearAndSelect drops rows selected
            // earlier, so the action that follows works on this one file.
            list->setCurrentIndex(index);
            list->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            return true;
        }
    }
    return false;
}

bool IsPaneConnected(TfrmFTPTrakonMain &AForm)
{
    return AForm.RemoteExplorer().CorrectConnected(false);
}

// Disconnects a session window and frees it once the current call has ended.
void ReleaseSession(quint32 AId, TfrmFTPTrakonMain *AForm)
{
    // The entry goes first, so that from here on neither FindSessionForm nor SessionForms hands
    // out a window that is about to go.
    AutomationSessions().remove(AId);
    if (IsPaneConnected(*AForm))
        AForm->RemoteExplorer().Disconnect();
    // Deleted from the event loop, not here, because code of the window may still be on the call
    // stack.
    AForm->deleteLater();
}

} // namespace

// Moves the pane to AFolder and reports success by comparing the selected folder's path with the
// wanted one. AListed, when given, becomes true only if this very goto made the folder's listing,
// so that a caller can tell a fresh listing from an older one held by the tree.
bool TOrvo_FTP_Automation::GoToRemoteFolder(TfrmFTPTrakonMain &AForm, const QString &AFolder, bool AExact,
                                            bool *AListed)
{
    // A null node counts as not listed, so a folder the tree does not know yet needs no case of
    // its own.
    const auto listed = [](QTreeWidgetItem *ANode) {
        const TCustomRemoteFileListItem *item = ANode ? TRemoteDirTree::ItemOf(ANode) : nullptr;
        return item && item->Active();
    };
    // The goto lists the folder it reaches only when the tree holds no listing of it yet.
    bool listedBefore = false;
    // This must be asked before the goto, since afterwards an old listing and a new one look the
    // same.
    if (AListed) {
        const TRemoteDirTree *tree = AForm.RemoteExplorer().Dirs();
        QTreeWidgetItem *node = tree->topLevelItem(0);
        // The root is the top item itself; for other folders the tree is walked one path part at a
        // time from there.
        if (AFolder != QLatin1String("/")) {
            for (const QString &part : RemoteTreeParts(AFolder, tree->IsVMS()))
                node = FindChildNode(node, part);
        }
        listedBefore = listed(node);
    }
    GotoDirectory(AForm, AFolder);
    QTreeWidgetItem *reached = SelectedRemoteFolder(AForm);
    const QString there = GetRelativeDirectory(reached);
    // The tree's path carries no trailing "/", so "/pub/" is cut to "/pub" before the comparison,
    // while "/" has size 1 and stays whole.
    const QString wanted = AFolder.size() > 1 && AFolder.endsWith(u'/') ? AFolder.chopped(1) : AFolder;
    if (AListed)
        *AListed = !listedBefore && listed(reached);
    return there.compare(wanted, AExact ? Qt::CaseSensitive : Qt::CaseInsensitive) == 0;
}

// The hidden object lives until the function returns, so its effect spans the whole goto and ends
// with it.
bool TOrvo_FTP_Automation::GoToDownloadedFolder(TfrmFTPTrakonMain &AForm, const QString &AFolder, bool &AListed)
{
    // A listing made on the way serves the download: it holds the hidden entries too.
    const THiddenEntriesListed hidden(AForm.RemoteExplorer().FileStorage());
    return GoToRemoteFolder(AForm, AFolder, false, &AListed);
}

// Counts live windows, not map entries: an entry whose window is already gone does not count.
int TOrvo_FTP_Automation::SessionCount()
{
    return SessionForms().size();
}

QList<TfrmFTPTrakonMain *> TOrvo_FTP_Automation::SessionForms()
{
    QList<TfrmFTPTrakonMain *> forms;
    for (const auto &form : std::as_const(AutomationSessions()))
        if (form)
            forms.append(form);
    return forms;
}

// Opens a hidden window of its own for the session and connects it to the stored site. Gives 0 and
// the new id when the pane is connected afterwards, else 1 with the id left at "-1" and the window
// released again.
int TOrvo_FTP_Automation::ConnectToSite(const QString &ServerName, QString &SessionID)
{
    SessionID = QStringLiteral("-1");
    auto *form = new TfrmFTPTrakonMain();
    form->hide();
    // Ids from the process's counter: two sessions opened in one millisecond still differ.
    const quint32 id = NewTaskID();
    // Entered before connecting, so that SessionForms, and through it the server's check for
    // running remote work, sees this window while it connects.
    AutomationSessions().insert(id, form);
    // An unknown site name gives no profile; nothing connects then, and the check below takes the
    // same way out as a failed connection.
    TRemoteServerInfo *site = TSiteStore::FindProfile(ServerName);
    if (site)
        form->Connector().ConnectToProfile(site);
    if (!IsPaneConnected(*form)) {
        ReleaseSession(id, form);
        return 1;
    }
    SessionID = QString::number(id);
    return 0;
}

// Turns an id into its window. A text that is no unsigned number throws; a number without a live
// session gives null, which callers must test. A session's window is hidden on the way, so a
// window shown through SetVisible stays so only until the next call that looks its id up here.
TfrmFTPTrakonMain *TOrvo_FTP_Automation::FindSessionForm(const QString &SessionID)
{
    if (IsVisibleWindowID(SessionID))
        return FForm;
    bool ok = false;
    const quint32 id = SessionID.toUInt(&ok);
    if (!ok)
        throw Exception(QStringLiteral("'%1' is not a valid session id").arg(SessionID));
    TfrmFTPTrakonMain *form = AutomationSessions().value(id);
    if (form)
        form->hide();
    return form;
}

// Ends all sessions at once and deletes their windows directly, unlike ReleaseSession, so it must
// not run from code of one of those windows.
void TOrvo_FTP_Automation::CloseSessions()
{
    // The loop works on a copy and the map is emptied first, so a lookup made during a disconnect
    // finds no session that is being closed.
    const auto sessions = AutomationSessions();
    AutomationSessions().clear();
    for (const QPointer<TfrmFTPTrakonMain> &form : sessions) {
        // A window may have been deleted earlier, or while another one was disconnecting.
        if (!form)
            continue;
        if (IsPaneConnected(*form))
            form->RemoteExplorer().Disconnect();
        delete form.data();
    }
}

int TOrvo_FTP_Automation::ChangeCurrentDir(const QString &SessionID, const QString &NewDir)
{
    TfrmFTPTrakonMain *form = FindSessionForm(SessionID);
    if (!form)
        return 1;
    GotoDirectory(*form, NewDir);
    // The comparison is with case and trims nothing, so NewDir must be written just as the tree
    // gives the path to count as reached.
    return GetRelativeDirectory(SelectedRemoteFolder(*form)) == NewDir ? 0 : 1;
}

int TOrvo_FTP_Automation::RenameFile(const QString &SessionID, const QString &OldName, const QString &NewName)
{
    // The pane is taken to the old name's folder first, compared without case; if it does not get
    // there, nothing is renamed.
    TfrmFTPTrakonMain *form = FindSessionForm(SessionID);
    if (!form || !GoToFileFolder(*form, OldName))
        return 1;
    DoRename(*form, OldName, NewName, true);
    return 0;
}

int TOrvo_FTP_Automation::DeleteFile(const QString &SessionID, const QString &FileName)
{
    TfrmFTPTrakonMain *form = FindSessionForm(SessionID);
    // Deletes through the storage directly, without moving the pane, so FileName need not lie in
    // the folder shown.
    TCustomRemoteFileStorage *storage = form ? form->RemoteExplorer().FileStorage() : nullptr;
    if (!storage)
        return 1;
    storage->SetHostFileName(FileName);
    return storage->DeleteFile(FileName) ? 0 : 1;
}

// The global DeleteFolder is given no path and works on the window's selected folder, so the goto
// before it decides what is deleted.
int TOrvo_FTP_Automation::DeleteFolder(const QString &SessionID, const QString &FolderPath)
{
    TfrmFTPTrakonMain *form = FindSessionForm(SessionID);
    if (!form)
        return 1;
    // Compared with case, because "/Data" and "/data" can be two folders on the server. When the
    // first try misses, the folder it left selected is refreshed and the goto tried once more, as
    // a cached listing may lack a newer folder.
    if (!GoToRemoteFolder(*form, FolderPath, true)) {
        RefreshSelected(*form);
        if (!GoToRemoteFolder(*form, FolderPath, true))
            return 1;
    }
    try {
        ::DeleteFolder(*form, true);
    } catch (...) {
        // Keeps a delete that threw apart from a folder not reached, which gives 1. The value is
        // too large for a signed int, so callers see the negative -2147467259.
        return static_cast<int>(0x80004005u);
    }
    return 0;
}

int TOrvo_FTP_Automation::DisconnectFromSite(const QString &SessionID)
{
    TfrmFTPTrakonMain *form = FindSessionForm(SessionID);
    if (!form)
        return 1;
    // Compared by window, so both "-1" and "0" lead here.
    if (form == FForm) {
        // The visible main window disconnects but is never released.
        form->RemoteExplorer().Disconnect();
        return 0;
    }
    // The id is found again from the window, as ReleaseSession needs it to remove the entry. Later
    // calls with this id find no window.
    ReleaseSession(AutomationSessions().key(form), form);
    return 0;
}

int TOrvo_FTP_Automation::GetRemoteFileProps(const QString &SessionID, const QString &FileName)
{
    TfrmFTPTrakonMain *form = FindSessionForm(SessionID);
    if (!form)
        return 1;
    GoToFileFolder(*form, FileName);
    if (SelectRemoteRow(*form, LastPathPart(FileName)))
        aPropertiesExecute(*form, true);
    return 0;
}

void TOrvo_FTP_Automation::DownloadFile(const QString &SessionID, const QString &RemoteFile, const QString &LocalFile,
                                        bool Resume, quint32 &TaskID)
{
    // Set before anything can return early: 0 tells the caller that no task was made.
    TaskID = 0;
    TfrmFTPTrakonMain *form = FindSessionForm(SessionID);
    if (!form || !GoToFileFolder(*form, RemoteFile) || !SelectRemoteRow(*form, LastPathPart(RemoteFile)))
        return;
    // The download takes the listed item, not just a name, which is why the folder must be reached
    // and the row selected first.
    if (TCustomRemoteFileListItem *item = form->RemoteExplorer().SelectedFile())
        form->Transfers().ItemMaker().Download(item, RemoteFile, LocalFile, Resume, TaskID, false, false, false);
}

void TOrvo_FTP_Automation::UploadFile(const QString &SessionID, const QString &LocalFile, const QString &RemoteFile,
                                      bool Resume, quint32 &TaskID)
{
    TaskID = 0;
    TfrmFTPTrakonMain *form = FindSessionForm(SessionID);
    // Needs no goto, since the full remote name is handed on. Upload takes the remote name first,
    // the other way round from this method's own arguments.
    if (form)
        form->Transfers().ItemMaker().Upload(RemoteFile, LocalFile, Resume, TaskID, false, false);
}

void TOrvo_FTP_Automation::DownloadDir(const QString &SessionID, const QString &RemoteDir, const QString &LocalDir,
                                       quint32 &TaskID, int &Count)
{
    TaskID = 0;
    Count = 0;
    // The order matters: the local folder is judged before the pane moves, and it is made only
    // after the remote folder was reached, so a wrong remote path leaves no empty local folder
    // behind.
    if (!LocalFolderUsable(LocalDir, TLocalFolderUse::Fill))
        return;
    TfrmFTPTrakonMain *form = FindSessionForm(SessionID);
    bool listed = false;
    if (!form || !GoToDownloadedFolder(*form, RemoteDir, listed)) {
        NoteNotDone(RemoteFolderNotReachedText(RemoteDir));
        return;
    }
    if (!LocalFolderMade(LocalDir))
        return;
    QStringList failures;
    // listed tells the walk whether the goto has just made the top folder's listing. Failures met
    // during the walk join the call's not-done texts, while files already queued keep their task.
    MakeDownloadFolder(*form, SelectedRemoteFolder(*form), LocalDir, TaskID, Count, true, listed, &failures);
    FNotDone << failures;
}

void TOrvo_FTP_Automation::UploadDir(const QString &SessionID, const QString &LocalDir, const QString &RemoteDir,
                                     quint32 &TaskID, int &Count)
{
    TaskID = 0;
    Count = 0;
    // Looked up before the local folder is judged, so a malformed id throws whatever LocalDir is.
    TfrmFTPTrakonMain *form = FindSessionForm(SessionID);
    if (!LocalFolderUsable(LocalDir, TLocalFolderUse::Read))
        return;
    if (!form || !GoToRemoteFolder(*form, RemoteDir)) {
        NoteNotDone(RemoteFolderNotReachedText(RemoteDir));
        return;
    }
    // The walk reads the folder itself, not the pane.
    ShowLocalFolder(*form->LocalExplorer(), LocalDir);
    QStringList failures;
    // The target is the path as the tree spells it, not as the caller did: asked for "/Pub", a
    // pane that reached "/pub" uploads into "/pub".
    MakeUploadFolder(*form, LocalDir, GetRelativeDirectory(SelectedRemoteFolder(*form)), TaskID, Count, &failures);
    FNotDone << failures;
}

void TOrvo_FTP_Automation::CreateFolder(const QString &SessionID, const QString &FolderPath)
{
    TfrmFTPTrakonMain *form = FindSessionForm(SessionID);
    // The tree learns of the folder: the parent's cached listing would hide it from the members
    // that go there next.
    if (form && MakeFTPDir(*form, FolderPath) && FolderPath.startsWith(u'/'))
        FindOrLoadNodeByPath(*form, FolderPath, Qt::CaseSensitive);
}

// Looks the session up itself, because FindSessionForm would hide the very window asked about. An
// unknown number gives false; a text that is no number throws.
bool TOrvo_FTP_Automation::Visible(const QString &SessionID)
{
    TfrmFTPTrakonMain *form = IsVisibleWindowID(SessionID) ? FForm : nullptr;
    if (!form) {
        bool ok = false;
        const quint32 id = SessionID.toUInt(&ok);
        if (!ok)
            throw Exception(QStringLiteral("'%1' is not a valid session id").arg(SessionID));
        form = AutomationSessions().value(id);
    }
    return form && form->isVisible();
}

void TOrvo_FTP_Automation::SetVisible(const QString &SessionID, bool Value)
{
    // The lookup hides a session's window first, so Value alone decides how it ends up. The main
    // window is found without being hidden.
    TfrmFTPTrakonMain *form = FindSessionForm(SessionID);
    if (form)
        form->setVisible(Value);
}

int TOrvo_FTP_Automation::SetRemoteFileAttribs(const QString &SessionID, const QString &RemoteName,
                                               const QString &NewAttribs)
{
    TfrmFTPTrakonMain *form = FindSessionForm(SessionID);
    // All checks come before the storage is touched, so an invalid permission text never reaches
    // the server.
    if (!form || !IsPaneConnected(*form) || !IsPermissionValue(NewAttribs))
        return 1;
    TCustomRemoteFileStorage *storage = form->RemoteExplorer().FileStorage();
    if (!storage)
        return 1;
    TRemoteAttributes attributes;
    attributes.Permissions = NewAttribs;
    // chmod is given only the attributes, so the storage must be told beforehand which file they
    // are for.
    storage->SetHostFileName(RemoteName);
    storage->chmod(attributes);
    storage->SetLocalFileName(QString());
    return 0;
}

void TOrvo_FTP_Automation::QuickViewFile(const QString &SessionID, const QString &FileName)
{
    TfrmFTPTrakonMain *form = FindSessionForm(SessionID);
    // The folder is matched with case here, so a file of the same name in a folder that differs
    // only in case is not shown instead.
    if (!form || !IsPaneConnected(*form) || !GoToFileFolder(*form, FileName, true))
        return;
    // Refreshed before the row is picked, so that the row comes from the folder's present listing
    // and a refresh cannot undo the selection.
    RefreshSelected(*form);
    if (SelectRemoteRow(*form, LastPathPart(FileName)))
        aQuickViewExecute(*form, TQuickViewAction::QuickView);
}

void TOrvo_FTP_Automation::SetFileMaskToUse(const QString &SessionID, const QString &MaskStr)
{
    // An empty mask becomes "*", so that it lets all names through; an id without a window changes
    // nothing.
    if (TfrmFTPTrakonMain *form = FindSessionForm(SessionID))
        form->TempFilter().IncludeMask = MaskStr.isEmpty() ? QStringLiteral("*") : MaskStr;
}
