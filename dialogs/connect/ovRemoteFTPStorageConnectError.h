#pragma once
// "Connection Error": connecting to or logging in to an FTP-family server failed. The user
// corrects the address or the login and connects again, optionally keeping the correction in
// the site.
#include "dialogs/connect/ovConnectErrorFields.h"
#include "engine/globals/ovUserPrompts.h"

#include <QDialog>
#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TFormLangBinding;
class TCustomRemoteFileStorage;

class TfrmRemoteFTPStorageConnectError : public QDialog
{
public:
    /// Filled with AFields; the server group shows for cetConnect, the login group for cetLogin.
    TfrmRemoteFTPStorageConnectError(QWidget *AOwner, TConnectErrorType AType, const TConnectErrorFields &AFields);
    ~TfrmRemoteFTPStorageConnectError() override;

    /// Asks about the failed storage: mrRetry ("Connect Again"; the storage then holds the
    /// edited values) or mrCancel (nothing changes).
    static TModalResult Execute(TCustomRemoteFileStorage &AStorage, TConnectErrorType AType);

    /// The fields as edited.
    TConnectErrorFields Fields() const;
    /// The details link: shows or hides the server's reply.
    void lblDetailsClick();

    QLabel *imgHeader;
    QLabel *lblInstruction;
    QLabel *lblSecondInstruction;
    QWidget *pnlServer;
    QLineEdit *edtServerAddress;
    QLineEdit *edtServerPort;
    QCheckBox *chkPassive;
    QWidget *pnlLogin;
    QLineEdit *edtUserName;
    QLineEdit *edtPassword;
    QCheckBox *chkHidePassword;
    QCheckBox *chkRemember;
    QLabel *lblDetails;
    QPlainTextEdit *memDetails;
    QPushButton *btnConnect;
    QPushButton *btnCancel;
    QLabel *imgFooter;
    QLabel *lblFooter;

    void reject() override;

private:
    void UpdateDetailsLink();

    std::unique_ptr<TFormLangBinding> FLang;
};
