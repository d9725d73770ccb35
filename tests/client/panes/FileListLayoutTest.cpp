// A file list's arrangement as the window layout reads and writes it.
#include "client/panes/ovFileListLayout.h"
#include "client/panes/ovSortListView.h"

#include <QHeaderView>
#include <QStandardItemModel>
#include <gtest/gtest.h>

namespace {

TEST(FileListLayout, ReadsAndWritesTheList)
{
    TSortListView list;
    QStandardItemModel rows(3, 4);
    list.setModel(&rows);
    // The layout works on the list it is given and keeps no separate copy of widths or sorting, as
    // the checks on both sides show. The model is set first because the column count comes from
    // it.
    TFileListLayout layout(&list);
    EXPECT_EQ(layout.ColumnCount(), 4);
    EXPECT_EQ(layout.ViewStyle(), vsReport);

    layout.SetColumnWidth(1, 123);
    EXPECT_EQ(list.columnWidth(1), 123);
    EXPECT_EQ(layout.ColumnWidth(1), 123);

    layout.SetSortColumn(2);
    layout.SetSortOrder(-1);
    // Column and order must be set before this call, which moves the header arrow to match them.
    layout.Sort();
    EXPECT_EQ(list.SortColumn, 2);
    EXPECT_EQ(list.SortOrder, -1);
    EXPECT_EQ(list.horizontalHeader()->sortIndicatorSection(), 2);
    EXPECT_EQ(list.horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);

    struct TCase
    {
        int Style;
        bool HeaderShown;
        bool LargeIcons;
    };
    for (const TCase &c : {TCase{vsIcon, false, true}, TCase{vsSmallIcon, false, false}, TCase{vsList, false, false},
                           TCase{vsReport, true, false}}) {
        SCOPED_TRACE(c.Style);
        layout.SetViewStyle(c.Style);
        EXPECT_EQ(layout.ViewStyle(), c.Style);
        EXPECT_EQ(!list.horizontalHeader()->isHidden(), c.HeaderShown);
        // Only vsIcon uses icons wider than the style's small icon size.
        EXPECT_EQ(list.iconSize().width() > list.style()->pixelMetric(QStyle::PM_SmallIconSize), c.LargeIcons);
    }
    // The last case left the list in vsReport, and an unknown number leaves it there.
    layout.SetViewStyle(7); // no such style
    EXPECT_EQ(layout.ViewStyle(), vsReport);
}

} // namespace
