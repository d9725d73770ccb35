/*
 * Makes a table view behave like a file list: whole rows are selected, one focus frame surrounds
 * the current row, and Home, End, Left and Right act on the list and not on cells. Sorting is
 * handed to the model through ISortableRows, with the header showing the arrow. Painting sets a
 * flag that makes itemDelegateForIndex wrap each delegate in a shared TCellPainter, which drops
 * the cell's focus mark; the row frame is drawn afterwards. Row height comes from the style alone,
 * and chosen columns widen as rows arrive.
 */
#include "client/panes/ovSortListView.h"

#include "client/panes/ovFileListCompare.h"
#include "engine/window/ovLayoutViews.h"

#include <QAbstractItemDelegate>
#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>
#include <QSignalBlocker>

#include <algorithm>

// Paints a cell with the view's delegate for it, without the cell's own focus frame.
class TCellPainter : public QAbstractItemDelegate
{
public:
    // Not owned. itemDelegateForIndex sets it before handing the painter out; it is null until
    // then, so the painter must not be used on its own.
    QAbstractItemDelegate *Target = nullptr;

    void paint(QPainter *APainter, const QStyleOptionViewItem &AOption, const QModelIndex &AIndex) const override
    {
        QStyleOptionViewItem option = AOption;
        option.state &= ~QStyle::State_HasFocus;
        Target->paint(APainter, option, AIndex);
    }
    QSize sizeHint(const QStyleOptionViewItem &AOption, const QModelIndex &AIndex) const override
    {
        return Target->sizeHint(AOption, AIndex);
    }
};

TSortListView::TSortListView(QWidget *AParent) : QTableView(AParent), FCellPainter(std::make_unique<TCellPainter>())
{
    setShowGrid(false);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    setTabKeyNavigation(false);
    setEditTriggers(DoubleClicked | EditKeyPressed);
    setHorizontalScrollMode(ScrollPerPixel);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setMinimumSectionSize(1);
    QHeaderView *columns = horizontalHeader();
    columns->setSectionsMovable(true);
    columns->setFirstSectionMovable(false);
    columns->setStretchLastSection(true);
    columns->setHighlightSections(false);
    columns->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The view draws the arrow only; the model's compare routine does the sorting.
    columns->setSortIndicatorShown(true);
    columns->setSectionsClickable(true);
}

// Defined here because the unique_ptr needs the complete TCellPainter to delete it.
TSortListView::~TSortListView() = default;

void TSortListView::DrawSort()
{
    // SortOrder is 1 for ascending; its other value, -1, comes from the sign flip in SortBy.
    horizontalHeader()->setSortIndicator(SortColumn, SortOrder == 1 ? Qt::AscendingOrder : Qt::DescendingOrder);
}

void TSortListView::MakeSort()
{
    DrawSort();
    // With a model that is not sortable, or with none, only the arrow changes.
    if (auto *rows = dynamic_cast<ISortableRows *>(model()))
        rows->SortRows(SortParameter());
}

int TSortListView::SortParameter() const
{
    return FileSortParameter(SortColumn, SortOrder);
}

void TSortListView::SortBy(int AColumn)
{
    // A second click on the same column turns 1 into -1, and another column starts at 1. The order
    // must be worked out before SortColumn is overwritten.
    SortOrder = SortColumn == AColumn ? -SortOrder : 1;
    SortColumn = AColumn;
    MakeSort();
}

void TSortListView::ScrollItemToTop(int AIndex)
{
    // A negative TopIndex means no row lies at the top of the viewport, so there is nothing to
    // scroll.
    if (!model() || AIndex < 0 || AIndex >= model()->rowCount() || TopIndex() < 0)
        return;
    scrollTo(model()->index(AIndex, 0), QAbstractItemView::PositionAtTop);
}

int TSortListView::TopIndex() const
{
    return indexAt(QPoint(0, 0)).row();
}

void TSortListView::SetViewStyle(int AStyle)
{
    // The range check relies on vsIcon being the lowest style value and vsReport the highest.
    if (AStyle < vsIcon || AStyle > vsReport)
        return;
    FViewStyle = AStyle;
    const int extent = style()->pixelMetric(AStyle == vsIcon ? QStyle::PM_LargeIconSize : QStyle::PM_SmallIconSize);
    setIconSize(QSize(extent, extent));
    horizontalHeader()->setHidden(AStyle != vsReport);
    updateGeometries();
}

void TSortListView::UpdateFileViewStyle()
{
    // Kept aside because SetViewStyle overwrites FViewStyle. Going through a different style and
    // back applies icon size, header and geometry afresh.
    const int style = FViewStyle;
    SetViewStyle(style == vsReport ? vsIcon : vsReport);
    SetViewStyle(style);
    DrawSort();
}

void TSortListView::SetContentColumns(const QList<int> &AColumns)
{
    // The connections are made to the model the view has now, so it must be set before this call.
    FContentColumns = AColumns;
    connect(model(), &QAbstractItemModel::modelReset, this, [this] { FitContentColumns(); });
    connect(model(), &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex &, int AFirst, int ALast) { FitContentColumns(AFirst, ALast); });
}

int TSortListView::ContentWidth(int AColumn, int AFirstRow, int ALastRow) const
{
    // The view's own column hint measures the rows in sight: the new rows are measured instead,
    // a bounded number of them, whether shown yet or not.
    constexpr int MeasuredRows = 1000;
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    // With 5000 rows inserted at 0, the limit is min(4999, 4999, 999), so rows 0 to 999 are
    // measured. An empty model gives -1, the loop is skipped and the width is 0.
    const int last = std::min({ALastRow, model()->rowCount(rootIndex()) - 1, AFirstRow + MeasuredRows - 1});
    int width = 0;
    for (int row = AFirstRow; row <= last; ++row) {
        const QModelIndex index = model()->index(row, AColumn, rootIndex());
        width = std::max(width, itemDelegateForIndex(index)->sizeHint(option, index).width());
    }
    return width;
}

