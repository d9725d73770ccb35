/*
 * Shows a modal dialog with four check boxes for an option byte and writes the byte back only when
 * the user confirms. ExecuteSynchroRules drives it: Load unpacks the byte through
 * TSynchroRuleBoxes, the user toggles boxes, and Boxes packs them again. Every change of a
 * comparison box runs boxesChanged, which decides whether OK can be pressed.
 */
#include "dialogs/synchro/ovSynchroRule.h"

#include "dialogs/common/ovNamedControl.h"
#include "engine/translations/ovBuiltInTranslations.h"
#include "engine/ui/ovFormLangBinding.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Each key joins the form's object name and a control's name as the constructor sets them, so a
// renamed control needs its row renamed too.
constexpr TTranslationRow kSynchroRuleRows[] = {
    {"frmSynchroRule.Caption", "Folder synchronization"},
    {"frmSynchroRule.lblRules.Caption", "Synchronization rules"},
    {"frmSynchroRule.ckbByName.Caption", "By file name (abc.txt <> ABC.TXT)"},
    {"frmSynchroRule.ckbByDate.Caption", "By date and time (use newer)"},
    {"frmSynchroRule.ckbBySize.Caption", "By file size (use larger)"},
    {"frmSynchroRule.ckbRecurseFolders.Caption", "Recurse sub-folders"},
};
const TTranslationRowsRegistrar kSynchroRuleRegistrar{kSynchroRuleRows};

} // namespace

TfrmSynchroRule::TfrmSynchroRule(QWidget *AParent)
    : TfrmDlgTemplate(AParent)
{
    setObjectName(QStringLiteral("frmSynchroRule"));
    setFixedSize(360, 250);
    HelpContext = 4;
    lblRules = PlainLabel(pnlMain, QStringLiteral("lblRules"));
    QFont bold = lblRules->font();
    bold.setBold(true);
    lblRules->setFont(bold);
    ckbByName = NamedControl<QCheckBox>(pnlMain, "ckbByName");
    ckbByDate = NamedControl<QCheckBox>(pnlMain, "ckbByDate");
    ckbBySize = NamedControl<QCheckBox>(pnlMain, "ckbBySize");
    ckbRecurseFolders = NamedControl<QCheckBox>(pnlMain, "ckbRecurseFolders");
    auto *layout = new QVBoxLayout(pnlMain);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->addWidget(lblRules);
    layout->addSpacing(4);
    for (QCheckBox *box : {ckbByName, ckbByDate, ckbBySize})
        layout->addWidget(box);
    layout->addSpacing(8);
    layout->addWidget(ckbRecurseFolders);
    layout->addStretch(1);

    FLang = std::make_unique<TFormLangBinding>(this);
    // Recursion alone is no rule, so only the three comparisons decide OK.
    for (QCheckBox *box : {ckbByName, ckbByDate, ckbBySize})
        connect(box, &QCheckBox::toggled, this, [this] { boxesChanged(); });
    // toggled fires only on a change, so the starting state is set by hand: with nothing ticked
    // yet, OK is disabled.
    boxesChanged();
}

// Defaulted here because the header only forward-declares TFormLangBinding, and unique_ptr needs
// the complete type to delete it.
TfrmSynchroRule::~TfrmSynchroRule() = default;

void TfrmSynchroRule::Load(TSynchroOptions AOptions)
{
    const TSynchroRuleBoxes boxes = TSynchroRuleBoxes::From(AOptions);
    ckbByName->setChecked(boxes.ByName);
    ckbByDate->setChecked(boxes.ByDate);
    ckbBySize->setChecked(boxes.BySize);
    ckbRecurseFolders->setChecked(boxes.Recursive);
    boxesChanged();
}

TSynchroRuleBoxes TfrmSynchroRule::Boxes() const
{
    // Filled by position: the order must stay that of the struct's members, since swapped bools
    // would still compile.
    return {ckbByName->isChecked(), ckbByDate->isChecked(), ckbBySize->isChecked(), ckbRecurseFolders->isChecked()};
}

void TfrmSynchroRule::boxesChanged()
{
    btnOK->setEnabled(Boxes().Confirmable());
}

bool ExecuteSynchroRules(TSynchroOptions &AOptions)
{
    TfrmSynchroRule dialog(QApplication::activeWindow());
    dialog.Load(AOptions);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // Load took the options by value, so until this line the caller's variable is untouched and
    // Cancel has nothing to undo.
    AOptions = dialog.Boxes().Options();
    return true;
}
