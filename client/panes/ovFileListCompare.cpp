#include "client/panes/ovFileListCompare.h"

#include "client/panes/ovParallelStableSort.h"
#include "client/panes/ovRemoteListItem.h"
#include "engine/storage/ovRemoteFileStorageFileList.h"

#include <QHash>

#include <algorithm>
#include <compare>
#include <cstdint>
#include <cstdlib>
#include <numeric>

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

char16_t AsciiLower(char16_t AChar)
{
    return AChar >= u'A' && AChar <= u'Z' ? char16_t(AChar + (u'a' - u'A')) : AChar;
}

// Qt's comparison without regard to case, which folds every character through the Unicode
// tables; the ASCII characters a long folder's names mostly begin with are folded here instead.
// The answer is Qt's: an ASCII character is never half of a pair, so Qt goes on where this stops.
int CompareCaseless(QStringView A, QStringView B)
{
    const qsizetype common = std::min(A.size(), B.size());
    qsizetype at = 0;
    for (; at < common; ++at) {
        const char16_t a = A[at].unicode(), b = B[at].unicode();
        if ((a | b) >= 0x80)
            break;
        if (a != b && AsciiLower(a) != AsciiLower(b))
            return AsciiLower(a) < AsciiLower(b) ? -1 : 1;
    }
    const int result = A.sliced(at).compare(B.sliced(at), Qt::CaseInsensitive);
    return result < 0 ? -1 : result > 0 ? 1 : 0;
}

QStringView WithoutExtension(const QString &AName)
{
    // A plain scan from the end: QString::lastIndexOf goes through its general search, which
    // was the costliest step of sorting a long folder by name.
    const QChar *begin = AName.constData();
    for (const QChar *at = begin + AName.size(); at != begin;) {
        if (*--at == u'.')
            return QStringView(begin, at - begin);
    }
    return AName;
}

// The same rule for every row: the names without extension, then the whole names.
int CompareNames(const QString &A, const QString &B)
{
    const int result = CompareCaseless(WithoutExtension(A), WithoutExtension(B));
    return result != 0 ? result : CompareCaseless(A, B);
}

// 0 when both rows are of one kind, else folders first when ascending.
int CompareKinds(bool AFolder, bool BFolder, int ABase)
{
    return ABase * (int(BFolder) - int(AFolder));
}

// The type texts of the rows with an entry as ranks in their order without regard to case: equal
// texts share a rank, and while sorting a long folder holds a number per row instead of a text.
std::vector<uint32_t> TypeRanks(const std::vector<const TCustomRemoteFileListItem *> &AEntries)
{
    std::vector<uint32_t> ranks(AEntries.size());
    QHash<QString, uint32_t> idOfText;
    for (size_t i = 0; i < AEntries.size(); ++i) {
        if (!AEntries[i])
            continue;
        const QString text = RemoteListItemText(*AEntries[i], 3);
        auto found = idOfText.constFind(text);
        if (found == idOfText.constEnd())
            found = idOfText.insert(text, uint32_t(idOfText.size()));
        ranks[i] = *found;
    }
    std::vector<QString> texts(size_t(idOfText.size()));
    for (auto it = idOfText.cbegin(); it != idOfText.cend(); ++it)
        texts[it.value()] = it.key();
    std::vector<uint32_t> byText(texts.size());
    std::iota(byText.begin(), byText.end(), 0u);
    std::sort(byText.begin(), byText.end(), [&](uint32_t A, uint32_t B) { return CompareCaseless(texts[A], texts[B]) < 0; });
    std::vector<uint32_t> rankOfId(texts.size());
    uint32_t rank = 0;
    for (size_t i = 0; i < byText.size(); ++i) {
        if (i > 0 && CompareCaseless(texts[byText[i - 1]], texts[byText[i]]) != 0)
            ++rank;
        rankOfId[byText[i]] = rank;
    }
    for (size_t i = 0; i < AEntries.size(); ++i) {
        if (AEntries[i])
            ranks[i] = rankOfId[ranks[i]];
    }
    return ranks;
}

