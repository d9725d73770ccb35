/*
 * Builds a modal window that shows the recorded days of one site as a table of figures and five
 * bar charts. The constructor creates the empty table and charts, binds the translations and then
 * calls fill, which computes the figures once and writes them into the prepared cells and charts.
 * Table rows, row titles and TSiteMeasure values are tied together only by position, so their
 * orders must agree. The daily charts share one list of dates, and that works because each measure
 * yields one value per recorded day in the same order.
 */
#include "dialogs/sites/ovSiteStatistics.h"

#include "dialogs/common/ovNamedControl.h"
#include "dialogs/sites/ovSiteStatisticsModel.h"
#include "engine/globals/ovServices.h"
#include "engine/sites/ovRemoteFileStorageSitesProfile.h"
#include "engine/translations/ovBuiltInTranslations.h"
#include "engine/ui/ovFormLangBinding.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QHeaderView>
#include <QLabel>
#include <QLinearGradient>
#include <QLocale>
#include <QTabWidget>
#include <QTableWidget>
#include <QValueAxis>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Rows ending in .Caption are keyed by a control's object name; the IDS_ rows are fetched in code
// through statisticsText. Two of them carry a %s that fill replaces, so a changed text must keep
// that marker or the name or address is not shown.
constexpr TTranslationRow SiteStatisticsRows[] = {
    {"frmSiteStatistics.Caption", "Site Statistics"},
    {"frmSiteStatistics.tsDayOfWeek.Caption", "by Day of Week"},
    {"frmSiteStatistics.tsTransfers.Caption", "Daily Transfers"},
    {"frmSiteStatistics.tsTraffic.Caption", "Daily Traffic"},
    {"frmSiteStatistics.tsConnections.Caption", "Daily Connections"},
    {"frmSiteStatistics.tsErrors.Caption", "Daily Errors"},
    {"frmSiteStatistics.IDS_ProfileName", "Profile name: %s"},
    {"frmSiteStatistics.IDS_ServerAddress", "Server address: %s"},
    {"frmSiteStatistics.IDS_ColDetails", "Information\\Details"},
    {"frmSiteStatistics.IDS_ColTotals", "Totals"},
    {"frmSiteStatistics.IDS_ColAverage", "Daily (avg)"},
    {"frmSiteStatistics.IDS_ColMaximum", "Daily (max)"},
    {"frmSiteStatistics.IDS_ColMinimum", "Daily (min)"},
    {"frmSiteStatistics.IDS_Connections", "Connections"},
    {"frmSiteStatistics.IDS_FilesUploaded", "Files Uploaded"},
    {"frmSiteStatistics.IDS_BytesUploaded", "Bytes Uploaded"},
    {"frmSiteStatistics.IDS_FilesDownloaded", "Files Downloaded"},
    {"frmSiteStatistics.IDS_BytesDownloaded", "Bytes Downloaded"},
    {"frmSiteStatistics.IDS_FailedTransfers", "Failed Transfers"},
    {"frmSiteStatistics.IDS_Monday", "Monday"},
    {"frmSiteStatistics.IDS_Tuesday", "Tuesday"},
    {"frmSiteStatistics.IDS_Wednesday", "Wednesday"},
    {"frmSiteStatistics.IDS_Thursday", "Thursday"},
    {"frmSiteStatistics.IDS_Friday", "Friday"},
    {"frmSiteStatistics.IDS_Saturday", "Saturday"},
    {"frmSiteStatistics.IDS_Sunday", "Sunday"},
    {"frmSiteStatistics.IDS_DayOfWeek", "Day of Week"},
    {"frmSiteStatistics.IDS_Date", "Date"},
    {"frmSiteStatistics.IDS_Traffic", "Traffic (bytes)"},
    {"frmSiteStatistics.IDS_Transfers", "Transfers"},
    {"frmSiteStatistics.IDS_Uploads", "Uploads"},
    {"frmSiteStatistics.IDS_Downloads", "Downloads"},
};
// Constructed during static initialisation. The rows are constexpr and so already have their
// values by then, whatever the order of other static objects.
const TTranslationRowsRegistrar SiteStatisticsRegistrar(SiteStatisticsRows);

