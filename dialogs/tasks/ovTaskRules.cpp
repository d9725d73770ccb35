/*
 * Runs one form with two pages, of which a caller sees one: synchronisation rules or transfer
 * rules. Each Execute function builds a fresh form, fills it through the matching Show method,
 * runs it, and reads the controls back only after OK. In between, signals from the controls keep
 * the OK button in step with the confirmation rules of the model header. The list positions stand
 * for enum values, so the order of the item arrays is part of the conversion in both directions.
 */
#include "dialogs/tasks/ovTaskRules.h"

#include "dialogs/common/ovNamedControl.h"
#include "dialogs/synchro/ovSynchroRuleModel.h"
#include "dialogs/tasks/ovTaskRulesModel.h"
#include "engine/translations/ovBuiltInTranslations.h"
#include "engine/ui/ovFormLangBinding.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

constexpr TTranslationRow kTaskRulesRows[] = {
    {"frmTaskRules.Caption", "Advanced settings"},
    {"frmTaskRules.tsSynchro.Caption", "Synchronization rules"},
    {"frmTaskRules.ckbByName.Caption", "By file name (abc.txt <> ABC.TXT)"},
    {"frmTaskRules.ckbByDate.Caption", "By date and time (use newer)"},
    {"frmTaskRules.ckbBySize.Caption", "By file size (use larger)"},
    {"frmTaskRules.ckbRecurseFolders.Caption", "Recurse sub-folders"},
    {"frmTaskRules.tsTransfer.Caption", "Transfer rules"},
    {"frmTaskRules.chkDeleteAfter.Caption", "Delete file after the transfer"},
    {"frmTaskRules.lblCollision.Caption", "When downloading an existing file:"},
    {"frmTaskRules.chkEncrypt.Caption", "Encrypt uploading files:"},
    {"frmTaskRules.lblMethod.Caption", "Encryption method:"},
    {"frmTaskRules.lblPassword.Caption", "Password:"},
    {"frmTaskRules.ckbHidePassword.Caption", "Hide"},
};
const TTranslationRowsRegistrar kTaskRulesRegistrar{kTaskRulesRows};

// In the order of TNameCollision.
const char *const kCollisions[] = {"Overwrite existing file", "Skip file transfer", "Resume data transfer",
                                   "Create unique name "};
// TEncryptionMethod minus one.
const char *const kMethods[] = {"Rijndael 128", "Rijndael 192", "Rijndael 256", "BlowFish", "TrippleDES"};

// Adds the items in array order, so an item's index equals its array position. ShowTransferRules
// and TransferRules convert between index and enum on that basis.
QComboBox *list(QWidget *AParent, const char *AName, const auto &AItems)
{
    auto *box = NamedControl<QComboBox>(AParent, AName);
    for (const char *item : AItems)
        box->addItem(QString::fromLatin1(item));
    return box;
}

} // namespace

