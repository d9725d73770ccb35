#pragma once
// The rows of a remote file list. A row is its entry in the folder's cached listing: the shown
// name, the other columns and the picture are worked out from the entry when painted, so a
// folder's listing is held once and a row costs a pointer. Only when some row's shown name is not
// its entry's (a row without an entry) does the list keep a name per row.
#include "client/panes/ovSortListView.h"
#include "engine/panes/ovFileListRows.h"
#include "engine/panes/ovFileRowsModel.h"

#include <cstddef>
#include <iterator>
#include <stdexcept>
#include <vector>

class TRemoteFileListModel : public TFileRowsModel, public ISortableRows
{
public:
    using TFileRowsModel::TFileRowsModel;

    /// The columns: Name, Size, Date, Type, Attributes.
    static constexpr int ColumnCount = 5;

    /// The rows read as TRemoteFileRow values, each made when read; valid while the rows stay.
    class TRows
    {
    public:
        class TIterator
        {
        public:
            using iterator_category = std::input_iterator_tag;
            using value_type = TRemoteFileRow;
            using difference_type = std::ptrdiff_t;
            using pointer = void;
            using reference = TRemoteFileRow;

            TIterator(const TRemoteFileListModel &AModel, size_t ARow) : FModel(&AModel), FRow(ARow) {}
            TRemoteFileRow operator*() const { return FModel->Row(int(FRow)); }
            TIterator &operator++()
            {
                ++FRow;
                return *this;
            }
            bool operator==(const TIterator &AOther) const { return FRow == AOther.FRow; }
            difference_type operator-(const TIterator &AOther) const { return difference_type(FRow) - difference_type(AOther.FRow); }

        private:
            const TRemoteFileListModel *FModel;
            size_t FRow;
        };

        explicit TRows(const TRemoteFileListModel &AModel) : FModel(AModel) {}
        size_t size() const { return FModel.FEntries.size(); }
        bool empty() const { return FModel.FEntries.empty(); }
        TRemoteFileRow operator[](size_t ARow) const { return FModel.Row(int(ARow)); }
        /// Throws std::out_of_range outside the rows.
        TRemoteFileRow at(size_t ARow) const
        {
            if (ARow >= size())
                throw std::out_of_range("no such row");
            return FModel.Row(int(ARow));
        }
        TIterator begin() const { return TIterator(FModel, 0); }
        TIterator end() const { return TIterator(FModel, size()); }

    private:
        const TRemoteFileListModel &FModel;
    };

    /// Replaces the rows by the given ones.
    void SetRows(const std::vector<TRemoteFileRow> &ARows);
    /// Replaces the rows by one per entry, named by the entry.
    void SetEntryRows(std::vector<const TCustomRemoteFileListItem *> AEntries);
    TRows Rows() const { return TRows(*this); }
    void Clear() { SetEntryRows({}); }
    /// Replaces one row in place; the selection stays. Nothing for a row out of range.
    void SetRow(int ARow, const TRemoteFileRow &ARowValue);
    /// Removes the first row shown as ACaption; the rows are set anew (the selection goes).
    void RemoveRow(const QString &ACaption);
    /// The row's entry and shown name; an empty row out of range.
    TRemoteFileRow Row(int ARow) const;
    /// The entry behind a row; null for none or a row without one.
    const TCustomRemoteFileListItem *EntryAt(int ARow) const;
    /// The row's shown name; empty out of range.
    QString CaptionAt(int ARow) const;

    /// The selection and the current row follow their rows.
    void SortRows(int AParameter) override;

    int rowCount(const QModelIndex &AParent = QModelIndex()) const override;
    int columnCount(const QModelIndex &AParent = QModelIndex()) const override;
    QVariant data(const QModelIndex &AIndex, int ARole) const override;
    QVariant headerData(int ASection, Qt::Orientation AOrientation, int ARole) const override;
    /// Names can be edited in place (the edit renames on the server; the rows are not written).
    Qt::ItemFlags flags(const QModelIndex &AIndex) const override;

private:
    /// Keeps a name per row when one differs from its entry's, none when all are their entries'.
    void KeepCaptions(std::vector<QString> ACaptions);

    std::vector<const TCustomRemoteFileListItem *> FEntries;
    // Empty while every row is named by its entry; else the shown name of each row.
    std::vector<QString> FCaptions;
};
