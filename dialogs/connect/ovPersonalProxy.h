#pragma once
// The personal proxy dialog of a site: whether the site goes through a proxy, which kind, its
// address and port, and the user for HTTP and SOCKS.
#include "dialogs/common/ovDialogTemplate.h"
#include "dialogs/connect/ovPersonalProxyModel.h"

#include <memory>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLineEdit;
class QRadioButton;
class TFormLangBinding;

class TfrmPersonalProxy : public TfrmDlgTemplate
{
public:
    /// The dialog on a site: AConnectionType is the protocol index of the site editor's list.
    TfrmPersonalProxy(QWidget *AParent, int AConnectionType, const TRemoteServerInfo &AServerInfo);
    ~TfrmPersonalProxy() override;

    /// Shows the dialog on the site; on OK writes the choice into it. True on OK, AChanged: the
    /// site's proxy changed.
    static bool Execute(QWidget *AParent, int AConnectionType, TRemoteServerInfo &AServerInfo, bool &AChanged);

    const TPersonalProxyModel &Model() const { return FModel; }
    /// OK: the controls written into a site; True when its proxy changed.
    bool StoreInto(TRemoteServerInfo &AServerInfo);

    QCheckBox *ckbUseProxy;
    QRadioButton *rbHttp, *rbSocks, *rbFtp;
    QLineEdit *edHttpProxyName, *edHttpProxyPort;
    QLineEdit *edSOCKSProxyName, *edSocksProxyPort;
    QLineEdit *edFTPProxyName, *edFTPProxyPort;
    QGroupBox *rgSOCKSType;
    QButtonGroup *FSocksTypes;
    QLineEdit *edProxyUser, *edProxyPassword;

private:
    void showModel();
    void readControls();

    TPersonalProxyModel FModel;
    std::unique_ptr<TFormLangBinding> FLang;
};