TfrmTaskRules::TfrmTaskRules(QWidget *AParent)
    : TfrmDlgTemplate(AParent)
{
    setObjectName(QStringLiteral("frmTaskRules"));
    setFixedSize(400, 300);
    HelpContext = 4;
    PageControl = NamedControl<QTabWidget>(pnlMain, "PageControl");

    tsSynchro = NamedControl<QWidget>(PageControl, "tsSynchro");
    ckbByName = NamedControl<QCheckBox>(tsSynchro, "ckbByName");
    ckbByDate = NamedControl<QCheckBox>(tsSynchro, "ckbByDate");
    ckbBySize = NamedControl<QCheckBox>(tsSynchro, "ckbBySize");
    ckbRecurseFolders = NamedControl<QCheckBox>(tsSynchro, "ckbRecurseFolders");
    auto *synchro = new QVBoxLayout(tsSynchro);
    for (QCheckBox *box : {ckbByName, ckbByDate, ckbBySize, ckbRecurseFolders})
        synchro->addWidget(box);
    synchro->addStretch(1);
    // Both tabs are added without a title; their texts are in the rows for tsSynchro and
    // tsTransfer.
    PageControl->addTab(tsSynchro, QString());

    tsTransfer = NamedControl<QWidget>(PageControl, "tsTransfer");
    chkDeleteAfter = NamedControl<QCheckBox>(tsTransfer, "chkDeleteAfter");
    lblCollision = PlainLabel(tsTransfer, QStringLiteral("lblCollision"));
    cbCollision = list(tsTransfer, "cbCollision", kCollisions);
    chkEncrypt = NamedControl<QCheckBox>(tsTransfer, "chkEncrypt");
    lblMethod = PlainLabel(tsTransfer, QStringLiteral("lblMethod"));
    cbEncryptionMethod = list(tsTransfer, "cbEncryptionMethod", kMethods);
    lblPassword = PlainLabel(tsTransfer, QStringLiteral("lblPassword"));
    edPassword = NamedControl<QLineEdit>(tsTransfer, "edPassword");
    ckbHidePassword = NamedControl<QCheckBox>(tsTransfer, "ckbHidePassword");
    // The handler that switches the echo mode is connected further down, so this tick does not
    // reach it. The next line therefore sets the matching mode by hand, and the two must agree.
    ckbHidePassword->setChecked(true);
    edPassword->setEchoMode(QLineEdit::Password);
    auto *transfer = new QGridLayout(tsTransfer);
    transfer->addWidget(chkDeleteAfter, 0, 0, 1, 3);
    transfer->addWidget(lblCollision, 1, 0, 1, 3);
    transfer->addWidget(cbCollision, 2, 0, 1, 3);
    transfer->addWidget(chkEncrypt, 3, 0, 1, 3);
    transfer->addWidget(lblMethod, 4, 0);
    transfer->addWidget(cbEncryptionMethod, 4, 1, 1, 2);
    transfer->addWidget(lblPassword, 5, 0);
    transfer->addWidget(edPassword, 5, 1);
    transfer->addWidget(ckbHidePassword, 5, 2);
    transfer->setColumnStretch(1, 1);
    transfer->setRowStretch(6, 1);
    PageControl->addTab(tsTransfer, QString());

    auto *layout = new QVBoxLayout(pnlMain);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(PageControl);

    // Built once all the named controls exist and before any handler is connected.
    FLang = std::make_unique<TFormLangBinding>(this);

    for (QCheckBox *box : {ckbByName, ckbByDate, ckbBySize, ckbRecurseFolders})
        connect(box, &QCheckBox::toggled, this, [this] { synchroChanged(); });
    // The tick changes two things: which encryption controls are usable, and whether the method
    // and password now count for OK.
    connect(chkEncrypt, &QCheckBox::toggled, this, [this] {
        enableEncryption();
        encryptionChanged();
    });
    connect(cbEncryptionMethod, &QComboBox::currentIndexChanged, this, [this] { encryptionChanged(); });
    connect(edPassword, &QLineEdit::textChanged, this, [this] { encryptionChanged(); });
    connect(ckbHidePassword, &QCheckBox::toggled, this, [this](bool AHide) {
        edPassword->setEchoMode(AHide ? QLineEdit::Password : QLineEdit::Normal);
    });
}

TfrmTaskRules::~TfrmTaskRules() = default;

// Hides every tab but that of APage, then makes APage current. The form can thus be switched to
// either page, whichever was visible before.
void TfrmTaskRules::showOnly(QWidget *APage)
{
    for (int index = 0; index < PageControl->count(); ++index)
        PageControl->setTabVisible(index, PageControl->widget(index) == APage);
    PageControl->setCurrentWidget(APage);
}

void TfrmTaskRules::ShowSynchroRules(TSynchroOptions AOptions)
{
    const TSynchroRuleBoxes boxes = TSynchroRuleBoxes::From(AOptions);
    ckbByName->setChecked(boxes.ByName);
    ckbByDate->setChecked(boxes.ByDate);
    ckbBySize->setChecked(boxes.BySize);
    ckbRecurseFolders->setChecked(boxes.Recursive);
    showOnly(tsSynchro);
    // setChecked emits toggled only when a box changes, so OK is settled once more from the final
    // state of all four boxes.
    synchroChanged();
}

TSynchroOptions TfrmTaskRules::SynchroOptions() const
{
    return TSynchroRuleBoxes{ckbByName->isChecked(), ckbByDate->isChecked(), ckbBySize->isChecked(),
                             ckbRecurseFolders->isChecked()}
        .Options();
}

void TfrmTaskRules::synchroChanged()
{
    // Ticking only ckbRecurseFolders leaves the bits under the mask 0x07 at zero, so OK stays
    // disabled until a comparison is ticked as well.
    btnOK->setEnabled(SynchroRulesConfirmable(SynchroOptions()));
}

