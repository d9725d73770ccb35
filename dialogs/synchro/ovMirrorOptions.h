#pragma once
// "Mirror options": how a mirror run treats the target before and while it transfers.
#include "dialogs/common/ovDialogTemplate.h"
#include "dialogs/synchro/ovMirrorOptionsModel.h"

#include <memory>

class QCheckBox;
class QGroupBox;
class QRadioButton;
class TFormLangBinding;

class TfrmMirrorOptions : public TfrmDlgTemplate
{
public:
    explicit TfrmMirrorOptions(QWidget *AParent = nullptr);
    ~TfrmMirrorOptions() override;

    /// Presets the controls; the recycle-bin box shows only for the local system.
    void Load(const TMirrorOptions &AOptions);
    TMirrorOptions Options() const;

    QCheckBox *ckbProcessSubFolders;
    QCheckBox *ckbRefreshTarget;
    QCheckBox *ckbEmptyTarget;
    QCheckBox *ckbDeleteToRecycle;
    QCheckBox *ckbDeleteExtraOnTarget;
    QGroupBox *rgbExistingOnTarget;
    /// The group's three choices, in the order of TMirrorOptions::ExistingOnTarget.
    QRadioButton *rbExisting[3];

private:
    void emptyTargetChanged();

    bool FOnLocalSystem = true;
    std::unique_ptr<TFormLangBinding> FLang;
};

/// The options over AOptions (OnLocalSystem decides the recycle-bin box); True on OK, then with
/// the values chosen.
bool ExecuteMirrorOptions(TMirrorOptions &AOptions);
