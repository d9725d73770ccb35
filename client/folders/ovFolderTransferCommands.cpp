/*
 * Connects the main window's transfer commands, double clicks in the local file list and files
 * dropped on a remote page with the functions that do the transfers. The constructor builds the
 * actions from a table and wires the template page; a page created later is wired through a
 * callback of the remote pane. Each trigger works out the folders and names at the moment it runs,
 * so the current selection counts. Commands for a tree folder pass it on as its parent folder plus
 * a list with one name, the form that lists of files use as well. An operation that lacks a folder
 * or a name ends without doing anything.
 */
#include "client/folders/ovFolderTransferCommands.h"

#include "client/browsing/ovRemotePaths.h"
#include "client/folders/ovFolderTransfers.h"
#include "client/mainform/ovActionPlacing.h"
#include "client/mainform/ovMainForm.h"
#include "client/panes/ovLocalExplorer.h"
#include "client/panes/ovLocalFileListModel.h"
#include "client/panes/ovRemoteDirTree.h"
#include "client/panes/ovRemoteExplorer.h"
#include "client/panes/ovRemoteExplorerPage.h"
#include "client/panes/ovSortListView.h"
#include "client/quickview/ovQuickView.h"
#include "dialogs/common/ovDialogs.h"
#include "engine/globals/ovServices.h"
#include "engine/options/OrvoGlobalsSettings.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QTreeWidgetItem>
#include <QUrl>

namespace {

/// The local files among the URLs: the folder of the first one and the names of all that lie
/// in it. False when there is none.
bool LocalFilesOf(const QList<QUrl> &AUrls, QString &AFolder, QStringList &ANames)
{
    for (const QUrl &url : AUrls) {
        if (!url.isLocalFile())
            continue;
        const QFileInfo info(url.toLocalFile());
        // AFolder has to come in empty, or the first file would not choose it. With "/a/x.txt",
        // "/b/y.txt" and "/a/z.txt" the folder becomes "/a/" and the names are "x.txt" and
        // "z.txt"; "y.txt" is left out, because one upload has one source folder.
        if (AFolder.isEmpty())
            AFolder = WithTrailing(info.path(), u'/');
        if (WithTrailing(info.path(), u'/') == AFolder)
            ANames << info.fileName();
    }
    return !ANames.isEmpty();
}

QString RemoteFolder(const TfrmFTPTrakonMain &AForm)
{
    return SelectedDirectoryPath(AForm.RemoteExplorer().Dirs()->currentItem());
}

QString LocalFolder(const TfrmFTPTrakonMain &AForm)
{
    // Without a local pane the result is empty, which the tree functions below take as no folder.
    return AForm.LocalExplorer() ? AForm.LocalExplorer()->SelectedFolderPath() : QString();
}


/// The remote tree's selected folder (not the root) as its parent folder and its name; False when
/// there is none.
bool RemoteTreeFolder(const TfrmFTPTrakonMain &AForm, QString &AParent, QString &AName)
{
    const QTreeWidgetItem *node = AForm.RemoteExplorer().Dirs()->currentItem();
    // The root has no parent and so cannot be split into folder and name. A local folder is
    // required too, as it is the target of the download or the place where the folder dialog
    // opens. On False the output parameters are left untouched.
    if (!node || !node->parent() || LocalFolder(AForm).isEmpty())
        return false;
    AParent = SelectedDirectoryPath(node->parent());
    AName = node->text(0);
    return true;
}

/// The same for the local tree.
bool LocalTreeFolder(const TfrmFTPTrakonMain &AForm, QString &AParent, QString &AName)
{
    QString folder = LocalFolder(AForm);
    // The size test excludes the empty path as well as the root "/", neither of which has a name.
    // The remote tree must have a current item because that is where the upload goes.
    if (folder.size() <= 1 || !AForm.RemoteExplorer().Dirs()->currentItem())
        return false;
    // Relies on the path ending with a slash. "/home/u/docs/" is cut to "/home/u/docs" and then
    // split into the parent "/home/u/" and the name "docs"; without a final slash the cut would
    // take a letter of the name.
    folder.chop(1);
    AParent = WithTrailing(folder.left(folder.lastIndexOf(u'/')), u'/');
    AName = LastPathPart(folder);
    return true;
}

} // namespace

