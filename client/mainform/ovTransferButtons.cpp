/*
 * Switches a tool bar button between its file and its folder form, driven by two tables of object
 * names. The names are looked up in the window at each switch, so they must match the names its
 * actions carry, and one that finds nothing leaves its part out. Each button gets at most two
 * drop-downs, kept for later switches.
 */
#include "client/mainform/ovTransferButtons.h"

#include "client/mainform/ovMainForm.h"

#include <QAction>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

const TTransferButton UploadButton = {
    "actRemoteExplorerUpload",
    "actRemoteExplorerUploadFolder",
    "miUploadfile",
    "miUploaddirectory",
    "popUploadFiles",
    "popUploadFolder",
    {"actRemoteExplorerUpload", "actRemoteExplorerUploadAs", "actRemoteExplorerUploadByMask",
     "actRemoteExplorerUploadOptimized", "actRemoteExplorerUploadCompressed", "actRemoteExplorerUploadEncrypted",
     "actRemoteExplorerUploadFromClipboard"},
    {"actRemoteExplorerUploadFolder", "actRemoteExplorerUploadFolderOptimized", "actRemoteExplorerUploadFolderByMask",
     "actRemoteExplorerUploadFolderCompressed"},
};

const TTransferButton DownloadButton = {
    "actRemoteExplorerDownload",
    "actRemoteExplorerDownloadFolder",
    "miDownloadfile",
    "miDownloaddirectory",
    "popDownloadFiles",
    "popDownloadFolder",
    {"actRemoteExplorerDownload", "actRemoteExplorerDownloadTo", "actRemoteExplorerDownloadAs",
     "actRemoteExplorerDownloadDecompressed", "actRemoteExplorerDownloadDecrypted"},
    {"actRemoteExplorerDownloadFolder", "actRemoteExplorerDownloadFolderTo", "actRemoteExplorerDownloadFolderByMask"},
};

namespace {

QAction *Action(const TfrmFTPTrakonMain &AForm, const char *AName)
{
    return AForm.findChild<QAction *>(QLatin1String(AName));
}

// The button's drop-down of that name, made at its first use.
QMenu *DropDown(const TfrmFTPTrakonMain &AForm, QToolButton &AButton, const char *AName, const char *const *AEntries)
{
    if (auto *menu = AButton.findChild<QMenu *>(QLatin1String(AName), Qt::FindDirectChildrenOnly))
        return menu;
    // The button is the parent, so the next switch finds the menu by its name and the menu is
    // deleted with the button.
    auto *menu = new QMenu(&AButton);
    menu->setObjectName(QLatin1String(AName));
    // The bound of 8 is the size of the entry arrays, so a full one ends too. UploadButton has
    // seven file entries; the eighth is null by initialisation and stops the loop at i = 7.
    for (int i = 0; i < 8 && AEntries[i]; ++i) {
        if (QAction *action = Action(AForm, AEntries[i]))
            menu->addAction(action);
    }
    return menu;
}

} // namespace

void SwitchTransferButton(TfrmFTPTrakonMain &AForm, const TTransferButton &AButton, bool AList)
{
    QAction *file = Action(AForm, AButton.FileAction);
    QAction *folder = Action(AForm, AButton.FolderAction);
    auto *toolbar = AForm.findChild<QToolBar *>(QStringLiteral("tlbMain"));
    // The tool bar knows the button by the action it was added with, so the search goes by the
    // file action even while the button shows the folder command.
    auto *button = toolbar && file ? qobject_cast<QToolButton *>(toolbar->widgetForAction(file)) : nullptr;
    if (button && folder) {
        button->setDefaultAction(AList ? file : folder);
        button->setMenu(AList ? DropDown(AForm, *button, AButton.FileMenu, AButton.FileEntries)
                              : DropDown(AForm, *button, AButton.FolderMenu, AButton.FolderEntries));
        button->setPopupMode(QToolButton::MenuButtonPopup);
    }
    if (QAction *item = Action(AForm, AButton.FileItem))
        item->setVisible(AList);
    if (QAction *item = Action(AForm, AButton.FolderItem))
        item->setVisible(!AList);
}
