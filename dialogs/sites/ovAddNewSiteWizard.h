#pragma once
// The new-site wizard: four pages that fill a freshly added site (name, address and port; the
// login; the connection type, proxy and passive mode; folders and speed limits). "Need more
// settings" left unticked ends it at once with the defaults of the remaining pages.
#include "dialogs/sites/ovAddNewSiteWizardModel.h"
#include "dialogs/wizards/ovWizardTemplate.h"

#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QSpinBox;
class TFormLangBinding;

class TfrmAddNewSiteWizard : public TfrmWizardTemplate
{
public:
    explicit TfrmAddNewSiteWizard(QWidget *AParent = nullptr);
    ~TfrmAddNewSiteWizard() override;

    /// Shows the wizard on AEntry; True when it ended with OK and AEntry holds the fields.
    static bool Execute(QWidget *AParent, TRemoteServerInfo &AEntry);

    /// The entry being filled (not owned); set before showing. Fills the fields.
    void SetFI(TRemoteServerInfo *AEntry);
    TRemoteServerInfo *FI() const { return FFI; }
    /// The fields as they are now.
    TAddNewSiteValues Values() const;

    void UpdateButtons() override;
    /// OK asks first when the server address is blank; then the fields go into the entry.
    void done(int AResult) override;

    QWidget *TabSheet1, *TabSheet2;
    QLineEdit *edProfile = nullptr, *edHostName = nullptr, *edPort = nullptr;
    QLineEdit *edUserName, *edPassword, *edAccount;
    QCheckBox *ckbMask;
    QComboBox *cbConnectionType;
    QCheckBox *ckbUseGlobalProxy, *ckbPassive;
    QPushButton *btnProxySettings, *btnAdvanced;
    QLineEdit *edInDir, *edLocalFolder;
    QPushButton *btnBrowseLocal;
    QCheckBox *ckbUseGlobalLimits;
    QLabel *lblUpLimit, *lblDownLimit;
    QSpinBox *seUpLimit, *seDownLimit;
    /// "Need more settings" of the first three pages, in page order.
    QCheckBox *NeedMoreArrays[3];

protected:
    QString CancelQuestion() const override;

private:
    void buildWelcomePage();
    void buildLoginPage();
    void buildConnectionPage();
    void buildFinishPage();
    void pageChanged();
    void nextClick();
    void connectionTypeChanged(int AIndex);
    void proxySettingsClick();
    void advancedClick();
    void browseLocalClick();
    void globalLimitsClick(bool AChecked);

    TRemoteServerInfo *FFI = nullptr;
    std::unique_ptr<TFormLangBinding> FLang;
};
