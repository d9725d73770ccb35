// The window commands: Preferences, the icon sizes, the transfer-area pages, help, the updater,
// the Task Planner's log and the support items. Each handler keeps its exceptions from the event
// loop.
#include "client/mainform/ovMainForm.h"

#include "client/mainform/ovActionStateRefresher.h"
#include "client/mainform/ovClipboardMonitor.h"
#include "client/panes/ovLocalExplorer.h"
#include "client/panes/ovRemoteExplorer.h"
#include "client/panes/ovRemoteFileList.h"
#include "client/panes/ovSortListView.h"
#include "client/log/ovLogArea.h"
#include "client/quickview/ovQuickView.h"
#include "client/layout/ovVisualStyle.h"
#include "client/layout/ovWindowLayout.h"
#include "dialogs/common/ovDialogs.h"
#include "dialogs/fileops/ovFilterModel.h"
#include "engine/options/OrvoGlobalsSettings.h"
#include "engine/options/ovDataFolders.h"
#include "engine/options/ovTaskPlannerSettings.h"
#include "engine/program/ovHelpFile.h"
#include "engine/program/ovHelpGuide.h"

#include <QAction>
#include <QActionGroup>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTabWidget>
#include <QUrl>

namespace {

// Restores the cursor however the work ends.
struct TWaitCursor
{
    // Qt keeps override cursors on a stack, so this push needs exactly one pop. Tying the pop to
    // the end of the scope means an exception or an early return cannot leave the whole
    // application with the wait cursor.
    TWaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TWaitCursor() { QGuiApplication::restoreOverrideCursor(); }
};

// "Filter...": the remote filter while the remote file list has the focus, else the local one.
void EditPaneFilter(TfrmFTPTrakonMain &AForm)
{
    // The pane is chosen before the dialog opens, because the dialog takes the focus away from the
    // file list. The later refresh relies on this stored answer and must not ask for the focus
    // again.
    TRemoteExplorer &remotePane = AForm.RemoteExplorer();
    const bool remote = remotePane.Files() && remotePane.Files()->hasFocus();
    TFilesFilter &filter = remote ? g_FilterRemote : g_FilterLocal;
    // The dialog works on a copy, so cancelling leaves the global filter as it was and neither
    // pane is refreshed.
    TFilesFilter edited = filter;
    if (Dialogs().ExecuteFilterDialog(QString(), edited, TFilterKind::View)) {
        filter = edited;
        if (remote)
            RefreshFiles(AForm, nullptr, false);
        else if (AForm.LocalExplorer())
            AForm.LocalExplorer()->RefreshFiles();
    }
    // This runs after a cancelled dialog too. The callback is tested first because it may not be
    // set.
    if (remotePane.OnUpdateStatusBar)
        remotePane.OnUpdateStatusBar();
}

// The support items of the Help menu; the tag picks the address (SupportAddress).
const struct
{
    // The name becomes the action's object name, by which UpdateHelp finds the item again to show
    // or hide it.
    const char *Name;
    const char *Caption;
    int Tag;
} kSupportItems[] = {{"miSupport", "&Support by e-mail", 1}, {"miKnowledgeBase", "&Knowledge base", 3}, {"miFAQ", "&FAQ", 4}};

} // namespace

