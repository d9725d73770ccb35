#pragma once
// The rows of the Task Planner's list. A row keeps its task's id and the texts it was last
// filled with; the task itself stays in the task list and is found by its id.
#include "client/panes/ovSortListView.h"
#include "engine/taskplanner/ovTaskListRows.h"

#include <QAbstractTableModel>

#include <vector>

class IMainImages;

class TTaskListModel : public QAbstractTableModel, public ISortableRows
{
public:
    explicit TTaskListModel(QObject *AParent = nullptr);

    /// The pictures of the rows; null shows none.
    void SetImages(IMainImages *AImages) { FImages = AImages; }

    int rowCount(const QModelIndex &AParent = QModelIndex()) const override;
    int columnCount(const QModelIndex &AParent = QModelIndex()) const override;
    QVariant data(const QModelIndex &AIndex, int ARole) const override;
    QVariant headerData(int ASection, Qt::Orientation AOrientation, int ARole) const override;

    /// Replaces all rows at once.
    void SetRows(std::vector<TTaskRow> ARows);
    void Clear() { SetRows({}); }
    /// Adds a row at the end; its index.
    int AppendRow(TTaskRow ARow);
    void UpdateRow(int AIndex, TTaskRow ARow);
    void RemoveRow(int AIndex);
    const TTaskRow &Row(int AIndex) const { return FRows.at(size_t(AIndex)); }
    /// The last row holding the task, -1 when none does.
    int FindRow(quint32 ATaskID) const;

    /// ISortableRows: the parameter of FileSortParameter (column and direction).
    void SortRows(int AParameter) override;

private:
    std::vector<TTaskRow> FRows;
    IMainImages *FImages = nullptr;
};
