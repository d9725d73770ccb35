/*
 * Runs the wizard that fills a new server entry over four pages: welcome, login, connection and
 * finish. Execute hands the entry to SetFI, which loads the fields; Values collects them again,
 * and done stores them through TAddNewSiteWizardModel when the wizard is accepted. The speed
 * limits and the proxy and authentication dialogs work on the entry directly, without waiting for
 * done. The "Need more settings" box of a page decides in nextClick whether Next goes on or
 * finishes.
 */
#include "dialogs/sites/ovAddNewSiteWizard.h"

#include "dialogs/common/ovDialogs.h"
#include "dialogs/common/ovNamedControl.h"
#include "dialogs/connect/ovAuthentication.h"
#include "dialogs/connect/ovPersonalProxy.h"
#include "engine/globals/ovServices.h"
#include "engine/sites/ovRemoteFileStorageSitesProfile.h"
#include "engine/translations/ovBuiltInTranslations.h"
#include "engine/ui/ovFormLangBinding.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

constexpr TTranslationRow AddNewSiteWizardRows[] = {
    {"frmAddNewSiteWizard.Caption", "Add New FTP Profile"},
    {"frmAddNewSiteWizard.btClose.Caption", "Close"},
    {"frmAddNewSiteWizard.lblWelcomeHead.Caption", "Welcome to the New Profile Wizard!"},
    {"frmAddNewSiteWizard.lblWelcomeText.Caption",
     "This wizard adds a new FTP profile. Enter a name for the profile, the address of the server and its port. "
     "Tick \"Need more settings\" (where available) to go on to further pages; when it is not ticked, the "
     "remaining settings keep their defaults."},
    {"frmAddNewSiteWizard.lblProfile.Caption", "Profile name:"},
    {"frmAddNewSiteWizard.lblHostName.Caption", "Server address:"},
    {"frmAddNewSiteWizard.lblPort.Caption", "Port:"},
    {"frmAddNewSiteWizard.lblLoginHead.Caption", "User login settings"},
    {"frmAddNewSiteWizard.lblLoginText.Caption", "Specify login settings for this FTP server."},
    {"frmAddNewSiteWizard.lblUserName.Caption", "Username:"},
    {"frmAddNewSiteWizard.lblPassword.Caption", "Password:"},
    {"frmAddNewSiteWizard.ckbMask.Caption", "Mask"},
    {"frmAddNewSiteWizard.lblAccount.Caption", "Account:"},
    {"frmAddNewSiteWizard.lblAccountNote.Caption", "(usually not needed)"},
    {"frmAddNewSiteWizard.lblConnectionHead.Caption", "Connection settings"},
    {"frmAddNewSiteWizard.lblConnectionText.Caption", "Change the additional connection settings."},
    {"frmAddNewSiteWizard.lblConnectionType.Caption", "Connection type:"},
    {"frmAddNewSiteWizard.ckbUseGlobalProxy.Caption", "Use global proxy configuration"},
    {"frmAddNewSiteWizard.btnProxySettings.Caption", "Proxy settings..."},
    {"frmAddNewSiteWizard.ckbPassive.Caption", "Use Passive Mode"},
    {"frmAddNewSiteWizard.btnAdvanced.Caption", "Advanced..."},
    {"frmAddNewSiteWizard.lblFinishHead.Caption", "Additional settings"},
    {"frmAddNewSiteWizard.lblFinishText.Caption", "Define additional settings for this profile."},
    {"frmAddNewSiteWizard.lblInDir.Caption", "Home directory:"},
    {"frmAddNewSiteWizard.lblLocalFolder.Caption", "Local directory:"},
    {"frmAddNewSiteWizard.btnBrowseLocal.Caption", "..."},
    {"frmAddNewSiteWizard.ckbUseGlobalLimits.Caption", "Use global speed limits"},
    {"frmAddNewSiteWizard.lblUpLimit.Caption", "Up (KB/s):"},
    {"frmAddNewSiteWizard.lblDownLimit.Caption", "Down (KB/s):"},
    {"frmAddNewSiteWizard.ckbNeedMore1.Caption", "Need more settings"},
    {"frmAddNewSiteWizard.ckbNeedMore2.Caption", "Need more settings"},
    {"frmAddNewSiteWizard.ckbNeedMore3.Caption", "Need more settings"},
    {"frmAddNewSiteWizard.IDS_CloseWizard", "Are you sure you want to close the wizard?"},
    {"frmAddNewSiteWizard.IDS_NoAddress", "Server address was not specified."},
    {"frmAddNewSiteWizard.IDS_NoAddressText", "Are you sure you do not want to specify this value?"},
    {"frmAddNewSiteWizard.IDS_SelectLocalDir", "Select local directory..."},
};
const TTranslationRowsRegistrar AddNewSiteWizardRegistrar(AddNewSiteWizardRows);