// Builds the window's commands as named actions and puts most of them into menus. The menus
// mnuView and mnuHelp and the layout object must exist before this runs, since they are used
// without a test.
void TfrmFTPTrakonMain::CreateCommands()
{
    // Creates one action owned by the window. With a null menu the action still exists and can be
    // found by its object name, but has no menu entry. The returned pointer lets the caller add a
    // shortcut, a check mark or a group.
    const auto command = [this](QMenu *AMenu, const char *AName, const QString &ACaption, const char *ACategory,
                                std::function<void()> ARun) {
        auto *action = new QAction(ACaption, this);
        action->setObjectName(QLatin1String(AName));
        action->setProperty("Category", QLatin1String(ACategory));
        // The handler is moved into the connection, so it outlives this call. Exceptions are
        // stopped here because Qt does not support them passing through its event loop.
        connect(action, &QAction::triggered, this, [run = std::move(ARun)] { SwallowExceptions(run); });
        if (AMenu)
            AMenu->addAction(action);
        return action;
    };
    // The first six entries are actions the layout object already owns; they are only added to the
    // menu, not created through the helper.
    auto *view = findChild<QMenu *>(QStringLiteral("mnuView"));
    for (const char *name : {"aViewToolbar", "aViewFavorites", "aViewStatusBar", "aViewLocalSystem", "aViewTransfers",
                             "aViewFTPLog"})
        view->addAction(FLayout->ViewAction(QLatin1String(name)));
    view->addSeparator();
    auto *pages = new QActionGroup(this);
    const struct
    {
        const char *Name;
        const char *Caption;
    } pageActions[] = {{"aViewTransferList", "Transfer &List"}, {"aViewQueue", "&Queue"},
                       {"aViewTaskPlanner", "Task &Planner"}};
    // The tag is both the index into the table and the tab index, so the table must keep the order
    // of the tabs. For example, tag 1 names aViewQueue and its handler selects tab 1.
    for (int tag = 0; tag < 3; ++tag) {
        QAction *page = command(view, pageActions[tag].Name, QString::fromUtf8(pageActions[tag].Caption), "View",
                                [this, tag] { FTransferPages->setCurrentIndex(tag); });
        page->setCheckable(true);
        // The first page starts checked, which agrees with Construct selecting tab 0. The group is
        // exclusive by default, so choosing another page clears this mark.
        page->setChecked(tag == 0);
        page->setActionGroup(pages);
    }
    view->addSeparator();
    const struct
    {
        const char *Name;
        const char *Caption;
        int Size;
    } sizes[] = {{"aLargeIcons", "&Large icons", 2}, {"aMediumIcons", "&Medium icons", 1}, {"aSmallIcons", "&Small icons", 0}};
    // The size is copied into the handler because the table is local to this method; a captured
    // reference would dangle once it returns.
    for (const auto &size : sizes)
        command(view, size.Name, QString::fromUtf8(size.Caption), "View", [this, iconSize = size.Size] {
            SetIconSize(iconSize);
        })->setCheckable(true);

    // The local explorer's own filter request triggers this same action, so both ways in share one
    // handler and its exception guard.
    QAction *filter = command(view, "aFilter", QStringLiteral("&Filter..."), "View", [this] { EditPaneFilter(*this); });
    if (FLocalExplorer)
        FLocalExplorer->OnFilterDialog = [filter] { filter->trigger(); };

    command(nullptr, "actRemoteExplorerSaveLayoutAsDefault", QStringLiteral("Save Layout as Default"), "Remote",
            [this] { FLayout->SaveLayoutAsDefault(); });
    command(nullptr, "actRemoteExplorerResetLayoutToDefault", QStringLiteral("Reset Layout to Default"), "Remote",
            [this] { FLayout->ResetLayoutToDefault(); });

    // The Tools menu is inserted before the Help menu's action, which keeps Help to the right of
    // it.
    auto *help = findChild<QMenu *>(QStringLiteral("mnuHelp"));
    auto *tools = new QMenu(QStringLiteral("&Tools"), menuBar());
    tools->setObjectName(QStringLiteral("mnuTools"));
    menuBar()->insertMenu(help->menuAction(), tools);
    command(tools, "aPreferences", QStringLiteral("&Preferences..."), "Tools", [this] { ExecutePreferences(); })
        ->setShortcut(QKeySequence(Qt::Key_F11));
    command(tools, "aConfigWizard", QStringLiteral("Configuration &wizard..."), "Tools",
            [this] { ExecuteConfigurationWizard(); });
    command(FTaskPlannerMenu, "aViewTaskLog", QStringLiteral("View &Log"), "Task Planner", [this] { ViewTaskLog(); });
    // A dialog's Help button puts its topic into the action's data (dialogs/common/ovHelpTopic.cpp).
    QAction *helpAction = command(help, "aHelp", QStringLiteral("&Help"), "Help", [this] {
        // The action is looked up by name because helpAction is still being initialised by this
        // very statement and cannot be captured here.
        auto *action = findChild<QAction *>(QStringLiteral("aHelp"));
        // Without a topic the empty data converts to 0. Resetting it to 0 afterwards keeps a
        // dialog's topic from being shown again at the next plain F1.
        ShowHelp(action->data().toInt());
        action->setData(0);
    });
    helpAction->setShortcut(QKeySequence(Qt::Key_F1));
    help->addSeparator();
    for (const auto &item : kSupportItems)
        command(help, item.Name, QString::fromUtf8(item.Caption), "Help", [this, tag = item.Tag] { OpenSupportItem(tag); });
    help->addSeparator();
    command(help, "aSearchForUpdates", QStringLiteral("Search for &Updates"), "Help", [this] { SearchForUpdates(); });
    command(tools, "aKeyPairGenerator", QStringLiteral("SSH &Key Pair Generator"), "Tools",
            [] { Dialogs().ShowKeyPairGenerator(); });
    help->addSeparator();
    command(help, "aAbout", QStringLiteral("&About ORVO-FTP"), "Help", [] { Dialogs().ShowAbout(); });
    CreateCustomCommandActions();
}

