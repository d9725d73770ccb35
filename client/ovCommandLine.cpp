/*
 * Uploads one path by driving the window's own parts in a fixed order: connect, select in the
 * local pane, then start the matching upload. Without a local pane or a connection it ends
 * silently.
 */
#include "client/ovCommandLine.h"

#include "client/ovFolderTransferCommands.h"
#include "client/ovFolderTransfers.h"
#include "client/ovLocalExplorer.h"
#include "client/ovMainForm.h"
#include "client/ovRemoteExplorer.h"

#include <QAction>
#include <QFileInfo>

void UploadFromCommandLine(TfrmFTPTrakonMain &AForm, const QString &APath)
{
    if (QAction *connect = AForm.findChild<QAction *>(QStringLiteral("aConnect")))
        connect->trigger();
    TLocalExplorer *local = AForm.LocalExplorer();
    if (!local || !AForm.RemoteExplorer().CorrectConnected(false))
        return;
    const QFileInfo target(APath);
    if (target.isDir()) {
        local->SetSelectedFolder(target.absoluteFilePath());
        UploadTreeFolder(AForm, false, false, false);
        return;
    }
    // A file goes up as the selected entry of its folder, so the folder must be shown first; when
    // no such entry can be selected, nothing is uploaded.
    local->SetSelectedFolder(target.absolutePath());
    if (local->SelectListEntry(target.fileName()))
        UploadLocalDirectoryContent(AForm);
}
