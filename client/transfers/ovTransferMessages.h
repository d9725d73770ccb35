#pragma once
// What the main window does with the messages of its transfer workers: repaint rows, count
// finished and failed files (site statistics, session totals, the counters the automation's
// waits read), free completed items, run the next scheduler pass and close a run of transfers.
//
// Completed rows leave the list together, at most every repaint interval: the view lays out all
// its rows again after each removal, and one removal per file made that the window's main cost
// when thousands of small files finish. The status panels, which count the whole list, follow
// within the same interval, once for all the reports that came meanwhile.
//
// Messages name the item, its row and the thread. A message whose row is gone, or whose row now
// names another item, is dropped. Site statistics find the site by its ServerID when the message
// is handled: a sites reload frees the entries items point to, so the ids are noted while the
// old entries still exist.
#include <QHash>
#include <QString>
#include <QTimer>
#include <QtGlobal>

#include <utility>
#include <vector>

struct TMessage;
class TDailyServerLogItem;
class TTaskInfo;
class TTransfers;
class TfrmFTPTrakonMain;
struct TTransferViewNode;

class TTransferMessages
{
public:
    TTransferMessages(TfrmFTPTrakonMain &AForm, TTransfers &ATransfers);
    ~TTransferMessages();
    TTransferMessages(const TTransferMessages &) = delete;
    TTransferMessages &operator=(const TTransferMessages &) = delete;

    /// Handles one worker message; the answer goes back to a sender.
    qint64 Handle(const TMessage &AMessage);
    /// Removes the completed rows noted since the last sweep and frees their items.
    void SweepCompletedRows();

private:
    void FileDone(TTaskInfo &AItem);
    void FileFailed(TTaskInfo &AItem);
    void ThreadFinished();
    /// The merge refresh of the selected folder when transfers changed it; while the window
    /// waits on a remote operation of its own, once that has ended.
    void RefreshChangedFolder();
    void CompleteRun();
    void StartNext();
    /// Today's statistics of the item's site when the site collects them; null otherwise.
    TDailyServerLogItem *TodayStatistics(const TTaskInfo &AItem) const;
    QString ServerIDOf(const TTaskInfo &AItem) const;
    /// Notes the site ids of the items before a sites reload frees their entries.
    void NoteSiteIDs();

    TfrmFTPTrakonMain &FForm;
    TTransfers &FTransfers;
    /// Item -> (its TaskID, its site's ServerID) as noted at the last sites reload.
    QHash<const TTaskInfo *, std::pair<quint32, QString>> FSiteIDs;
    QTimer FRefreshLater;
    /// Completed rows waiting for the next sweep, with the items they showed.
    std::vector<std::pair<TTransferViewNode *, TTaskInfo *>> FCompletedRows;
    QTimer FSweepLater;
};
