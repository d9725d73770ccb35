// A row of status panels: the first panel takes what the others leave, the last ones give up
// their place in a narrow row, and a long text ends in "…" with the whole text as its tool tip.
#include "client/panes/ovStatusPanelFit.h"
#include "tests/support/TestText.h"

#include <QLabel>

#include <gtest/gtest.h>

namespace {

TEST(StatusPanelFit, TheLastPanelsGoFirst)
{
    const QList<int> widths{80, 150, 22, 22, 50, 50}; // 410 with the gaps of 6
    const struct
    {
        int Row;
        int FirstWidth;
        int Shown;
    } cases[] = {
        {900, 490, 6},
        {570, 160, 6},
        {569, 215, 5},
        {462, 164, 4},
        {100, 100, 0},
        {0, 0, 0},
    };
    for (const auto &c : cases) {
        const TStatusPanelFit fit = FitStatusPanels(c.Row, 6, widths, 160);
        EXPECT_EQ(fit.FirstWidth, c.FirstWidth) << c.Row;
        EXPECT_EQ(fit.Shown, c.Shown) << c.Row;
    }
}

TEST(StatusPanelFit, ALongTextEndsInAnEllipsis)
{
    QLabel panel;
    panel.setFixedWidth(60);
    const QString text = Q("Directory \"DISK$USER:[ME.SUB]\" selected");
    SetPanelText(&panel, text);
    EXPECT_TRUE(panel.text().endsWith(QChar(0x2026))) << panel.text().toStdString();
    EXPECT_LE(panel.fontMetrics().horizontalAdvance(panel.text()), 60);
    EXPECT_EQ(panel.toolTip(), text);
    panel.setFixedWidth(2000);
    ElidePanelText(&panel);
    EXPECT_EQ(panel.text(), text);
    EXPECT_TRUE(panel.toolTip().isEmpty());
}

} // namespace
