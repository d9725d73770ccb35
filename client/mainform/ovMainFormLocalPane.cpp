// The main window's part in the local pane: the window's commands in the pane's context menus,
// the view and sort commands of the file lists, and the pane's filter picture.
#include "client/mainform/ovMainForm.h"

#include "client/localops/ovLocalEncryption.h"
#include "client/mainform/ovActionStateRefresher.h"
#include "client/mainform/ovTransferButtons.h"
#include "client/panes/ovFileListCommands.h"
#include "client/panes/ovLocalExplorer.h"

#include <QAction>
#include <QMenu>

// FLocalExplorer must exist by now, and so must the mnuTransfer menu: both are used without a null
// test.
void TfrmFTPTrakonMain::CreateLocalPaneCommands()
{
    FFileListCommands = new TFileListCommands(this, FLocalExplorer->Files());
    const auto action = [this](const char *AName) { return findChild<QAction *>(QLatin1String(AName)); };

    QMenu *tree = FLocalExplorer->TreePopup();
    // For an empty menu value(0) gives null, and inserting before null appends, so the same calls
    // work in both cases.
    QAction *treeFirst = tree->actions().value(0);
    tree->insertAction(treeFirst, action("actRemoteExplorerUploadFolder"));
    tree->insertSeparator(treeFirst);

    QMenu *files = FLocalExplorer->FilesPopup();
    QAction *filesFirst = files->actions().value(0);
    // Made before the lookups below, which find aEncryptLocal and aDecryptLocal by name among the
    // window's children.
    new TLocalEncryption(*this);
    files->insertActions(filesFirst, {action("actRemoteExplorerUpload"), action("aEncryptLocal"), action("aDecryptLocal")});
    files->insertSeparator(filesFirst);
    QMenu *transfer = findChild<QMenu *>(QStringLiteral("mnuTransfer"));
    transfer->addSeparator();
    transfer->addAction(action("aEncryptionSettings"));
    QMenu *view = new QMenu(MainText(QStringLiteral("miLocalView"), QStringLiteral("&View")), files);
    view->setObjectName(QStringLiteral("miLocalView"));
    view->addActions(FFileListCommands->ViewActions());
    QMenu *sort = new QMenu(MainText(QStringLiteral("miLocalSortBy"), QStringLiteral("&Sort by")), files);
    sort->setObjectName(QStringLiteral("miLocalSortBy"));
    sort->addActions(FFileListCommands->SortActions());
    // Each insertion goes directly before the same old first item, so the order of the calls is
    // the order in the menu: upload, encrypt, decrypt, separator, View, Sort by, separator, then
    // the former items.
    files->insertMenu(filesFirst, view);
    files->insertMenu(filesFirst, sort);
    files->insertSeparator(filesFirst);

    FLocalExplorer->OnEntered = [this](bool AList) {
        SwitchTransferButton(*this, UploadButton, AList);
        FActionStates->Schedule();
    };
    // Both popups of the pane come through here. The check marks are brought up to date only for
    // the file list's menu, since it alone holds the view and sort actions.
    FLocalExplorer->OnPopup = [this, files](QMenu *AMenu) {
        FActionStates->ShowOnlyEnabledItems(AMenu);
        if (AMenu == files)
            FFileListCommands->Tick();
    };
}
