#pragma once
// The figures of the site statistics window: per measure the total, the daily average, maximum
// and minimum over the recorded days, and the traffic summed by weekday.
#include "platform/core/DateTime.h"

#include <QList>

#include <array>

class TDailyServerLogItem;
class TServerStatistics;

/// The measures in the order of the table's rows.
enum class TSiteMeasure { Connections, FilesUp, BytesUp, FilesDown, BytesDown, FailedTransfers };
inline constexpr int SiteMeasureCount = 6;

struct TSiteMeasureFigures
{
    qint64 Total = 0;
    qint64 Average = 0; // truncated toward zero
    qint64 Maximum = 0;
    qint64 Minimum = 0;
};

/// A day's value of one measure, for the daily charts.
struct TSiteDayValue
{
    TDateTime Day = 0;
    qint64 Value = 0;
};

class TSiteStatisticsFigures
{
public:
    /// Reads the days once; no recorded day gives zeros everywhere.
    explicit TSiteStatisticsFigures(const TServerStatistics &AStatistics);

    int Days() const { return static_cast<int>(FDays.size()); }
    const TSiteMeasureFigures &Figures(TSiteMeasure AMeasure) const { return FFigures[static_cast<size_t>(AMeasure)]; }
    /// Bytes up and down summed per weekday, Monday first.
    const std::array<qint64, 7> &TrafficByWeekday() const { return FTrafficByWeekday; }
    /// One value per day in the order the days were recorded.
    QList<TSiteDayValue> Daily(TSiteMeasure AMeasure) const;

    static qint64 Value(const TDailyServerLogItem &ADay, TSiteMeasure AMeasure);

private:
    QList<const TDailyServerLogItem *> FDays;
    std::array<TSiteMeasureFigures, SiteMeasureCount> FFigures;
    std::array<qint64, 7> FTrafficByWeekday{};
};
