#pragma once
// The SSH key-pair generator: a new RSA key pair written as a private key file (protected by the
// pass phrase when one is given) and a one-line OpenSSH public key file.
#include "dialogs/common/ovDialogTemplate.h"
#include "dialogs/connect/ovGenerateModel.h"
#include "platform/ssh/SshKeys.h"

#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class TFormLangBinding;

class TfrmGenerate : public TfrmDlgTemplate
{
public:
    explicit TfrmGenerate(QWidget *AParent = nullptr);
    ~TfrmGenerate() override;

    const TGenerateModel &Model() const { return FModel; }

    QLabel *lblKeyType;
    QComboBox *cbKeyType;
    QLabel *lblBits;
    QComboBox *cbBits;
    QLabel *lblPassword;
    QLineEdit *edPassword;
    QLabel *lblConfirm;
    QLineEdit *edConfirm;
    QLabel *lblPasswordRule;
    QLabel *lblPrivateKey;
    QLineEdit *edPrivateKey;
    QPushButton *btnBrowsePrivate;
    QLabel *lblPublicKey;
    QLineEdit *edPublicKey;
    QPushButton *btnBrowsePublic;
    QPushButton *btnGenerate;

protected:
    void showEvent(QShowEvent *AEvent) override;

private:
    void UpdateControls();
    void Browse(QLineEdit *AEdit, const QString &ACaption, const QString &AFilter, const QString &ADefaultExt);
    void GenerateClick();

    TGenerateModel FModel;
    TKeys FKeys;
    std::unique_ptr<TFormLangBinding> FLang;
};
