#pragma once
// "Certificate Information": an unknown TLS server certificate, and the question whether to
// accept it.
#include "dialogs/ovDialogTemplate.h"
#include "platform/net/TlsCertificateInfo.h"

#include <memory>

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

class TfrmCertificateData : public TfrmDlgTemplate
{
public:
    TfrmCertificateData(QWidget *AOwner, const TlsCertificateInfo &ACertificate);
    ~TfrmCertificateData() override;

    /// Asks about the certificate of the server AHostName: true for "Accept", false for
    /// "Reject", Esc or closing.
    static bool Execute(const QString &AHostName, const TlsCertificateInfo &ACertificate);

    /// The read-only field of a component name ("edtSubjectName", "edtSHA1", ...).
    QLineEdit *Field(const QString &AName) const;

private:
    std::unique_ptr<TFormLangBinding> FLang;
};
