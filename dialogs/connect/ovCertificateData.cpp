/*
 * Shows a server's TLS certificate with the reasons it failed verification, and lets the user
 * accept or reject it. The constructor turns the certificate into named read-only fields, with the
 * problem text above them and the question below. The two CertificateProblemText functions turn
 * OpenSSL's verify codes into sentences, and CertificateNameFields picks the shown parts out of a
 * subject or issuer name. Execute runs the dialog and reports the decision; it stores nothing
 * itself, so remembering a trusted certificate is up to the caller.
 */
#include "dialogs/connect/ovCertificateData.h"

#include "dialogs/common/ovNamedControl.h"
#include "engine/globals/OrvoGlobalsMessages.h"
#include "engine/globals/ovServices.h"
#include "engine/globals/ovUserPrompts.h"
#include "engine/translations/ovBuiltInTranslations.h"
#include "engine/ui/ovFormLangBinding.h"
#include "engine/ui/ovFixedPitchFont.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include <openssl/x509_vfy.h>

#include <algorithm>

namespace {

// The label keys must match the names addField and nameGroup put together: "lbl", "Subject" and
// "Name" give lblSubjectName. A label without its row has no text, as addField sets none.
// lblProblem has no row because its text is built for each certificate.
constexpr TTranslationRow kCertificateDataRows[] = {
    {"frmCertificateData.Caption", "Certificate Information"},
    {"frmCertificateData.gbSubject.Caption", " Subject of certificate: "},
    {"frmCertificateData.lblSubjectName.Caption", "Name:"},
    {"frmCertificateData.lblSubjectOrganization.Caption", "Organization:"},
    {"frmCertificateData.lblSubjectCountry.Caption", "Country:"},
    {"frmCertificateData.lblSubjectState.Caption", "State:"},
    {"frmCertificateData.lblSubjectEmail.Caption", "E-mail:"},
    {"frmCertificateData.gbIssuer.Caption", " Issuer of certificate: "},
    {"frmCertificateData.lblIssuerName.Caption", "Name:"},
    {"frmCertificateData.lblIssuerOrganization.Caption", "Organization:"},
    {"frmCertificateData.lblIssuerCountry.Caption", "Country:"},
    {"frmCertificateData.lblIssuerState.Caption", "State:"},
    {"frmCertificateData.lblIssuerEmail.Caption", "E-mail:"},
    {"frmCertificateData.gbDetails.Caption", " Certificate details: "},
    {"frmCertificateData.lblSHA1.Caption", "SHA-1 Hash:"},
    {"frmCertificateData.lblSHA256.Caption", "SHA-256 Hash:"},
    {"frmCertificateData.lblValidFrom.Caption", "Valid from:"},
    {"frmCertificateData.lblValidTo.Caption", "Valid to:"},
    {"frmCertificateData.lblSerial.Caption", "Serial number:"},
    {"frmCertificateData.lblPublicKey.Caption", "Public key:"},
    {"frmCertificateData.lblQuestion.Caption",
     "An unknown certificate is received from the server. Do you want to accept this certificate?"},
    {"frmCertificateData.chkAlwaysTrust.Caption", "Always trust this certificate for this server"},
    {"frmCertificateData.btnOK.Caption", "Accept"},
    {"frmCertificateData.btnCancel.Caption", "Reject"},
};
const TTranslationRowsRegistrar kCertificateDataRegistrar{kCertificateDataRows};

// A row of a group: the label "lbl<Name>" and the read-only field "edt<Name>".
QLineEdit *addField(QGroupBox *AGroup, QFormLayout *ALayout, const QString &AName, const QString &AValue)
{
    auto *label = PlainLabel(AGroup, QStringLiteral("lbl") + AName);
    auto *field = Named(new QLineEdit(AValue, AGroup), QStringLiteral("edt") + AName);
    field->setReadOnly(true);
    // A value longer than the field shows its beginning, not its end.
    field->setCursorPosition(0);
    ALayout->addRow(label, field);
    return field;
}

// A fingerprint is compared character by character with the one the server's owner published:
// it shows whole, in a font whose characters line up.
void showWhole(QLineEdit *AField)
{
    // The font comes first, since the width below is measured with the field's own font metrics.
    AField->setFont(FixedPitchFont());
    // The frame counts on both sides: with a frame of 1 pixel the minimum is the text's width plus
    // 2 plus 12, the 12 being room to spare inside the field.
    const int frame = 2 * AField->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, AField);
    AField->setMinimumWidth(AField->fontMetrics().horizontalAdvance(AField->text()) + frame + 12);
}

