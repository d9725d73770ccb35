/*
 * Shows a modal dialog for a file mask, a permission value and two folder options, and passes them
 * in and out through one choice structure. Clicks on the permission boxes rewrite the numeric
 * field, and the text of that field, not the state of the boxes, is what the caller gets back. No
 * permissions are changed here.
 */
#include "dialogs/fileops/ovSetAttrByMask.h"

#include "dialogs/common/ovNamedControl.h"
#include "dialogs/fileops/ovPermissionBoxes.h"
#include "dialogs/fileops/ovPermissionsModel.h"
#include "engine/globals/ovUserPrompts.h"
#include "engine/translations/ovBuiltInTranslations.h"
#include "engine/ui/ovFormLangBinding.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace {

// The keys repeat the object names set in the constructor, so renaming the form or a control means
// changing its row too.
constexpr TTranslationRow kSetAttrByMaskRows[] = {
    {"frmSetAttrByMask.Caption", "Set file attributes with mask"},
    {"frmSetAttrByMask.lblFileMask.Caption", "Files mask:"},
    {"frmSetAttrByMask.lblNumAttr.Caption", "Numerical value:"},
    {"frmSetAttrByMask.ckbSubFolders.Caption", "Process sub-directories"},
    {"frmSetAttrByMask.ckbIncludeFolders.Caption", "Also apply properties to directory"},
    ORVO_PERMISSION_BOX_ROWS("frmSetAttrByMask"),
};
// Constructed during static initialization, so the rows are handed over without an explicit call.
const TTranslationRowsRegistrar kSetAttrByMaskRegistrar{kSetAttrByMaskRows};

} // namespace

TfrmSetAttrByMask::TfrmSetAttrByMask(QWidget *AParent) : TfrmDlgTemplate(AParent)
{
    setObjectName(QStringLiteral("frmSetAttrByMask"));
    setFixedSize(420, 330);
    HelpContext = 810;
    lblFileMask = NamedControl<QLabel>(pnlMain, "lblFileMask");
    edFileMask = NamedControl<QLineEdit>(pnlMain, "edFileMask");
    pnlPermissions = new TPermissionBoxes(pnlMain);
    lblNumAttr = NamedControl<QLabel>(pnlMain, "lblNumAttr");
    edNumAttr = NamedControl<QLineEdit>(pnlMain, "edNumAttr");
    // The limit also cuts text set by code: a preset of "0755" would become "075", so callers
    // should pass at most three characters.
    edNumAttr->setMaxLength(3);
    edNumAttr->setMaximumWidth(60);
    ckbSubFolders = NamedControl<QCheckBox>(pnlMain, "ckbSubFolders");
    ckbIncludeFolders = NamedControl<QCheckBox>(pnlMain, "ckbIncludeFolders");
    lblFileMask->setBuddy(edFileMask);
    lblNumAttr->setBuddy(edNumAttr);

    auto *grid = new QGridLayout(pnlMain);
    grid->setContentsMargins(16, 12, 16, 8);
    grid->setColumnStretch(1, 1);
    grid->addWidget(lblFileMask, 0, 0);
    grid->addWidget(edFileMask, 0, 1);
    grid->addWidget(pnlPermissions, 1, 0, 1, 2);
    grid->addWidget(lblNumAttr, 2, 0);
    grid->addWidget(edNumAttr, 2, 1, Qt::AlignLeft);
    grid->addWidget(ckbSubFolders, 3, 0, 1, 2);
    grid->addWidget(ckbIncludeFolders, 4, 0, 1, 2);
    grid->setRowStretch(5, 1);

    // Made after the controls, so that the form it receives already has its named children.
    FLang = std::make_unique<TFormLangBinding>(this);

    // Both arguments are ignored: the value is worked out again from all ticked boxes.
    pnlPermissions->OnClicked = [this](TFilePermission, Qt::CheckState) {
        // The value the user is typing is left alone.
        if (!edNumAttr->hasFocus())
            edNumAttr->setText(PermissionsMaskValue(pnlPermissions->Ticked()));
    };
}

// Defined here because the unique_ptr needs the complete TFormLangBinding, which the header only
// declares.
TfrmSetAttrByMask::~TfrmSetAttrByMask() = default;

bool ExecuteSetAttrByMask(TSetAttrByMaskChoice &AChoice)
{
    TfrmSetAttrByMask dialog(QApplication::activeWindow());
    dialog.edFileMask->setText(AChoice.Mask);
    dialog.edNumAttr->setText(AChoice.Value);
    dialog.ckbSubFolders->setChecked(AChoice.SubFolders);
    dialog.ckbIncludeFolders->setChecked(AChoice.IncludeFolders);
    // Any other way of closing leaves AChoice as the caller filled it.
    if (dialog.exec() != mrOk)
        return false;
    // The texts are returned as typed, without a check, so either may be empty.
    AChoice.Mask = dialog.edFileMask->text();
    AChoice.Value = dialog.edNumAttr->text();
    AChoice.SubFolders = dialog.ckbSubFolders->isChecked();
    AChoice.IncludeFolders = dialog.ckbIncludeFolders->isChecked();
    return true;
}
