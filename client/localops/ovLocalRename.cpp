// New local folders and renames (ovLocalFileOperations.h). The existence tests ask the file
// system, so where it tells letter cases apart a.txt may become A.txt.
#include "client/localops/ovLocalFileOperations.h"

#include "client/mainform/ovMainForm.h"
#include "client/panes/ovLocalExplorer.h"
#include "client/panes/ovLocalFileListModel.h"
#include "client/panes/ovSortListView.h"
#include "client/renaming/ovRemoteNames.h"
#include "dialogs/common/ovDialogs.h"
#include "engine/globals/OrvoGlobalsNames.h"
#include "engine/globals/ovServices.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QTreeView>

#include <algorithm>

namespace {

// The first selected row of the local list; null when none is selected.
const TLocalFileRow *SelectedLocalRow(const TLocalExplorer &APane)
{
    const QModelIndexList selected = APane.Files()->selectionModel()->selectedRows();
    if (selected.isEmpty())
        return nullptr;
    // selectedRows promises no order, so the lowest row number is searched for. With rows 7, 2 and
    // 5 selected the result is row 2.
    int first = selected.first().row();
    for (const QModelIndex &index : selected)
        first = std::min(first, index.row());
    // Points into the model's own rows and is valid only until they are reloaded. Callers copy
    // what they need before a dialog or a refresh.
    return &APane.FileRows()->Rows().at(size_t(first));
}

// The rows captioned AName become selected and current; all others lose both.
void SelectLocalRows(TLocalExplorer &APane, const QString &AName)
{
    TSortListView *list = APane.Files();
    QItemSelectionModel *selection = list->selectionModel();
    selection->clear();
    const std::vector<TLocalFileRow> &rows = APane.FileRows()->Rows();
    for (size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].Name != AName)
            continue;
        const QModelIndex index = APane.FileRows()->index(int(i), 0);
        // Select adds to the selection rather than replacing it, which is why everything was
        // cleared before the loop. No match leaves nothing selected.
        selection->setCurrentIndex(index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
        list->scrollTo(index);
    }
}

void WarnLocalName(const QString &AText)
{
    Dialogs().MessageDlg(AText, TMsgDlgType::mtWarning, mbOK, 0);
}

} // namespace

void TLocalFileOperations::MakeDirectory()
{
    TLocalExplorer &pane = *FForm.LocalExplorer();
    const QString folder = pane.SelectedFolderPath();
    if (folder.isEmpty())
        return;
    QString name;
    if (!Dialogs().InputQuery(MainText("IDS_CreateNewLocalDirectory", "Create new local directory"),
                              PaddedPrompt("IDS_12", "New directory name:"), name)
        || name.isEmpty())
        return;
    // "." and ".." contain no forbidden character but name existing folders, so they are tested
    // separately and get the same message.
    if (!IsValidDirectoryName(name) || IsDotName(name)) {
        WarnLocalName(MainText("IDS_134", "A directory name cannot contain any of the following characters:") + u'\n'
                      + ForbiddenNameCharacters());
        return;
    }
    if (QFileInfo(folder + name).isDir()) {
        WarnLocalName(MainText("IDS_DirectoryWithThisNameAlreadyExists", "A directory with this name already exists."));
        return;
    }
    // The new folder is selected only when it was really made; otherwise the pane stays where it
    // is.
    if (QDir(folder).mkdir(name))
        pane.SetSelectedFolder(folder + name);
}

void TLocalFileOperations::RenameFile()
{
    TLocalExplorer &pane = *FForm.LocalExplorer();
    const TLocalFileRow *row = SelectedLocalRow(pane);
    if (!row)
        return;
    // Copied because the dialog runs its own event loop, in which the list may be reloaded and the
    // row pointer become stale.
    const QString oldName = row->Name;
    QString name = oldName;
    const bool asked = row->IsFolder ? Dialogs().InputQuery(MainText("IDS_28", "Rename directory"),
                                                            PaddedPrompt("IDS_29", "New directory name:"), name)
                                     : Dialogs().InputQuery(MainText("IDS_8", "Rename file"),
                                                            PaddedPrompt("IDS_9", "New file name:"), name);
    // Only the new name is handed on. The other RenameFile looks up the selected row again and
    // makes all the checks, as it does for names typed in the list.
    if (asked && name != oldName)
        RenameFile(name);
}

void TLocalFileOperations::RenameFile(const QString &ANewFileName)
{
    TLocalExplorer &pane = *FForm.LocalExplorer();
    const TLocalFileRow *row = SelectedLocalRow(pane);
    // Editing in place can end with the name unchanged, which is no rename and needs no message.
    if (!row || row->Name == ANewFileName)
        return;
    const bool folderRow = row->IsFolder;
    if (!NameAccepted(ANewFileName, folderRow))
        return;
    const QString folder = pane.SelectedLocalFolder();
    const QFileInfo target(folder + ANewFileName);
    // Only an entry of the same kind is reported as taken. isSymLink adds links whose target is
    // gone, which isFile would miss. A file named like an existing folder passes this test, but
    // QFile::rename does not overwrite and returns false.
    if (folderRow ? target.isDir() : (target.isFile() || target.isSymLink())) {
        TellNameTaken(folderRow);
        return;
    }
    if (!QFile::rename(folder + row->Name, target.filePath()))
        return;
    // The refresh must come first, because the row to select is found by its new name in the
    // reloaded rows. The old row pointer is not used after this.
    pane.RefreshFiles(folder);
    SelectLocalRows(pane, ANewFileName);
}

void TLocalFileOperations::RenameFolder()
{
    TLocalExplorer &pane = *FForm.LocalExplorer();
    const QString path = pane.SelectedFolderPath();
    if (path.isEmpty())
        return;
    // The path ends in a slash, and QFileInfo gives an empty file name for such a path, so the
    // slash is cut off: "/a/b/" gives "b".
    const QString oldName = QFileInfo(path.chopped(1)).fileName();
    QString name = oldName;
    if (Dialogs().InputQuery(MainText("IDS_28", "Rename directory"), PaddedPrompt("IDS_29", "New directory name:"), name)
        && name != oldName)
        RenameFolder(name);
}

void TLocalFileOperations::RenameFolder(const QString &ANewFolderName)
{
    TLocalExplorer &pane = *FForm.LocalExplorer();
    // Items at the top of the tree have no parent folder to be renamed in.
    if (!pane.Dirs()->currentIndex().parent().isValid())
        return;
    const QFileInfo folder(pane.SelectedFolderPath().chopped(1));
    if (folder.fileName() == ANewFolderName || !NameAccepted(ANewFolderName, true))
        return;
    // Only the root already ends in a slash. Renaming "/a/b" to "c" gives the parent "/a/" and the
    // target "/a/c"; for "/a" the parent stays "/" and the target is "/c", not "//c".
    const QString parent = folder.path() == QLatin1String("/") ? folder.path() : folder.path() + u'/';
    if (QFileInfo(parent + ANewFolderName).isDir()) {
        TellNameTaken(true);
        return;
    }
    // After the rename the tree's old path no longer exists, so the pane is moved to the new one.
    if (QFile::rename(folder.filePath(), parent + ANewFolderName))
        pane.SetSelectedFolder(parent + ANewFolderName);
}
