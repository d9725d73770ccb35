/*
 * Pure arithmetic on pixel sizes for the window's panes, splitters and status bar, with each
 * function depending on its arguments alone.
 */
#include "engine/window/ovLayoutRules.h"

#include <algorithm>
#include <numeric>

int LocalPaneWidth(int AClientWidth, int ACentrePanelWidth)
{
    return (AClientWidth - ACentrePanelWidth) / 2;
}

int TreeHeightAfterResize(int ASheetHeight, int ATreeHeight)
{
    // A sheet of 400 with a tree of 350 leaves 50, so the tree becomes 60; with a tree of 340
    // exactly 60 are left and it stays.
    return ASheetHeight - ATreeHeight < 60 ? 60 : ATreeHeight;
}

int RestoredAreaSize(int AStored, int ATogether)
{
    if (ATogether <= 0)
        return AStored;
    // The inner min keeps the upper limit from going below 0, which clamp needs. Of 500 pixels the
    // area gets at most 380; of 80 it gets 0.
    return std::clamp(AStored, 0, ATogether - std::min(ATogether, MinimumPaneSize));
}

TCentreSplitterDrag CentreSplitterDrag(bool ALocalPaneShown, int ALocalPaneWidth, int ANewSize, int ACentrePanelWidth,
                                       int ASplitterWidth)
{
    TCentreSplitterDrag result;
    result.LocalPaneWidth = ALocalPaneWidth;
    result.NewSize = ANewSize;
    if (!ALocalPaneShown)
        return result;
    result.Accepted = true;
    // With a pane of 300, a new size of 130, a centre of 100 and a splitter of 5, the pane becomes
    // 325 and NewSize goes back to 105.
    result.LocalPaneWidth = ALocalPaneWidth + ANewSize - ACentrePanelWidth - ASplitterWidth;
    result.NewSize = ACentrePanelWidth + ASplitterWidth;
    return result;
}

QList<int> StatusPanelWidths(int ABarWidth, QList<int> APanelWidths)
{
    if (APanelWidths.size() < 2)
        return APanelWidths;
    // Skipping two panels is valid because shorter lists have returned already.
    const int rest = ABarWidth - std::accumulate(APanelWidths.begin() + 2, APanelWidths.end(), 0);
    if (rest > 1) {
        // An odd rest leaves one pixel over: 101 gives 50 and 50.
        APanelWidths[0] = rest / 2;
        APanelWidths[1] = rest / 2;
    }
    return APanelWidths;
}