// Looks up a text under the form's prefix. It passes no fallback of its own, so an id used here
// needs its row in the table above.
QString wizardText(const char *AId)
{
    return MainText(QStringLiteral("frmAddNewSiteWizard.") + QLatin1String(AId), QString());
}

// A page: its heading and text on top, then the grid of its fields.
QGridLayout *pageLayout(QWidget *APage, const char *AHead, const char *AText)
{
    auto *layout = new QVBoxLayout(APage);
    layout->setContentsMargins(16, 12, 16, 8);
    QLabel *head = PlainLabel(APage, QLatin1String(AHead));
    // The heading is derived from the label's own font, bold and a fifth larger: 10 points become
    // 12.
    QFont font = head->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.2);
    head->setFont(font);
    layout->addWidget(head);
    QLabel *intro = PlainLabel(APage, QLatin1String(AText));
    intro->setWordWrap(true);
    layout->addWidget(intro);
    layout->addSpacing(8);
    auto *grid = new QGridLayout;
    grid->setColumnStretch(1, 1);
    layout->addLayout(grid);
    // The stretch follows the grid, so whatever a caller later adds to the page's outer layout,
    // such as the "Need more settings" box, ends up at the bottom of the page. The returned grid
    // belongs to that layout and must not be deleted by the caller.
    layout->addStretch(1);
    return grid;
}

QLabel *fieldLabel(QWidget *APage, const char *AName)
{
    return PlainLabel(APage, QLatin1String(AName));
}

} // namespace

TfrmAddNewSiteWizard::TfrmAddNewSiteWizard(QWidget *AParent)
    : TfrmWizardTemplate(AParent)
{
    setObjectName(QStringLiteral("frmAddNewSiteWizard"));
    TabSheet1 = Named(new QWidget(PageControl), QStringLiteral("TabSheet1"));
    TabSheet2 = Named(new QWidget(PageControl), QStringLiteral("TabSheet2"));
    // Positions 1 and 2 put the two pages right behind the welcome page. The page numbers used by
    // NeedMoreArrays, nextClick and the model depend on this order.
    PageControl->insertWidget(1, TabSheet1);
    PageControl->insertWidget(2, TabSheet2);
    buildWelcomePage();
    buildLoginPage();
    buildConnectionPage();
    buildFinishPage();

    // "Next >" finishes early unless more settings are wanted.
    disconnect(btNext, &QPushButton::clicked, this, nullptr);
    connect(btNext, &QPushButton::clicked, this, [this] { nextClick(); });
    // Connected after the pages are inserted and filled, so pageChanged does not run while the
    // fields it leads to are still missing.
    connect(PageControl, &QStackedWidget::currentChanged, this, [this] { pageChanged(); });
    for (QLineEdit *field : {edProfile, edHostName, edPort})
        connect(field, &QLineEdit::textChanged, this, [this] { UpdateButtons(); });
    FLang = std::make_unique<TFormLangBinding>(this);
    FormCreate();
    // No page change is signalled for the page already in view, so its help context and the state
    // of Next are set by hand.
    pageChanged();
}

