#pragma once
// The list view of both file lists: it remembers its sort column and direction, shows them in its
// header and has its model sort the rows with the model's own compare routine.
//
// The rows are flat, so the view is a table, set up to look and behave as a list of rows: a tree
// view would lay out an item of 40 bytes per row and keep them for its whole life, a table keeps
// only each row's height. No grid nor row numbers; whole rows are selected and the current one is
// framed whole; Home and End go to the first and last row, Left and Right scroll.
#include <QTableView>

#include <climits>
#include <memory>

/// A list model that sorts its rows by a file-list sort parameter (FileSortParameter).
class ISortableRows
{
public:
    virtual ~ISortableRows() = default;
    virtual void SortRows(int AParameter) = 0;
};

class TCellPainter;

class TSortListView : public QTableView
{
public:
    explicit TSortListView(QWidget *AParent = nullptr);
    ~TSortListView() override;

    int SortColumn = 0;
    int SortOrder = 1; // +1 ascending, -1 descending

    /// The sort arrow on the sort column: up when ascending, down otherwise.
    void DrawSort();
    /// DrawSort, then the rows sorted by SortColumn and SortOrder.
    void MakeSort();
    /// SortColumn and SortOrder as the rows' compare routines take them.
    int SortParameter() const;
    /// Sorts by AColumn: the sort column again reverses the order, another one sorts ascending.
    void SortBy(int AColumn);
    /// Makes the row the top row, when there is such a row.
    void ScrollItemToTop(int AIndex);
    /// The index of the top row, -1 when the list is empty.
    int TopIndex() const;

    /// The view styles of the layout (vsIcon ... vsReport): large icons, small icons, a list
    /// without header, or the report with its columns.
    int ViewStyle() const { return FViewStyle; }
    void SetViewStyle(int AStyle);
    /// Applies the view style afresh (through another style and back) and redraws the sort arrow.
    void UpdateFileViewStyle();
    /// Columns that widen to their texts whenever the model gets new rows, so that sizes and
    /// dates are not cut: the first thousand rows of new contents, or the rows inserted (the
    /// first thousand of them). They never narrow, and a wider column the user made stays.
    void SetContentColumns(const QList<int> &AColumns);
    void FitContentColumns(int AFirstRow = 0, int ALastRow = INT_MAX);

    /// Every row is as high as a line of text with a picture of the view's icon size.
    void doItemsLayout() override;
    QAbstractItemDelegate *itemDelegateForIndex(const QModelIndex &AIndex) const override;

protected:
    QModelIndex moveCursor(CursorAction ACursorAction, Qt::KeyboardModifiers AModifiers) override;
    void currentChanged(const QModelIndex &ACurrent, const QModelIndex &APrevious) override;
    void paintEvent(QPaintEvent *AEvent) override;
    void initViewItemOption(QStyleOptionViewItem *AOption) const override;

private:
    /// The widest text of the column in the rows given, at most a thousand of them.
    int ContentWidth(int AColumn, int AFirstRow, int ALastRow) const;
    /// The frame around the whole current row, as the cells are painted without their own.
    void PaintCurrentRowFrame();
    void UpdateRow(int ARow);

    int FViewStyle = 3;
    QList<int> FContentColumns;
    std::unique_ptr<TCellPainter> FCellPainter;
    bool FPaintingCells = false;
};
