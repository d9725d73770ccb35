// The certificate dialog filled from certificates that "openssl req" makes: the name fields come
// entry by entry, so a value holding "/" stays whole and a missing key leaves its field empty;
// the server, why verification failed, the SHA-256 fingerprint and "always trust".
#include "dialogs/connect/ovCertificateData.h"

#include "tests/dialogs/ModalDialogs.h"
#include "tests/dialogs/ReqCertificates.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestText.h"

#include <QCheckBox>
#include <QFontInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>

#include <openssl/x509_vfy.h>

namespace {

QString shortDate(const QDateTime &AUtc)
{
    // The day is taken after the change to local time, because it can differ: 23:30 UTC is already
    // the next day in Berlin.
    return QLocale().toString(AUtc.toLocalTime().date(), QLocale::ShortFormat);
}

// Return as the user presses it; a dialog that ignores it counts as accepted.
void PressReturn(TfrmCertificateData &AForm)
{
    // The key goes to the widget with the focus, where a real one would arrive, or to the form
    // itself if no widget has it.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(AForm.focusWidget() ? AForm.focusWidget() : &AForm, &press);
    // Return should have closed the dialog by now. If it has not, clicking Accept ends the modal
    // call instead of leaving it waiting, and makes the rows that expect a refusal fail.
    if (AForm.isVisible())
        AForm.btnOK->click();
}

} // namespace

TEST(CertificateDialog, FieldsComeFromTheNameEntries)
{
    // Fields holds name, organization, country, state and e-mail, in that order. The rows cover an
    // escaped slash inside a value, a repeated CN of which the first counts, a value with its own
    // equals sign, and letters outside ASCII. Serial numbers are shown in whole bytes, so "7"
    // becomes "07".
    struct TCase
    {
        const char *Subject;
        const char *Serial;
        TCertificateNameFields Fields;
        const char *SerialText;
    } const cases[] = {
        {"/C=DE/ST=Berlin/O=Orvo Test/CN=ftp.example.org/emailAddress=admin@example.org", "0x0A",
         {Q("ftp.example.org"), Q("Orvo Test"), Q("DE"), Q("Berlin"), Q("admin@example.org")}, "0A"},
        {"/C=US/O=AT\\/T/CN=att.example", "0xABCDEF12", {Q("att.example"), Q("AT/T"), Q("US"), {}, {}}, "ABCDEF12"},
        {"/CN=first/CN=second/O=a=b", "7", {Q("first"), Q("a=b"), {}, {}, {}}, "07"},
        {"/O=Bücher & Co/CN=ü.example", "0x0100", {Q("ü.example"), Q("Bücher & Co"), {}, {}, {}}, "0100"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Subject);
        const TlsCertificateInfo info = MakeReqCertificate(Q(c.Subject), Q(c.Serial));
        // Without a certificate the comparisons below would say nothing, so the test stops here.
        ASSERT_FALSE(info.IsNull());
        TfrmCertificateData form(nullptr, info, Q("ftp.example.org:21"), false);
        const TCertificateNameFields &f = c.Fields;
        // The side becomes part of the object name, as in "edtSubjectName" and "edtIssuerName", so
        // both halves of the dialog go through the same checks.
        for (const QString &side : {Q("Subject"), Q("Issuer")}) { // self-signed: the issuer is the subject
            EXPECT_EQ(form.Field(Q("edt") + side + Q("Name"))->text(), f.Name);
            EXPECT_EQ(form.Field(Q("edt") + side + Q("Organization"))->text(), f.Organization);
            EXPECT_EQ(form.Field(Q("edt") + side + Q("Country"))->text(), f.Country);
            EXPECT_EQ(form.Field(Q("edt") + side + Q("State"))->text(), f.State);
            EXPECT_EQ(form.Field(Q("edt") + side + Q("Email"))->text(), f.Email);
        }
        EXPECT_EQ(form.Field(Q("edtSHA1"))->text(), info.Sha1Fingerprint());
        // SHA-1 has 20 bytes: 40 hex digits and 19 separators make 59 characters. The 32 bytes of
        // SHA-256 make 64 + 31 = 95 in the same way.
        EXPECT_EQ(form.Field(Q("edtSHA1"))->text().size(), 59);
        EXPECT_EQ(form.Field(Q("edtSHA256"))->text(), info.Sha256Fingerprint());
        EXPECT_EQ(form.Field(Q("edtSHA256"))->text().size(), 95);
        EXPECT_EQ(form.Field(Q("edtValidFrom"))->text(), shortDate(info.ValidFrom()));
        EXPECT_EQ(form.Field(Q("edtValidTo"))->text(), shortDate(info.ValidTo()));
        // The certificates made for these tests are expected to run for 30 days from now.
        EXPECT_EQ(form.Field(Q("edtValidTo"))->text(), shortDate(QDateTime::currentDateTimeUtc().addDays(30)));
        EXPECT_EQ(form.Field(Q("edtSerial"))->text(), Q(c.SerialText));
        EXPECT_EQ(form.Field(Q("edtPublicKey"))->text(), Q("EC prime256v1, 256 bits"));
        // The search covers all line edits in the form, so a field added later must be read-only
        // too.
        for (QLineEdit *field : form.findChildren<QLineEdit *>())
            EXPECT_TRUE(field->isReadOnly()) << field->objectName().toStdString();
    }
}

