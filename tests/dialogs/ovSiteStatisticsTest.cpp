// The statistics window: its figures, its labels and the values of its five charts.
#include "dialogs/sites/ovSiteStatistics.h"
#include "dialogs/sites/ovSiteStatisticsModel.h"

#include "tests/dialogs/SiteStatisticsSamples.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QLabel>
#include <QLegend>
#include <QTabWidget>
#include <QTableWidget>
#include <gtest/gtest.h>

namespace {

// Days of December 2026: the 7th and the 14th are Mondays.
TSampleDay day(int d, qint64 connections = 0, qint64 failed = 0)
{
    // After the date come connections, files up, bytes up, files down, bytes down and failed
    // transfers; only the first and the last can be set here.
    return {2026, 12, d, connections, 0, 0, 0, 0, failed};
}

QList<qint64> figures(const TSiteStatisticsFigures &f, TSiteMeasure m)
{
    // A reference into f, so the numbers are copied into the list before a temporary f of the
    // caller goes away.
    const TSiteMeasureFigures &x = f.Figures(m);
    return {x.Total, x.Average, x.Maximum, x.Minimum};
}

// A 0 counts as the minimum only on the last day: 4, 0, 2 gives 2, but 4, 2, 0 gives 0. Days with
// 0 still count for the average, 6 / 3 = 2 in both cases. The average is cut, not rounded: 11 / 2
// gives 5. Without days there is nothing to divide by, and all four figures are 0.
TEST(SiteStatisticsFigures, TotalsAveragesMaximaAndTheMinimumRule)
{
    const struct {
        const char *what;
        std::initializer_list<TSampleDay> days;
        TSiteMeasure measure;
        QList<qint64> expected; // total, average, maximum, minimum
    } cases[] = {
        {"one day", {day(1, 3)}, TSiteMeasure::Connections, {3, 3, 3, 3}},
        {"a 0 in the middle", {day(1, 0, 4), day(2, 0, 0), day(3, 0, 2)}, TSiteMeasure::FailedTransfers, {6, 2, 4, 2}},
        {"a 0 last", {day(1, 0, 4), day(2, 0, 2), day(3, 0, 0)}, TSiteMeasure::FailedTransfers, {6, 2, 4, 0}},
        {"average truncated", {{2026, 12, 1, 0, 5, 0, 0, 0, 0}, {2026, 12, 2, 0, 6, 0, 0, 0, 0}}, TSiteMeasure::FilesUp, {11, 5, 6, 5}},
        {"64-bit counters",
         {{2026, 12, 1, 0, 0, 0, 0, 5000000000001, 0}, {2026, 12, 2, 0, 0, 0, 0, 5000000000002, 0}},
         TSiteMeasure::BytesDown,
         {10000000000003, 5000000000001, 5000000000002, 5000000000001}},
        {"no day", {}, TSiteMeasure::Connections, {0, 0, 0, 0}},
    };
    for (const auto &c : cases) {
        const StatisticsSite sample(c.days);
        EXPECT_EQ(figures(TSiteStatisticsFigures(sample.Site->ServerStatistics()), c.measure), c.expected) << c.what;
    }
}

TEST(SiteStatisticsFigures, TrafficSumsByWeekdayMondayFirst)
{
    // Uploads and downloads go into one sum, and equal weekdays are added up: 100 + 20 on the 7th
    // and 1 + 2 on the 14th give Monday 123. Sunday is the last element, not the first.
    const StatisticsSite sample({{2026, 12, 7, 0, 0, 100, 0, 20, 0},  // Monday
                                 {2026, 12, 9, 0, 0, 5, 0, 0, 0},     // Wednesday
                                 {2026, 12, 13, 0, 0, 0, 0, 7, 0},    // Sunday
                                 {2026, 12, 14, 0, 0, 1, 0, 2, 0}});  // Monday
    const TSiteStatisticsFigures f(sample.Site->ServerStatistics());
    const std::array<qint64, 7> expected = {123, 0, 5, 0, 0, 0, 7};
    EXPECT_EQ(f.TrafficByWeekday(), expected);
    // Four days are counted, though they fall on three weekdays.
    EXPECT_EQ(f.Days(), 4);
}

// Copied into a list so that one comparison covers all bars and a failure prints them.
QList<qreal> barValues(const QBarSet *set)
{
    QList<qreal> values;
    for (int i = 0; i < set->count(); ++i)
        values << set->at(i);
    return values;
}

// What a chart shows, as plain values. A part that is not found stays empty, so the caller's
// comparison fails instead of a null pointer being used.
struct ChartContent
{
    QStringList categories;
    QStringList setLabels;
    QList<QList<qreal>> values;
    bool legend = false;
};

ChartContent contentOf(const QChartView *view)
{
    ChartContent content;
    const QChart *chart = view->chart();
    // EXPECT, since ASSERT needs a function that returns void. value(0) gives null for an empty
    // list and the cast passes it on, which the check below catches.
    EXPECT_EQ(chart->series().size(), 1);
    const auto *series = qobject_cast<const QBarSeries *>(chart->series().value(0));
    if (!series)
        return content;
    for (const QBarSet *set : series->barSets()) {
        content.setLabels << set->label();
        content.values << barValues(set);
    }
    const auto axes = chart->axes(Qt::Horizontal);
    if (auto *axis = qobject_cast<QBarCategoryAxis *>(axes.value(0)))
        content.categories = axis->categories();
    content.legend = chart->legend()->isVisible();
    return content;
}

TEST(SiteStatisticsWindow, TableLabelsAndChartSeries)
{
    // The 7th and the 14th are both Mondays: the weekday chart has to merge them, the daily charts
    // have to keep them apart.
    const StatisticsSite sample({{2026, 12, 7, 2, 1, 100, 3, 20, 4},  // Monday
                                 {2026, 12, 8, 5, 6, 7, 8, 9, 10},     // Tuesday
                                 {2026, 12, 14, 1, 0, 1, 0, 2, 0}},    // Monday
                                "R&D <b>team</b>");
    TfrmSiteStatistics form(nullptr, *sample.Site);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Site Statistics"));
    EXPECT_EQ(form.labSiteName->text(), QStringLiteral("Profile name: R&D <b>team</b>"));
    // Left to Qt's automatic detection, a name with <b> in it could be shown as rich text and lose
    // its tags.
    EXPECT_EQ(form.labSiteName->textFormat(), Qt::PlainText);
    EXPECT_EQ(form.labAddress->text(), QStringLiteral("Server address: ftp.example.com"));

    // Rows in table order; the cells expected below are total, average, maximum and minimum.
    // Connections 2, 5, 1 give 8, 8 / 3 cut to 2, then 5 and 1.
    const QStringList rows = {"Connections", "Files Uploaded", "Bytes Uploaded", "Files Downloaded", "Bytes Downloaded",
                              "Failed Transfers"};
    // A 0 on the last day is the minimum; an earlier one would not be.
    const QStringList expected[] = {{"8", "2", "5", "1"},  {"7", "2", "6", "0"},    {"108", "36", "100", "1"},
                                    {"11", "3", "8", "0"}, {"31", "10", "20", "2"}, {"14", "4", "10", "0"}};
    // ASSERT, because item() returns null for a missing row and the loop uses it unchecked.
    ASSERT_EQ(form.lvInfo->rowCount(), 6);
    EXPECT_EQ(form.lvInfo->horizontalHeaderItem(0)->text(), QStringLiteral("Information\\Details"));
    EXPECT_EQ(form.lvInfo->horizontalHeaderItem(2)->text(), QStringLiteral("Daily (avg)"));
    for (int row = 0; row < 6; ++row) {
        EXPECT_EQ(form.lvInfo->item(row, 0)->text(), rows[row]);
        QStringList cells;
        // Column 0 holds the row's name, checked above, so the figures start at 1.
        for (int column = 1; column <= 4; ++column)
            cells << form.lvInfo->item(row, column)->text();
        EXPECT_EQ(cells, expected[row]) << rows[row].toStdString();
    }

    ASSERT_EQ(form.pcCharts->count(), 5);
    EXPECT_EQ(form.pcCharts->currentIndex(), 0);
    EXPECT_EQ(form.pcCharts->tabText(0), QStringLiteral("by Day of Week"));
    EXPECT_EQ(form.pcCharts->tabText(4), QStringLiteral("Daily Errors"));

    const ChartContent dow = contentOf(form.ChartDOW);
    EXPECT_EQ(dow.categories, (QStringList{"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"}));
    // One set with both directions added: 100 + 20 + 1 + 2 for Monday and 7 + 9 for Tuesday. A
    // single set needs no legend.
    EXPECT_EQ(dow.values, (QList<QList<qreal>>{{123, 16, 0, 0, 0, 0, 0}}));
    EXPECT_FALSE(dow.legend);

    // Charts that part uploads from downloads have two labelled sets and a legend to tell them
    // apart; the others have one set with an empty label. The values follow the days, so files up
    // are 1, 6, 0.
    const struct {
        const char *name;
        const QChartView *view;
        QStringList sets;
        QList<QList<qreal>> values;
        bool legend;
    } daily[] = {
        {"transfers", form.ChartTransfers, {"Uploads", "Downloads"}, {{1, 6, 0}, {3, 8, 0}}, true},
        {"traffic", form.ChartTraffic, {"Uploads", "Downloads"}, {{100, 7, 1}, {20, 9, 2}}, true},
        {"connections", form.ChartConnections, {QString()}, {{2, 5, 1}}, false},
        {"errors", form.ChartErrors, {QString()}, {{4, 10, 0}}, false},
    };
    for (const auto &d : daily) {
        // Names the chart for failures inside contentOf() as well.
        SCOPED_TRACE(d.name);
        const ChartContent content = contentOf(d.view);
        EXPECT_EQ(content.setLabels, d.sets);
        EXPECT_EQ(content.values, d.values);
        EXPECT_EQ(content.legend, d.legend);
        EXPECT_EQ(content.categories.size(), 3) << "one category per day";
    }
}

} // namespace
