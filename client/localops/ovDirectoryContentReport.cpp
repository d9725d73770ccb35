/*
 * Turns a folder's entries into a text file and shows that file in the built-in editor. The local
 * command reads the folder itself, the remote one takes the lines its tree item already holds, and
 * both pass them to ShowDirectoryContentLines, which must save the file before the editor opens
 * it. Both use the same file name, so a new report replaces the last one.
 */
#include "client/localops/ovDirectoryContentReport.h"

#include "engine/panes/ovFileListRows.h"
#include "client/panes/ovLocalExplorer.h"
#include "engine/panes/ovLocalFolderEntries.h"
#include "client/mainform/ovMainForm.h"
#include "client/panes/ovRemoteExplorer.h"
#include "dialogs/common/ovDialogs.h"
#include "engine/options/OrvoGlobalsSettings.h"
#include "engine/storage/ovRemoteFileStorageFileList.h"
#include "engine/globals/ovQuickViewFolder.h"
#include "engine/globals/ovServices.h"
#include "platform/core/AtomicFile.h"

#include <QApplication>
#include <QFileInfo>

namespace {

// The report's file in the Quick View folder, which is made (private to the user) when missing;
// the default folder when the setting's is another user's.
QString DirectoryContentFileName()
{
    bool refused = false;
    QString folder = QuickViewFolderToUse(g_QuickViewFolder, refused);
    ForceQuickViewFolder(folder);
    if (!folder.endsWith(u'/'))
        folder += u'/';
    return folder + MainText("IDS_30", "Show directory content") + QStringLiteral(".txt");
}

// Saves the lines as UTF-8 and opens the file read-only in the built-in editor; false with the
// reason in AError when it could not be saved.
bool ShowDirectoryContentLines(const QStringList &ALines, QString &AError)
{
    const QString fileName = DirectoryContentFileName();
    QByteArray text;
    // The last line ends in a newline too. An empty list gives an empty text, which is saved and
    // opened all the same.
    for (const QString &line : ALines)
        text += line.toUtf8() + '\n';
    if (!WriteFileAtomically(fileName, text, false, &AError))
        return false;
    bool modifiedAndSaved = false;
    bool modified = false;
    Dialogs().FileEditor(fileName, false, true, modifiedAndSaved, modified, nullptr);
    return true;
}

} // namespace

QStringList LocalDirectoryContentLines(const QString &AFolder)
{
    // Both fillers are 24 characters wide, 5 + 5 + 14 for a folder and 10 + 14 for a size, so the
    // names line up. Size 1234 gives 20 spaces and then the digits; a size of more than 14 digits
    // is not cut but pushes its name right.
    static const QString folderColumns = QString(5, u' ') + QStringLiteral("<DIR>") + QString(14, u' ');
    static const QString sizeIndent(10, u' ');
    QStringList lines;
    for (const TLocalFileRow &row : ListLocalFolder(AFolder)) {
        lines << row.DateText() + u' '
                     + (row.IsFolder ? folderColumns : sizeIndent + QString::number(row.Size).rightJustified(14, u' '))
                     + QStringLiteral("  ") + row.Name;
    }
    return lines;
}

void ShowLocalDirectoryContent(TfrmFTPTrakonMain &AForm)
{
    const QString folder = AForm.LocalExplorer()->SelectedLocalFolder();
    // The folder may have gone from the disk since it was selected.
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QStringList lines = LocalDirectoryContentLines(folder);
    // The cursor is restored before the editor opens, so that the wait covers just the reading.
    QApplication::restoreOverrideCursor();
    QString error;
    ShowDirectoryContentLines(lines, error);
}

void ShowRemoteDirectoryContent(TfrmFTPTrakonMain &AForm)
{
    TCustomRemoteFileListItem *folder = AForm.RemoteExplorer().SelectedDirectory();
    if (!folder)
        return;
    QString error;
    if (!ShowDirectoryContentLines(folder->ListResult(), error))
        Dialogs().MessageDlg(error, TMsgDlgType::mtWarning, mbOK, 0);
}