// Entries compared as their rows: a null entry equals any.
int CompareEntries(const TCustomRemoteFileListItem *A, const TCustomRemoteFileListItem *B, int AParameter)
{
    if (!A || !B)
        return 0;
    const TSortKey key = DecodeParameter(AParameter);
    if (A->IsFolder() != B->IsFolder())
        return CompareKinds(A->IsFolder(), B->IsFolder(), key.Base);
    // Only files show a size.
    const auto size = [](const TCustomRemoteFileListItem *AEntry) { return AEntry->ItemType() == ditFile ? AEntry->Size() : 0; };
    const auto text = [&key](const TCustomRemoteFileListItem *AEntry) { return RemoteListItemText(*AEntry, key.Column); };
    switch (key.Column) {
    case 0:
        return key.Base * CompareNames(A->FileName(), B->FileName());
    case 1:
        return key.Base * Sign(size(A) <=> size(B));
    case 2: {
        const double a = A->ModifiedDate(), b = B->ModifiedDate();
        return key.Base * (a < b ? -1 : b < a ? 1 : 0);
    }
    default:
        return key.Base * CompareCaseless(text(A), text(B));
    }
}

} // namespace

void SortRemoteRows(std::vector<const TCustomRemoteFileListItem *> &AEntries, int AParameter)
{
    // Rows that all have an entry are sorted as they stand: each comparison reaches the entries
    // without going through a list of places, which a long folder pays for in cache misses. The
    // type column goes by ranks of the type texts, which only the list of places can use.
    const bool allEntries = std::find(AEntries.cbegin(), AEntries.cend(), nullptr) == AEntries.cend();
    if (allEntries && DecodeParameter(AParameter).Column != 3) {
        ParallelStableSort(AEntries.begin(), AEntries.end(),
                           [&](const TCustomRemoteFileListItem *A, const TCustomRemoteFileListItem *B) {
                               return CompareEntries(A, B, AParameter) < 0;
                           });
        return;
    }
    std::vector<uint32_t> source = SortedRemoteRowOrder(AEntries, AParameter);
    MoveRowsInto(AEntries, source);
}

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
        return key.Base * CompareCaseless(A.ColumnText(key.Column), B.ColumnText(key.Column));
    }
}

int RemoteFileCompare(const TRemoteFileRow &A, const TRemoteFileRow &B, int AParameter)
{
    return CompareEntries(A.Entry, B.Entry, AParameter);
}

int TaskListCompare(const QStringList &A, const QStringList &B, int AColumn, int ADirection)
{
    if (AColumn == 0) {
        // toLongLong gives 0 for a text that is no number.
        const qint64 a = A.value(0).toLongLong(), b = B.value(0).toLongLong();
        return ADirection * Sign(a <=> b);
    }
    return ADirection * CompareCaseless(A.value(AColumn), B.value(AColumn));
}

std::vector<uint32_t> SortedLocalRowOrder(const std::vector<TLocalFileRow> &ARows, int AParameter)
{
    std::vector<uint32_t> order(ARows.size());
    std::iota(order.begin(), order.end(), 0u);
    std::stable_sort(order.begin(), order.end(),
                     [&](uint32_t A, uint32_t B) { return LocalFileCompare(ARows[A], ARows[B], AParameter) < 0; });
    return order;
}

std::vector<uint32_t> SortedRemoteRowOrder(const std::vector<const TCustomRemoteFileListItem *> &AEntries, int AParameter)
{
    // The places of the rows with an entry are sorted: the sort's buffer holds numbers rather
    // than rows. Rows without an entry keep their places.
    std::vector<uint32_t> order;
    order.reserve(AEntries.size());
    for (size_t i = 0; i < AEntries.size(); ++i) {
        if (AEntries[i])
            order.push_back(uint32_t(i));
    }
    const TSortKey key = DecodeParameter(AParameter);
    if (key.Column == 3) {
        const std::vector<uint32_t> ranks = TypeRanks(AEntries);
        ParallelStableSort(order.begin(), order.end(), [&](uint32_t A, uint32_t B) {
            const bool aFolder = AEntries[A]->IsFolder(), bFolder = AEntries[B]->IsFolder();
            if (aFolder != bFolder)
                return CompareKinds(aFolder, bFolder, key.Base) < 0;
            return key.Base * Sign(ranks[A] <=> ranks[B]) < 0;
        });
    } else {
        ParallelStableSort(order.begin(), order.end(),
                           [&](uint32_t A, uint32_t B) { return CompareEntries(AEntries[A], AEntries[B], AParameter) < 0; });
    }
    if (order.size() == AEntries.size())
        return order;
    std::vector<uint32_t> source(AEntries.size());
    size_t next = 0;
    for (size_t i = 0; i < AEntries.size(); ++i)
        source[i] = AEntries[i] ? order[next++] : uint32_t(i);
    return source;
}
