/*
 * Connects the local pane's menus to the shell verbs, the file manager and the directory report.
 * Copy and Properties go through RunOnSelection, which takes names from the file list or the
 * folder tree, whichever is active; Paste works on the selected folder itself. Every verb reaches
 * InvokeShellVerb as a folder plus names inside it, so a folder is passed as its parent and its
 * own name.
 */
#include "client/localops/ovLocalShellCommands.h"

#include "client/localops/ovDirectoryContentReport.h"
#include "client/localops/ovShellVerbs.h"
#include "client/mainform/ovActionStateRefresher.h"
#include "client/mainform/ovMainForm.h"
#include "client/panes/ovLocalExplorer.h"
#include "client/panes/ovLocalPanePopups.h"
#include "engine/globals/ovServices.h"
#include "engine/options/ovDataFolders.h"
#include "engine/ui/OrvoGlobalsClipboard.h"

#include <QAction>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QMenu>
#include <QTreeView>

namespace {

// The folder above APath ("/a/b/" gives "/a", "/a/" gives "/").
QString ParentLocalFolder(const QString &APath)
{
    // Without the cut, QFileInfo would give "/a/b" for "/a/b/". The size test keeps "/" from
    // becoming an empty path.
    return QFileInfo(APath.endsWith(u'/') && APath.size() > 1 ? APath.chopped(1) : APath).path();
}

} // namespace

TLocalShellCommands::TLocalShellCommands(TfrmFTPTrakonMain &AForm) : QObject(&AForm), FForm(AForm)
{
    const auto make = [this](const char *AName, const char *ACaption, std::function<void()> ARun) {
        auto *action = new QAction(MainText(QLatin1String(AName), QString::fromUtf8(ACaption)), &FForm);
        action->setObjectName(QLatin1String(AName));
        connect(action, &QAction::triggered, this, [run = std::move(ARun)] { SwallowExceptions(run); });
        return action;
    };
    TLocalExplorer &pane = *FForm.LocalExplorer();
    QAction *copy = make("aCopyLocalFile", "Copy", [this] { RunOnSelection(TShellVerb::Copy); });
    QAction *paste = make("aPasteLocal", "Paste", [this] { Paste(); });
    QAction *properties = make("aLocProperties", "Properties", [this] { RunOnSelection(TShellVerb::Properties); });
    // The lambda holds a reference to the pane itself, so the pane must live as long as the action
    // can be triggered.
    QAction *find = make("aLocalFindFile", "Find file...", [&pane] {
        if (!pane.SelectedLocalFolder().isEmpty())
            ShowFoldersInFileManager({pane.SelectedLocalFolder()});
    });
    QAction *content = make("aLocalDirContent", "Directory content", [this] { ShowLocalDirectoryContent(FForm); });
    AddLocalPaneGroup(pane, {copy, paste, properties}, {copy, paste, properties});
    AddLocalPaneGroup(pane, {content, find}, {});
    // The menu must already exist when this object is made; without it the settings action is not
    // created.
    if (auto *tools = FForm.findChild<QMenu *>(QStringLiteral("mnuTools")))
        tools->addAction(make("aSettingsDirectory", "Settings directory",
                              [] { ShowFoldersInFileManager({GetUserDataFolder()}); }));

    // "Paste" shows only while the clipboard holds files.
    pane.OnPopup = [paste, shown = pane.OnPopup](QMenu *AMenu) {
        paste->setEnabled(ClipboardHasFiles());
        if (shown)
            shown(AMenu);
    };
}

void TLocalShellCommands::RunOnSelection(TShellVerb AVerb)
{
    TLocalExplorer &pane = *FForm.LocalExplorer();
    // With neither local control active, nothing is done.
    const TActiveControl active = FForm.ActionStates().Snapshot().ActiveControl;
    if (active == TActiveControl::LocalList) {
        InvokeShellVerb(FForm, pane.SelectedLocalFolder(), pane.GetSelectedFileNames(), AVerb);
    } else if (active == TActiveControl::LocalTree) {
        QStringList names;
        // The cast is unchecked, so the tree must keep a QFileSystemModel as its direct model.
        const auto *folders = static_cast<const QFileSystemModel *>(pane.Dirs()->model());
        for (const QModelIndex &index : pane.Dirs()->selectionModel()->selectedRows())
            names << folders->fileName(index);
        InvokeShellVerb(FForm, ParentLocalFolder(pane.SelectedLocalFolder()), names, AVerb);
    }
}

void TLocalShellCommands::Paste()
{
    const QString folder = FForm.LocalExplorer()->SelectedLocalFolder();
    if (folder.isEmpty())
        return;
    // The target is given as an item of its parent: "/a/b/" becomes folder "/a" with the name "b".
    InvokeShellVerb(FForm, ParentLocalFolder(folder), {QFileInfo(folder.chopped(1)).fileName()}, TShellVerb::Paste);
    FForm.LocalExplorer()->RefreshFiles(folder);
}