TEST(CertificateDialog, TextsAndButtons)
{
    TfrmCertificateData form(nullptr, MakeReqCertificate(Q("/CN=localhost"), Q("1")), Q("127.0.0.1:990"), false);
    EXPECT_EQ(form.windowTitle(), Q("Certificate Information"));
    EXPECT_EQ(form.btnOK->text(), Q("Accept"));
    EXPECT_FALSE(form.btnOK->isDefault());
    EXPECT_EQ(form.btnCancel->text(), Q("Reject"));
    // A server put in between shows such a certificate: Return must not let it in.
    EXPECT_TRUE(form.btnCancel->isDefault());
    // The form is never shown here, so isVisible() would be false for every button. isVisibleTo()
    // asks whether the button would appear together with the form.
    EXPECT_FALSE(form.btnHelp->isVisibleTo(&form));
    EXPECT_EQ(form.findChild<QLabel *>(Q("lblQuestion"))->text(),
              Q("An unknown certificate is received from the server. Do you want to accept this certificate?"));
    EXPECT_EQ(form.findChild<QLabel *>(Q("lblSHA1"))->text(), Q("SHA-1 Hash:"));
    EXPECT_EQ(form.findChild<QLabel *>(Q("lblSHA256"))->text(), Q("SHA-256 Hash:"));
    EXPECT_EQ(form.chkAlwaysTrust->text(), Q("Always trust this certificate for this server"));
    EXPECT_FALSE(form.chkAlwaysTrust->isChecked());
    // The server comes first on a line of its own, and the reason follows below it.
    EXPECT_EQ(form.lblProblem->text(),
              Q("Server: 127.0.0.1:990\nThe certificate is self-signed: no known authority vouches for it."));
}

// Laid out for comparing: subject and issuer side by side, row against row, and both
// fingerprints whole in a font whose characters line up.
TEST(CertificateDialog, SubjectBesideIssuerAndFingerprintsWhole)
{
    TfrmCertificateData form(nullptr, MakeReqCertificate(Q("/O=Orvo Test/CN=localhost"), Q("1")), Q("127.0.0.1:990"),
                             false);
    // Positions and widths are final only once the layout has run, which showing the form brings
    // about.
    form.show();
    const QWidget *subject = form.findChild<QWidget *>(Q("gbSubject"));
    const QWidget *issuer = form.findChild<QWidget *>(Q("gbIssuer"));
    EXPECT_EQ(subject->y(), issuer->y());
    EXPECT_LT(subject->geometry().right(), issuer->x());
    // y() counts from a widget's own parent, so both fields are mapped to the form before their
    // rows are compared.
    EXPECT_EQ(form.Field(Q("edtSubjectOrganization"))->mapTo(&form, QPoint()).y(),
              form.Field(Q("edtIssuerOrganization"))->mapTo(&form, QPoint()).y());
    for (const char *name : {"edtSHA256", "edtSHA1"}) {
        SCOPED_TRACE(name);
        const QLineEdit *field = form.Field(Q(name));
        EXPECT_TRUE(QFontInfo(field->font()).fixedPitch()) << QFontInfo(field->font()).family().toStdString();
        // The field must be wider than its text in its own font, or a line edit would scroll part
        // of the fingerprint out of sight.
        EXPECT_GT(field->width(), field->fontMetrics().horizontalAdvance(field->text()));
    }
    EXPECT_LE(form.width(), 1000) << "still a dialog, not a screen";
}