QString publicKeyText(const TlsCertificateInfo &ACertificate)
{
    // Without a usable key size the algorithm stands alone. An algorithm "RSA" with 2048 bits
    // gives "RSA, 2048 bits".
    if (ACertificate.PublicKeyBits() <= 0)
        return ACertificate.PublicKeyAlgorithm();
    return FormatText(MainText("IDS_CertKeyBits", "%s, %s bits"),
                      {ACertificate.PublicKeyAlgorithm(), QString::number(ACertificate.PublicKeyBits())});
}

// APrefix keeps the two groups apart: the same five rows become edtSubjectName or edtIssuerName
// and so on, which Field can then tell from each other.
QGroupBox *nameGroup(QWidget *AParent, const char *AGroupName, const QString &APrefix, const TlsNameEntries &AEntries)
{
    auto *group = Named(new QGroupBox(AParent), AGroupName);
    auto *layout = new QFormLayout(group);
    const TCertificateNameFields fields = CertificateNameFields(AEntries);
    addField(group, layout, APrefix + QStringLiteral("Name"), fields.Name);
    addField(group, layout, APrefix + QStringLiteral("Organization"), fields.Organization);
    addField(group, layout, APrefix + QStringLiteral("Country"), fields.Country);
    addField(group, layout, APrefix + QStringLiteral("State"), fields.State);
    addField(group, layout, APrefix + QStringLiteral("Email"), fields.Email);
    return group;
}

// The day is that of the user's time zone, so it can differ from the one in the certificate: 23:30
// UTC on 31 December shows as 1 January at UTC+1.
QString shortDate(const QDateTime &AUtc)
{
    return QLocale().toString(AUtc.toLocalTime().date(), QLocale::ShortFormat);
}

} // namespace

// Several codes share one sentence where the user would see no difference between them.
QString CertificateProblemText(int AVerifyError)
{
    switch (AVerifyError) {
    case X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT:
    case X509_V_ERR_SELF_SIGNED_CERT_IN_CHAIN:
        return MainText("IDS_CertSelfSigned", "The certificate is self-signed: no known authority vouches for it.");
    case X509_V_ERR_CERT_HAS_EXPIRED:
        return MainText("IDS_CertExpired", "The certificate has expired.");
    case X509_V_ERR_CERT_NOT_YET_VALID:
        return MainText("IDS_CertNotYetValid", "The certificate is not valid yet.");
    case X509_V_ERR_HOSTNAME_MISMATCH:
    case X509_V_ERR_IP_ADDRESS_MISMATCH:
        return MainText("IDS_CertOtherHost", "The certificate was issued for another host name.");
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT:
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY:
    case X509_V_ERR_UNABLE_TO_VERIFY_LEAF_SIGNATURE:
        return MainText("IDS_CertUnknownAuthority", "The certificate was issued by an unknown authority.");
    default:
        // Codes without a sentence of their own still say something: OpenSSL's own text for the
        // code, which is not translated, goes into the translated frame.
        return FormatText(MainText("IDS_CertNotVerified", "The certificate could not be verified: %s."),
                          {QString::fromLatin1(X509_verify_cert_error_string(AVerifyError))});
    }
}

// One line for each different reason, in the order of the errors. An unknown issuer and a leaf
// signature that can't be verified often come together and give the same sentence, which is then
// shown once. No errors give an empty text.
QString CertificateProblemText(const TlsCertificateInfo &ACertificate)
{
    QStringList reasons;
    for (const int error : ACertificate.VerifyErrors()) {
        const QString reason = CertificateProblemText(error);
        if (!reasons.contains(reason))
            reasons << reason;
    }
    return reasons.join(u'\n');
}

TCertificateNameFields CertificateNameFields(const TlsNameEntries &AEntries)
{
    // The first entry with the key wins, in any letter case, so of two "CN" entries the second is
    // not shown. A missing key gives an empty field.
    const auto value = [&AEntries](const char *AKey) {
        for (const TlsNameEntry &entry : AEntries)
            if (entry.Key.compare(QLatin1String(AKey), Qt::CaseInsensitive) == 0)
                return entry.Value;
        return QString();
    };
    // The values fill the struct by position, so their order must follow its members: name,
    // organization, country, state, e-mail.
    return {value("CN"), value("O"), value("C"), value("ST"), value("emailAddress")};
}