QString statisticsText(const char *AId)
{
    return MainText(QStringLiteral("frmSiteStatistics.") + QLatin1String(AId), QString());
}

// Indexed by table row, and fill casts the same row number to TSiteMeasure. Moving an id without
// moving its enum value would put a title beside the wrong figures.
constexpr const char *MeasureIds[SiteMeasureCount] = {"IDS_Connections",     "IDS_FilesUploaded", "IDS_BytesUploaded",
                                                       "IDS_FilesDownloaded", "IDS_BytesDownloaded", "IDS_FailedTransfers"};
// The entry count sets the number of table columns. The last four must stay in the order of the
// cells array in fill: total, average, maximum, minimum.
constexpr const char *ColumnIds[] = {"IDS_ColDetails", "IDS_ColTotals", "IDS_ColAverage", "IDS_ColMaximum", "IDS_ColMinimum"};
// Monday first, as in TrafficByWeekday, because the names and the seven sums are paired by index.
constexpr const char *DayIds[] = {"IDS_Monday", "IDS_Tuesday", "IDS_Wednesday", "IDS_Thursday",
                                  "IDS_Friday", "IDS_Saturday", "IDS_Sunday"};
constexpr int FigureColumnWidth = 100;

// Adds a page holding an empty chart and returns its view for fillChart to use later. The tab gets
// no text here; the caption rows above are keyed by the page's object name. The legend is wanted
// only for charts with two sets, since the single sets have an empty title.
QChartView *newChart(QTabWidget *APages, const char *APageName, const char *AChartName, bool ALegend)
{
    auto *chart = new QChart;
    chart->legend()->setVisible(ALegend);
    chart->legend()->setAlignment(Qt::AlignRight);
    const QPalette palette = APages->palette();
    QLinearGradient background(0, 0, 0, 1);
    // In object mode the coordinates are fractions of the painted area, so (0,0) to (0,1) runs
    // from its top to its bottom. In the default mode the same points would span a single unit.
    background.setCoordinateMode(QGradient::ObjectMode);
    background.setColorAt(0, palette.color(QPalette::Button));
    background.setColorAt(1, palette.color(QPalette::Base));
    chart->setBackgroundBrush(background);
    auto *view = Named(new QChartView(chart), QLatin1String(AChartName));
    view->setRenderHint(QPainter::Antialiasing);
    auto *page = Named(new QWidget(APages), QLatin1String(APageName));
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view);
    APages->addTab(page, QString());
    return view;
}

// One bar series over the categories, a set per (title, values); the axes carry the titles.
void fillChart(QChartView *AView, const QStringList &ACategories, const QList<std::pair<QString, QList<qint64>>> &ASets,
               const QString &ABottomTitle, const QString &ALeftTitle)
{
    // Adds a series and two axes without removing earlier ones, so it is meant to run once per
    // chart; a second call would stack another set on top. The chart takes ownership of what is
    // added to it.
    QChart *chart = AView->chart();
    auto *series = new QBarSeries;
    qint64 highest = 0;
    // The highest value is taken over all sets, because they share one vertical axis. Uploads of 3
    // and 7 with downloads of 12 and 0 give 12.
    for (const auto &[title, values] : ASets) {
        auto *set = new QBarSet(title);
        for (const qint64 value : values) {
            *set << static_cast<qreal>(value);
            highest = std::max(highest, value);
        }
        series->append(set);
    }
    // The series and each axis must belong to the chart before attachAxis can link them, hence the
    // order of the calls below.
    chart->addSeries(series);
    auto *bottom = new QBarCategoryAxis;
    bottom->append(ACategories);
    bottom->setTitleText(ABottomTitle);
    chart->addAxis(bottom, Qt::AlignBottom);
    series->attachAxis(bottom);
    auto *left = new QValueAxis;
    // With no days, or only zeros, the highest value is 0 and the range would be empty; the lower
    // limit of 1 keeps it at 0 to 1.
    left->setRange(0, std::max<qint64>(highest, 1));
    left->setLabelFormat(QStringLiteral("%.0f"));
    // Rounds the range that is already set to even tick steps, so it has to follow setRange.
    left->applyNiceNumbers();
    left->setTitleText(ALeftTitle);
    chart->addAxis(left, Qt::AlignLeft);
    series->attachAxis(left);
}

