// The resize rules of the main window's areas.
#include "engine/window/ovLayoutRules.h"

#include <gtest/gtest.h>

// Half of the rest, rounded down: 1001 - 40 = 961 gives 480, and 1003 - 40 = 963 gives 481.
TEST(LayoutRules, LocalPaneTakesHalfOfWhatTheCentrePanelLeaves)
{
    const struct
    {
        int Client, Centre, Expected;
    } cases[] = {{1000, 40, 480}, {1001, 40, 480}, {1003, 40, 481}, {40, 40, 0}, {0, 0, 0}};
    for (const auto &c : cases)
        EXPECT_EQ(LocalPaneWidth(c.Client, c.Centre), c.Expected) << c.Client << " " << c.Centre;
}

// The list needs 60 pixels. In a sheet of 400 a tree of 340 leaves just that and stays, while 341
// leaves 59 and falls back to 60. The fallback ignores the sheet's own height: a sheet of 50 still
// gets a tree of 60.
TEST(LayoutRules, TreeGoesBackTo60PixelsWhenTheListHasNoRoom)
{
    const struct
    {
        int Sheet, Tree, Expected;
    } cases[] = {{400, 200, 200}, {400, 340, 340}, {400, 341, 60}, {400, 400, 60}, {50, 20, 60}, {100, 30, 30}};
    for (const auto &c : cases)
        EXPECT_EQ(TreeHeightAfterResize(c.Sheet, c.Tree), c.Expected) << c.Sheet << " " << c.Tree;
}

// The local pane takes up the difference and the centre goes back to 40 + 5 = 45: a new size of 60
// adds 15 to 400, and 30 takes 15 away. With the local pane hidden the drag is refused and both
// sizes come back unchanged.
TEST(LayoutRules, CentreSplitterMovesTheLocalPaneOnly)
{
    const struct
    {
        const char *Name;
        bool LocalShown;
        int Local, NewSize;
        bool Accepted;
        int ExpectedLocal, ExpectedSize;
    } cases[] = {
        {"drag right", true, 400, 60, true, 415, 45},
        {"drag left", true, 400, 30, true, 385, 45},
        {"no move", true, 400, 45, true, 400, 45},
        {"local pane hidden", false, 400, 60, false, 400, 60},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        // A centre panel of 40 pixels and a splitter of 5.
        const TCentreSplitterDrag drag = CentreSplitterDrag(c.LocalShown, c.Local, c.NewSize, 40, 5);
        EXPECT_EQ(drag.Accepted, c.Accepted);
        EXPECT_EQ(drag.LocalPaneWidth, c.ExpectedLocal);
        EXPECT_EQ(drag.NewSize, c.ExpectedSize);
    }
}

// The old widths of the first two panels do not count: 600 - 150 = 450 gives 225 each. An odd
// pixel, as with 601, stays unused. A single panel keeps its width.
TEST(LayoutRules, FirstTwoStatusPanelsShareWhatTheOthersLeave)
{
    const struct
    {
        int Bar;
        QList<int> Widths, Expected;
    } cases[] = {
        {600, {10, 10, 100, 50}, {225, 225, 100, 50}},
        {601, {10, 10, 100, 50}, {225, 225, 100, 50}},
        {152, {10, 10, 100, 50}, {1, 1, 100, 50}},    // 2 pixels left: each gets 1
        {151, {10, 10, 100, 50}, {10, 10, 100, 50}},  // 1 pixel left: unchanged
        {100, {10, 10, 100, 50}, {10, 10, 100, 50}},
        {300, {10, 10}, {150, 150}},
        {300, {10}, {10}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(StatusPanelWidths(c.Bar, c.Widths), c.Expected) << c.Bar;
}

// The stored size is cut so that MinimumPaneSize remains for the filler, and it never falls below
// 0.
TEST(LayoutRules, ARestoredAreaLeavesTheFillerAUsablePane)
{
    const struct
    {
        int Stored, Together, Expected;
    } cases[] = {{150, 600, 150},
                 {500, 600, 600 - MinimumPaneSize},
                 {500, MinimumPaneSize, 0},
                 {500, MinimumPaneSize - 20, 0},
                 {-5, 600, 0},
                 // Not laid out yet: the stored size as it is.
                 {500, 0, 500}};
    for (const auto &c : cases)
        EXPECT_EQ(RestoredAreaSize(c.Stored, c.Together), c.Expected) << c.Stored << " " << c.Together;
}