TfrmAddNewSiteWizard::~TfrmAddNewSiteWizard() = default;

void TfrmAddNewSiteWizard::buildWelcomePage()
{
    QGridLayout *grid = pageLayout(tsWelcome, "lblWelcomeHead", "lblWelcomeText");
    edProfile = NamedControl<QLineEdit>(tsWelcome, "edProfile");
    edHostName = NamedControl<QLineEdit>(tsWelcome, "edHostName");
    edPort = NamedControl<QLineEdit>(tsWelcome, "edPort");
    edPort->setMaximumWidth(80);
    grid->addWidget(fieldLabel(tsWelcome, "lblProfile"), 0, 0);
    grid->addWidget(edProfile, 0, 1);
    grid->addWidget(fieldLabel(tsWelcome, "lblHostName"), 1, 0);
    grid->addWidget(edHostName, 1, 1);
    grid->addWidget(fieldLabel(tsWelcome, "lblPort"), 2, 0);
    grid->addWidget(edPort, 2, 1, Qt::AlignLeft);
    // Indexed by page number: 0 here, 1 on the login page, 2 on the connection page. The finish
    // page has no box.
    NeedMoreArrays[0] = NamedControl<QCheckBox>(tsWelcome, "ckbNeedMore1");
    tsWelcome->layout()->addWidget(NeedMoreArrays[0]);
}

void TfrmAddNewSiteWizard::buildLoginPage()
{
    QGridLayout *grid = pageLayout(TabSheet1, "lblLoginHead", "lblLoginText");
    edUserName = NamedControl<QLineEdit>(TabSheet1, "edUserName");
    edPassword = NamedControl<QLineEdit>(TabSheet1, "edPassword");
    edPassword->setEchoMode(QLineEdit::Password);
    ckbMask = NamedControl<QCheckBox>(TabSheet1, "ckbMask");
    // Matches the echo mode set above; the toggled handler is connected further down and does not
    // see this first tick.
    ckbMask->setChecked(true);
    edAccount = NamedControl<QLineEdit>(TabSheet1, "edAccount");
    grid->addWidget(fieldLabel(TabSheet1, "lblUserName"), 0, 0);
    grid->addWidget(edUserName, 0, 1);
    grid->addWidget(fieldLabel(TabSheet1, "lblPassword"), 1, 0);
    grid->addWidget(edPassword, 1, 1);
    grid->addWidget(ckbMask, 1, 2);
    grid->addWidget(fieldLabel(TabSheet1, "lblAccount"), 2, 0);
    grid->addWidget(edAccount, 2, 1);
    grid->addWidget(fieldLabel(TabSheet1, "lblAccountNote"), 2, 2);
    NeedMoreArrays[1] = NamedControl<QCheckBox>(TabSheet1, "ckbNeedMore2");
    TabSheet1->layout()->addWidget(NeedMoreArrays[1]);
    connect(ckbMask, &QCheckBox::toggled, this,
            [this](bool AChecked) { edPassword->setEchoMode(AChecked ? QLineEdit::Password : QLineEdit::Normal); });
}

