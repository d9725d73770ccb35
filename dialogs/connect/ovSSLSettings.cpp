/*
 * Builds and runs the modal form for the client certificate, key, password and AUTH kind of a TLS
 * connection. The constructor creates the named controls, then fills them from FModel, which was
 * loaded from the caller's settings. While the dialog is open, edits live only in the controls;
 * FModel and the settings stay as they were. On OK, ExecuteSSLSettings calls StoreInto, which
 * reads the controls back into FModel and lets the model write the settings. On any other result
 * the settings are left untouched.
 */
#include "dialogs/connect/ovSSLSettings.h"

#include "dialogs/common/ovDialogs.h"
#include "dialogs/common/ovNamedControl.h"
#include "engine/translations/ovBuiltInTranslations.h"
#include "engine/ui/ovFormLangBinding.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// The keys repeat the object names given in the constructor: form, control, then Caption. A
// control renamed there needs its row renamed here. The IDS_ rows belong to no control and are
// fetched by key when a file dialog opens.
constexpr TTranslationRow SSLSettingsRows[] = {
    {"frmSSLSettings.Caption", "SSL Settings"},
    {"frmSSLSettings.gbCertificate.Caption", " Client certificate: "},
    {"frmSSLSettings.lblCertificate.Caption", "Certificate:"},
    {"frmSSLSettings.lblPrivKey.Caption", "Private key:"},
    {"frmSSLSettings.lblPassword.Caption", "Password:"},
    {"frmSSLSettings.btnCertificate.Caption", "..."},
    {"frmSSLSettings.btnPrivKey.Caption", "..."},
    {"frmSSLSettings.gbAuthType.Caption", " Explicit SSL AUTH Type: "},
    {"frmSSLSettings.rbAuthSSL.Caption", "AUTH SSL"},
    {"frmSSLSettings.rbAuthTLS.Caption", "AUTH TLS"},
    {"frmSSLSettings.ckbVerifyCertificate.Caption", "Verify server certificate"},
    {"frmSSLSettings.IDS_SelectCertificate", "Select certificate file..."},
    {"frmSSLSettings.IDS_SelectPrivKey", "Select private key file..."},
};
// Being at namespace scope, this hands the rows over during static initialisation, before a dialog
// can be built.
const TTranslationRowsRegistrar SSLSettingsRegistrar(SSLSettingsRows);

// Pairs of description and patterns separated by "|". Here there are two pairs, so a new file type
// must be added to both halves of the first one.
const QString CertificateFilter = QStringLiteral(
    "Certificate Files (*.crt;*.cer;*.pem;*.pfx;*.key;*.pvk)|*.crt;*.cer;*.pem;*.pfx;*.key;*.pvk|All Files (*.*)|*.*");

} // namespace