// Drops the dates but keeps the order and the count, so value i still belongs to date label i.
QList<qint64> valuesOf(const QList<TSiteDayValue> &ADays)
{
    QList<qint64> values;
    for (const TSiteDayValue &day : ADays)
        values.append(day.Value);
    return values;
}

} // namespace

TfrmSiteStatistics::TfrmSiteStatistics(QWidget *AOwner, const TRemoteServerInfo &AEntry) : TfrmResizableDlg(AOwner)
{
    setObjectName(QStringLiteral("frmSiteStatistics"));
    resize(780, 640);
    auto *layout = new QVBoxLayout(pnlMain);
    labSiteName = PlainLabel(pnlMain, QStringLiteral("labSiteName"));
    labAddress = PlainLabel(pnlMain, QStringLiteral("labAddress"));
    layout->addWidget(labSiteName);
    layout->addWidget(labAddress);

    lvInfo = Named(new QTableWidget(SiteMeasureCount, static_cast<int>(std::size(ColumnIds)), pnlMain), QStringLiteral("lvInfo"));
    lvInfo->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvInfo->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvInfo->setSelectionMode(QAbstractItemView::SingleSelection);
    lvInfo->setShowGrid(true);
    lvInfo->verticalHeader()->hide();
    // The first column holds the titles and takes the spare width; the figure columns have a fixed
    // width and right-aligned headers that match their cells.
    for (int column = 0; column < lvInfo->columnCount(); ++column) {
        auto *header = new QTableWidgetItem(statisticsText(ColumnIds[column]));
        if (column > 0)
            header->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        lvInfo->setHorizontalHeaderItem(column, header);
        if (column > 0)
            lvInfo->setColumnWidth(column, FigureColumnWidth);
    }
    lvInfo->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int row = 0; row < SiteMeasureCount; ++row) {
        lvInfo->setItem(row, 0, new QTableWidgetItem(statisticsText(MeasureIds[row])));
        // The figure cells are created empty here because fill calls item(row, column)->setText,
        // and item returns null for a cell that was never set.
        for (int column = 1; column < lvInfo->columnCount(); ++column) {
            auto *cell = new QTableWidgetItem;
            cell->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            lvInfo->setItem(row, column, cell);
        }
    }
    // Every row shows without scrolling.
    const int rowHeight = fontMetrics().height() + 6;
    // Fixed sections keep each row at exactly rowHeight, which the height computed below relies
    // on.
    lvInfo->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    lvInfo->verticalHeader()->setDefaultSectionSize(rowHeight);
    lvInfo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Header, six rows and the frame above and below. With a font height of 16, a row is 22 and
    // the rows together take 132 pixels.
    lvInfo->setFixedHeight(lvInfo->horizontalHeader()->sizeHint().height() + rowHeight * SiteMeasureCount
                           + 2 * lvInfo->frameWidth());
    layout->addWidget(lvInfo);

    pcCharts = Named(new QTabWidget(pnlMain), QStringLiteral("pcCharts"));
    ChartDOW = newChart(pcCharts, "tsDayOfWeek", "ChartDOW", false);
    ChartTransfers = newChart(pcCharts, "tsTransfers", "ChartTransfers", true);
    ChartTraffic = newChart(pcCharts, "tsTraffic", "ChartTraffic", true);
    ChartConnections = newChart(pcCharts, "tsConnections", "ChartConnections", false);
    ChartErrors = newChart(pcCharts, "tsErrors", "ChartErrors", false);
    layout->addWidget(pcCharts, 1);
    pcCharts->setCurrentIndex(0);
    // Made after the controls and pages exist and have their object names, and before fill writes
    // the site's own texts into the labels.
    FLang = std::make_unique<TFormLangBinding>(this);
    fill(AEntry);
}