void TfrmAddNewSiteWizard::buildConnectionPage()
{
    QGridLayout *grid = pageLayout(TabSheet2, "lblConnectionHead", "lblConnectionText");
    cbConnectionType = NamedControl<QComboBox>(TabSheet2, "cbConnectionType");
    // The position in the list is the connection type itself: it is stored in the values, passed
    // to PortOf and compared with ConnectionSFTP. Reordering the items would change what is
    // stored.
    cbConnectionType->addItems({QStringLiteral("FTP (Standard)"), QStringLiteral("SFTP (per SSH2)")});
    btnAdvanced = NamedControl<QPushButton>(TabSheet2, "btnAdvanced");
    btnAdvanced->setEnabled(false);
    ckbUseGlobalProxy = NamedControl<QCheckBox>(TabSheet2, "ckbUseGlobalProxy");
    ckbUseGlobalProxy->setChecked(true);
    btnProxySettings = NamedControl<QPushButton>(TabSheet2, "btnProxySettings");
    btnProxySettings->setEnabled(false);
    ckbPassive = NamedControl<QCheckBox>(TabSheet2, "ckbPassive");
    grid->addWidget(fieldLabel(TabSheet2, "lblConnectionType"), 0, 0);
    grid->addWidget(cbConnectionType, 0, 1);
    grid->addWidget(btnAdvanced, 0, 2);
    grid->addWidget(ckbUseGlobalProxy, 1, 0, 1, 2);
    grid->addWidget(btnProxySettings, 1, 2);
    grid->addWidget(ckbPassive, 2, 0, 1, 2);
    NeedMoreArrays[2] = NamedControl<QCheckBox>(TabSheet2, "ckbNeedMore3");
    TabSheet2->layout()->addWidget(NeedMoreArrays[2]);
    // Connected after the items are added. Filling an empty combo box moves its index from -1 to
    // 0, and that would already have run the handler and written a port.
    connect(cbConnectionType, &QComboBox::currentIndexChanged, this, &TfrmAddNewSiteWizard::connectionTypeChanged);
    // The personal proxy settings are open only while the global ones are not used. The button
    // starts disabled to match the tick set above.
    connect(ckbUseGlobalProxy, &QCheckBox::toggled, this, [this](bool AChecked) { btnProxySettings->setEnabled(!AChecked); });
    connect(btnProxySettings, &QPushButton::clicked, this, &TfrmAddNewSiteWizard::proxySettingsClick);
    connect(btnAdvanced, &QPushButton::clicked, this, &TfrmAddNewSiteWizard::advancedClick);
}

void TfrmAddNewSiteWizard::buildFinishPage()
{
    QGridLayout *grid = pageLayout(tsFinish, "lblFinishHead", "lblFinishText");
    edInDir = NamedControl<QLineEdit>(tsFinish, "edInDir");
    edLocalFolder = NamedControl<QLineEdit>(tsFinish, "edLocalFolder");
    btnBrowseLocal = NamedControl<QPushButton>(tsFinish, "btnBrowseLocal");
    btnBrowseLocal->setMaximumWidth(32);
    ckbUseGlobalLimits = NamedControl<QCheckBox>(tsFinish, "ckbUseGlobalLimits");
    ckbUseGlobalLimits->setChecked(true);
    lblUpLimit = fieldLabel(tsFinish, "lblUpLimit");
    lblDownLimit = fieldLabel(tsFinish, "lblDownLimit");
    seUpLimit = NamedControl<QSpinBox>(tsFinish, "seUpLimit");
    seDownLimit = NamedControl<QSpinBox>(tsFinish, "seDownLimit");
    auto *limits = new QHBoxLayout;
    for (QSpinBox *spin : {seUpLimit, seDownLimit})
        spin->setRange(0, TAddNewSiteWizardModel::LimitMaximum);
    limits->addWidget(lblUpLimit);
    limits->addWidget(seUpLimit);
    limits->addSpacing(12);
    limits->addWidget(lblDownLimit);
    limits->addWidget(seDownLimit);
    limits->addStretch(1);
    grid->addWidget(fieldLabel(tsFinish, "lblInDir"), 0, 0);
    grid->addWidget(edInDir, 0, 1, 1, 2);
    grid->addWidget(fieldLabel(tsFinish, "lblLocalFolder"), 1, 0);
    grid->addWidget(edLocalFolder, 1, 1);
    grid->addWidget(btnBrowseLocal, 1, 2);
    grid->addWidget(ckbUseGlobalLimits, 2, 0, 1, 3);
    grid->addLayout(limits, 3, 0, 1, 3);
    // Disables the limit fields to match the ticked box. It is called directly because setChecked
    // does not emit clicked.
    globalLimitsClick(true);
    connect(btnBrowseLocal, &QPushButton::clicked, this, &TfrmAddNewSiteWizard::browseLocalClick);
    // Listens to clicked rather than toggled, so only the user's own click changes UseGlobalLimits
    // in the entry.
    connect(ckbUseGlobalLimits, &QCheckBox::clicked, this, &TfrmAddNewSiteWizard::globalLimitsClick);
    // Limits are not part of Values, so they go into the entry as soon as the number changes, and
    // done does not store them.
    connect(seUpLimit, &QSpinBox::valueChanged, this, [this](int AValue) {
        if (FFI)
            FFI->UploadLimit = AValue;
    });
    connect(seDownLimit, &QSpinBox::valueChanged, this, [this](int AValue) {
        if (FFI)
            FFI->DownloadLimit = AValue;
    });
}

