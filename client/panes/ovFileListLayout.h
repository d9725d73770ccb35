#pragma once
// A file list as the window layout sees it: view style, column widths and sort.
#include "engine/window/ovLayoutViews.h"

class TSortListView;

class TFileListLayout : public ILayoutFileList
{
public:
    explicit TFileListLayout(TSortListView *AList) : FList(AList) {}

    int ViewStyle() const override;
    void SetViewStyle(int AStyle) override;
    int ColumnCount() const override;
    int ColumnWidth(int AColumn) const override;
    void SetColumnWidth(int AColumn, int AWidth) override;
    int SortOrder() const override;
    void SetSortOrder(int AOrder) override;
    int SortColumn() const override;
    void SetSortColumn(int AColumn) override;
    void Sort() override;

private:
    TSortListView *FList;
};