void TfrmFTPTrakonMain::SetIconSize(int AIconSize)
{
    // The global is set first, since the apply step takes no size as an argument.
    // ExecutePreferences calls that same step after its dialog.
    g_IconSize = AIconSize;
    ApplyToolbarIconSize();
}

void TfrmFTPTrakonMain::ExecutePreferences()
{
    // The mode is remembered before the dialog can change the global, so that the last step can
    // compare the two. A cancelled dialog returns before anything is applied.
    const bool multiConnections = g_UseMultiConnections;
    if (!Dialogs().ExecuteOptionsDialog())
        return;
    Step(TMainFormStep::ApplyLanguage);
    ApplyVisualStyle(g_Theme);
    Step(TMainFormStep::UpdateImageLists);
    {
        // The inner block ends the wait cursor before the remaining steps, and so before the
        // restart question can appear.
        const TWaitCursor wait;
        ShrinkQuickViewFolder(*this);
    }
    ApplyToolbarIconSize();
    if (FTaskServiceInstalled && FTaskServiceStarted)
        Step(TMainFormStep::UpdateTaskPlannerSettings);
    Step(TMainFormStep::ApplyTransferLimits);
    FClipboardMonitor->FollowSetting();
    Step(TMainFormStep::ApplyLogHighlighter);
    // This comes last because it may close the window, by which time the other settings have been
    // applied.
    AskRestartWhenModeChanged(multiConnections);
}

void TfrmFTPTrakonMain::ExecuteConfigurationWizard()
{
    // As in ExecutePreferences, the old mode is taken before the dialog runs. The wizard is
    // followed by fewer steps: toolbar size, transfer limits and clipboard monitor are not applied
    // again here.
    const bool multiConnections = g_UseMultiConnections;
    if (!Dialogs().ExecuteConfigWizard())
        return;
    Step(TMainFormStep::ApplyLanguage);
    ApplyVisualStyle(g_Theme);
    Step(TMainFormStep::UpdateImageLists);
    // A QPlainTextEdit paints its text on the viewport, so the repaint is requested there and not
    // on the widget itself.
    if (FLogArea && FLogArea->ProtocolLog()->isVisible())
        FLogArea->ProtocolLog()->viewport()->update();
    AskRestartWhenModeChanged(multiConnections);
}

