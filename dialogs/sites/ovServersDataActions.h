#pragma once
// The site manager's actions that move sites in and out of its lists or show a site's data:
// CSV export and import, import of an older version's sites, backup and restore of either list,
// and the statistics window. They work on the window through its public members.
#include <QStringList>

#include <functional>
#include <iterator>

class QAction;
class QToolBar;
class TfrmFTPServers;
class TServers;

/// What the states of these actions depend on.
struct TSiteDataSelection
{
    int Nodes = 0;            // nodes in the tree
    int Selected = 0;         // selected nodes
    bool Site = false;        // the one selected node is a site (no folder, no root)
    bool Common = false;      // the (first) selected node belongs to the common list
    bool CommonWritable = false;
    bool StatisticsDays = false; // the site records statistics and has at least one day
};

struct TSiteDataStates
{
    bool Export = false;
    bool ExportSelected = false;
    bool Import = false; // and every import action
    bool Statistics = false;
    bool RestoreCommon = false;
};

TSiteDataStates SiteDataStates(const TSiteDataSelection &ASelection);

/// The older versions whose site lists can be imported, newest first.
inline constexpr int OlderVersions[] = {9, 8, 7, 6, 5, 4};

class TSiteDataActions
{
public:
    /// The actions on the tool bar.
    TSiteDataActions(TfrmFTPServers &AForm, QToolBar *ATools);

    /// Sets the enabled states from the window's selection.
    void UpdateStates();

    /// Writes every site of the personal list, or the selected site, to a CSV file.
    void ExportAll();
    void ExportSelected();
    /// After the open dialog: adds the sites of a CSV file to the personal list.
    void ImportFromCSV();
    /// Adds the sites of the file to the top of the personal list; a missing file adds nothing.
    void ImportSitesFromCSV(const QString &AFileName);
    /// Moves the site list of an older version into a new folder beside or in the selection.
    void ImportOlderVersion(int AVersion);
    /// Writes the list to a backup file, or replaces it by one; an unreadable backup changes
    /// nothing.
    void Backup(TServers &AList, const QString &ACaption);
    void Restore(TServers &AList, const QString &ACaption);
    /// The statistics window of the selected site.
    void ShowStatistics();

    QAction *aExport;
    QAction *aExportSelected;
    QAction *aImport;
    QAction *aImportCSV;
    QAction *aImportVersion[std::size(OlderVersions)];
    QAction *aBackup;
    QAction *aBackupCommon;
    QAction *aRestore;
    QAction *aRestoreCommon;
    QAction *aStatistics;

private:
    /// Writes the lines the function makes to a file chosen by the user, telling the user of a
    /// failure.
    void exportLines(const std::function<QStringList()> &ALines);
    void importFailed(const QString &AReason);

    TfrmFTPServers &FForm;
};