void DownloadTreeFolder(TfrmFTPTrakonMain &AForm, bool AAskFolder, bool ARequestMask)
{
    QString parent, name;
    if (!RemoteTreeFolder(AForm, parent, name))
        return;
    QString target = LocalFolder(AForm);
    if (AAskFolder) {
        target = Dialogs().SelectFolder(
            MainText(QStringLiteral("IDS_155"), QStringLiteral("Select target directory to download remote directory.")),
            target);
        // An empty answer means that no folder was chosen, so nothing is downloaded, not even into
        // the folder the dialog started with.
        if (target.isEmpty())
            return;
    }
    DownloadRemoteDirectoryContent(AForm, parent, target, {name}, false, ARequestMask, false, false);
}

void UploadTreeFolder(TfrmFTPTrakonMain &AForm, bool ARequestMask, bool AOptimize, bool ACompressed)
{
    QString parent, name;
    if (!LocalTreeFolder(AForm, parent, name))
        return;
    // The compressed upload has a function of its own that takes neither a mask nor the Web
    // option, so ARequestMask and AOptimize have no effect together with ACompressed.
    if (ACompressed)
        UploadLocalDirectoryContentCompressed(AForm, parent, RemoteFolder(AForm), {name});
    else
        UploadLocalDirectoryContent(AForm, parent, RemoteFolder(AForm), {name}, false, ARequestMask, false, AOptimize,
                                    false);
}


