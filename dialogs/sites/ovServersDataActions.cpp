// The data actions' construction, their states and the statistics window.
#include "dialogs/sites/ovServersDataActions.h"

#include "dialogs/common/ovDialogs.h"
#include "dialogs/sites/ovServers.h"
#include "engine/options/ovDataFolders.h"
#include "engine/sites/ovRemoteFileStorageSitesLists.h"
#include "engine/sites/ovRemoteFileStorageSitesProfile.h"
#include "engine/translations/ovBuiltInTranslations.h"

#include <QAction>
#include <QMenu>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

namespace {

// The part between the dots equals the object name the constructor gives the action, so the two
// have to be renamed together. The IDS_ texts have no control and are fetched by name through
// SiteManagerText.
constexpr TTranslationRow ServersDataActionsRows[] = {
    {"frmFTPServers.aExport.Caption", "Export"},
    {"frmFTPServers.aExportSelected.Caption", "Export selected"},
    {"frmFTPServers.aImport.Caption", "Import"},
    {"frmFTPServers.aImportCSV.Caption", "from CSV File..."},
    {"frmFTPServers.aImportVersion9.Caption", "ORVO-FTP 9 Servers"},
    {"frmFTPServers.aImportVersion8.Caption", "ORVO-FTP 8 Servers"},
    {"frmFTPServers.aImportVersion7.Caption", "ORVO-FTP 7 Servers"},
    {"frmFTPServers.aImportVersion6.Caption", "ORVO-FTP 6 Servers"},
    {"frmFTPServers.aImportVersion5.Caption", "ORVO-FTP 5 Servers"},
    {"frmFTPServers.aImportVersion4.Caption", "ORVO-FTP 4 Servers"},
    {"frmFTPServers.aBackup.Caption", "Backup"},
    {"frmFTPServers.aBackup.Hint", "Backup My Servers"},
    {"frmFTPServers.aBackupCommon.Caption", "Common Servers"},
    {"frmFTPServers.aBackupCommon.Hint", "Backup Common Servers"},
    {"frmFTPServers.aRestore.Caption", "Restore"},
    {"frmFTPServers.aRestore.Hint", "Restore My Servers"},
    {"frmFTPServers.aRestoreCommon.Caption", "Common Servers"},
    {"frmFTPServers.aRestoreCommon.Hint", "Restore Common Servers"},
    {"frmFTPServers.aStatistics.Caption", "Statistics"},
    {"frmFTPServers.IDS_SelectCSVFile", "Select name of CSV file..."},
    {"frmFTPServers.IDS_ExportFailed", "Unable to export data to selected file."},
    {"frmFTPServers.IDS_ImportFailed", "Error importing FTP server profiles"},
};
const TTranslationRowsRegistrar ServersDataActionsRegistrar(ServersDataActionsRows);

} // namespace

// Works on plain numbers and flags only, so the rules can be tried without a window.
TSiteDataStates SiteDataStates(const TSiteDataSelection &ASelection)
{
    const TSiteDataSelection &s = ASelection;
    TSiteDataStates states;
    // The roots count as nodes too: a single root alone gives 1 and leaves export off, a root with
    // one entry gives 2 and turns it on.
    states.Export = s.Nodes > 1;
    states.ExportSelected = s.Selected == 1 && s.Site;
    // Off only while the selection lies in a common list that cannot be written. A selection in
    // the personal list, or none, allows importing in either case.
    states.Import = s.CommonWritable || !s.Common;
    // Builds on ExportSelected, so it has to be set after it.
    states.Statistics = states.ExportSelected && s.StatisticsDays;
    states.RestoreCommon = s.CommonWritable;
    return states;
}

