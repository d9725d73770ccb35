/*
 * Reports a failed connection and lets the user correct the data and try again. Execute takes the
 * fields from the storage, runs the form modally and, only for Connect Again, applies the edited
 * fields; the caller gets the modal result. The constructor builds the widgets for both kinds of
 * error and then hides those that do not fit: the server panel and the firewall footer for a
 * refused login, the login panel otherwise. The details box starts hidden and is switched by a
 * link whose text UpdateDetailsLink keeps in step.
 */
#include "dialogs/connect/ovRemoteFTPStorageConnectError.h"

#include "dialogs/common/ovNamedControl.h"
#include "engine/storage/ovRemoteFileStorage.h"
#include "engine/translations/ovBuiltInTranslations.h"
#include "engine/ui/ovFormLangBinding.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// The login texts have object names of their own, so the constructor picks a text by naming the
// label after one of them.
constexpr TTranslationRow kRemoteFTPStorageConnectErrorRows[] = {
    {"frmRemoteFTPStorageConnectError.Caption", "Connection Error"},
    {"frmRemoteFTPStorageConnectError.lblInstruction.Caption", "Could not connect to the remote server."},
    {"frmRemoteFTPStorageConnectError.lblSecondInstruction.Caption",
     "Please verify the name or IP address and port number of the server you are connecting to. Do not use "
     "prefixes like \"http://\", \"ftp://\"  or \"www.\" in server names. Try to connect when the Passive mode is "
     "set and not set."},
    {"frmRemoteFTPStorageConnectError.lblLoginInstruction.Caption", "The server refused the login."},
    {"frmRemoteFTPStorageConnectError.lblLoginSecondInstruction.Caption",
     "The server was reached, but it did not accept the user name and password. Please check them and connect "
     "again."},
    {"frmRemoteFTPStorageConnectError.lblServerAddress.Caption", "Server Address:"},
    {"frmRemoteFTPStorageConnectError.lblServerPort.Caption", "Server Port:"},
    {"frmRemoteFTPStorageConnectError.chkPassive.Caption", "Passive Mode"},
    {"frmRemoteFTPStorageConnectError.lblUserName.Caption", "User Name:"},
    {"frmRemoteFTPStorageConnectError.lblPassword.Caption", "Password:"},
    {"frmRemoteFTPStorageConnectError.chkHidePassword.Caption", "Hide Password"},
    {"frmRemoteFTPStorageConnectError.chkRemember.Caption", "Remember the server profile changes"},
    {"frmRemoteFTPStorageConnectError.btnConnect.Caption", "Connect Again"},
    {"frmRemoteFTPStorageConnectError.btnCancel.Caption", "Cancel"},
    {"frmRemoteFTPStorageConnectError.lblFooter.Caption",
     "The Firewall must allow ORVO-FTP 10 connecting to the Internet!"},
};
const TTranslationRowsRegistrar kRemoteFTPStorageConnectErrorRegistrar{kRemoteFTPStorageConnectErrorRows};

QLineEdit *edit(QWidget *AParent, const char *AName, const QString &AText)
{
    auto *result = Named(new QLineEdit(AText, AParent), AName);
    result->setMinimumWidth(260);
    return result;
}

// The pictures come from the desktop theme: the main window's image lists belong to the client,
// above the dialogs.
QPixmap themePicture(const QStyle *AStyle, const char *AThemeName, QStyle::StandardPixmap AFallback, int ASize)
{
    // A theme without the named icon gives the style's standard one instead, so a picture does not
    // depend on the theme installed.
    const QIcon icon = QIcon::fromTheme(QLatin1String(AThemeName), AStyle->standardIcon(AFallback));
    return icon.pixmap(ASize, ASize);
}

} // namespace