// The form is the QObject parent, so this object is deleted with it at the latest, and the pointer
// and reference to the form held by the commands stay usable until then.
TFolderTransferCommands::TFolderTransferCommands(TfrmFTPTrakonMain &AForm) : QObject(&AForm), FForm(AForm)
{
    TfrmFTPTrakonMain *form = &AForm;
    // Order matters in this table: a command with a Kin stands below the row of that Kin, so the
    // neighbour has been created by the time the new action is placed after it.
    const struct
    {
        // Also the key by which WirePage finds the decompress and decrypt actions again, so a name
        // changed here has to be changed there.
        const char *Name;
        const char *Caption;
        const char *Kin; // placed after it in the menus (null: the window places it)
        std::function<void()> Run;
    } commands[] = {
        {"actRemoteExplorerDownload", "Download", nullptr, [form] { DownloadRemoteDirectoryContent(*form); }},
        {"actRemoteExplorerDownloadTo", "Download to...", nullptr, [this] { DownloadTo(); }},
        {"actRemoteExplorerDownloadAs", "Download as...", "actRemoteExplorerDownloadTo",
         [form] { DownloadRemoteDirectoryContent(*form, true, false, false, false); }},
        {"actRemoteExplorerDownloadDecompressed", "Download and decompress", "actRemoteExplorerDownloadAs",
         [form] { DownloadRemoteDirectoryContent(*form, false, false, true, false); }},
        {"actRemoteExplorerDownloadDecrypted", "Download in decrypted state", "actRemoteExplorerDownloadDecompressed",
         [form] { DownloadRemoteDirectoryContentDecrypted(*form); }},
        {"actRemoteExplorerDownloadFolder", "Download directory", nullptr, [form] { DownloadTreeFolder(*form, false, false); }},
        {"actRemoteExplorerDownloadFolderTo", "Download directory to...", nullptr,
         [form] { DownloadTreeFolder(*form, true, false); }},
        {"actRemoteExplorerDownloadFolderByMask", "Download with mask...", "actRemoteExplorerDownloadFolderTo",
         [form] { DownloadTreeFolder(*form, false, true); }},
        {"actRemoteExplorerUpload", "Upload", nullptr, [form] { UploadLocalDirectoryContent(*form); }},
        {"actRemoteExplorerUploadAs", "Upload as...", "actRemoteExplorerUpload",
         [form] {
             // The local pane is fetched at each trigger, and without one the command does
             // nothing. The five flags at the end are told apart by position only: this command
             // sets the first, the mask command the second and the Web command the fourth.
             if (const TLocalExplorer *local = form->LocalExplorer())
                 UploadLocalDirectoryContent(*form, local->SelectedLocalFolder(), RemoteFolder(*form),
                                             local->GetSelectedFileNames(), true, false, false, false, false);
         }},
        {"actRemoteExplorerUploadByMask", "Upload with mask...", "actRemoteExplorerUploadAs",
         [form] {
             if (const TLocalExplorer *local = form->LocalExplorer())
                 UploadLocalDirectoryContent(*form, local->SelectedLocalFolder(), RemoteFolder(*form),
                                             local->GetSelectedFileNames(), false, true, false, false, false);
         }},
        {"actRemoteExplorerUploadOptimized", "Upload optimized for Web", "actRemoteExplorerUploadByMask",
         [form] {
             if (const TLocalExplorer *local = form->LocalExplorer())
                 UploadLocalDirectoryContent(*form, local->SelectedLocalFolder(), RemoteFolder(*form),
                                             local->GetSelectedFileNames(), false, false, false, true, false);
         }},
        {"actRemoteExplorerUploadCompressed", "Upload compressed", "actRemoteExplorerUploadOptimized",
         [form] {
             // Compression, like encryption below, is chosen by calling another function and not
             // by one of the flags.
             if (const TLocalExplorer *local = form->LocalExplorer())
                 UploadLocalDirectoryContentCompressed(*form, local->SelectedLocalFolder(), RemoteFolder(*form),
                                                       local->GetSelectedFileNames());
         }},
        {"actRemoteExplorerUploadEncrypted", "Upload in encrypted state", "actRemoteExplorerUploadCompressed",
         [form] {
             if (const TLocalExplorer *local = form->LocalExplorer())
                 UploadLocalDirectoryContentEncrypted(*form, local->SelectedLocalFolder(), RemoteFolder(*form),
                                                      local->GetSelectedFileNames());
         }},
        {"actRemoteExplorerUploadFromClipboard", "Upload from Clipboard", "actRemoteExplorerUploadEncrypted",
         [this] { UploadFromClipboard(); }},
        {"actRemoteExplorerUploadFolder", "Upload directory", nullptr, [form] { UploadTreeFolder(*form, false, false, false); }},
        {"actRemoteExplorerUploadFolderOptimized", "Upload optimized for Web", "actRemoteExplorerUploadFolder",
         [form] { UploadTreeFolder(*form, false, true, false); }},
        {"actRemoteExplorerUploadFolderByMask", "Upload directory with mask...", "actRemoteExplorerUploadFolderOptimized",
         [form] { UploadTreeFolder(*form, true, false, false); }},
        {"actRemoteExplorerUploadFolderCompressed", "Upload compressed", "actRemoteExplorerUploadFolderByMask",
         [form] { UploadTreeFolder(*form, false, false, true); }},
    };
    for (const auto &command : commands) {
        QAction *action = RemoteExplorerAction(FForm, command.Name, command.Caption);
        // The function is copied into the connection because the table ends with the constructor.
        // The wrapper is needed since an exception must not escape from a slot into Qt's event
        // loop.
        connect(action, &QAction::triggered, this, [run = command.Run] { SwallowExceptions(run); });
        if (command.Kin)
            PlaceActionAfter(FForm, command.Kin, command.Name);
    }

    TRemoteExplorer &pane = AForm.RemoteExplorer();
    // Covers pages made from now on. The template page exists already and gets no such call, so it
    // is wired by hand on the next line.
    pane.OnPageCreated.push_back([this](TRemoteExplorerPage *APage) { WirePage(APage); });
    WirePage(pane.TemplatePage());
    if (TLocalExplorer *local = AForm.LocalExplorer()) {
        connect(local->Files(), &QAbstractItemView::doubleClicked, this, [this, local](const QModelIndex &AIndex) {
            const auto &rows = local->FileRows()->Rows();
            // The row number comes from the view and is checked against the current rows before it
            // is used as an index. A double click on a folder is none of this slot's business.
            if (!AIndex.isValid() || size_t(AIndex.row()) >= rows.size() || rows[size_t(AIndex.row())].IsFolder)
                return;
            // 0 uploads and 1 opens the file; with another value the double click has no effect
            // here.
            if (g_DoubleClickAction == 0)
                SwallowExceptions([this] { UploadLocalDirectoryContent(FForm); });
            else if (g_DoubleClickAction == 1)
                SwallowExceptions([this] { aOpenLocFileExecute(FForm); });
        });
    }
}

