#pragma once
// What the window layout asks of the views whose arrangement it keeps: the transfer and queue
// views (their columns) and the file lists of both panes (view style, column widths, sort). Each
// view registers itself with the layout when it is made.

/// A grid view whose columns can be hidden, sized and moved.
class ILayoutColumnView
{
public:
    virtual ~ILayoutColumnView() = default;
    virtual int ColumnCount() const = 0;
    virtual bool ColumnVisible(int AColumn) const = 0;
    virtual void SetColumnVisible(int AColumn, bool AVisible) = 0;
    virtual int ColumnWidth(int AColumn) const = 0;
    virtual void SetColumnWidth(int AColumn, int AWidth) = 0;
    /// The place the column is shown at.
    virtual int ColumnPosition(int AColumn) const = 0;
    virtual void SetColumnPosition(int AColumn, int APosition) = 0;
};

/// View styles of a file list.
enum TLayoutViewStyle { vsIcon = 0, vsSmallIcon = 1, vsList = 2, vsReport = 3 };

/// A file list with a view style, sized columns and a sort.
class ILayoutFileList
{
public:
    virtual ~ILayoutFileList() = default;
    virtual int ViewStyle() const = 0;
    virtual void SetViewStyle(int AStyle) = 0;
    virtual int ColumnCount() const = 0;
    virtual int ColumnWidth(int AColumn) const = 0;
    virtual void SetColumnWidth(int AColumn, int AWidth) = 0;
    /// 1 ascending, other values as the list keeps them.
    virtual int SortOrder() const = 0;
    virtual void SetSortOrder(int AOrder) = 0;
    virtual int SortColumn() const = 0;
    virtual void SetSortColumn(int AColumn) = 0;
    /// Draws the sort arrows of the header and sorts the entries anew.
    virtual void Sort() = 0;
};
