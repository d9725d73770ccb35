#pragma once
// The statistics window of one site: totals, daily averages, maxima and minima of the recorded
// days in a table, and five bar charts. It only reads the statistics.
#include "dialogs/common/ovResizableDlg.h"

#include <memory>

class QChartView;
class QLabel;
class QTabWidget;
class QTableWidget;
class TFormLangBinding;
class TRemoteServerInfo;

class TfrmSiteStatistics : public TfrmResizableDlg
{
public:
    /// The window filled from the site's recorded days (none gives zeros).
    TfrmSiteStatistics(QWidget *AOwner, const TRemoteServerInfo &AEntry);
    ~TfrmSiteStatistics() override;

    /// Shows the window for the site modally; OK and Cancel both just close it.
    static void Execute(const TRemoteServerInfo &AEntry);

    QLabel *labSiteName;
    QLabel *labAddress;
    QTableWidget *lvInfo;
    QTabWidget *pcCharts;
    QChartView *ChartDOW;
    QChartView *ChartTransfers;
    QChartView *ChartTraffic;
    QChartView *ChartConnections;
    QChartView *ChartErrors;

private:
    void fill(const TRemoteServerInfo &AEntry);

    std::unique_ptr<TFormLangBinding> FLang;
};
