// The filter dialog: what it shows of a filter for each kind, what OK writes back, Reset, and the
// colours of a switched-off filter.
#include "dialogs/fileops/ovFilter.h"
#include "platform/core/DateTime.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// Stands in for the current day, so the default dates can be compared exactly: a filter without
// dates shows 7 and 14 December 2026.
const QDate Today(2026, 12, 14);

// Builds dates in the type the filter stores, while the dialog's fields use QDate.
TDateTime Day(int AYear, int AMonth, int ADay)
{
    return EncodeDate(AYear, AMonth, ADay);
}

} // namespace

// Checks the step from filter to fields without opening a dialog. The box that enables the filter
// is offered for View only, where it follows Active; for the two masks it is hidden and ticked
// even though the filter passed in is inactive.
TEST(FilterDialog, FieldsOfEachKind)
{
    TFilesFilter dated;
    dated.IncludeMask = QStringLiteral("*.txt");
    dated.ModifiedAfter = Day(2026, 1, 2);
    dated.ModifiedBefore = Day(2026, 3, 4);
    // Too large for 32 bits, so a narrowed size would show up as a different text.
    dated.BiggerThan = 5000000000;
    dated.ShowFolders = false;
    const struct
    {
        const char *Name;
        TFilesFilter Filter;
        TFilterKind Kind;
        bool BoxVisible, BoxTicked, AfterTicked, BeforeTicked;
        QDate After, Before;
        QString Bigger;
    } cases[] = {
        {"view, inactive, no dates", TFilesFilter(), TFilterKind::View, true, false, false, false, Today.addDays(-7), Today, {}},
        {"delete mask, inactive", TFilesFilter(), TFilterKind::DeleteMask, false, true, false, false, Today.addDays(-7), Today, {}},
        {"download mask", TFilesFilter(), TFilterKind::DownloadMask, false, true, false, false, Today.addDays(-7), Today, {}},
        {"view, dated, 5 GB", dated, TFilterKind::View, true, false, true, true, QDate(2026, 1, 2), QDate(2026, 3, 4),
         QStringLiteral("5000000000")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        const TFilterFields fields = FilterFields(c.Filter, c.Kind, Today);
        EXPECT_EQ(fields.EnableFilterVisible, c.BoxVisible);
        EXPECT_EQ(fields.EnableFilter, c.BoxTicked);
        EXPECT_EQ(fields.ModifiedAfterChecked, c.AfterTicked);
        EXPECT_EQ(fields.ModifiedBeforeChecked, c.BeforeTicked);
        EXPECT_EQ(fields.ModifiedAfter, c.After);
        EXPECT_EQ(fields.ModifiedBefore, c.Before);
        EXPECT_EQ(fields.BiggerThan, c.Bigger);
        EXPECT_EQ(fields.IncludeFolders, c.Filter.ShowFolders);
    }
}

TEST(FilterDialog, OKWritesTheFilter)
{
    // Kind 3 forces the filter on; a filter without dates keeps both dates 0.
    TfrmFilter deleting(nullptr, TFilterKind::DeleteMask, Today);
    deleting.SetFields(FilterFields(TFilesFilter(), TFilterKind::DeleteMask, Today));
    // isHidden tells whether the box itself was hidden. isVisible would be false for every widget
    // here, because the dialog is never shown.
    EXPECT_TRUE(deleting.ckbEnableFilter->isHidden());
    const TFilesFilter forced = deleting.Filter();
    EXPECT_TRUE(forced.Active);
    // The date edits do hold default days, but their boxes are not ticked, so the filter gets 0
    // and not those days.
    EXPECT_EQ(forced.ModifiedAfter, 0);
    EXPECT_EQ(forced.ModifiedBefore, 0);

    // Empty, non-numeric and negative texts all give 0. 2147483648 is one more than a signed
    // 32-bit integer can hold.
    const struct
    {
        QString Text;
        qint64 Size;
    } sizes[] = {{QString(), 0},
                 {QStringLiteral("abc"), 0},
                 {QStringLiteral("2147483648"), 2147483648LL},
                 {QStringLiteral("5000000000"), 5000000000LL},
                 {QStringLiteral("-5"), 0},
                 {QStringLiteral("1024"), 1024}};
    for (const auto &c : sizes) {
        SCOPED_TRACE(c.Text.toStdString());
        // The conversion is checked by itself and then through both size fields, so a failure
        // shows which step is wrong.
        EXPECT_EQ(FilterSizeFromText(c.Text), c.Size);
        TFilterFields fields = FilterFields(TFilesFilter(), TFilterKind::View, Today);
        fields.BiggerThan = c.Text;
        fields.LessThan = c.Text;
        const TFilesFilter filter = FilterFromFields(fields, TFilterKind::View);
        EXPECT_EQ(filter.BiggerThan, c.Size);
        EXPECT_EQ(filter.LessThan, c.Size);
    }

    // The dialog's own edits take digits only.
    TfrmFilter view(nullptr, TFilterKind::View, Today);
    view.edBiggerThan->setFocus();
    // insert checks the result against the edit's validator, as typing does, so the letters are
    // dropped.
    view.edBiggerThan->insert(QStringLiteral("abc"));
    EXPECT_EQ(view.edBiggerThan->text(), QString());
    view.edLessThan->setText(QStringLiteral("5000000000"));
    // Only this date is ticked; ModifiedBefore stays unticked and must come back as 0 below.
    view.ckbModifiedAfter->setChecked(true);
    view.dtpModifiedAfter->setDate(QDate(2026, 5, 6));
    view.ckbEnableFilter->setChecked(true);
    const TFilesFilter edited = view.Filter();
    EXPECT_EQ(edited.LessThan, 5000000000LL);
    EXPECT_EQ(edited.ModifiedAfter, Day(2026, 5, 6));
    EXPECT_EQ(edited.ModifiedBefore, 0);
    EXPECT_TRUE(edited.Active);
}

TEST(FilterDialog, ResetKeepsEnableFilter)
{
    // Every field gets a value, so one that Reset forgets shows up in the comparison.
    TFilesFilter full;
    full.IncludeMask = QStringLiteral("*.c");
    full.ExcludeMask = QStringLiteral("*.o");
    full.ModifiedAfter = Day(2026, 1, 2);
    full.ModifiedBefore = Day(2026, 3, 4);
    full.BiggerThan = 10;
    full.LessThan = 20;
    full.ShowFolders = true;
    full.Active = true;
    TfrmFilter dialog(nullptr, TFilterKind::View, Today);
    dialog.SetFields(FilterFields(full, TFilterKind::View, Today));
    dialog.btnReset->click();
    const TFilesFilter reset = dialog.Filter();
    // After Reset the filter equals a new one except for two fields set explicitly: folders are
    // off, although they were on before, and Active keeps its value.
    TFilesFilter expected;
    expected.ShowFolders = false;
    expected.Active = true;
    EXPECT_EQ(reset, expected);
}

// A new View dialog starts with the filter switched off, so the grey is checked before anything is
// clicked.
TEST(FilterDialog, SwitchedOffFilterIsDrawnDarkGrey)
{
    TfrmFilter dialog(nullptr, TFilterKind::View, Today);
    const QColor grey(72, 72, 72);
    // Labels are drawn with the WindowText colour and edits with Text, so each kind is checked by
    // its own role.
    EXPECT_EQ(dialog.lblIncludeMask->palette().color(QPalette::WindowText), grey);
    EXPECT_EQ(dialog.edIncludeMask->palette().color(QPalette::Text), grey);
    EXPECT_NE(dialog.lblInfo->palette().color(QPalette::WindowText), grey) << "the first line keeps its colour";
    // click() acts like the user and runs the box's handlers, which must bring the normal colours
    // back at once.
    dialog.ckbEnableFilter->click();
    EXPECT_NE(dialog.lblIncludeMask->palette().color(QPalette::WindowText), grey);
    EXPECT_NE(dialog.dtpModifiedBefore->palette().color(QPalette::Text), grey);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Filter Files & Directories"));
    EXPECT_EQ(dialog.HelpContext, 812);
}
