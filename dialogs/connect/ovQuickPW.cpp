#include "dialogs/connect/ovQuickPW.h"

#include "dialogs/common/ovNamedControl.h"
#include "engine/globals/ovUserPrompts.h"
#include "engine/translations/ovBuiltInTranslations.h"
#include "engine/ui/ovFormLangBinding.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>

namespace {

constexpr TTranslationRow kQuickPWRows[] = {
    {"frmQuickPW.Caption", "Quick Connection"},
    {"frmQuickPW.lblPrompt.Caption", "Enter username and password."},
    {"frmQuickPW.lblUserName.Caption", "User name:"},
    {"frmQuickPW.lblPassword.Caption", "Password:"},
    {"frmQuickPW.chkHidePassword.Caption", "Hide password"},
};
const TTranslationRowsRegistrar kQuickPWRegistrar{kQuickPWRows};

} // namespace

TfrmQuickPW::TfrmQuickPW(QWidget *AOwner, const QString &AServer, const QString &AUsername, const QString &APassword)
    : TfrmDlgTemplate(AOwner)
{
    setObjectName(QStringLiteral("frmQuickPW"));
    setFixedSize(360, 214);
    HelpContext = 3;
    auto *layout = new QGridLayout(pnlMain);
    lblPrompt = PlainLabel(pnlMain, "lblPrompt");
    layout->addWidget(lblPrompt, 0, 0, 1, 2);
    // Where the password goes and how: an address that named another protocol than meant shows.
    lblServer = PlainLabel(pnlMain, "lblServer");
    lblServer->setText(AServer);
    lblServer->setWordWrap(true);
    layout->addWidget(lblServer, 1, 0, 1, 2);
    layout->addWidget(PlainLabel(pnlMain, "lblUserName"), 2, 0);
    edtUserName = Named(new QLineEdit(AUsername, pnlMain), "edtUserName");
    layout->addWidget(edtUserName, 2, 1);
    layout->addWidget(PlainLabel(pnlMain, "lblPassword"), 3, 0);
    edtPassword = Named(new QLineEdit(APassword, pnlMain), "edtPassword");
    layout->addWidget(edtPassword, 3, 1);
    chkHidePassword = Named(new QCheckBox(pnlMain), "chkHidePassword");
    layout->addWidget(chkHidePassword, 4, 1);
    layout->setRowStretch(5, 1);
    connect(chkHidePassword, &QCheckBox::toggled, this, [this](bool AHide) {
        edtPassword->setEchoMode(AHide ? QLineEdit::Password : QLineEdit::Normal);
    });
    // Hidden until the user asks to see it, as in the site editor: others may see the screen.
    chkHidePassword->setChecked(true);
    // OK follows the password from its first change on; until then it stays enabled.
    connect(edtPassword, &QLineEdit::textChanged, this,
            [this](const QString &APassword) { btnOK->setEnabled(!APassword.isEmpty()); });
    FLang = std::make_unique<TFormLangBinding>(this);
    // The keys go to the first field to fill, the password once the user is known; otherwise the
    // buttons, made first, would take them and Enter would send what is there.
    (AUsername.isEmpty() ? edtUserName : edtPassword)->setFocus();
}

TfrmQuickPW::~TfrmQuickPW() = default;

bool TfrmQuickPW::Execute(const QString &AServer, QString &AUsername, QString &APassword)
{
    const auto form = std::make_unique<TfrmQuickPW>(nullptr, AServer, AUsername, APassword);
    if (form->exec() != mrOk)
        return false;
    AUsername = form->edtUserName->text();
    APassword = form->edtPassword->text();
    return true;
}
