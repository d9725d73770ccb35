#pragma once
// The rules that keep the areas of the main window in proportion when it or a part of it is
// resized; the window layout applies them to its splitters and bars.
#include <QList>

/// The local pane's width: half of what the centre button panel leaves of the client width.
int LocalPaneWidth(int AClientWidth, int ACentrePanelWidth);

/// A folder tree's height after its pane was resized: when less than 60 pixels are left below
/// it, it goes back to 60 pixels.
int TreeHeightAfterResize(int ASheetHeight, int ATreeHeight);

/// The least a file pane or file list keeps when a stored area size is applied beside it.
constexpr int MinimumPaneSize = 120;

/// The size an area of a splitter takes when it is given AStored while it and AFiller, the area
/// that gives or takes the difference, hold ATogether pixels: the filler keeps at least
/// MinimumPaneSize (all of ATogether when less). A splitter not laid out yet (ATogether 0) takes
/// AStored as it is.
int RestoredAreaSize(int AStored, int ATogether);

/// Dragging the splitter right of the centre panel to ANewSize (centre panel plus splitter): the
/// centre panel keeps its width and the local pane takes the difference; refused while the local
/// pane is hidden.
struct TCentreSplitterDrag
{
    bool Accepted = false;
    int LocalPaneWidth = 0;
    int NewSize = 0;
};
TCentreSplitterDrag CentreSplitterDrag(bool ALocalPaneShown, int ALocalPaneWidth, int ANewSize, int ACentrePanelWidth,
                                       int ASplitterWidth);

/// The widths of the status bar's panels after the bar took ABarWidth: the panels from the third
/// on keep theirs; the first two share the rest when it is more than 1 pixel.
QList<int> StatusPanelWidths(int ABarWidth, QList<int> APanelWidths);
