#include "client/remoteops/ovRemoteObjectCommands.h"

#include "client/mainform/ovActionPlacing.h"
#include "client/mainform/ovMainForm.h"
#include "client/remoteops/ovRemoteDelete.h"
#include "client/remoteops/ovRemotePermissions.h"
#include "engine/globals/ovServices.h"

#include <QAction>
#include <QMenu>

TRemoteObjectCommands::TRemoteObjectCommands(TfrmFTPTrakonMain &AForm) : QObject(&AForm), FForm(AForm)
{
    // Emptied with every window; the sub-folders are included until the user says otherwise.
    DeleteByMaskFilter = TFilesFilter();
    const struct
    {
        const char *Name;
        const char *Caption; // for the commands the window does not make itself
        void (*Run)(TfrmFTPTrakonMain &);
    } commands[] = {
        {"actRemoteExplorerDeleteFile", "Delete", DeleteFile},
        {"actRemoteExplorerDeleteFolder", "Delete directory", [](TfrmFTPTrakonMain &AWindow) { DeleteFolder(AWindow, true); }},
        {"actRemoteExplorerDeleteByMask", "Delete by mask...", DeleteByMask},
        {"aProperties", "Properties", aPropertiesExecute},
        {"aPropertiesByMask", "Set attributes with mask", aPropertiesByMaskExecute},
    };
    for (const auto &command : commands) {
        QAction *action = RemoteExplorerAction(FForm, command.Name, command.Caption);
        connect(action, &QAction::triggered, this, [this, run = command.Run] { SwallowExceptions([&] { run(FForm); }); });
    }
    // The mask commands follow their single-object kin in the menus.
    PlaceActionAfter(FForm, "actRemoteExplorerDeleteFolder", "actRemoteExplorerDeleteByMask");
    PlaceActionAfter(FForm, "aProperties", "aPropertiesByMask");
}
