/*
 * Creates the copy and folder-content commands, connects them to their handlers and places two of
 * them in the existing menus. It runs once, in the constructor, and relies on the related menu
 * actions being there already, as placing does nothing without them.
 */
#include "client/mainform/ovHandOverCommands.h"

#include "client/connect/ovRemoteUrl.h"
#include "client/localops/ovDirectoryContentReport.h"
#include "client/log/ovLogArea.h"
#include "client/mainform/ovActionPlacing.h"
#include "client/mainform/ovMainForm.h"
#include "engine/globals/ovServices.h"

#include <QAction>
#include <QPlainTextEdit>

THandOverCommands::THandOverCommands(TfrmFTPTrakonMain &AForm) : QObject(&AForm), FForm(AForm)
{
    const auto wire = [this](QAction *AAction, std::function<void()> ARun) {
        // An exception from a command stops here instead of reaching the event loop.
        connect(AAction, &QAction::triggered, this, [run = std::move(ARun)] { SwallowExceptions(run); });
    };
    wire(RemoteExplorerAction(FForm, "aDirContent", "Folder content..."), [this] { ShowRemoteDirectoryContent(FForm); });
    wire(RemoteExplorerAction(FForm, "aCopyURL", "Copy URL"), [this] { CopyURL(FForm); });
    PlaceActionAfter(FForm, "aMoveRemoteToFolder", "aCopyURL");
    auto *copyLog = new QAction(MainText(QStringLiteral("aCopyLog"), QStringLiteral("Copy")), &FForm);
    // Name and parent must be set before the placing below, which searches the form's children by
    // name.
    copyLog->setObjectName(QStringLiteral("aCopyLog"));
    wire(copyLog, [this] { CopyLogSelection(); });
    PlaceActionAfter(FForm, "aLogClear", "aCopyLog");
}

void THandOverCommands::CopyLogSelection()
{
    QPlainTextEdit *log = FForm.LogArea()->ActiveLogEditor();
    if (log->textCursor().hasSelection())
        log->copy();
}