TfrmCertificateData::TfrmCertificateData(QWidget *AOwner, const TlsCertificateInfo &ACertificate,
                                         const QString &AServer, bool AChanged)
    : TfrmDlgTemplate(AOwner)
{
    setObjectName(QStringLiteral("frmCertificateData"));
    btnHelp->hide();
    auto *layout = new QVBoxLayout(pnlMain);
    lblProblem = Named(new QLabel(pnlMain), "lblProblem");
    lblProblem->setWordWrap(true);
    // The server comes first, then the warning about a changed certificate, then the reasons, each
    // on its own line.
    QString problem = FormatText(MainText("IDS_CertServer", "Server: %s"), {AServer}) + u'\n';
    if (AChanged)
        problem += MainText("IDS_CertChanged", "WARNING: this server showed another certificate before, the one "
                                               "you chose to always trust. Someone may be listening in.")
                   + u'\n';
    lblProblem->setText(problem + CertificateProblemText(ACertificate));
    layout->addWidget(lblProblem);
    // Subject and issuer side by side, row against row: a self-signed certificate shows the same
    // names twice.
    auto *names = new QHBoxLayout;
    // Equal stretch gives both groups the same share of the width.
    names->addWidget(nameGroup(pnlMain, "gbSubject", QStringLiteral("Subject"), ACertificate.SubjectEntries()), 1);
    names->addWidget(nameGroup(pnlMain, "gbIssuer", QStringLiteral("Issuer"), ACertificate.IssuerEntries()), 1);
    layout->addLayout(names);
    auto *details = Named(new QGroupBox(pnlMain), "gbDetails");
    auto *rows = new QFormLayout(details);
    addField(details, rows, QStringLiteral("ValidFrom"), shortDate(ACertificate.ValidFrom()));
    addField(details, rows, QStringLiteral("ValidTo"), shortDate(ACertificate.ValidTo()));
    addField(details, rows, QStringLiteral("PublicKey"), publicKeyText(ACertificate));
    addField(details, rows, QStringLiteral("Serial"), ACertificate.SerialNumber());
    // showWhole sets a minimum width from the text, so the fingerprint must already be in the
    // field. These widths then enter the size hint that fixes the dialog's size.
    showWhole(addField(details, rows, QStringLiteral("SHA256"), ACertificate.Sha256Fingerprint()));
    showWhole(addField(details, rows, QStringLiteral("SHA1"), ACertificate.Sha1Fingerprint()));
    layout->addWidget(details);
    auto *question = PlainLabel(pnlMain, "lblQuestion");
    question->setWordWrap(true);
    layout->addWidget(question);
    chkAlwaysTrust = Named(new QCheckBox(pnlMain), "chkAlwaysTrust");
    layout->addWidget(chkAlwaysTrust);
    layout->addStretch(1);
    // Comes after the last named control and before the size is taken, because the size hint
    // depends on the captions.
    FLang = std::make_unique<TFormLangBinding>(this);
    // As large as the texts need, the fingerprints whole.
    setFixedSize(std::max(560, sizeHint().width()), sizeHint().height());
    // Return rejects, as for a changed host key: a server put in between shows just such a
    // certificate, and accepting it must be a choice.
    btnOK->setDefault(false);
    btnCancel->setDefault(true);
    // Space presses the button with the focus, so the focus goes to Cancel as well as the default.
    btnCancel->setFocus();
}

TfrmCertificateData::~TfrmCertificateData() = default;

// The dialog has no parent and is freed on return, so the check box is read before that. A box
// ticked before Reject doesn't count: AAlwaysTrust is then false.
bool TfrmCertificateData::Execute(const QString &AServer, const TlsCertificateInfo &ACertificate, bool AChanged,
                                  bool &AAlwaysTrust)
{
    const auto form = std::make_unique<TfrmCertificateData>(nullptr, ACertificate, AServer, AChanged);
    const bool accepted = form->exec() == mrOk;
    AAlwaysTrust = accepted && form->chkAlwaysTrust->isChecked();
    return accepted;
}

// AName is the full object name, such as "edtSHA256"; a name that no field has gives null.
QLineEdit *TfrmCertificateData::Field(const QString &AName) const
{
    return findChild<QLineEdit *>(AName);
}