bool TfrmAddNewSiteWizard::Execute(QWidget *AParent, TRemoteServerInfo &AEntry)
{
    // The wizard keeps only a pointer to the entry, which is enough because exec returns before
    // either goes out of scope. The result is false when the wizard was closed without being
    // accepted.
    TfrmAddNewSiteWizard wizard(AParent);
    wizard.SetFI(&AEntry);
    return wizard.exec() == QDialog::Accepted;
}

void TfrmAddNewSiteWizard::SetFI(TRemoteServerInfo *AEntry)
{
    // The pointer is kept first, because the signals set off below may reach handlers that use it.
    // A null entry leaves the fields as they are, and later handlers skip their writes.
    FFI = AEntry;
    if (!FFI)
        return;
    const TAddNewSiteValues v = TAddNewSiteWizardModel::ValuesOf(*FFI);
    edProfile->setText(v.ProfileName);
    edHostName->setText(v.HostName);
    edUserName->setText(v.UserName);
    edPassword->setText(v.Password);
    edAccount->setText(v.Account);
    {
        // Showing the stored type keeps the stored port.
        const QSignalBlocker blocker(cbConnectionType);
        cbConnectionType->setCurrentIndex(v.ConnectionType);
    }
    // With the signals blocked, connectionTypeChanged did not run, so the button's state has to be
    // set here as well.
    btnAdvanced->setEnabled(v.ConnectionType == TAddNewSiteWizardModel::ConnectionSFTP);
    edPort->setText(v.Port);
    ckbUseGlobalProxy->setChecked(v.UseGlobalProxy);
    ckbPassive->setChecked(v.Passive);
    edInDir->setText(v.InDir);
    edLocalFolder->setText(v.LocalFolder);
    // The suggested name is selected and focused, so typing replaces it at once.
    edProfile->selectAll();
    edProfile->setFocus();
    UpdateButtons();
}

// A snapshot of the fields on all four pages, whichever is in view; it reads the controls and
// leaves the entry alone. It needs the four pages to be built.
TAddNewSiteValues TfrmAddNewSiteWizard::Values() const
{
    TAddNewSiteValues v;
    v.ProfileName = edProfile->text();
    v.HostName = edHostName->text();
    v.Port = edPort->text();
    v.UserName = edUserName->text();
    v.Password = edPassword->text();
    v.Account = edAccount->text();
    v.ConnectionType = cbConnectionType->currentIndex();
    v.UseGlobalProxy = ckbUseGlobalProxy->isChecked();
    v.Passive = ckbPassive->isChecked();
    v.InDir = edInDir->text();
    v.LocalFolder = edLocalFolder->text();
    return v;
}

QString TfrmAddNewSiteWizard::CancelQuestion() const
{
    return wizardText("IDS_CloseWizard");
}

void TfrmAddNewSiteWizard::UpdateButtons()
{
    // The template sets its state first; on the welcome page the model then has the last word on
    // Next. In the other order the template could overwrite that answer. The constructor connects
    // profile, address and port to this, so Next follows the typing.
    TfrmWizardTemplate::UpdateButtons();
    if (PageControl->currentIndex() == 0 && edProfile)
        btNext->setEnabled(TAddNewSiteWizardModel::NextEnabled(0, Values()));
}