void TfrmTaskRules::ShowTransferRules(bool AIsDownload, bool ADeleteAfter, TNameCollision ANameCollision,
                                      const QString &APassword, TEncryptionMethod AEncMethod)
{
    showOnly(tsTransfer);
    FDownload = AIsDownload;
    const TTransferRulesOffer offer = TTransferRulesOffer::For(AIsDownload);
    lblCollision->setEnabled(offer.Collision);
    cbCollision->setEnabled(offer.Collision);
    // A value past the end of the list falls back to index 0, "Overwrite existing file".
    cbCollision->setCurrentIndex(ANameCollision < cbCollision->count() ? ANameCollision : 0);
    chkEncrypt->setEnabled(offer.Encryption);
    // Holds back the toggled signal of chkEncrypt until the method returns, so its handler does
    // not run while the controls are half filled. That is why enableEncryption is called
    // explicitly below. The signals of the method list and the password field are not held back.
    const QSignalBlocker blocker(chkEncrypt);
    chkEncrypt->setChecked(AEncMethod != TEncryptionMethod::tmNone);
    if (chkEncrypt->isChecked()) {
        // The list has no entry for tmNone, hence the shift by one: value 3 selects index 2,
        // "Rijndael 256", and TransferRules adds the one again to return 3. The surrounding check
        // keeps tmNone from becoming index -1.
        cbEncryptionMethod->setCurrentIndex(static_cast<int>(AEncMethod) - 1);
        edPassword->setText(APassword);
    }
    chkDeleteAfter->setChecked(ADeleteAfter);
    enableEncryption();
    // Filling the method and password above may have run encryptionChanged and set OK already.
    // This last line decides the state on opening; the rule for method and password applies from
    // the next change of an encryption control.
    btnOK->setEnabled(true);
}

// Reads disabled controls as well. For an upload, the collision choice that cannot be edited still
// comes back as ShowTransferRules set it.
void TfrmTaskRules::TransferRules(bool &ADeleteAfter, TNameCollision &ANameCollision, QString &APassword,
                                  TEncryptionMethod &AEncMethod) const
{
    ADeleteAfter = chkDeleteAfter->isChecked();
    // A list without a selection reports -1, which is raised to 0, the first choice.
    ANameCollision = static_cast<TNameCollision>(std::max(0, cbCollision->currentIndex()));
    if (chkEncrypt->isChecked()) {
        AEncMethod = static_cast<TEncryptionMethod>(cbEncryptionMethod->currentIndex() + 1);
        APassword = edPassword->text();
    } else {
        // Without encryption the password is emptied too, so text still standing in the disabled
        // field does not reach the caller.
        AEncMethod = TEncryptionMethod::tmNone;
        APassword.clear();
    }
}

void TfrmTaskRules::enableEncryption()
{
    // The casts give the list one common element type, which the braced loop needs because the
    // controls are of different classes.
    for (QWidget *control : {static_cast<QWidget *>(lblMethod), static_cast<QWidget *>(cbEncryptionMethod),
                             static_cast<QWidget *>(lblPassword), static_cast<QWidget *>(edPassword),
                             static_cast<QWidget *>(ckbHidePassword)})
        control->setEnabled(chkEncrypt->isChecked());
}

void TfrmTaskRules::encryptionChanged()
{
    // With chkEncrypt unticked the other two arguments do not matter and OK is enabled. With it
    // ticked, an empty password disables OK.
    btnOK->setEnabled(TransferRulesConfirmable(chkEncrypt->isChecked(), cbEncryptionMethod->currentIndex(),
                                               edPassword->text()));
}

bool ExecuteTaskSynchroRules(TSynchroOptions &AOptions)
{
    TfrmTaskRules dialog(QApplication::activeWindow());
    dialog.ShowSynchroRules(AOptions);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // SynchroOptions rebuilds the value from the four boxes alone, so no other bit of the old
    // AOptions is carried over.
    AOptions = dialog.SynchroOptions();
    return true;
}

bool ExecuteTaskTransferRules(bool AIsDownload, bool &ADeleteAfter, TNameCollision &ANameCollision,
                              QString &APassword, TEncryptionMethod &AEncMethod)
{
    TfrmTaskRules dialog(QApplication::activeWindow());
    // The caller's variables serve as input here and as output after OK; the early return in
    // between leaves all four as they were.
    dialog.ShowTransferRules(AIsDownload, ADeleteAfter, ANameCollision, APassword, AEncMethod);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    dialog.TransferRules(ADeleteAfter, ANameCollision, APassword, AEncMethod);
    return true;
}
