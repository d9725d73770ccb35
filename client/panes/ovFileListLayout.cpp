/*
 * Forwards layout calls straight to the list view it was given and keeps no copy of style, widths
 * or sort, so what it reports is the view's present state.
 */
#include "client/panes/ovFileListLayout.h"

#include "client/panes/ovSortListView.h"

#include <QHeaderView>

int TFileListLayout::ViewStyle() const
{
    return FList->ViewStyle();
}

void TFileListLayout::SetViewStyle(int AStyle)
{
    FList->SetViewStyle(AStyle);
}

int TFileListLayout::ColumnCount() const
{
    return FList->horizontalHeader()->count();
}

int TFileListLayout::ColumnWidth(int AColumn) const
{
    return FList->columnWidth(AColumn);
}

void TFileListLayout::SetColumnWidth(int AColumn, int AWidth)
{
    FList->setColumnWidth(AColumn, AWidth);
}

int TFileListLayout::SortOrder() const
{
    return FList->SortOrder;
}

// Stores the order only; the rows move when Sort() runs, so set order and column first.
void TFileListLayout::SetSortOrder(int AOrder)
{
    FList->SortOrder = AOrder;
}

int TFileListLayout::SortColumn() const
{
    return FList->SortColumn;
}

void TFileListLayout::SetSortColumn(int AColumn)
{
    FList->SortColumn = AColumn;
}

void TFileListLayout::Sort()
{
    FList->MakeSort();
}