TSiteDataActions::TSiteDataActions(TfrmFTPServers &AForm, QToolBar *ATools) : FForm(AForm)
{
    // SP_CustomBase stands for "no icon" here. The window is the parent of each action and deletes
    // it.
    const auto action = [this](const QString &AName, QStyle::StandardPixmap AIcon = QStyle::SP_CustomBase) {
        auto *result = AIcon == QStyle::SP_CustomBase ? new QAction(&FForm)
                                                       : new QAction(FForm.style()->standardIcon(AIcon), QString(), &FForm);
        result->setObjectName(AName);
        return result;
    };
    // A tool button that runs its action and drops down the others.
    const auto dropDown = [this, ATools](QAction *AAction, const QList<QAction *> &AItems) {
        // The window owns the menu, since QAction does not take ownership of a menu set on it.
        auto *menu = new QMenu(&FForm);
        menu->addActions(AItems);
        AAction->setMenu(menu);
        // The tool bar creates the button while adding the action, so widgetForAction finds it
        // only after this line. With MenuButtonPopup a click on the button runs the action and
        // only the arrow opens the menu.
        ATools->addAction(AAction);
        if (auto *button = qobject_cast<QToolButton *>(ATools->widgetForAction(AAction)))
            button->setPopupMode(QToolButton::MenuButtonPopup);
    };

    aExport = action(QStringLiteral("aExport"), QStyle::SP_ArrowUp);
    aExportSelected = action(QStringLiteral("aExportSelected"));
    aImport = action(QStringLiteral("aImport"), QStyle::SP_ArrowDown);
    aImportCSV = action(QStringLiteral("aImportCSV"));
    QList<QAction *> imports = {aImportCSV};
    // aImportVersion runs parallel to OlderVersions: index 0 becomes aImportVersion9, index 5
    // aImportVersion4. A new version in that array therefore also needs its caption row above. The
    // handler copies the number, so each action keeps its own.
    for (size_t i = 0; i < std::size(OlderVersions); ++i) {
        const int version = OlderVersions[i];
        aImportVersion[i] = action(QStringLiteral("aImportVersion%1").arg(version));
        imports << aImportVersion[i];
        QObject::connect(aImportVersion[i], &QAction::triggered, &FForm, [this, version] { ImportOlderVersion(version); });
    }
    aStatistics = action(QStringLiteral("aStatistics"), QStyle::SP_FileDialogInfoView);
    aBackup = action(QStringLiteral("aBackup"), QStyle::SP_DriveHDIcon);
    aBackupCommon = action(QStringLiteral("aBackupCommon"));
    aRestore = action(QStringLiteral("aRestore"), QStyle::SP_BrowserReload);
    aRestoreCommon = action(QStringLiteral("aRestoreCommon"));

    dropDown(aExport, {aExportSelected});
    dropDown(aImport, imports);
    ATools->addAction(aStatistics);
    dropDown(aBackup, {aBackupCommon});
    dropDown(aRestore, {aRestoreCommon});

    const auto on = [this](QAction *AAction, auto AHandler) {
        QObject::connect(AAction, &QAction::triggered, &FForm, AHandler);
    };
    on(aExport, [this] { ExportAll(); });
    on(aExportSelected, [this] { ExportSelected(); });
    on(aImport, [this] { ImportFromCSV(); });
    // The first menu item does the same as the button itself.
    on(aImportCSV, [this] { ImportFromCSV(); });
    on(aStatistics, [this] { ShowStatistics(); });
    // The tooltip serves as dialog title because the captions do not tell the actions apart: both
    // common ones read "Common Servers". It is read at each click, so a text changed in the
    // meantime is used.
    on(aBackup, [this] { Backup(*PersonalServers(), aBackup->toolTip()); });
    on(aBackupCommon, [this] { Backup(*SharedServers(), aBackupCommon->toolTip()); });
    on(aRestore, [this] { Restore(*PersonalServers(), aRestore->toolTip()); });
    on(aRestoreCommon, [this] { Restore(*SharedServers(), aRestoreCommon->toolTip()); });
}

void TSiteDataActions::UpdateStates()
{
    TSiteDataSelection s;
    // The iterator visits the whole tree, roots and collapsed branches included.
    for (QTreeWidgetItemIterator it(FForm.tvServers); *it; ++it)
        ++s.Nodes;
    const QList<QTreeWidgetItem *> nodes = FForm.tvServers->selectedItems();
    s.Selected = static_cast<int>(nodes.size());
    const TRemoteServerInfo *entry = FForm.SelectedEntry();
    s.Site = entry && !entry->IsFolder;
    // With several nodes selected the first one alone decides which list counts.
    s.Common = !nodes.isEmpty() && FForm.ListOf(nodes.first()) == SharedServers();
    s.CommonWritable = CommonFolderWritable;
    // The test of Site comes first because entry is null for a root or several nodes.
    s.StatisticsDays = s.Site && entry->StatisticsActive && entry->ServerStatistics().Count() > 0;
    const TSiteDataStates states = SiteDataStates(s);
    aExport->setEnabled(states.Export);
    aExportSelected->setEnabled(states.ExportSelected);
    aImport->setEnabled(states.Import);
    aImportCSV->setEnabled(states.Import);
    for (QAction *version : aImportVersion)
        version->setEnabled(states.Import);
    aStatistics->setEnabled(states.Statistics);
    // Both backup actions and the restore of the personal list are not touched here, so they stay
    // enabled whatever is selected.
    aRestoreCommon->setEnabled(states.RestoreCommon);
}

void TSiteDataActions::ShowStatistics()
{
    const TRemoteServerInfo *entry = FForm.SelectedEntry();
    // The action's state may lag behind a change of the selection.
    if (entry && !entry->IsFolder && entry->ServerStatistics().Count() > 0)
        Dialogs().ExecuteSiteStatistics(*entry);
}
