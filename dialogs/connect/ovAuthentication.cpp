/*
 * Shows and edits how an SFTP site logs in. Execute builds the dialog on a TAuthenticationModel
 * made from the site, the controls are preset from that model, and readControls copies them back
 * before a decision is taken. OK validates the model, and only after mrOk does Execute store it
 * into the site, so a cancelled dialog leaves the site as it was.
 */
#include "dialogs/connect/ovAuthentication.h"

#include "dialogs/common/ovDialogs.h"
#include "dialogs/common/ovNamedControl.h"
#include "engine/translations/ovBuiltInTranslations.h"
#include "engine/ui/ovFormLangBinding.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The keys are the form's object name and the control's object name. The constructor sets no
// captions itself, so renaming a control means renaming its row.
constexpr TTranslationRow AuthenticationRows[] = {
    {"frmAuthentication.Caption", "Authentication Method"},
    {"frmAuthentication.rgAuthMethod.Caption", " Method "},
    {"frmAuthentication.rbPassword.Caption", "Password"},
    {"frmAuthentication.rbPublicKey.Caption", "Public/private key"},
    {"frmAuthentication.rbBoth.Caption", "Both"},
    {"frmAuthentication.lblPrivateKey.Caption", "Private key file name:"},
    {"frmAuthentication.btnBrowse.Caption", "Browse..."},
    {"frmAuthentication.lblPassphrase.Caption", "Private key password:"},
};
const TTranslationRowsRegistrar AuthenticationRegistrar(AuthenticationRows);

} // namespace

TfrmAuthentication::TfrmAuthentication(QWidget *AParent, const TRemoteServerInfo &AServerInfo)
    : TfrmDlgTemplate(AParent), FModel(AServerInfo)
{
    setObjectName(QStringLiteral("frmAuthentication"));
    HelpContext = 31;
    setFixedSize(400, 280);
    auto *layout = new QVBoxLayout(pnlMain);
    rgAuthMethod = NamedControl<QGroupBox>(pnlMain, "rgAuthMethod");
    auto *methods = new QVBoxLayout(rgAuthMethod);
    // The button ids 0, 1 and 2 are the values of TAuthMethod, which is why they can be cast both
    // ways. A new method needs the same position in the enum and in this list.
    FMethods = new QButtonGroup(this);
    // In the order of TAuthMethod.
    int id = 0;
    for (const char *name : {"rbPassword", "rbPublicKey", "rbBoth"}) {
        auto *radio = NamedControl<QRadioButton>(rgAuthMethod, name);
        FMethods->addButton(radio, id++);
        methods->addWidget(radio);
    }
    layout->addWidget(rgAuthMethod);

    auto *grid = new QGridLayout;
    lblPrivateKey = NamedControl<QLabel>(pnlMain, "lblPrivateKey");
    edPrivateKey = NamedControl<QLineEdit>(pnlMain, "edPrivateKey");
    btnBrowse = NamedControl<QPushButton>(pnlMain, "btnBrowse");
    lblPassphrase = NamedControl<QLabel>(pnlMain, "lblPassphrase");
    edPassphrase = NamedControl<QLineEdit>(pnlMain, "edPassphrase");
    edPassphrase->setEchoMode(QLineEdit::Password);
    grid->addWidget(lblPrivateKey, 0, 0, 1, 2);
    grid->addWidget(edPrivateKey, 1, 0);
    grid->addWidget(btnBrowse, 1, 1);
    grid->addWidget(lblPassphrase, 2, 0, 1, 2);
    grid->addWidget(edPassphrase, 3, 0);
    layout->addLayout(grid);
    layout->addStretch(1);
    // Created after the controls, which must already have their names.
    FLang = std::make_unique<TFormLangBinding>(this);

    FMethods->button(static_cast<int>(FModel.Method))->setChecked(true);
    edPrivateKey->setText(FModel.PrivateKey);
    edPassphrase->setText(FModel.Passphrase);
    // idClicked comes only from the user's clicks, not from setChecked, so the first state is set
    // by hand.
    updateEnabled();
    connect(FMethods, &QButtonGroup::idClicked, this, [this] {
        readControls();
        updateEnabled();
    });
    connect(btnBrowse, &QPushButton::clicked, this, [this] {
        // The label's text serves as the caption, and the current path as the starting point. An
        // empty result keeps the path already entered.
        const QString chosen = Dialogs().OpenFileName(lblPrivateKey->text(), edPrivateKey->text(),
                                                      QStringLiteral("All files (*.*)|*.*"));
        if (!chosen.isEmpty())
            edPrivateKey->setText(chosen);
    });
    // OK closes only after its own check.
    disconnect(btnOK, nullptr, this, nullptr);
    connect(btnOK, &QPushButton::clicked, this, &TfrmAuthentication::btnOKClick);
}

// Defined here, where TFormLangBinding is a complete type; the header only declares it, and the
// unique_ptr could not delete it there.
TfrmAuthentication::~TfrmAuthentication() = default;

void TfrmAuthentication::readControls()
{
    // checkedId is -1 when no button is checked; max turns that into 0, the password method.
    FModel.Method = static_cast<TAuthMethod>(std::max(0, FMethods->checkedId()));
    FModel.PrivateKey = edPrivateKey->text();
    FModel.Passphrase = edPassphrase->text();
}

// Works from FModel, not from the radio buttons, so readControls has to run first. Disabled fields
// keep their text, and it is there again when the user returns to a key method.
void TfrmAuthentication::updateEnabled()
{
    const bool keys = FModel.KeyFieldsEnabled();
    const QList<QWidget *> keyControls{btnBrowse, lblPrivateKey, edPrivateKey, lblPassphrase, edPassphrase};
    for (QWidget *control : keyControls)
        control->setEnabled(keys);
}

void TfrmAuthentication::btnOKClick()
{
    readControls();
    QString instruction, text;
    if (!FModel.Validate(instruction, text)) {
        bool verified = false;
        Dialogs().TaskDialog(windowTitle(), instruction, text, TMsgDlgType::mtWarning, mbOK, QString(), verified);
        // Without done() the dialog stays open with the input intact.
        return;
    }
    done(mrOk);
}

bool TfrmAuthentication::Execute(QWidget *AParent, TRemoteServerInfo &AServerInfo, bool &AChanged)
{
    TfrmAuthentication dialog(AParent, AServerInfo);
    AChanged = false;
    if (dialog.exec() != mrOk)
        return false;
    // AChanged can be false after OK, when the user confirmed the values the site already had.
    AChanged = dialog.FModel.StoreInto(AServerInfo);
    return true;
}
