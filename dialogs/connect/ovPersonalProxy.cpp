/*
 * Edits the proxy of one site on top of TPersonalProxyModel, which holds the values and the
 * enabled states. Data goes round in a loop: showModel copies the model to the controls, and a
 * click runs readControls to keep what was typed, updates the model and shows it again. OK runs
 * readControls once more and stores the model into the site. After user input readControls has to
 * come before showModel, or the typed text is overwritten with older model values.
 */
#include "dialogs/connect/ovPersonalProxy.h"

#include "dialogs/common/ovNamedControl.h"
#include "engine/globals/ovUserPrompts.h"
#include "engine/translations/ovBuiltInTranslations.h"
#include "engine/ui/ovFormLangBinding.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The middle part of a key is the object name given to the control in the constructor, so a
// control renamed there needs its row renamed too.
constexpr TTranslationRow PersonalProxyRows[] = {
    {"frmPersonalProxy.Caption", "Personal proxy settings"},
    {"frmPersonalProxy.lblHeading.Caption", "Specify the proxy settings"},
    {"frmPersonalProxy.ckbUseProxy.Caption", "Use proxy server"},
    {"frmPersonalProxy.lblType.Caption", "Type"},
    {"frmPersonalProxy.lblAddress.Caption", "Proxy address"},
    {"frmPersonalProxy.lblPort.Caption", "Port"},
    {"frmPersonalProxy.rbHttp.Caption", "HTTP"},
    {"frmPersonalProxy.rbSocks.Caption", "SOCKS"},
    {"frmPersonalProxy.rbFtp.Caption", "FTP"},
    {"frmPersonalProxy.rgSOCKSType.Caption", " SOCKS Proxy type: "},
    {"frmPersonalProxy.rbSocks4.Caption", "SOCKS4"},
    {"frmPersonalProxy.rbSocks4A.Caption", "SOCKS4A"},
    {"frmPersonalProxy.rbSocks5.Caption", "SOCKS5"},
    {"frmPersonalProxy.lblProxyUser.Caption", "User name:"},
    {"frmPersonalProxy.lblProxyPassword.Caption", "Password:"},
};
const TTranslationRowsRegistrar PersonalProxyRegistrar(PersonalProxyRows);

} // namespace

TfrmPersonalProxy::TfrmPersonalProxy(QWidget *AParent, int AConnectionType, const TRemoteServerInfo &AServerInfo)
    : TfrmDlgTemplate(AParent), FModel(AConnectionType, AServerInfo)
{
    setObjectName(QStringLiteral("frmPersonalProxy"));
    HelpContext = 32;
    setFixedSize(420, 330);
    auto *layout = new QVBoxLayout(pnlMain);
    layout->addWidget(NamedControl<QLabel>(pnlMain, "lblHeading"));
    ckbUseProxy = NamedControl<QCheckBox>(pnlMain, "ckbUseProxy");
    layout->addWidget(ckbUseProxy);

    auto *grid = new QGridLayout;
    grid->addWidget(NamedControl<QLabel>(pnlMain, "lblType"), 0, 0);
    grid->addWidget(NamedControl<QLabel>(pnlMain, "lblAddress"), 0, 1);
    grid->addWidget(NamedControl<QLabel>(pnlMain, "lblPort"), 0, 2);
    auto *kinds = new QButtonGroup(this);
    const auto row = [&](int ARow, QRadioButton *&ARadio, const char *ARadioName, QLineEdit *&AName,
                         const char *ANameName, QLineEdit *&APort, const char *APortName) {
        ARadio = NamedControl<QRadioButton>(pnlMain, ARadioName);
        AName = NamedControl<QLineEdit>(pnlMain, ANameName);
        APort = NamedControl<QLineEdit>(pnlMain, APortName);
        APort->setFixedWidth(60);
        // The group makes the three kinds exclusive among themselves, apart from the SOCKS types,
        // which have their own group.
        kinds->addButton(ARadio);
        grid->addWidget(ARadio, ARow, 0);
        grid->addWidget(AName, ARow, 1);
        grid->addWidget(APort, ARow, 2);
    };
    row(1, rbHttp, "rbHttp", edHttpProxyName, "edHttpProxyName", edHttpProxyPort, "edHttpProxyPort");
    row(2, rbSocks, "rbSocks", edSOCKSProxyName, "edSOCKSProxyName", edSocksProxyPort, "edSocksProxyPort");
    row(3, rbFtp, "rbFtp", edFTPProxyName, "edFTPProxyName", edFTPProxyPort, "edFTPProxyPort");
    grid->setColumnStretch(1, 1);
    layout->addLayout(grid);

    rgSOCKSType = NamedControl<QGroupBox>(pnlMain, "rgSOCKSType");
    auto *types = new QHBoxLayout(rgSOCKSType);
    FSocksTypes = new QButtonGroup(this);
    int id = 0;
    // The ids 0, 1 and 2 are the model's SocksType values, so the order of the names matters:
    // rbSocks5 gets 2.
    for (const char *name : {"rbSocks4", "rbSocks4A", "rbSocks5"}) {
        auto *radio = NamedControl<QRadioButton>(rgSOCKSType, name);
        FSocksTypes->addButton(radio, id++);
        types->addWidget(radio);
    }
    layout->addWidget(rgSOCKSType);

    auto *user = new QGridLayout;
    edProxyUser = NamedControl<QLineEdit>(pnlMain, "edProxyUser");
    edProxyPassword = NamedControl<QLineEdit>(pnlMain, "edProxyPassword");
    edProxyPassword->setEchoMode(QLineEdit::Password);
    user->addWidget(NamedControl<QLabel>(pnlMain, "lblProxyUser"), 0, 0);
    user->addWidget(edProxyUser, 0, 1);
    user->addWidget(NamedControl<QLabel>(pnlMain, "lblProxyPassword"), 1, 0);
    user->addWidget(edProxyPassword, 1, 1);
    layout->addLayout(user);
    layout->addStretch(1);
    FLang = std::make_unique<TFormLangBinding>(this);

    showModel();
    // clicked comes from user clicks, not from setChecked, so showModel can set the buttons
    // without running these handlers again.
    connect(ckbUseProxy, &QCheckBox::clicked, this, [this](bool AChecked) {
        // Comes first because SetUseProxy replaces only part of the model: an FTP or SFTP site
        // gets its addresses and ports filled again, while a SOCKS type picked for a site without
        // SOCKS stays.
        readControls();
        FModel.SetUseProxy(AChecked);
        showModel();
    });
    for (QRadioButton *radio : {rbHttp, rbSocks, rbFtp}) {
        connect(radio, &QRadioButton::clicked, this, [this] {
            readControls();
            showModel();
        });
    }
}

