/*
 * Turns a site's recorded days into the figures for the table and the charts. The constructor
 * collects pointers to the days and computes all sums up front, while Daily reads the days again
 * on each call. The statistics must therefore stay alive and unchanged for as long as Daily is
 * used.
 */
#include "dialogs/sites/ovSiteStatisticsModel.h"

#include "engine/sites/ovRemoteFileStorageSitesStatistics.h"

#include <algorithm>

TSiteStatisticsFigures::TSiteStatisticsFigures(const TServerStatistics &AStatistics)
{
    for (int i = 0; i < AStatistics.Count(); ++i)
        FDays.append(AStatistics.Items(i));
    for (int m = 0; m < SiteMeasureCount; ++m) {
        const auto measure = static_cast<TSiteMeasure>(m);
        TSiteMeasureFigures &figures = FFigures[static_cast<size_t>(m)];
        for (const TDailyServerLogItem *day : std::as_const(FDays)) {
            const qint64 value = Value(*day, measure);
            figures.Total += value;
            figures.Maximum = std::max(figures.Maximum, value);
            // A 0 so far takes the next day's value: a day with 0 counts only as the last one.
            if (figures.Minimum == 0)
                figures.Minimum = value;
            if (value < figures.Minimum)
                figures.Minimum = value;
        }
        // Integer division: a total of 11 over 3 days gives 3. Without days the average stays 0
        // and the division by zero is avoided.
        if (!FDays.isEmpty())
            figures.Average = figures.Total / FDays.size();
    }
    for (const TDailyServerLogItem *day : std::as_const(FDays)) {
        const int weekday = DateTimeToQDateTime(day->LogDate()).date().dayOfWeek(); // 1 Monday
        // dayOfWeek gives 0 for an invalid date. Such a day is left out here but still counts in
        // the totals above.
        if (weekday >= 1 && weekday <= 7)
            FTrafficByWeekday[static_cast<size_t>(weekday - 1)] += day->BytesUp() + day->BytesDown();
    }
}

QList<TSiteDayValue> TSiteStatisticsFigures::Daily(TSiteMeasure AMeasure) const
{
    QList<TSiteDayValue> values;
    for (const TDailyServerLogItem *day : FDays)
        values.append({day->LogDate(), Value(*day, AMeasure)});
    return values;
}

qint64 TSiteStatisticsFigures::Value(const TDailyServerLogItem &ADay, TSiteMeasure AMeasure)
{
    switch (AMeasure) {
    case TSiteMeasure::Connections:
        return ADay.Connections();
    case TSiteMeasure::FilesUp:
        return ADay.FilesUp();
    case TSiteMeasure::BytesUp:
        return ADay.BytesUp();
    case TSiteMeasure::FilesDown:
        return ADay.FilesDown();
    case TSiteMeasure::BytesDown:
        return ADay.BytesDown();
    case TSiteMeasure::FailedTransfers:
        return ADay.FailedTransfers();
    }
    // Reached only for a number outside the enumeration.
    return 0;
}
