#pragma once
// The authentication dialog of an SFTP site: password, key or both, the key file and its pass
// phrase. OK refuses a key method without key file.
#include "dialogs/common/ovDialogTemplate.h"
#include "dialogs/connect/ovAuthenticationModel.h"

#include <memory>

class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TFormLangBinding;

class TfrmAuthentication : public TfrmDlgTemplate
{
public:
    /// Preset from the site.
    TfrmAuthentication(QWidget *AParent, const TRemoteServerInfo &AServerInfo);
    ~TfrmAuthentication() override;

    /// Shows the dialog on the site; on OK writes it into the site. True on OK, AChanged: the
    /// site's authentication changed.
    static bool Execute(QWidget *AParent, TRemoteServerInfo &AServerInfo, bool &AChanged);

    const TAuthenticationModel &Model() const { return FModel; }

    QGroupBox *rgAuthMethod;
    QButtonGroup *FMethods;
    QLabel *lblPrivateKey, *lblPassphrase;
    QLineEdit *edPrivateKey, *edPassphrase;
    QPushButton *btnBrowse;

    /// OK: closes with mrOk unless a key method lacks its key file, which is told.
    void btnOKClick();

private:
    void readControls();
    void updateEnabled();

    TAuthenticationModel FModel;
    std::unique_ptr<TFormLangBinding> FLang;
};