TfrmSSLSettings::TfrmSSLSettings(QWidget *AParent, bool AExplicit, const TSSLConnectionInfo &ASettings)
    : TfrmDlgTemplate(AParent), FModel(AExplicit, ASettings)
{
    setObjectName(QStringLiteral("frmSSLSettings"));
    HelpContext = 920;
    setFixedSize(420, 290);
    auto *layout = new QVBoxLayout(pnlMain);

    auto *certificate = NamedControl<QGroupBox>(pnlMain, "gbCertificate");
    auto *grid = new QGridLayout(certificate);
    // Builds one label, field and button row. The field and button come in as references to the
    // member pointers, so the call itself sets members such as edSSLCertificate.
    const auto fileRow = [&](int ARow, const char *ALabel, QLineEdit *&AField, const char *AFieldName,
                             QPushButton *&AButton, const char *AButtonName) {
        AField = NamedControl<QLineEdit>(certificate, AFieldName);
        AButton = NamedControl<QPushButton>(certificate, AButtonName);
        AButton->setFixedWidth(28);
        grid->addWidget(NamedControl<QLabel>(certificate, ALabel), ARow, 0);
        grid->addWidget(AField, ARow, 1);
        grid->addWidget(AButton, ARow, 2);
    };
    fileRow(0, "lblCertificate", edSSLCertificate, "edSSLCertificate", btnCertificate, "btnCertificate");
    fileRow(1, "lblPrivKey", edSSLPrivKey, "edSSLPrivKey", btnPrivKey, "btnPrivKey");
    edSSLPassword = NamedControl<QLineEdit>(certificate, "edSSLPassword");
    edSSLPassword->setEchoMode(QLineEdit::Password);
    grid->addWidget(NamedControl<QLabel>(certificate, "lblPassword"), 2, 0);
    grid->addWidget(edSSLPassword, 2, 1);
    layout->addWidget(certificate);

    gbAuthType = NamedControl<QGroupBox>(pnlMain, "gbAuthType");
    auto *auth = new QHBoxLayout(gbAuthType);
    rbAuthSSL = NamedControl<QRadioButton>(gbAuthType, "rbAuthSSL");
    rbAuthTLS = NamedControl<QRadioButton>(gbAuthType, "rbAuthTLS");
    auth->addWidget(rbAuthSSL);
    auth->addWidget(rbAuthTLS);
    layout->addWidget(gbAuthType);

    ckbVerifyCertificate = NamedControl<QCheckBox>(pnlMain, "ckbVerifyCertificate");
    layout->addWidget(ckbVerifyCertificate);
    layout->addStretch(1);
    // Created after the controls exist and carry their names; the browse handlers below use it for
    // their captions.
    FLang = std::make_unique<TFormLangBinding>(this);

    // Hiding the group does not clear its radio buttons. With implicit TLS they still hold the
    // loaded AUTH kind, so OK writes the same kind back.
    gbAuthType->setVisible(FModel.AuthGroupVisible());
    rbAuthSSL->setChecked(FModel.AuthSSL);
    rbAuthTLS->setChecked(FModel.AuthTLS);
    // Both states are constants of the model, so StoreInto has no need to read this box back.
    ckbVerifyCertificate->setChecked(TSSLSettingsModel::VerifyChecked);
    ckbVerifyCertificate->setEnabled(TSSLSettingsModel::VerifyEnabled);
    edSSLCertificate->setText(FModel.Certificate);
    edSSLPrivKey->setText(FModel.PrivateKey);
    edSSLPassword->setText(FModel.Password);
    connect(btnCertificate, &QPushButton::clicked, this, [this] {
        browse(edSSLCertificate, FLang->GetText(QStringLiteral("frmSSLSettings.IDS_SelectCertificate"), QString()));
    });
    connect(btnPrivKey, &QPushButton::clicked, this, [this] {
        browse(edSSLPrivKey, FLang->GetText(QStringLiteral("frmSSLSettings.IDS_SelectPrivKey"), QString()));
    });
}

TfrmSSLSettings::~TfrmSSLSettings() = default;

void TfrmSSLSettings::browse(QLineEdit *AField, const QString &ACaption)
{
    // An empty result means no file was chosen; the field then keeps its text instead of being
    // cleared.
    const QString chosen = Dialogs().OpenFileName(ACaption, AField->text(), CertificateFilter);
    if (!chosen.isEmpty())
        AField->setText(chosen);
}

void TfrmSSLSettings::StoreInto(TSSLConnectionInfo &ASettings)
{
    // The model is refreshed from the controls first, since its own StoreInto writes only what its
    // fields hold.
    FModel.AuthSSL = rbAuthSSL->isChecked();
    FModel.AuthTLS = rbAuthTLS->isChecked();
    FModel.Certificate = edSSLCertificate->text();
    FModel.PrivateKey = edSSLPrivKey->text();
    FModel.Password = edSSLPassword->text();
    FModel.StoreInto(ASettings);
}

bool ExecuteSSLSettings(bool AExplicit, TSSLConnectionInfo &ASettings, QWidget *AParent)
{
    TfrmSSLSettings dialog(AParent, AExplicit, ASettings);
    if (dialog.exec() != mrOk)
        return false;
    // The controls are read after exec() has returned but while the dialog object still exists.
    dialog.StoreInto(ASettings);
    return true;
}
