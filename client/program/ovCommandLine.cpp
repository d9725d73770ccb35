/*
 * Runs the window's connect action, then selects the path in the local pane, since the upload
 * commands are given the form but no path.
 */
#include "client/program/ovCommandLine.h"

#include "client/folders/ovFolderTransferCommands.h"
#include "client/folders/ovFolderTransfers.h"
#include "client/mainform/ovMainForm.h"
#include "client/panes/ovLocalExplorer.h"
#include "client/panes/ovRemoteExplorer.h"

#include <QAction>
#include <QFileInfo>

void UploadFromCommandLine(TfrmFTPTrakonMain &AForm, const QString &APath)
{
    if (QAction *connect = AForm.findChild<QAction *>(QStringLiteral("aConnect")))
        connect->trigger();
    TLocalExplorer *local = AForm.LocalExplorer();
    // Triggering the action returns no result, so the connection itself is tested before anything
    // is selected.
    if (!local || !AForm.RemoteExplorer().CorrectConnected(false))
        return;
    const QFileInfo target(APath);
    if (target.isDir()) {
        local->SetSelectedFolder(target.absoluteFilePath());
        UploadTreeFolder(AForm, false, false, false);
        return;
    }
    local->SetSelectedFolder(target.absolutePath());
    // The file's folder is selected first; a name that cannot be selected there uploads nothing.
    if (local->SelectListEntry(target.fileName()))
        UploadLocalDirectoryContent(AForm);
}