// Defined here, where the binding's header is included. In the class header TFormLangBinding is
// only declared, and unique_ptr needs the complete type to delete it.
TfrmSiteStatistics::~TfrmSiteStatistics() = default;

void TfrmSiteStatistics::Execute(const TRemoteServerInfo &AEntry)
{
    TfrmSiteStatistics form(nullptr, AEntry);
    form.exec();
}

void TfrmSiteStatistics::fill(const TRemoteServerInfo &AEntry)
{
    // Plain-text labels show "&" as it is.
    labSiteName->setText(statisticsText("IDS_ProfileName").replace(QStringLiteral("%s"), AEntry.ProfileName));
    labAddress->setText(statisticsText("IDS_ServerAddress").replace(QStringLiteral("%s"), AEntry.Hostname));

    // The figures refer to the day items of the entry instead of copying them. They are local to
    // this method, and the charts receive plain numbers, so the window needs nothing from the
    // entry afterwards.
    const TSiteStatisticsFigures figures(AEntry.ServerStatistics());
    for (int row = 0; row < SiteMeasureCount; ++row) {
        const TSiteMeasureFigures &f = figures.Figures(static_cast<TSiteMeasure>(row));
        const qint64 cells[] = {f.Total, f.Average, f.Maximum, f.Minimum};
        // Column 0 is the title, so column 1 takes cells[0], the total, and column 4 takes
        // cells[3], the minimum.
        for (int column = 1; column <= 4; ++column)
            lvInfo->item(row, column)->setText(QString::number(cells[column - 1]));
    }

    QStringList days;
    for (const char *id : DayIds)
        days.append(statisticsText(id));
    const auto &weekdays = figures.TrafficByWeekday();
    fillChart(ChartDOW, days, {{QString(), QList<qint64>(weekdays.begin(), weekdays.end())}}, statisticsText("IDS_DayOfWeek"), statisticsText("IDS_Traffic"));
    // Relies on the fillChart call just above having added one bar series with one set; before
    // that call the list would be empty and first() invalid.
    static_cast<QBarSeries *>(ChartDOW->chart()->series().first())->barSets().first()->setColor(Qt::blue);

    QStringList dates;
    const QLocale locale;
    // Connections serves only as a source of days here. Another measure would give the same dates,
    // since Daily returns an entry for each day even when its value is 0.
    for (const TSiteDayValue &day : figures.Daily(TSiteMeasure::Connections))
        dates.append(u' ' + locale.toString(DateTimeToQDateTime(day.Day).date(), QLocale::ShortFormat) + u' ');
    const auto daily = [&figures](TSiteMeasure AMeasure) { return valuesOf(figures.Daily(AMeasure)); };
    fillChart(ChartTransfers, dates,
              {{statisticsText("IDS_Uploads"), daily(TSiteMeasure::FilesUp)}, {statisticsText("IDS_Downloads"), daily(TSiteMeasure::FilesDown)}},
              statisticsText("IDS_Date"), statisticsText("IDS_Transfers"));
    fillChart(ChartTraffic, dates,
              {{statisticsText("IDS_Uploads"), daily(TSiteMeasure::BytesUp)}, {statisticsText("IDS_Downloads"), daily(TSiteMeasure::BytesDown)}},
              statisticsText("IDS_Date"), statisticsText("IDS_Traffic"));
    fillChart(ChartConnections, dates, {{QString(), daily(TSiteMeasure::Connections)}}, statisticsText("IDS_Date"), statisticsText("IDS_Connections"));
    fillChart(ChartErrors, dates, {{QString(), daily(TSiteMeasure::FailedTransfers)}}, statisticsText("IDS_Date"),
              statisticsText("IDS_FailedTransfers"));
}
