/*
 * Shows a file filter in a set of controls and reads it back as a TFilterFields value.
 * ExecuteFilterDialog turns the caller's filter into fields, loads them with SetFields, and after
 * OK takes the result from Filter, which converts what Fields returns. The kind given at
 * construction picks the help topic and decides whether the "Enable filter" box has a say. Turning
 * that box off only greys the texts; the controls can still be edited.
 */
#include "dialogs/fileops/ovFilter.h"

#include "dialogs/common/ovNamedControl.h"
#include "engine/globals/ovUserPrompts.h"
#include "engine/translations/ovBuiltInTranslations.h"
#include "engine/ui/ovFormLangBinding.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

namespace {

constexpr TTranslationRow kFilterRows[] = {
    {"frmFilter.Caption", "Filter Files & Directories"},
    {"frmFilter.lblInfo.Caption", "Specify the filter options."},
    {"frmFilter.lblIncludeMask.Caption", "Include files mask:"},
    {"frmFilter.lblExcludeMask.Caption", "Exclude files mask:"},
    {"frmFilter.ckbModifiedAfter.Caption", "Modified after:"},
    {"frmFilter.ckbModifiedBefore.Caption", "Modified before:"},
    {"frmFilter.lblBiggerThan.Caption", "Bigger than (bytes):"},
    {"frmFilter.lblLessThan.Caption", "Less than (bytes):"},
    {"frmFilter.ckbIncludeFolders.Caption", "Include directories"},
    {"frmFilter.ckbEnableFilter.Caption", "Enable filter"},
    {"frmFilter.btnReset.Caption", "Reset"},
    {"frmFilter.lblHint.Caption",
     "Hint: You can use wildcards in the masks. The star (*) wildcard specifies that all characters can appear in "
     "multiple positions represented by the wildcard. The question mark (?) wildcard specifies a single position in "
     "which any character can occur."},
};
const TTranslationRowsRegistrar kFilterRegistrar{kFilterRows};

const QColor DisabledFilterColour(72, 72, 72);

} // namespace

TfrmFilter::TfrmFilter(QWidget *AParent, TFilterKind AKind, const QDate &AToday)
    : TfrmDlgTemplate(AParent), FKind(AKind)
{
    setObjectName(QStringLiteral("frmFilter"));
    setFixedSize(460, 420);
    HelpContext = FilterHelpTopic(AKind);
    // The object names match the middle part of the keys in kFilterRows, as "lblInfo" does in
    // "frmFilter.lblInfo.Caption", so a name and its key go together.
    lblInfo = NamedControl<QLabel>(pnlMain, "lblInfo");
    lblIncludeMask = NamedControl<QLabel>(pnlMain, "lblIncludeMask");
    edIncludeMask = NamedControl<QLineEdit>(pnlMain, "edIncludeMask");
    lblExcludeMask = NamedControl<QLabel>(pnlMain, "lblExcludeMask");
    edExcludeMask = NamedControl<QLineEdit>(pnlMain, "edExcludeMask");
    ckbModifiedAfter = NamedControl<QCheckBox>(pnlMain, "ckbModifiedAfter");
    dtpModifiedAfter = NamedControl<QDateEdit>(pnlMain, "dtpModifiedAfter");
    ckbModifiedBefore = NamedControl<QCheckBox>(pnlMain, "ckbModifiedBefore");
    dtpModifiedBefore = NamedControl<QDateEdit>(pnlMain, "dtpModifiedBefore");
    lblBiggerThan = NamedControl<QLabel>(pnlMain, "lblBiggerThan");
    edBiggerThan = NamedControl<QLineEdit>(pnlMain, "edBiggerThan");
    lblLessThan = NamedControl<QLabel>(pnlMain, "lblLessThan");
    edLessThan = NamedControl<QLineEdit>(pnlMain, "edLessThan");
    ckbIncludeFolders = NamedControl<QCheckBox>(pnlMain, "ckbIncludeFolders");
    ckbEnableFilter = NamedControl<QCheckBox>(pnlMain, "ckbEnableFilter");
    btnReset = NamedControl<QPushButton>(pnlMain, "btnReset");
    lblHint = NamedControl<QLabel>(pnlMain, "lblHint");
    lblHint->setWordWrap(true);
    lblIncludeMask->setBuddy(edIncludeMask);
    lblExcludeMask->setBuddy(edExcludeMask);
    lblBiggerThan->setBuddy(edBiggerThan);
    lblLessThan->setBuddy(edLessThan);
    for (QDateEdit *date : {dtpModifiedAfter, dtpModifiedBefore})
        date->setCalendarPopup(true);
    // The largest signed 64-bit number, 9223372036854775807, has 19 digits. The validator also
    // lets the edit be empty, which stands for no bound.
    for (QLineEdit *size : {edBiggerThan, edLessThan}) {
        // Digits only; 19 of them hold every size a 64-bit count can.
        size->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,19}")), size));
        size->setAlignment(Qt::AlignRight);
    }

    auto *grid = new QGridLayout(pnlMain);
    grid->setContentsMargins(16, 12, 16, 8);
    grid->setColumnStretch(1, 1);
    grid->addWidget(lblInfo, 0, 0, 1, 3);
    grid->addWidget(lblIncludeMask, 1, 0);
    grid->addWidget(edIncludeMask, 1, 1, 1, 2);
    grid->addWidget(lblExcludeMask, 2, 0);
    grid->addWidget(edExcludeMask, 2, 1, 1, 2);
    grid->addWidget(ckbModifiedAfter, 3, 0);
    grid->addWidget(dtpModifiedAfter, 3, 1);
    grid->addWidget(ckbModifiedBefore, 4, 0);
    grid->addWidget(dtpModifiedBefore, 4, 1);
    grid->addWidget(lblBiggerThan, 5, 0);
    grid->addWidget(edBiggerThan, 5, 1);
    grid->addWidget(lblLessThan, 6, 0);
    grid->addWidget(edLessThan, 6, 1);
    grid->addWidget(ckbIncludeFolders, 7, 0, 1, 2);
    grid->addWidget(ckbEnableFilter, 8, 0, 1, 2);
    grid->addWidget(btnReset, 8, 2);
    grid->addWidget(lblHint, 9, 0, 1, 3);
    // Row 10 holds nothing and takes the spare height, which keeps the rows above together at the
    // top.
    grid->setRowStretch(10, 1);

    FLang = std::make_unique<TFormLangBinding>(this);

    // The clicked signal comes only from the user and not from setChecked, so SetFields has to
    // update the colours itself.
    connect(ckbEnableFilter, &QCheckBox::clicked, this, [this] { UpdateColours(); });
    connect(btnReset, &QPushButton::clicked, this, [this] {
        // The current values are read, cleared in part and written back, so what ResetFilterFields
        // leaves alone, such as the dates and the enable tick, survives.
        TFilterFields fields = Fields();
        ResetFilterFields(fields);
        SetFields(fields);
    });
    // Starts from a default filter, so the controls hold valid values even before a caller sets
    // its own.
    SetFields(FilterFields(TFilesFilter(), AKind, AToday));
}

