// The statistics window drawn by a real X server on each of its charts, kept in the build tree's
// screenshots folder as "site-statistics-<chart>.png".
#include "dialogs/sites/ovSiteStatistics.h"

#include "tests/dialogs/SiteStatisticsSamples.h"
#include "tests/support/Screenshot.h"

#include <QImage>
#include <QTabWidget>

namespace {

TEST(SiteStatisticsScreenshots, EveryChart)
{
    if (!IsScreenshotChild())
        return RunScreenshotChild();
    const StatisticsSite sample({{2026, 12, 7, 4, 12, 48000000, 30, 250000000, 1},
                                 {2026, 12, 8, 2, 3, 1500000, 8, 64000000, 0},
                                 {2026, 12, 10, 7, 25, 120000000, 2, 9000000, 3},
                                 {2026, 12, 12, 1, 0, 0, 5, 32000000, 0},
                                 {2026, 12, 14, 5, 9, 70000000, 14, 180000000, 2}},
                                "Shop & <Mail>");
    TfrmSiteStatistics form(nullptr, *sample.Site);
    const char *names[] = {"day-of-week", "transfers", "traffic", "connections", "errors"};
    for (int page = 0; page < 5; ++page) {
        form.pcCharts->setCurrentIndex(page);
        EXPECT_FALSE(QImage(SaveScreenshot(form, QStringLiteral("site-statistics-") + QLatin1String(names[page]))).isNull());
    }
}

} // namespace