TfrmRemoteFTPStorageConnectError::TfrmRemoteFTPStorageConnectError(QWidget *AOwner, TConnectErrorType AType,
                                                                   const TConnectErrorFields &AFields)
    : QDialog(AOwner)
{
    setObjectName(QStringLiteral("frmRemoteFTPStorageConnectError"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    auto *layout = new QVBoxLayout(this);

    auto *header = new QHBoxLayout;
    imgHeader = PlainLabel(this, "imgHeader");
    imgHeader->setPixmap(themePicture(style(), "dialog-warning", QStyle::SP_MessageBoxWarning, 48));
    header->addWidget(imgHeader, 0, Qt::AlignTop);
    auto *instructions = new QVBoxLayout;
    // A refused login is no matter of address, port or firewall: its texts say so.
    const bool refusedLogin = AType == cetLogin;
    // The member is the same for both errors and only the object name differs; code that looks the
    // label up by name has to know both.
    lblInstruction = PlainLabel(this, refusedLogin ? "lblLoginInstruction" : "lblInstruction");
    QFont big = lblInstruction->font();
    // A quarter larger than the default font: 10 pt becomes 12.5 pt.
    big.setPointSizeF(big.pointSizeF() * 1.25);
    big.setBold(true);
    lblInstruction->setFont(big);
    lblSecondInstruction = PlainLabel(this, refusedLogin ? "lblLoginSecondInstruction" : "lblSecondInstruction");
    lblSecondInstruction->setWordWrap(true);
    // The window is sized by its contents; with a fixed width the height of the wrapped label
    // follows from its text alone.
    lblSecondInstruction->setFixedWidth(400);
    instructions->addWidget(lblInstruction);
    instructions->addWidget(lblSecondInstruction);
    header->addLayout(instructions, 1);
    layout->addLayout(header);

    // Built and filled even for a refused login, since Fields reads its edits without asking which
    // panel is shown.
    pnlServer = Named(new QWidget(this), "pnlServer");
    auto *server = new QGridLayout(pnlServer);
    server->addWidget(PlainLabel(pnlServer, "lblServerAddress"), 0, 0);
    edtServerAddress = edit(pnlServer, "edtServerAddress", AFields.HostName);
    server->addWidget(edtServerAddress, 0, 1);
    server->addWidget(PlainLabel(pnlServer, "lblServerPort"), 1, 0);
    edtServerPort = edit(pnlServer, "edtServerPort", AFields.Port);
    server->addWidget(edtServerPort, 1, 1);
    chkPassive = Named(new QCheckBox(pnlServer), "chkPassive");
    chkPassive->setChecked(AFields.Passive);
    server->addWidget(chkPassive, 2, 1);
    layout->addWidget(pnlServer);

    pnlLogin = Named(new QWidget(this), "pnlLogin");
    auto *login = new QGridLayout(pnlLogin);
    login->addWidget(PlainLabel(pnlLogin, "lblUserName"), 0, 0);
    edtUserName = edit(pnlLogin, "edtUserName", AFields.Username);
    login->addWidget(edtUserName, 0, 1);
    login->addWidget(PlainLabel(pnlLogin, "lblPassword"), 1, 0);
    edtPassword = edit(pnlLogin, "edtPassword", AFields.Password);
    // The box below is ticked before its signal is connected, so the starting echo mode has to be
    // set here as well.
    edtPassword->setEchoMode(QLineEdit::Password);
    login->addWidget(edtPassword, 1, 1);
    chkHidePassword = Named(new QCheckBox(pnlLogin), "chkHidePassword");
    chkHidePassword->setChecked(true);
    connect(chkHidePassword, &QCheckBox::toggled, this, [this](bool AHide) {
        edtPassword->setEchoMode(AHide ? QLineEdit::Password : QLineEdit::Normal);
    });
    login->addWidget(chkHidePassword, 2, 1);
    layout->addWidget(pnlLogin);

    chkRemember = Named(new QCheckBox(this), "chkRemember");
    chkRemember->setChecked(AFields.Remember);
    layout->addWidget(chkRemember);

    // This label has no row in the table: its text depends on the state of the details box and is
    // set by UpdateDetailsLink.
    lblDetails = Named(new QLabel(this), "lblDetails");
    lblDetails->setTextFormat(Qt::RichText);
    connect(lblDetails, &QLabel::linkActivated, this, [this] { lblDetailsClick(); });
    layout->addWidget(lblDetails);
    memDetails = Named(new QPlainTextEdit(AFields.Details, this), "memDetails");
    memDetails->setReadOnly(true);
    memDetails->setFixedHeight(80);
    // An explicit hide also holds when the dialog is shown, which would otherwise show its
    // children. The first link text relies on it too.
    memDetails->hide();
    layout->addWidget(memDetails);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnConnect = Named(new QPushButton(this), "btnConnect");
    // Enter in one of the line edits connects again.
    btnConnect->setDefault(true);
    connect(btnConnect, &QPushButton::clicked, this, [this] { done(mrRetry); });
    btnCancel = Named(new QPushButton(this), "btnCancel");
    connect(btnCancel, &QPushButton::clicked, this, &TfrmRemoteFTPStorageConnectError::reject);
    buttons->addWidget(btnConnect);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);

    auto *footer = new QHBoxLayout;
    imgFooter = PlainLabel(this, "imgFooter");
    imgFooter->setPixmap(themePicture(style(), "security-medium", QStyle::SP_MessageBoxInformation, 16));
    footer->addWidget(imgFooter);
    lblFooter = PlainLabel(this, "lblFooter");
    footer->addWidget(lblFooter, 1);
    layout->addLayout(footer);
    // The window fits its contents again whenever the details come or go.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    FLang = std::make_unique<TFormLangBinding>(this);
    UpdateDetailsLink();
    pnlServer->setVisible(!refusedLogin);
    pnlLogin->setVisible(refusedLogin);
    imgFooter->setVisible(!refusedLogin);
    lblFooter->setVisible(!refusedLogin);
    (AType == cetConnect ? edtServerAddress : edtUserName)->setFocus();
}

// The unique_ptr needs the complete TFormLangBinding here, which the header only declares.
TfrmRemoteFTPStorageConnectError::~TfrmRemoteFTPStorageConnectError() = default;

// The form works on a copy of the fields and holds no reference to the storage, so after Cancel no
// edit has reached it.
TModalResult TfrmRemoteFTPStorageConnectError::Execute(TCustomRemoteFileStorage &AStorage, TConnectErrorType AType)
{
    TModalResult result = mrCancel;
    TConnectErrorFields fields;
    {
        // The form is gone before the answer is written, so a failure there reaches the caller
        // without it.
        const auto form = std::make_unique<TfrmRemoteFTPStorageConnectError>(nullptr, AType,
                                                                             ConnectErrorFieldsOf(AStorage));
        result = form->exec();
        // Taken while the widgets still exist; the fields are read on Cancel too and then dropped.
        fields = form->Fields();
    }
    if (result == mrRetry)
        ApplyConnectErrorFields(AStorage, AType, fields);
    return result;
}

// Takes the texts as typed, without trimming or checking; the port is a string too. The fields of
// the hidden panel come back with the values the form was opened with.
TConnectErrorFields TfrmRemoteFTPStorageConnectError::Fields() const
{
    TConnectErrorFields fields;
    fields.HostName = edtServerAddress->text();
    fields.Port = edtServerPort->text();
    fields.Username = edtUserName->text();
    fields.Password = edtPassword->text();
    fields.Passive = chkPassive->isChecked();
    fields.Remember = chkRemember->isChecked();
    fields.Details = memDetails->toPlainText();
    return fields;
}

void TfrmRemoteFTPStorageConnectError::lblDetailsClick()
{
    // isHidden() tells the box's own state, while isVisible() is also false as long as the dialog
    // itself is not shown; so the switch works before exec() as well.
    memDetails->setVisible(memDetails->isHidden());
    UpdateDetailsLink();
}

void TfrmRemoteFTPStorageConnectError::UpdateDetailsLink()
{
    const QString text = memDetails->isHidden() ? QStringLiteral("Show details") : QStringLiteral("Hide details");
    // The target only makes the text a link; the click handler ignores it.
    lblDetails->setText(QStringLiteral("<a href=\"details\">%1</a>").arg(text.toHtmlEscaped()));
}

// Esc and the window's close button end in reject() as well, so this override gives them the same
// mrCancel as the Cancel button instead of QDialog's own result.
void TfrmRemoteFTPStorageConnectError::reject()
{
    done(mrCancel);
}