TEST(CertificateDialog, SaysWhyVerificationFailed)
{
    // Several codes share a sentence: both self-signed codes, both mismatch codes and both unknown
    // issuer codes. The last row has no sentence of its own, so the reason follows a general
    // opening.
    const struct
    {
        int VerifyResult;
        const char *Text;
    } cases[] = {
        {X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT, "The certificate is self-signed: no known authority vouches for it."},
        {X509_V_ERR_SELF_SIGNED_CERT_IN_CHAIN, "The certificate is self-signed: no known authority vouches for it."},
        {X509_V_ERR_CERT_HAS_EXPIRED, "The certificate has expired."},
        {X509_V_ERR_CERT_NOT_YET_VALID, "The certificate is not valid yet."},
        {X509_V_ERR_HOSTNAME_MISMATCH, "The certificate was issued for another host name."},
        {X509_V_ERR_IP_ADDRESS_MISMATCH, "The certificate was issued for another host name."},
        {X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY, "The certificate was issued by an unknown authority."},
        {X509_V_ERR_UNABLE_TO_VERIFY_LEAF_SIGNATURE, "The certificate was issued by an unknown authority."},
        {X509_V_ERR_INVALID_PURPOSE, "The certificate could not be verified: unsuitable certificate purpose."},
    };
    // This one plays no part in the table; it is for the warning about a changed certificate at
    // the end.
    const TlsCertificateInfo made = MakeReqCertificate(Q("/CN=localhost"), Q("1"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.VerifyResult);
        // The verification result is handed in, so one kind of self-signed certificate can stand
        // for every reason.
        const TlsCertificateInfo info = MakeReqCertificate(Q("/CN=localhost"), Q("2"), c.VerifyResult);
        EXPECT_EQ(CertificateProblemText(info), Q(c.Text));
    }
    // Every reason, each once.
    const TlsCertificateInfo twice = MakeReqCertificate(
        Q("/CN=localhost"), Q("3"), X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT,
        {X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT, X509_V_ERR_CERT_HAS_EXPIRED, X509_V_ERR_HOSTNAME_MISMATCH});
    // The self-signed code is given both as the result and in the list but appears once. The other
    // reasons follow in the order of the list, one to a line.
    EXPECT_EQ(CertificateProblemText(twice), Q("The certificate is self-signed: no known authority vouches for it.\n"
                                               "The certificate has expired.\n"
                                               "The certificate was issued for another host name."));
    TfrmCertificateData shown(nullptr, twice, Q("localhost:21"), false);
    // Only the end is compared, because the line with the server stands before the reasons.
    EXPECT_TRUE(shown.lblProblem->text().endsWith(CertificateProblemText(twice)));
    // A certificate that differs from the one the user chose to always trust is a warning.
    TfrmCertificateData changed(nullptr, made, Q("127.0.0.1:21"), true);
    EXPECT_TRUE(changed.lblProblem->text().contains(Q("WARNING: this server showed another certificate before")));
    // The box starts clear for a changed certificate as well, so trusting the new one for good
    // takes a deliberate tick.
    EXPECT_FALSE(changed.chkAlwaysTrust->isChecked());
}

TEST(CertificateDialog, AcceptIsTheOnlyYes)
{
    const TlsCertificateInfo info = MakeReqCertificate(Q("/CN=localhost"), Q("1"));
    // Always is what the caller gets back, not the state of the box: ticking it and then rejecting
    // must still give false.
    struct TCase
    {
        const char *Action;
        std::function<void(TfrmCertificateData &)> Answer;
        bool Accepted;
        bool Always;
    } const cases[] = {
        {"Accept", [](TfrmCertificateData &AForm) { AForm.btnOK->click(); }, true, false},
        {"Accept always",
         [](TfrmCertificateData &AForm) {
             AForm.chkAlwaysTrust->setChecked(true);
             AForm.btnOK->click();
         },
         true, true},
        {"Reject", [](TfrmCertificateData &AForm) { AForm.btnCancel->click(); }, false, false},
        {"Reject with always checked",
         [](TfrmCertificateData &AForm) {
             AForm.chkAlwaysTrust->setChecked(true);
             AForm.btnCancel->click();
         },
         false, false},
        {"Esc", [](TfrmCertificateData &AForm) { AForm.reject(); }, false, false},
        {"Return", [](TfrmCertificateData &AForm) { PressReturn(AForm); }, false, false},
        {"Return with always checked",
         [](TfrmCertificateData &AForm) {
             AForm.chkAlwaysTrust->setChecked(true);
             PressReturn(AForm);
         },
         false, false},
        {"close", [](TfrmCertificateData &AForm) { AForm.close(); }, false, false},
    };
    for (const TCase &c : cases) {
        // The answer is arranged first, because Execute() does not return until the dialog has
        // been closed.
        OnModal<TfrmCertificateData>(c.Answer);
        // The variable starts as the opposite of what is expected, so a call that leaves it
        // untouched fails the row.
        bool always = !c.Always;
        EXPECT_EQ(TfrmCertificateData::Execute(Q("ftp.example.org:21"), info, false, always), c.Accepted) << c.Action;
        EXPECT_EQ(always, c.Always) << c.Action;
    }

    TScriptedDialogs dialogs;
    // The expected text shows that the server and the "changed" flag reach the dialog service.
    // Check stands for the ticked box and comes back through always.
    dialogs.Expect(Q("ExecuteCertificateDialog"), mrOk, Q("ftp.example.org:21 changed")).Check = true;
    bool always = false;
    EXPECT_TRUE(Dialogs().ExecuteCertificateDialog(Q("ftp.example.org:21"), info, true, always));
    EXPECT_TRUE(always);
}

TEST(CertificateDialog, NameFieldsTakeTheFirstEntryOfAKey)
{
    const TlsNameEntries entries{{Q("cn"), Q("a/b")}, {Q("CN"), Q("second")}, {Q("emailAddress"), Q("x=y@z")},
                                 {Q("2.5.4.97"), Q("unknown")}};
    const TCertificateNameFields fields = CertificateNameFields(entries);
    EXPECT_EQ(fields.Name, Q("a/b"));
    EXPECT_EQ(fields.Email, Q("x=y@z"));
    EXPECT_TRUE(fields.Organization.isEmpty());
}
