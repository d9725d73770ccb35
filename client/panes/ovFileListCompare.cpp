#include "client/panes/ovFileListCompare.h"

#include "client/panes/ovRemoteListItem.h"
#include "engine/storage/ovRemoteFileStorageFileList.h"

#include <algorithm>
#include <compare>
#include <cstdlib>

namespace {

struct TSortKey
{
    int Base;   // +|order| ascending, -|order| descending
    int Column;
};

TSortKey DecodeParameter(int AParameter)
{
    const int magnitude = std::abs(AParameter);
    const int order = magnitude / 16;
    return {AParameter < 0 ? -order : order, magnitude - 16 * order};
}

int Sign(std::strong_ordering AOrder)
{
    return AOrder < 0 ? -1 : AOrder > 0 ? 1 : 0;
}

int CompareText(const QString &A, const QString &B)
{
    const int result = QString::compare(A, B, Qt::CaseInsensitive);
    return result < 0 ? -1 : result > 0 ? 1 : 0;
}

QStringView WithoutExtension(const QString &AName)
{
    const qsizetype dot = AName.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QStringView(AName) : QStringView(AName).left(dot);
}

// The same rule for every row: the names without extension, then the whole names.
int CompareNames(const QString &A, const QString &B)
{
    const int result = WithoutExtension(A).compare(WithoutExtension(B), Qt::CaseInsensitive);
    if (result != 0)
        return result < 0 ? -1 : 1;
    return CompareText(A, B);
}

// 0 when both rows are of one kind, else folders first when ascending.
int CompareKinds(bool AFolder, bool BFolder, int ABase)
{
    return ABase * (int(BFolder) - int(AFolder));
}

template<class TRow>
void SortStably(typename std::vector<TRow>::iterator AFirst, typename std::vector<TRow>::iterator ALast,
                int (*ACompare)(const TRow &, const TRow &, int), int AParameter)
{
    std::stable_sort(AFirst, ALast, [&](const TRow &A, const TRow &B) { return ACompare(A, B, AParameter) < 0; });
}

} // namespace

int FileSortParameter(int ASortColumn, int ASortOrder)
{
    const int value = std::abs(ASortOrder) * 16 + ASortColumn;
    return ASortOrder < 0 ? -value : value;
}

int LocalFileCompare(const TLocalFileRow &A, const TLocalFileRow &B, int AParameter)
{
    const TSortKey key = DecodeParameter(AParameter);
    if (A.IsFolder != B.IsFolder)
        return CompareKinds(A.IsFolder, B.IsFolder, key.Base);
    switch (key.Column) {
    case 0:
        return key.Base * CompareNames(A.Name, B.Name);
    case 1:
        return key.Base * Sign(A.Size <=> B.Size);
    case 2:
        return key.Base * Sign(A.Modified <=> B.Modified);
    default:
        return key.Base * CompareText(A.ColumnText(key.Column), B.ColumnText(key.Column));
    }
}

int RemoteFileCompare(const TRemoteFileRow &A, const TRemoteFileRow &B, int AParameter)
{
    if (!A.Entry || !B.Entry)
        return 0;
    const TSortKey key = DecodeParameter(AParameter);
    if (A.Entry->IsFolder() != B.Entry->IsFolder())
        return CompareKinds(A.Entry->IsFolder(), B.Entry->IsFolder(), key.Base);
    // Only files show a size.
    const auto size = [](const TRemoteFileRow &ARow) { return ARow.Entry->ItemType() == ditFile ? ARow.Entry->Size() : 0; };
    const auto text = [&key](const TRemoteFileRow &ARow) {
        return key.Column == 3 && !ARow.TypeName.isNull() ? ARow.TypeName : RemoteListItemText(*ARow.Entry, key.Column);
    };
    switch (key.Column) {
    case 0:
        return key.Base * CompareNames(A.Entry->FileName(), B.Entry->FileName());
    case 1:
        return key.Base * Sign(size(A) <=> size(B));
    case 2: {
        const double a = A.Entry->ModifiedDate(), b = B.Entry->ModifiedDate();
        return key.Base * (a < b ? -1 : b < a ? 1 : 0);
    }
    default:
        return key.Base * CompareText(text(A), text(B));
    }
}

int TaskListCompare(const QStringList &A, const QStringList &B, int AColumn, int ADirection)
{
    if (AColumn == 0) {
        // toLongLong gives 0 for a text that is no number.
        const qint64 a = A.value(0).toLongLong(), b = B.value(0).toLongLong();
        return ADirection * Sign(a <=> b);
    }
    return ADirection * CompareText(A.value(AColumn), B.value(AColumn));
}

void SortFileRows(std::vector<TLocalFileRow> &ARows, int AParameter)
{
    SortStably<TLocalFileRow>(ARows.begin(), ARows.end(), &LocalFileCompare, AParameter);
}

void SortFileRows(std::vector<TRemoteFileRow> &ARows, int AParameter)
{
    // The type column compares the type names: every row needs its own now, once.
    if (DecodeParameter(AParameter).Column == 3) {
        for (TRemoteFileRow &row : ARows) {
            if (row.Entry && row.TypeName.isNull())
                row.TypeName = RemoteListItemText(*row.Entry, 3);
        }
    }
    // Rows without an entry keep their places; the others are sorted among the places they hold.
    // Most lists have none: their rows are sorted where they are, not held twice.
    if (std::all_of(ARows.cbegin(), ARows.cend(), [](const TRemoteFileRow &ARow) { return ARow.Entry != nullptr; })) {
        SortStably<TRemoteFileRow>(ARows.begin(), ARows.end(), &RemoteFileCompare, AParameter);
        return;
    }
    std::vector<size_t> places;
    std::vector<TRemoteFileRow> sorted;
    for (size_t i = 0; i < ARows.size(); ++i) {
        if (ARows[i].Entry) {
            places.push_back(i);
            sorted.push_back(std::move(ARows[i]));
        }
    }
    SortStably<TRemoteFileRow>(sorted.begin(), sorted.end(), &RemoteFileCompare, AParameter);
    for (size_t i = 0; i < places.size(); ++i)
        ARows[places[i]] = std::move(sorted[i]);
}