void TSortListView::FitContentColumns(int AFirstRow, int ALastRow)
{
    // Only the report style shows the header; in the other styles column widths are left alone.
    if (horizontalHeader()->isHidden())
        return;
    for (int column : FContentColumns) {
        const int needed = std::max(ContentWidth(column, AFirstRow, ALastRow), horizontalHeader()->sectionSizeHint(column));
        // Columns only grow here, so a width the user has made larger stays. Without rows the
        // header's own hint decides.
        if (columnWidth(column) < needed)
            setColumnWidth(column, needed);
    }
}

void TSortListView::doItemsLayout()
{
    // Every row as high as a line with a picture, worked out without the rows: a layout may come
    // while they point at entries being replaced.
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.features |= QStyleOptionViewItem::HasDisplay | QStyleOptionViewItem::HasDecoration;
    option.text = QStringLiteral("Xg");
    const int height = style()->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), this).height();
    // An unchanged height is not set again, as layouts come often.
    if (height != verticalHeader()->defaultSectionSize()) {
        // The header would report the new height of every row on its own.
        const QSignalBlocker quiet(verticalHeader());
        verticalHeader()->setDefaultSectionSize(height);
    }
    // The base layout comes last so that it already works with the new row height.
    QTableView::doItemsLayout();
}

QAbstractItemDelegate *TSortListView::itemDelegateForIndex(const QModelIndex &AIndex) const
{
    QAbstractItemDelegate *delegate = QTableView::itemDelegateForIndex(AIndex);
    // Outside painting the real delegate is returned, so size hints and editing do not go through
    // the wrapper.
    if (!FPaintingCells || !delegate)
        return delegate;
    // One painter serves all cells, so a returned pointer stands for this index only until the
    // next call. It must be used before another index is asked for.
    FCellPainter->Target = delegate;
    return FCellPainter.get();
}

QModelIndex TSortListView::moveCursor(CursorAction ACursorAction, Qt::KeyboardModifiers AModifiers)
{
    const QModelIndex current = currentIndex();
    const int rows = model() ? model()->rowCount(rootIndex()) : 0;
    switch (ACursorAction) {
    case MoveHome:
    case MoveEnd:
        if (rows == 0)
            return current;
        // Goes to the first or last row and keeps the column, where the base class would move
        // within the row. Without a current cell the column is -1, which the maximum turns into 0.
        return model()->index(ACursorAction == MoveHome ? 0 : rows - 1, std::max(current.column(), 0), rootIndex());
    case MoveLeft:
    case MoveRight: {
        // The keys scroll sideways by one step and the current row stays, since cells are not
        // visited singly.
        QScrollBar *bar = horizontalScrollBar();
        bar->setValue(bar->value() + (ACursorAction == MoveLeft ? -bar->singleStep() : bar->singleStep()));
        return current;
    }
    default:
        return QTableView::moveCursor(ACursorAction, AModifiers);
    }
}

void TSortListView::currentChanged(const QModelIndex &ACurrent, const QModelIndex &APrevious)
{
    // The frame spans the whole row, so the old and the new row are both repainted in full;
    // repainting just the current cells would leave parts of the old frame behind.
    QTableView::currentChanged(ACurrent, APrevious);
    if (APrevious.isValid())
        UpdateRow(APrevious.row());
    if (ACurrent.isValid())
        UpdateRow(ACurrent.row());
}

void TSortListView::UpdateRow(int ARow)
{
    viewport()->update(QRect(0, rowViewportPosition(ARow), viewport()->width(), rowHeight(ARow)));
}

void TSortListView::paintEvent(QPaintEvent *AEvent)
{
    // The flag covers just the base painting. The frame comes after it, or the cells would paint
    // over it.
    FPaintingCells = true;
    QTableView::paintEvent(AEvent);
    FPaintingCells = false;
    PaintCurrentRowFrame();
}

void TSortListView::PaintCurrentRowFrame()
{
    const QModelIndex current = currentIndex();
    if (!current.isValid() || !hasFocus())
        return;
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    QStyleOptionFocusRect frame;
    frame.QStyleOption::operator=(option);
    // Some styles draw the focus frame only when this state is set.
    frame.state |= QStyle::State_KeyboardFocusChange;
    const QPalette::ColorGroup group = option.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
    frame.backgroundColor =
        option.palette.color(group, selectionModel()->isSelected(current) ? QPalette::Highlight : QPalette::Window);
    const QHeaderView *columns = horizontalHeader();
    const int left = option.showDecorationSelected ? 0 : columns->sectionPosition(0);
    // Header positions ignore scrolling, so the offset is taken off: scrolled by 40 with columns
    // 500 long, the frame runs from -40 for 500 pixels.
    const QRect rect(left - columns->offset(), rowViewportPosition(current.row()), columns->length() - left,
                     rowHeight(current.row()));
    // Mirrors the rectangle in a right-to-left layout.
    frame.rect = style()->visualRect(layoutDirection(), viewport()->rect(), rect);
    QPainter painter(viewport());
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &frame, &painter, this);
}

void TSortListView::initViewItemOption(QStyleOptionViewItem *AOption) const
{
    QTableView::initViewItemOption(AOption);
    // A table marks the pictures of selected cells always; a list as the style has it.
    AOption->showDecorationSelected = style()->styleHint(QStyle::SH_ItemView_ShowDecorationSelected, nullptr, this);
}
