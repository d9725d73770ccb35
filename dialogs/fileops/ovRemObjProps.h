#pragma once
// "%s Properties" of remote files and folders: what they are, and their Unix permissions.
#include "dialogs/common/ovDialogTemplate.h"
#include "dialogs/fileops/ovRemObjPropsModel.h"

#include <memory>

class QLabel;
class QLineEdit;
class QTabWidget;
class TFormLangBinding;
class TPermissionBoxes;

class TfrmRemObjProps : public TfrmDlgTemplate
{
public:
    TfrmRemObjProps(QWidget *AParent, const TRemoteObjectsSelection &ASelection);
    ~TfrmRemObjProps() override;

    const TPermissionsModel &Permissions() const { return FPermissions; }
    const TRemoteObjectsInfo &Info() const { return FInfo; }

    QTabWidget *pgcProps;
    QWidget *tsGeneral;
    QWidget *tsAdvanced;
    QLabel *imgIcon;
    QLabel *lblName;
    QLabel *lblTypeCaption;
    QLabel *lblType;
    QLabel *lblLocationCaption;
    QLabel *lblLocation;
    QLabel *lblSizeCaption;
    QLabel *lblSize;
    QLabel *lblDateCaption;
    QLabel *lblDate;
    QLabel *lblOwnerCaption;
    QLabel *lblOwner;
    QLabel *lblGroupCaption;
    QLabel *lblGroup;
    QLabel *lblUnixOnly;
    QLabel *lblAttributes;
    TPermissionBoxes *pnlPermissions;
    QLabel *lblNumeric;
    QLineEdit *edNumeric;

private:
    void Fill();
    /// The boxes and the numeric field from the model.
    void ShowPermissions();

    TRemoteObjectsInfo FInfo;
    TPermissionsModel FPermissions;
    std::unique_ptr<TFormLangBinding> FLang;
};

/// The dialog over ASelection; on OK one permission change per object. True when every change
/// succeeded; False when nothing was changed or the storage is not connected (then no window).
bool ExecuteRemoteObjectProperties(const TRemoteObjectsSelection &ASelection);
