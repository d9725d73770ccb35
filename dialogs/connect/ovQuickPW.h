#pragma once
// "Quick Connection" login prompt: the user name and password for a server without a site.
#include "dialogs/common/ovDialogTemplate.h"

#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class TFormLangBinding;

class TfrmQuickPW : public TfrmDlgTemplate
{
public:
    /// For the server AServer (host, port and protocol, shown above the fields), preset with
    /// AUsername and APassword, the password hidden.
    TfrmQuickPW(QWidget *AOwner, const QString &AServer, const QString &AUsername, const QString &APassword);
    ~TfrmQuickPW() override;

    /// True on OK, and then both hold the edited texts; Cancel leaves them as they were.
    static bool Execute(const QString &AServer, QString &AUsername, QString &APassword);

    QLabel *lblPrompt;
    QLabel *lblServer;
    QLineEdit *edtUserName;
    QLineEdit *edtPassword;
    QCheckBox *chkHidePassword;

private:
    std::unique_ptr<TFormLangBinding> FLang;
};
