#pragma once
// "Certificate Information": a TLS server certificate that failed verification, why it failed,
// and the question whether to accept it, once or always for this server.
#include "dialogs/common/ovDialogTemplate.h"
#include "platform/net/TlsCertificateInfo.h"

#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class TFormLangBinding;

/// The fields the dialog shows of a certificate name; a key the name lacks gives an empty field.
struct TCertificateNameFields
{
    QString Name;         // "CN"
    QString Organization; // "O"
    QString Country;      // "C"
    QString State;        // "ST"
    QString Email;        // "emailAddress"
};

/// The first value of each key (keys compared ignoring case), taken entry by entry so that a
/// value holding "/" or "=" stays whole.
TCertificateNameFields CertificateNameFields(const TlsNameEntries &AEntries);

/// Why verification failed, in words: self-signed, expired, not valid yet, another host's name,
/// unknown authority, else OpenSSL's text.
QString CertificateProblemText(int AVerifyError);
/// Every reason the certificate failed, one a line.
QString CertificateProblemText(const TlsCertificateInfo &ACertificate);

class TfrmCertificateData : public TfrmDlgTemplate
{
public:
    /// AServer is "host:port"; AChanged warns that the server showed another certificate before.
    TfrmCertificateData(QWidget *AOwner, const TlsCertificateInfo &ACertificate, const QString &AServer, bool AChanged);
    ~TfrmCertificateData() override;

    /// Asks about the certificate of AServer: true for "Accept", false for "Reject" (the default
    /// button, which Return presses), Esc or closing; AAlwaysTrust is the check box's state when
    /// accepted, else false.
    static bool Execute(const QString &AServer, const TlsCertificateInfo &ACertificate, bool AChanged,
                        bool &AAlwaysTrust);

    /// The read-only field of a component name ("edtSubjectName", "edtSHA256", ...).
    QLineEdit *Field(const QString &AName) const;

    QLabel *lblProblem;
    QCheckBox *chkAlwaysTrust;

private:
    std::unique_ptr<TFormLangBinding> FLang;
};
