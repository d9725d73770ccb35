// The local pane's open and edit commands.
#include "client/quickview/ovQuickView.h"

#include "client/mainform/ovMainForm.h"
#include "client/panes/ovLocalExplorer.h"
#include "dialogs/common/ovDialogs.h"
#include "dialogs/editor/PreviewEditor.h"
#include "engine/globals/OrvoGlobalsExecute.h"
#include "engine/globals/ovServices.h"

#include <QFileInfo>

QString EditWithProgram()
{
    return Dialogs().OpenProgramName(MainText("odEditWith", "Edit with"), QString());
}

// Rows are handled one by one, so two rows without an application ask for a program twice, and a
// cancelled dialog skips only its own row.
void aOpenLocFileExecute(TfrmFTPTrakonMain &AForm)
{
    const TLocalExplorer *local = AForm.LocalExplorer();
    if (!local)
        return;
    for (const QString &name : local->GetSelectedFileNames()) {
        // The name is appended without a separator, so the folder has to end with one.
        const QString path = local->SelectedLocalFolder() + name;
        // No application for the type: the user picks the program.
        if (ExecuteFile(path, QString()) == SE_ERR_NOASSOC) {
            const QString program = EditWithProgram();
            if (!program.isEmpty())
                ExecuteFile(program, path);
        }
    }
}

void aEditLocalExecute(TfrmFTPTrakonMain &AForm, TLocalEditAction AAction)
{
    const TLocalExplorer *local = AForm.LocalExplorer();
    if (!local)
        return;
    const QStringList names = local->GetSelectedFileNames();
    if (names.size() != 1)
        return;
    const QString path = local->SelectedLocalFolder() + names.first();
    // A link to a file passes; a folder, or a name that is gone by now, ends the command silently.
    if (!QFileInfo(path).isFile())
        return;
    switch (AAction) {
    case TLocalEditAction::Associated:
        // Unlike "Open", a missing application does not lead to the "Edit with" dialog here.
        ExecuteFile(path, QString());
        break;
    case TLocalEditAction::Internal: {
        // ShowFileEditor needs the variable, but nothing is uploaded for a local file, so it is
        // not read.
        bool modified = false;
        ShowFileEditor(path, false, false, modified);
        break;
    }
    case TLocalEditAction::With:
        if (const QString program = EditWithProgram(); !program.isEmpty())
            ExecuteFile(program, path);
        break;
    }
}
