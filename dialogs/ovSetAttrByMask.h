#pragma once
// "Set file attributes with mask": the mask and permission value of a recursive permission
// change. The main window shows it modally and reads the fields after OK.
#include "dialogs/ovDialogTemplate.h"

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
