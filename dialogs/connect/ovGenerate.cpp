/*
 * Runs the key-pair form: it collects the key type, size, password and two file names, and has the
 * model make and write the keys. UpdateControls copies the widgets into FModel on each edit and
 * enables the Generate button by the model's answer. Browse records names whose replacement was
 * already confirmed, and GenerateClick asks only about the others. A click passes through
 * validation, refusal, replacement questions and generation in that order, and nothing is written
 * before the last step.
 */
#include "dialogs/connect/ovGenerate.h"

#include "dialogs/common/ovDialogs.h"
#include "dialogs/common/ovNamedControl.h"
#include "dialogs/common/ovFileNameChoice.h"
#include "engine/translations/ovBuiltInTranslations.h"
#include "engine/globals/ovServices.h"
#include "engine/ui/ovFormLangBinding.h"

#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// The form keys repeat the names passed to NamedControl, and the IDS_ texts are repeated as
// fallbacks where they are used. The %1 must survive a translation, since GenerateClick puts the
// file name there.
constexpr TTranslationRow kGenerateRows[] = {
    {"frmGenerate.Caption", "Key Pair Generation"},
    {"frmGenerate.lblKeyType.Caption", "Key type:"},
    {"frmGenerate.lblBits.Caption", "Bit count:"},
    {"frmGenerate.lblPassword.Caption", "Password:"},
    {"frmGenerate.lblConfirm.Caption", "Confirm password:"},
    {"frmGenerate.lblPasswordRule.Caption", "blank or at least 5 characters"},
    {"frmGenerate.lblPrivateKey.Caption", "Private key file name:"},
    {"frmGenerate.btnBrowsePrivate.Caption", "Browse..."},
    {"frmGenerate.lblPublicKey.Caption", "Public key file name:"},
    {"frmGenerate.btnBrowsePublic.Caption", "Browse..."},
    {"frmGenerate.btnGenerate.Caption", "Generate"},
    {"IDS_PrivateKeyBrowse", "Private key file"},
    {"IDS_PublicKeyBrowse", "Public key file"},
    {"IDS_KeyPairGenerated", "Key pair generated successfully."},
    {"IDS_KeyFileReplace", "The file %1 already exists. Do you want to replace it?"},
};
const TTranslationRowsRegistrar kGenerateRegistrar{kGenerateRows};

// The form is disabled and the busy cursor shown while the key is made, and both come back
// however the work ends.
class TBusyForm
{
public:
    explicit TBusyForm(QWidget *AForm) : FForm(AForm)
    {
        // Disabling the form also disables its child widgets, so no second Generate click can
        // start while one is running.
        FForm->setEnabled(false);
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~TBusyForm()
    {
        QGuiApplication::restoreOverrideCursor();
        FForm->setEnabled(true);
    }
    // A copy would run the destructor twice and pop the stack of override cursors once too often.
    TBusyForm(const TBusyForm &) = delete;
    TBusyForm &operator=(const TBusyForm &) = delete;

private:
    // Not owned; the form must outlive this object.
    QWidget *FForm;
};

} // namespace

TfrmGenerate::TfrmGenerate(QWidget *AParent)
    : TfrmDlgTemplate(AParent)
{
    setObjectName(QStringLiteral("frmGenerate"));
    setFixedSize(480, 330);
    HelpContext = 33;
    lblKeyType = NamedControl<QLabel>(pnlMain, "lblKeyType");
    cbKeyType = NamedControl<QComboBox>(pnlMain, "cbKeyType");
    // The index in this list is used as the key type itself: the model refuses any index but 0,
    // "RSA", and later casts it to TSshKeyType.
    cbKeyType->addItems(TGenerateModel::KeyTypes());
    lblBits = NamedControl<QLabel>(pnlMain, "lblBits");
    cbBits = NamedControl<QComboBox>(pnlMain, "cbBits");
    cbBits->addItems(TGenerateModel::BitCounts());
    // Chosen before the signals are connected; UpdateControls at the end of the constructor
    // carries it into the model.
    cbBits->setCurrentIndex(TGenerateModel::kDefaultBitsIndex);
    lblPassword = NamedControl<QLabel>(pnlMain, "lblPassword");
    edPassword = NamedControl<QLineEdit>(pnlMain, "edPassword");
    lblConfirm = NamedControl<QLabel>(pnlMain, "lblConfirm");
    edConfirm = NamedControl<QLineEdit>(pnlMain, "edConfirm");
    // Both entries are masked, so a typing error shows only as a mismatch, which keeps Generate
    // disabled.
    for (QLineEdit *edit : {edPassword, edConfirm})
        edit->setEchoMode(QLineEdit::Password);
    lblPasswordRule = NamedControl<QLabel>(pnlMain, "lblPasswordRule");
    lblPrivateKey = NamedControl<QLabel>(pnlMain, "lblPrivateKey");
    edPrivateKey = NamedControl<QLineEdit>(pnlMain, "edPrivateKey");
    btnBrowsePrivate = NamedControl<QPushButton>(pnlMain, "btnBrowsePrivate");
    lblPublicKey = NamedControl<QLabel>(pnlMain, "lblPublicKey");
    edPublicKey = NamedControl<QLineEdit>(pnlMain, "edPublicKey");
    btnBrowsePublic = NamedControl<QPushButton>(pnlMain, "btnBrowsePublic");
    btnGenerate = NamedControl<QPushButton>(pnlMain, "btnGenerate");
    lblKeyType->setBuddy(cbKeyType);
    lblBits->setBuddy(cbBits);
    lblPassword->setBuddy(edPassword);
    lblConfirm->setBuddy(edConfirm);
    lblPrivateKey->setBuddy(edPrivateKey);
    lblPublicKey->setBuddy(edPublicKey);

    auto *grid = new QGridLayout(pnlMain);
    grid->setContentsMargins(16, 12, 16, 8);
    grid->setColumnStretch(1, 1);
    grid->addWidget(lblKeyType, 0, 0);
    grid->addWidget(cbKeyType, 0, 1);
    grid->addWidget(lblBits, 1, 0);
    grid->addWidget(cbBits, 1, 1);
    grid->addWidget(lblPassword, 2, 0);
    grid->addWidget(edPassword, 2, 1);
    grid->addWidget(lblConfirm, 3, 0);
    grid->addWidget(edConfirm, 3, 1);
    grid->addWidget(lblPasswordRule, 4, 1);
    grid->addWidget(lblPrivateKey, 5, 0, 1, 3);
    grid->addWidget(edPrivateKey, 6, 0, 1, 2);
    grid->addWidget(btnBrowsePrivate, 6, 2);
    grid->addWidget(lblPublicKey, 7, 0, 1, 3);
    grid->addWidget(edPublicKey, 8, 0, 1, 2);
    grid->addWidget(btnBrowsePublic, 8, 2);
    grid->addWidget(btnGenerate, 9, 2);
    grid->setRowStretch(10, 1);

    FLang = std::make_unique<TFormLangBinding>(this);

    // Each widget that feeds the model is connected here; an input added to UpdateControls needs
    // its own connection, or the button would lag behind it.
    for (QComboBox *list : {cbKeyType, cbBits})
        connect(list, &QComboBox::currentIndexChanged, this, [this] { UpdateControls(); });
    for (QLineEdit *edit : {edPassword, edConfirm, edPrivateKey, edPublicKey})
        connect(edit, &QLineEdit::textChanged, this, [this] { UpdateControls(); });
    connect(btnBrowsePrivate, &QPushButton::clicked, this, [this] {
        Browse(edPrivateKey, MainText(QStringLiteral("IDS_PrivateKeyBrowse"), QStringLiteral("Private key file")),
               QStringLiteral("All files (*)"), QStringLiteral("pvk"));
    });
    connect(btnBrowsePublic, &QPushButton::clicked, this, [this] {
        Browse(edPublicKey, MainText(QStringLiteral("IDS_PublicKeyBrowse"), QStringLiteral("Public key file")),
               QStringLiteral("Public keyfiles (*.pub *.pkr);;All files (*)"), QStringLiteral("pub"));
    });
    connect(btnGenerate, &QPushButton::clicked, this, [this] { GenerateClick(); });
    UpdateControls();
}