// Defined here, where TFormLangBinding is a complete type, as the unique_ptr needs to delete it.
TfrmPersonalProxy::~TfrmPersonalProxy() = default;

void TfrmPersonalProxy::showModel()
{
    const TPersonalProxyModel &m = FModel;
    ckbUseProxy->setChecked(m.UseProxy);
    const std::pair<TProxyKind, QRadioButton *> radios[] = {
        {TProxyKind::HTTP, rbHttp}, {TProxyKind::SOCKS, rbSocks}, {TProxyKind::FTP, rbFtp}};
    // In an exclusive group the checked button ignores setChecked(false); checking the chosen one
    // clears it. One pass therefore ends right in whatever order the kinds come.
    for (const auto &[kind, radio] : radios) {
        radio->setEnabled(m.KindEnabled(kind));
        // Without a kind chosen the buttons keep what they show.
        if (m.Kind != TProxyKind::None)
            radio->setChecked(m.Kind == kind);
    }
    // The text members are references into the model, so the table copies no strings and is good
    // only within this call.
    const struct {
        TProxyKind Kind;
        QLineEdit *Name, *Port;
        const QString &NameText, &PortText;
    } fields[] = {
        {TProxyKind::HTTP, edHttpProxyName, edHttpProxyPort, m.HttpName, m.HttpPort},
        {TProxyKind::SOCKS, edSOCKSProxyName, edSocksProxyPort, m.SocksName, m.SocksPort},
        {TProxyKind::FTP, edFTPProxyName, edFTPProxyPort, m.FtpName, m.FtpPort},
    };
    for (const auto &f : fields) {
        f.Name->setText(f.NameText);
        f.Port->setText(f.PortText);
        f.Name->setEnabled(m.FieldsEnabled(f.Kind));
        f.Port->setEnabled(m.FieldsEnabled(f.Kind));
    }
    // button() gives null for an id without a radio; the choice then stays as it is.
    if (QAbstractButton *type = FSocksTypes->button(m.SocksType))
        type->setChecked(true);
    rgSOCKSType->setEnabled(m.SocksTypeEnabled());
    edProxyUser->setText(m.User);
    edProxyPassword->setText(m.Password);
    edProxyUser->setEnabled(m.UserEnabled());
    edProxyPassword->setEnabled(m.UserEnabled());
}

// Reads disabled fields as well, so the text of a kind not chosen survives a showModel that
// follows. With no radio checked the model keeps its Kind, which may be None.
void TfrmPersonalProxy::readControls()
{
    TPersonalProxyModel &m = FModel;
    m.UseProxy = ckbUseProxy->isChecked();
    if (rbHttp->isChecked())
        m.Choose(TProxyKind::HTTP);
    else if (rbSocks->isChecked())
        m.Choose(TProxyKind::SOCKS);
    else if (rbFtp->isChecked())
        m.Choose(TProxyKind::FTP);
    m.HttpName = edHttpProxyName->text();
    m.HttpPort = edHttpProxyPort->text();
    m.SocksName = edSOCKSProxyName->text();
    m.SocksPort = edSocksProxyPort->text();
    m.FtpName = edFTPProxyName->text();
    m.FtpPort = edFTPProxyPort->text();
    // checkedId() is -1 with nothing checked, and that becomes 0, SOCKS4.
    m.SocksType = std::max(0, FSocksTypes->checkedId());
    m.User = edProxyUser->text();
    m.Password = edProxyPassword->text();
}

// The dialog works on the copies in its model; the site is written only after OK, so Cancel leaves
// it untouched and AChanged false.
bool TfrmPersonalProxy::Execute(QWidget *AParent, int AConnectionType, TRemoteServerInfo &AServerInfo, bool &AChanged)
{
    TfrmPersonalProxy dialog(AParent, AConnectionType, AServerInfo);
    AChanged = false;
    if (dialog.exec() != mrOk)
        return false;
    AChanged = dialog.StoreInto(AServerInfo);
    return true;
}

bool TfrmPersonalProxy::StoreInto(TRemoteServerInfo &AServerInfo)
{
    // Typing alone does not reach the model; this takes in the last edits before they are written.
    readControls();
    return FModel.StoreInto(AServerInfo);
}