void TfrmAddNewSiteWizard::pageChanged()
{
    HelpContext = TAddNewSiteWizardModel::HelpContextOf(PageControl->currentIndex());
    UpdateButtons();
}

void TfrmAddNewSiteWizard::nextClick()
{
    const int page = PageControl->currentIndex();
    // The page is compared with 3 before the array is read, as there are boxes only for pages 0 to
    // 2. On the finish page the second argument is therefore false without touching the array.
    if (TAddNewSiteWizardModel::NextFinishes(page, page < 3 && NeedMoreArrays[page]->isChecked()))
        done(QDialog::Accepted);
    else
        btNextClick();
}

// Both ways of accepting, a finished nextClick and QDialog's own accept, end here, so the address
// question and the storing cannot be passed by. Returning early without calling the template's
// done keeps the wizard open. Any other result skips the question and the storing.
void TfrmAddNewSiteWizard::done(int AResult)
{
    if (AResult == QDialog::Accepted) {
        const TAddNewSiteValues v = Values();
        if (TAddNewSiteWizardModel::AddressMissing(v)) {
            bool verified = false;
            const TModalResult answer = Dialogs().TaskDialog(windowTitle(), wizardText("IDS_NoAddress"), wizardText("IDS_NoAddressText"),
                                                             TMsgDlgType::mtWarning, mbYes | mbNo | mbCancel, QString(),
                                                             verified);
            // No leads back to the address field on the first page, while Cancel stays on the page
            // in view. Only Yes goes on and stores the entry without an address.
            if (answer == mrNo) {
                PageControl->setCurrentIndex(0);
                edHostName->setFocus();
            }
            if (answer != mrYes)
                return;
        }
        // Stored before the dialog is ended, so the entry is complete when exec returns to
        // Execute.
        if (FFI)
            TAddNewSiteWizardModel::StoreInto(v, *FFI);
    }
    TfrmWizardTemplate::done(AResult);
}

void TfrmAddNewSiteWizard::connectionTypeChanged(int AIndex)
{
    // A change of type replaces the port, including one typed by hand, with the port of the new
    // type. SetFI blocks the signal for this reason.
    edPort->setText(TAddNewSiteWizardModel::PortOf(AIndex));
    btnAdvanced->setEnabled(AIndex == TAddNewSiteWizardModel::ConnectionSFTP);
}

void TfrmAddNewSiteWizard::proxySettingsClick()
{
    bool changed = false;
    if (FFI)
        TfrmPersonalProxy::Execute(this, cbConnectionType->currentIndex(), *FFI, changed);
}

void TfrmAddNewSiteWizard::advancedClick()
{
    bool changed = false;
    if (FFI)
        TfrmAuthentication::Execute(this, *FFI, changed);
}

void TfrmAddNewSiteWizard::browseLocalClick()
{
    const QString typed = edLocalFolder->text();
    // The typed folder is offered as the start only if it exists. The test for an empty text is
    // needed, as a QDir made from one stands for the current directory and would pass as existing.
    const QString folder = Dialogs().SelectFolder(wizardText("IDS_SelectLocalDir"),
                                                  !typed.isEmpty() && QDir(typed).exists() ? typed : QString());
    // An empty answer means a cancelled choice and leaves the typed folder alone.
    if (!folder.isEmpty())
        edLocalFolder->setText(folder);
}

void TfrmAddNewSiteWizard::globalLimitsClick(bool AChecked)
{
    // The list type is written out because labels and spin boxes have no common type the compiler
    // would deduce.
    for (QWidget *control : std::initializer_list<QWidget *>{lblUpLimit, lblDownLimit, seUpLimit, seDownLimit})
        control->setEnabled(!AChecked);
    if (FFI)
        FFI->UseGlobalLimits = AChecked;
}