void TfrmFTPTrakonMain::AskRestartWhenModeChanged(bool AMultiConnectionsBefore)
{
    // Only the values before and after count: an option switched and switched back asks nothing.
    // Answering yes calls close(), which still goes through closeEvent, so cancelling the prompt
    // about unfinished transfers keeps the window open.
    if (g_UseMultiConnections != AMultiConnectionsBefore
        && Dialogs().MessageDlg(MainText(QStringLiteral("IDS_176"),
                                         QStringLiteral("You have changed an option that requires restart of the "
                                                        "application! Please close all files restart the application.\n"
                                                        "We strongly recommend that you restart the application "
                                                        "immediately. Close the application now?")),
                                TMsgDlgType::mtWarning, mbYes | mbNo, 0)
               == mrYes)
        close();
}

void TfrmFTPTrakonMain::ShowHelp(int ATopic)
{
    // An empty address means there is no page to show, and the request then ends without a
    // message.
    const QUrl url = HelpTopicUrl(HelpGuideFolder(ProgramFolder), LangDispatcher()->ActiveLanguage(), ATopic);
    if (!url.isEmpty())
        OpenUrl(url);
}

QString TfrmFTPTrakonMain::UpdaterProgram() const
{
    // The name is appended directly, so ProgramFolder must end with a separator. An empty result
    // stands for "no usable updater", and both SearchForUpdates and UpdateHelp test for it.
    const QString updater = ProgramFolder + QStringLiteral("ovUpdater");
    const QFileInfo info(updater);
    return info.isFile() && info.isExecutable() ? updater : QString();
}

void TfrmFTPTrakonMain::SearchForUpdates()
{
    // The file is checked again at each call, as it may have gone since the menu item was shown.
    // The detached process keeps running when this program ends.
    const QString updater = UpdaterProgram();
    if (!updater.isEmpty())
        QProcess::startDetached(updater, {}, ProgramFolder);
}

void TfrmFTPTrakonMain::UpdateHelp()
{
    // Each action below is tested for null, so a call made before CreateCommands changes no menu
    // item.
    UpdateApplicationHelpFile(ProgramFolder, *FLang);
    // A package manager updates the program and no support address is shipped: what would open
    // nothing is not shown.
    if (auto *updates = findChild<QAction *>(QStringLiteral("aSearchForUpdates")))
        updates->setVisible(!UpdaterProgram().isEmpty());
    for (const auto &item : kSupportItems)
        if (auto *action = findChild<QAction *>(QLatin1String(item.Name)))
            action->setVisible(!SupportAddress(item.Tag).isEmpty());
}

void TfrmFTPTrakonMain::ViewTaskLog()
{
    // The path is built anew at each call, so it follows the folder in use now and not the one
    // seen by Construct. If no log file exists yet, nothing opens.
    TaskLogFileName = GetTaskPlannerFolder() + QStringLiteral("taskplanner.log");
    if (QFileInfo(TaskLogFileName).isFile())
        OpenUrl(QUrl::fromLocalFile(TaskLogFileName));
}

QString TfrmFTPTrakonMain::SupportAddress(int ATag) const
{
    // The mail text is tested before the prefix is added; otherwise a missing text would give a
    // bare "mailto:" that UpdateHelp would take for an address. Tags other than 1, 3 and 4 give an
    // empty string.
    if (ATag == 1) {
        const QString mail = MainText(QStringLiteral("ID_support"), QString());
        return mail.isEmpty() ? QString() : QStringLiteral("mailto:") + mail;
    }
    if (ATag == 3)
        return MainText(QStringLiteral("ID_kbase"), QString());
    if (ATag == 4)
        return MainText(QStringLiteral("ID_faq"), QString());
    return {};
}

void TfrmFTPTrakonMain::OpenSupportItem(int ATag)
{
    const QString address = SupportAddress(ATag);
    if (!address.isEmpty())
        OpenUrl(QUrl(address));
}
