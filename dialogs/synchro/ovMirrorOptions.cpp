/*
 * Lets the user edit the options of a mirror run. Load copies a TMirrorOptions into the controls,
 * and Options builds a new one from them. FOnLocalSystem has no control of its own; it is only
 * carried through and used with the empty-target box to decide which other controls are shown or
 * enabled. ExecuteMirrorOptions runs the whole round and changes the caller's options only on OK.
 */
#include "dialogs/synchro/ovMirrorOptions.h"

#include "dialogs/common/ovNamedControl.h"
#include "engine/translations/ovBuiltInTranslations.h"
#include "engine/ui/ovFormLangBinding.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

constexpr TTranslationRow kMirrorOptionsRows[] = {
    {"frmMirrorOptions.Caption", "Mirror options"},
    {"frmMirrorOptions.ckbProcessSubFolders.Caption", "Process sub-directories"},
    {"frmMirrorOptions.ckbRefreshTarget.Caption", "Refresh target system before start"},
    {"frmMirrorOptions.ckbEmptyTarget.Caption", "Clear target directory before transfer"},
    {"frmMirrorOptions.ckbDeleteToRecycle.Caption", "Delete local files to recycle bin"},
    {"frmMirrorOptions.ckbDeleteExtraOnTarget.Caption", "Delete additional files (and directories) on target system"},
    {"frmMirrorOptions.rgbExistingOnTarget.Caption", " If file exists on target system: "},
    {"frmMirrorOptions.rbCompletelyMirror.Caption", "Completely mirror source files"},
    {"frmMirrorOptions.rbOnlyNewFiles.Caption", "Transfer only new files"},
    {"frmMirrorOptions.rbSkipExisting.Caption", "Don't transfer existing files"},
};
const TTranslationRowsRegistrar kMirrorOptionsRegistrar{kMirrorOptionsRows};

} // namespace

TfrmMirrorOptions::TfrmMirrorOptions(QWidget *AParent)
    : TfrmDlgTemplate(AParent)
{
    setObjectName(QStringLiteral("frmMirrorOptions"));
    setFixedSize(420, 340);
    HelpContext = 807;
    ckbProcessSubFolders = NamedControl<QCheckBox>(pnlMain, "ckbProcessSubFolders");
    ckbRefreshTarget = NamedControl<QCheckBox>(pnlMain, "ckbRefreshTarget");
    ckbEmptyTarget = NamedControl<QCheckBox>(pnlMain, "ckbEmptyTarget");
    ckbDeleteToRecycle = NamedControl<QCheckBox>(pnlMain, "ckbDeleteToRecycle");
    ckbDeleteExtraOnTarget = NamedControl<QCheckBox>(pnlMain, "ckbDeleteExtraOnTarget");
    rgbExistingOnTarget = NamedControl<QGroupBox>(pnlMain, "rgbExistingOnTarget");
    // The position in this list is the number stored as ExistingOnTarget: 0 for the first button,
    // 2 for the last. Reordering the names would change the meaning of existing values.
    const char *const choices[] = {"rbCompletelyMirror", "rbOnlyNewFiles", "rbSkipExisting"};
    auto *group = new QVBoxLayout(rgbExistingOnTarget);
    for (int index = 0; index < 3; ++index) {
        // The shared parent makes the buttons exclude one another, so checking one clears the
        // others.
        rbExisting[index] = NamedControl<QRadioButton>(rgbExistingOnTarget, choices[index]);
        group->addWidget(rbExisting[index]);
    }

    auto *layout = new QVBoxLayout(pnlMain);
    layout->setContentsMargins(16, 12, 16, 12);
    for (QCheckBox *box :
         {ckbProcessSubFolders, ckbRefreshTarget, ckbEmptyTarget, ckbDeleteToRecycle, ckbDeleteExtraOnTarget})
        layout->addWidget(box);
    layout->addSpacing(6);
    layout->addWidget(rgbExistingOnTarget);
    layout->addStretch(1);

    FLang = std::make_unique<TFormLangBinding>(this);
    connect(ckbEmptyTarget, &QCheckBox::toggled, this, [this] { emptyTargetChanged(); });
    // Comes last because it touches all the controls above. It gives the dialog the default
    // options and a consistent state even if the caller never calls Load.
    Load(TMirrorOptions());
}

TfrmMirrorOptions::~TfrmMirrorOptions() = default;

void TfrmMirrorOptions::Load(const TMirrorOptions &AOptions)
{
    // Has to be set before the boxes: changing ckbEmptyTarget fires toggled, and
    // emptyTargetChanged then already reads this field.
    FOnLocalSystem = AOptions.OnLocalSystem;
    ckbProcessSubFolders->setChecked(AOptions.ProcessSubFolders);
    ckbRefreshTarget->setChecked(AOptions.RefreshTarget);
    ckbEmptyTarget->setChecked(AOptions.EmptyTarget);
    ckbDeleteToRecycle->setChecked(AOptions.DeleteToRecycle);
    ckbDeleteExtraOnTarget->setChecked(AOptions.DeleteExtraOnTarget);
    // A number outside 0 to 2 selects the first button; both -1 and 3 end up as 0.
    rbExisting[AOptions.ExistingOnTarget >= 0 && AOptions.ExistingOnTarget < 3 ? AOptions.ExistingOnTarget : 0]
        ->setChecked(true);
    // The toggled signal fires only when the box really changes. If it was clear and stays clear
    // while FOnLocalSystem differs, nothing else would refresh the states.
    emptyTargetChanged();
}

// Reads the ticks whether or not a control is hidden or disabled, so an option that is not
// available at the moment still comes back with its last value.
TMirrorOptions TfrmMirrorOptions::Options() const
{
    TMirrorOptions options;
    options.OnLocalSystem = FOnLocalSystem;
    options.ProcessSubFolders = ckbProcessSubFolders->isChecked();
    options.RefreshTarget = ckbRefreshTarget->isChecked();
    options.EmptyTarget = ckbEmptyTarget->isChecked();
    options.DeleteToRecycle = ckbDeleteToRecycle->isChecked();
    options.DeleteExtraOnTarget = ckbDeleteExtraOnTarget->isChecked();
    for (int index = 0; index < 3; ++index) {
        if (rbExisting[index]->isChecked())
            options.ExistingOnTarget = index;
    }
    return options;
}

// Changes only visibility and enabling, never the ticks, so the user's earlier choices reappear
// when ckbEmptyTarget is switched back.
void TfrmMirrorOptions::emptyTargetChanged()
{
    const TMirrorOptionStates states = TMirrorOptionStates::For(FOnLocalSystem, ckbEmptyTarget->isChecked());
    ckbDeleteToRecycle->setVisible(states.RecycleVisible);
    ckbDeleteExtraOnTarget->setEnabled(states.DependantsEnabled);
    rgbExistingOnTarget->setEnabled(states.DependantsEnabled);
}

bool ExecuteMirrorOptions(TMirrorOptions &AOptions)
{
    TfrmMirrorOptions dialog(QApplication::activeWindow());
    dialog.Load(AOptions);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    AOptions = dialog.Options();
    return true;
}