void TFolderTransferCommands::WirePage(TRemoteExplorerPage *APage)
{
    // The connection belongs to the selection model the list has now. A list given another model
    // later gets a new selection model, whose changes this slot would not hear.
    connect(APage->Files()->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this, APage] {
        // The actions exist once for all pages, so a selection changing on a page in the
        // background must not alter their state.
        if (FForm.RemoteExplorer().ActivePage() != APage)
            return;
        const QAction *download = FForm.findChild<QAction *>(QStringLiteral("actRemoteExplorerDownload"));
        // The plain download action sets the upper limit: where it is missing or disabled, the two
        // special downloads are disabled as well and the selection is not examined.
        const bool enabled = download && download->isEnabled();
        if (auto *unpack = FForm.findChild<QAction *>(QStringLiteral("actRemoteExplorerDownloadDecompressed")))
            unpack->setEnabled(enabled && CanDownloadAndDecompress(FForm));
        if (auto *decrypt = FForm.findChild<QAction *>(QStringLiteral("actRemoteExplorerDownloadDecrypted")))
            decrypt->setEnabled(enabled && CanDownloadAndDecrypt(FForm));
    });
    // In a Qt item view the drag and drop events arrive at the viewport, not at the view itself,
    // so both the permission and the filter have to be set there.
    QWidget *viewport = APage->Files()->viewport();
    viewport->setAcceptDrops(true);
    viewport->installEventFilter(this);
}

// True ends the handling of an event here, while False passes it on to the list, which keeps its
// own handling of rows dragged inside the window.
bool TFolderTransferCommands::eventFilter(QObject *AWatched, QEvent *AEvent)
{
    switch (AEvent->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both cases.
        auto *drag = static_cast<QDragMoveEvent *>(AEvent);
        // Only files of other programs: rows dragged inside the window carry no local files.
        if (drag->source() || !drag->mimeData()->hasUrls())
            return false;
        // The enter event has to be accepted for Qt to deliver the moves and the drop that follow.
        drag->acceptProposedAction();
        return true;
    }
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(AEvent);
        QString folder;
        QStringList names;
        // The URLs are examined only now. While dragging it was enough that there were some, so a
        // drop holding nothing but web links gets this far and is then left to the list.
        if (drop->source() || !LocalFilesOf(drop->mimeData()->urls(), folder, names))
            return false;
        drop->acceptProposedAction();
        SwallowExceptions([&] { UploadLocalDirectoryContent(FForm, folder, RemoteFolder(FForm), names); });
        return true;
    }
    default:
        return QObject::eventFilter(AWatched, AEvent);
    }
}

void TFolderTransferCommands::DownloadTo()
{
    const QString target = Dialogs().SelectFolder(
        MainText(QStringLiteral("IDS_155"), QStringLiteral("Select target directory to download remote directory.")),
        LocalFolder(FForm));
    if (target.isEmpty())
        return;
    // Folder and names are read after the dialog has closed, so the remote selection at that
    // moment is what gets downloaded.
    DownloadRemoteDirectoryContent(FForm, RemoteFolder(FForm), target, SelectedRemoteNames(FForm));
}

void TFolderTransferCommands::UploadFromClipboard()
{
    QString folder;
    QStringList names;
    const QMimeData *data = QApplication::clipboard()->mimeData();
    // Clipboard content without URLs, such as plain text, gives an empty list, for which
    // LocalFilesOf returns False, and nothing is uploaded. If files of several folders were
    // copied, only those in the first one's folder go. Exceptions are caught by the wrapper around
    // the menu command.
    if (data && LocalFilesOf(data->urls(), folder, names))
        UploadLocalDirectoryContent(FForm, folder, RemoteFolder(FForm), names);
}
