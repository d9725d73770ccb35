/*
 * Converts a TFilesFilter to the plain values a form shows, and back. The filter marks a missing
 * date or size with 0, where the fields use an unticked date or an empty text, and the small
 * helpers translate between the two. For kinds other than View the enable flag is ignored and the
 * filter is active.
 */
#include "dialogs/fileops/ovFilterModel.h"

#include "platform/core/DateTime.h"

namespace {

// A date set in the filter, invalid for 0 (no bound).
QDate FilterDate(TDateTime AValue)
{
    if (AValue <= 1)
        return {};
    int year = 0, month = 0, day = 0;
    DecodeDate(AValue, year, month, day);
    return QDate(year, month, day);
}

// An unticked date gives 0 whatever day the field holds, so a merely proposed date never becomes a
// bound.
TDateTime FilterDateValue(const QDate &ADate, bool AChecked)
{
    return AChecked && ADate.isValid() ? EncodeDate(ADate.year(), ADate.month(), ADate.day()) : 0;
}

QString SizeText(qint64 AValue)
{
    return AValue > 0 ? QString::number(AValue) : QString();
}

} // namespace

TFilterFields FilterFields(const TFilesFilter &AFilter, TFilterKind AKind, const QDate &AToday)
{
    TFilterFields fields;
    fields.IncludeMask = AFilter.IncludeMask;
    fields.ExcludeMask = AFilter.ExcludeMask;
    const QDate after = FilterDate(AFilter.ModifiedAfter);
    fields.ModifiedAfterChecked = after.isValid();
    // With today at 15 March and no bound set, the field proposes 8 March, unticked.
    fields.ModifiedAfter = after.isValid() ? after : AToday.addDays(-7);
    const QDate before = FilterDate(AFilter.ModifiedBefore);
    fields.ModifiedBeforeChecked = before.isValid();
    fields.ModifiedBefore = before.isValid() ? before : AToday;
    fields.BiggerThan = SizeText(AFilter.BiggerThan);
    fields.LessThan = SizeText(AFilter.LessThan);
    fields.IncludeFolders = AFilter.ShowFolders;
    fields.EnableFilterVisible = AKind == TFilterKind::View;
    fields.EnableFilter = fields.EnableFilterVisible ? AFilter.Active : true;
    return fields;
}

TFilesFilter FilterFromFields(const TFilterFields &AFields, TFilterKind AKind)
{
    TFilesFilter filter;
    filter.ShowFolders = AFields.IncludeFolders;
    filter.IncludeMask = AFields.IncludeMask;
    filter.ExcludeMask = AFields.ExcludeMask;
    filter.ModifiedAfter = FilterDateValue(AFields.ModifiedAfter, AFields.ModifiedAfterChecked);
    filter.ModifiedBefore = FilterDateValue(AFields.ModifiedBefore, AFields.ModifiedBeforeChecked);
    filter.BiggerThan = FilterSizeFromText(AFields.BiggerThan);
    filter.LessThan = FilterSizeFromText(AFields.LessThan);
    filter.Active = AKind == TFilterKind::View ? AFields.EnableFilter : true;
    return filter;
}

void ResetFilterFields(TFilterFields &AFields)
{
    AFields.IncludeMask.clear();
    AFields.ExcludeMask.clear();
    AFields.BiggerThan.clear();
    AFields.LessThan.clear();
    // Only the ticks go; the dates themselves stay in the fields.
    AFields.ModifiedAfterChecked = false;
    AFields.ModifiedBeforeChecked = false;
    AFields.IncludeFolders = false;
}

qint64 FilterSizeFromText(const QString &AText)
{
    // Sizes are 64-bit: a bound of several gigabytes is kept, not dropped.
    bool ok = false;
    // "5000000000" is kept in full. Empty text, "abc", "-5" or a number too large for 64 bits all
    // give 0.
    const qint64 value = AText.trimmed().toLongLong(&ok);
    return ok && value > 0 ? value : 0;
}

int FilterHelpTopic(TFilterKind AKind)
{
    switch (AKind) {
    case TFilterKind::View:
        return 812;
    case TFilterKind::DeleteMask:
        return 813;
    // Download and upload masks share this topic.
    default:
        return 814;
    }
}
