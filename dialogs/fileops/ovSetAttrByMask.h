#pragma once
// "Set file attributes with mask": the mask and permission value of a recursive permission
// change. The main window shows it modally and reads the fields after OK.
#include "dialogs/common/ovDialogTemplate.h"

#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class TFormLangBinding;
class TPermissionBoxes;

class TfrmSetAttrByMask : public TfrmDlgTemplate
{
public:
    explicit TfrmSetAttrByMask(QWidget *AParent = nullptr);
    ~TfrmSetAttrByMask() override;

    QLabel *lblFileMask;
    QLineEdit *edFileMask;
    TPermissionBoxes *pnlPermissions;
    QLabel *lblNumAttr;
    QLineEdit *edNumAttr;
    QCheckBox *ckbSubFolders;
    QCheckBox *ckbIncludeFolders;

private:
    std::unique_ptr<TFormLangBinding> FLang;
};

/// The dialog's fields: preset by the caller, read back after OK.
struct TSetAttrByMaskChoice
{
    QString Mask;
    QString Value;              // the numerical value as typed
    bool SubFolders = true;     // "Process sub-directories"
    bool IncludeFolders = true; // "Also apply properties to directory"
};

/// The dialog, modal, filled from AChoice; True with AChoice read back on OK.
bool ExecuteSetAttrByMask(TSetAttrByMaskChoice &AChoice);