// Defined here because TFormLangBinding is incomplete in the header, and unique_ptr needs the full
// type to delete it.
TfrmFilter::~TfrmFilter() = default;

void TfrmFilter::SetFields(const TFilterFields &AFields)
{
    edIncludeMask->setText(AFields.IncludeMask);
    edExcludeMask->setText(AFields.ExcludeMask);
    dtpModifiedAfter->setDate(AFields.ModifiedAfter);
    ckbModifiedAfter->setChecked(AFields.ModifiedAfterChecked);
    dtpModifiedBefore->setDate(AFields.ModifiedBefore);
    ckbModifiedBefore->setChecked(AFields.ModifiedBeforeChecked);
    edBiggerThan->setText(AFields.BiggerThan);
    edLessThan->setText(AFields.LessThan);
    ckbIncludeFolders->setChecked(AFields.IncludeFolders);
    ckbEnableFilter->setChecked(AFields.EnableFilter);
    // For the mask kinds the box is hidden but still steers the colours. FilterFields ticks it for
    // them, so their texts keep the normal colour.
    ckbEnableFilter->setVisible(AFields.EnableFilterVisible);
    // Must come after the tick has been set, because the colour is taken from it.
    UpdateColours();
}

TFilterFields TfrmFilter::Fields() const
{
    TFilterFields fields;
    fields.IncludeMask = edIncludeMask->text();
    fields.ExcludeMask = edExcludeMask->text();
    fields.ModifiedAfter = dtpModifiedAfter->date();
    fields.ModifiedAfterChecked = ckbModifiedAfter->isChecked();
    fields.ModifiedBefore = dtpModifiedBefore->date();
    fields.ModifiedBeforeChecked = ckbModifiedBefore->isChecked();
    fields.BiggerThan = edBiggerThan->text();
    fields.LessThan = edLessThan->text();
    fields.IncludeFolders = ckbIncludeFolders->isChecked();
    fields.EnableFilter = ckbEnableFilter->isChecked();
    // Taken from the kind and not from the widget: isVisible() is false whenever the dialog itself
    // is hidden, as it is when the fields are read after exec.
    fields.EnableFilterVisible = FKind == TFilterKind::View;
    return fields;
}

void TfrmFilter::UpdateColours()
{
    // The normal colour comes from the panel, because the controls' own palettes may still hold
    // the grey of an earlier call.
    const QColor colour = ckbEnableFilter->isChecked() ? pnlMain->palette().color(QPalette::WindowText) : DisabledFilterColour;
    // The info label, the enable box and the reset button are left out and keep their normal
    // colour in both states.
    const QList<QWidget *> controls = {lblIncludeMask,    edIncludeMask,     lblExcludeMask, edExcludeMask,
                                       ckbModifiedAfter,  dtpModifiedAfter,  ckbModifiedBefore,
                                       dtpModifiedBefore, lblBiggerThan,     edBiggerThan,   lblLessThan,
                                       edLessThan,        ckbIncludeFolders, lblHint};
    for (QWidget *control : controls) {
        QPalette colours = control->palette();
        // Labels and check boxes draw with WindowText, edits with Text. Setting both lets one loop
        // serve every control.
        colours.setColor(QPalette::WindowText, colour);
        colours.setColor(QPalette::Text, colour);
        control->setPalette(colours);
    }
}

bool ExecuteFilterDialog(const QString &ACaption, TFilesFilter &AFilter, TFilterKind AKind)
{
    TfrmFilter dialog(QApplication::activeWindow(), AKind);
    // With an empty caption the title the dialog already has is kept.
    if (!ACaption.isEmpty())
        dialog.setWindowTitle(ACaption);
    // Replaces the defaults from the constructor with the caller's filter; dates it lacks are
    // proposed relative to today.
    dialog.SetFields(FilterFields(AFilter, AKind, QDate::currentDate()));
    // Leaving in any way other than OK returns before AFilter is touched.
    if (dialog.exec() != mrOk)
        return false;
    // The filter is built anew from the controls and replaces the caller's as a whole.
    AFilter = dialog.Filter();
    return true;
}