TfrmGenerate::~TfrmGenerate() = default;

void TfrmGenerate::showEvent(QShowEvent *AEvent)
{
    TfrmDlgTemplate::showEvent(AEvent);
    UpdateControls();
}

void TfrmGenerate::UpdateControls()
{
    // Overwrites the input fields only. The names noted by NoteConfirmed stay in the model, so a
    // confirmation outlives later edits of the text.
    FModel.KeyType = cbKeyType->currentIndex();
    FModel.BitsIndex = cbBits->currentIndex();
    FModel.Password = edPassword->text();
    FModel.Confirm = edConfirm->text();
    FModel.PrivateKeyFile = edPrivateKey->text();
    FModel.PublicKeyFile = edPublicKey->text();
    btnGenerate->setEnabled(FModel.GenerateEnabled());
}

void TfrmGenerate::Browse(QLineEdit *AEdit, const QString &ACaption, const QString &AFilter,
                          const QString &ADefaultExt)
{
    const QString current = AEdit->text();
    bool asked = false;
    // The current name is offered only if that file exists; otherwise the dialog starts without a
    // name.
    const QString chosen =
        AskSaveFileName(ACaption, QFileInfo::exists(current) ? current : QString(), AFilter, ADefaultExt, &asked);
    // An empty result means no file was chosen, and the field keeps its text.
    if (chosen.isEmpty())
        return;
    // When the file dialog has already put the replace question, the name is noted so that
    // GenerateClick does not ask again.
    if (asked)
        FModel.NoteConfirmed(chosen);
    // A changed text emits textChanged, which runs UpdateControls; no direct call is needed.
    AEdit->setText(chosen);
}

void TfrmGenerate::GenerateClick()
{
    UpdateControls();
    if (!FModel.GenerateEnabled())
        return;
    // Checked before the replace questions, so the user is not asked about files for a key type
    // that will be refused.
    const QString refusal = FModel.Refusal();
    if (!refusal.isEmpty()) {
        Dialogs().MessageDlg(refusal, TMsgDlgType::mtError, mbOK, 0);
        return;
    }
    // Up to two questions, one for each existing file not yet confirmed. Any answer but Yes ends
    // the whole run with both files untouched.
    for (const QString &file : FModel.FilesToConfirm()) {
        const QString question = MainText(QStringLiteral("IDS_KeyFileReplace"),
                                          QStringLiteral("The file %1 already exists. Do you want to replace it?"));
        if (Dialogs().MessageDlg(question.arg(file), TMsgDlgType::mtWarning, mbYes | mbNo, 0) != mrYes)
            return;
    }
    QString error;
    {
        // The block ends the busy state before the result is shown; otherwise the message would
        // appear under the wait cursor with the form still disabled. Generate runs on this thread,
        // so the form does not respond until it returns.
        const TBusyForm busy(this);
        error = FModel.Generate(FKeys);
    }
    // An empty error text is the model's sign of success.
    if (error.isEmpty())
        Dialogs().MessageDlg(MainText(QStringLiteral("IDS_KeyPairGenerated"), QStringLiteral("Key pair generated successfully.")),
                             TMsgDlgType::mtInformation, mbOK, 0);
    else
        Dialogs().MessageDlg(error, TMsgDlgType::mtError, mbOK, 0);
}
