#pragma once
// The cipher and pass phrase of encrypted transfers, or (in the default-settings mode) the
// defaults themselves. The caller presets the fields, shows the form modally and reads them
// back after OK.
#include "dialogs/common/ovDialogTemplate.h"
#include "dialogs/common/ovDialogs.h"
#include "dialogs/connect/ovEncryptionSettingsModel.h"

#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class TFormLangBinding;

class TfrmEncryptionSettings : public TfrmDlgTemplate
{
public:
    explicit TfrmEncryptionSettings(QWidget *AParent = nullptr);
    ~TfrmEncryptionSettings() override;

    /// Tag -1: the default-settings mode.
    void SetTag(int ATag);
    int Tag() const { return FTag; }
    void SetMethod(int AMethod);
    void SetPassword(const QString &APassword);
    const TEncryptionSettingsModel &Model() const { return FModel; }

    QLabel *lblInfo;
    QLabel *lblMethod;
    QComboBox *cbMethod;
    QLabel *lblPassword;
    QLineEdit *edPassword;
    QCheckBox *chbHide;
    QCheckBox *ckbRemember;

private:
    void UpdateControls();
    void OKClick();

    TEncryptionSettingsModel FModel;
    int FTag = 0;
    std::unique_ptr<TFormLangBinding> FLang;
};

/// The dialog over AChoice; true with the method, password and "Save as default settings" on OK.
bool ExecuteEncryptionSettings(TEncryptionSettingsChoice &AChoice);
