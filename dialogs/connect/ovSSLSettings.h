#pragma once
// The TLS settings dialog of an FTPS or FTPES site: the client certificate, its private key and
// pass phrase, and the AUTH command of explicit TLS.
#include "dialogs/common/ovDialogTemplate.h"
#include "dialogs/connect/ovSSLSettingsModel.h"

#include <memory>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TFormLangBinding;

class TfrmSSLSettings : public TfrmDlgTemplate
{
public:
    TfrmSSLSettings(QWidget *AParent, bool AExplicit, const TSSLConnectionInfo &ASettings);
    ~TfrmSSLSettings() override;

    /// OK: the controls written into the settings.
    void StoreInto(TSSLConnectionInfo &ASettings);

    QLineEdit *edSSLCertificate, *edSSLPrivKey, *edSSLPassword;
    QPushButton *btnCertificate, *btnPrivKey;
    QGroupBox *gbAuthType;
    QRadioButton *rbAuthSSL, *rbAuthTLS;
    QCheckBox *ckbVerifyCertificate;

private:
    void browse(QLineEdit *AField, const QString &ACaption);

    TSSLSettingsModel FModel;
    std::unique_ptr<TFormLangBinding> FLang;
};

/// Shows the TLS dialog on a site's settings; True on OK, and then ASettings hold the dialog's
/// values. AExplicit: the site uses explicit TLS, which shows the AUTH choice.
bool ExecuteSSLSettings(bool AExplicit, TSSLConnectionInfo &ASettings, QWidget *AParent = nullptr);
