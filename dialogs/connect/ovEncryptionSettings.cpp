/*
 * Shows a modal form for an encryption method and a password, and hands the choice back through
 * the caller's structure. A change of the method, the password or the remember box runs
 * UpdateControls, which copies the widgets into FModel and lets the model decide whether OK is
 * enabled. ExecuteEncryptionSettings presets the widgets, runs the form and then reads the model,
 * not the widgets.
 */
#include "dialogs/connect/ovEncryptionSettings.h"

#include "dialogs/common/ovDialogs.h"
#include "dialogs/common/ovNamedControl.h"
#include "engine/globals/ovServices.h"
#include "engine/translations/ovBuiltInTranslations.h"
#include "engine/ui/ovFormLangBinding.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// The middle part of a form key repeats the name passed to NamedControl, and the IDS_ row repeats
// the fallback text in OKClick, so change each pair together.
constexpr TTranslationRow kEncryptionSettingsRows[] = {
    {"frmEncryptionSettings.Caption", "Encryption settings"},
    {"frmEncryptionSettings.lblInfo.Caption", "Please choose an encryption method and specify a password."},
    {"frmEncryptionSettings.lblMethod.Caption", "Encryption method:"},
    {"frmEncryptionSettings.lblPassword.Caption", "Password:"},
    {"frmEncryptionSettings.chbHide.Caption", "Hide"},
    {"frmEncryptionSettings.ckbRemember.Caption", "Save as default settings"},
    {"IDS_EncryptionDefaultsChange", "This will change your default encryption settings! Continue?"},
};
const TTranslationRowsRegistrar kEncryptionSettingsRegistrar{kEncryptionSettingsRows};

// In the order of TEncryptionMethod.
const char *const kMethods[] = {"(Undefined)", "Rijndael 128", "Rijndael 192", "Rijndael 256", "BlowFish",
                                "TrippleDES"};

} // namespace

TfrmEncryptionSettings::TfrmEncryptionSettings(QWidget *AParent)
    : TfrmDlgTemplate(AParent)
{
    setObjectName(QStringLiteral("frmEncryptionSettings"));
    setFixedSize(420, 230);
    HelpContext = 910;
    lblInfo = NamedControl<QLabel>(pnlMain, "lblInfo");
    lblInfo->setWordWrap(true);
    lblMethod = NamedControl<QLabel>(pnlMain, "lblMethod");
    cbMethod = NamedControl<QComboBox>(pnlMain, "cbMethod");
    // The item index is the method number that ends up in FModel.Method: index 3 is "Rijndael
    // 256". Sorting or inserting items would change the meaning of stored numbers.
    for (const char *method : kMethods)
        cbMethod->addItem(QString::fromLatin1(method));
    cbMethod->setCurrentIndex(0);
    lblPassword = NamedControl<QLabel>(pnlMain, "lblPassword");
    edPassword = NamedControl<QLineEdit>(pnlMain, "edPassword");
    edPassword->setEchoMode(QLineEdit::Password);
    chbHide = NamedControl<QCheckBox>(pnlMain, "chbHide");
    chbHide->setChecked(true);
    ckbRemember = NamedControl<QCheckBox>(pnlMain, "ckbRemember");
    lblMethod->setBuddy(cbMethod);
    lblPassword->setBuddy(edPassword);

    auto *grid = new QGridLayout(pnlMain);
    grid->setContentsMargins(16, 12, 16, 8);
    grid->setColumnStretch(1, 1);
    grid->addWidget(lblInfo, 0, 0, 1, 3);
    grid->addWidget(lblMethod, 1, 0);
    grid->addWidget(cbMethod, 1, 1, 1, 2);
    grid->addWidget(lblPassword, 2, 0);
    grid->addWidget(edPassword, 2, 1);
    grid->addWidget(chbHide, 2, 2);
    grid->addWidget(ckbRemember, 3, 1, 1, 2);
    grid->setRowStretch(4, 1);

    FLang = std::make_unique<TFormLangBinding>(this);

    // Connected only after the widgets are filled, so UpdateControls never runs on a half-built
    // form; the call at the end of the constructor sets the first state, with OK disabled.
    connect(cbMethod, &QComboBox::currentIndexChanged, this, [this] { UpdateControls(); });
    connect(edPassword, &QLineEdit::textChanged, this, [this] { UpdateControls(); });
    connect(ckbRemember, &QCheckBox::toggled, this, [this] { UpdateControls(); });
    connect(chbHide, &QCheckBox::toggled, this, [this](bool AHide) {
        edPassword->setEchoMode(AHide ? QLineEdit::Password : QLineEdit::Normal);
    });
    // Drops whatever was connected to the button's click before, so that OKClick alone decides
    // whether the form closes.
    disconnect(btnOK, &QPushButton::clicked, nullptr, nullptr);
    connect(btnOK, &QPushButton::clicked, this, [this] { OKClick(); });
    UpdateControls();
}

TfrmEncryptionSettings::~TfrmEncryptionSettings() = default;

void TfrmEncryptionSettings::SetTag(int ATag)
{
    FTag = ATag;
    FModel.DefaultSettingsMode = ATag == -1;
    ckbRemember->setVisible(!FModel.DefaultSettingsMode);
    // The mode is part of the OK condition: with an empty password the button becomes enabled here
    // once the tag is -1.
    UpdateControls();
}

void TfrmEncryptionSettings::SetMethod(int AMethod)
{
    // A number outside the list selects "(Undefined)": with six items, both -1 and 6 become 0.
    cbMethod->setCurrentIndex(AMethod >= 0 && AMethod < cbMethod->count() ? AMethod : 0);
}

void TfrmEncryptionSettings::SetPassword(const QString &APassword)
{
    edPassword->setText(APassword);
}

void TfrmEncryptionSettings::UpdateControls()
{
    FModel.Method = cbMethod->currentIndex();
    FModel.Password = edPassword->text();
    FModel.SaveAsDefault = ckbRemember->isChecked();
    // Outside the default-settings mode, method 3 with password "x" enables OK, while method 0 or
    // an empty password disables it.
    btnOK->setEnabled(FModel.OKEnabled());
}

void TfrmEncryptionSettings::OKClick()
{
    if (!btnOK->isEnabled())
        return;
    // The question comes up only when the model asks for it; any answer but Yes leaves the form
    // open with its entries intact.
    if (FModel.AsksBeforeOK()
        && Dialogs().MessageDlg(MainText(QStringLiteral("IDS_EncryptionDefaultsChange"),
                                         QStringLiteral("This will change your default encryption settings! Continue?")),
                                TMsgDlgType::mtWarning, mbYes | mbNo, 0)
               != mrYes)
        return;
    done(mrOk);
}

bool ExecuteEncryptionSettings(TEncryptionSettingsChoice &AChoice)
{
    TfrmEncryptionSettings dialog(QApplication::activeWindow());
    if (!AChoice.Caption.isEmpty())
        dialog.setWindowTitle(AChoice.Caption);
    // The setters change the widgets, whose signals bring FModel up to date before the form is
    // shown.
    dialog.SetMethod(AChoice.Method);
    dialog.SetPassword(AChoice.Password);
    if (AChoice.DefaultSettingsMode)
        dialog.SetTag(-1);
    // AChoice is written only after OK, so a cancelled form leaves the caller's values as they
    // were.
    if (dialog.exec() != mrOk)
        return false;
    AChoice.Method = dialog.Model().Method;
    AChoice.Password = dialog.Model().Password;
    AChoice.SaveAsDefault = dialog.Model().SaveAsDefault;
    return true;
}
