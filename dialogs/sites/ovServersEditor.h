#pragma once
// The site manager's editor: the General and Advanced pages bound to TSiteEditorModel, the hint
// balloons of the protocol list and the address field, and the proxy, authentication and TLS
// dialogs, which write into the entry at once.
#include "dialogs/sites/ovServersEditorModel.h"

#include <QTabWidget>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTimeEdit;

class TSiteEditorPages : public QTabWidget
{
public:
    explicit TSiteEditorPages(QWidget *AParent);

    TSiteEditorModel &Model() { return FModel; }
    /// The entry loaded; null while the editor is disabled.
    TRemoteServerInfo *Entry() const { return FEntry; }

    /// A root or several entries selected: nothing to edit.
    void SetEditorDisabled();
    void LoadFolderIntoEditor(TRemoteServerInfo &AEntry);
    /// AReadOnly: a common site while the common folder is not writable.
    void LoadSiteIntoEditor(TRemoteServerInfo &AEntry, bool AReadOnly);
    /// Writes the edits into the entry loaded; True when it did.
    bool StoreEditorIntoEntry();
    /// The rows shown and enabled for the entry and the protocol chosen.
    void UpdateProtocolPanels();

    /// Any edit, and any write of a detail dialog: the window updates its actions.
    std::function<void()> OnChanged;

    QWidget *tsGeneral, *tsAdvanced;
    QLabel *lblProfile;
    QLineEdit *edProfile;
    QComboBox *cbConnectionProtocol;
    QPushButton *btnAdvanced;
    QLineEdit *edHostName, *edPort, *edUserName, *edAccount, *edPassword;
    QLabel *lblAccount;
    QCheckBox *ckbMaskPW;
    QLineEdit *edInDir, *edLocalFolder;
    QPushButton *btnBrowseLocal;
    QLineEdit *edtToken;
    QCheckBox *ckbMaskToken;
    QPushButton *btnGetToken, *btnClearToken;
    QCheckBox *ckbPassive, *chkActivateLog, *chkActivateStatistcics, *chkSyncBrowsing;
    QComboBox *cbServerClass;
    QCheckBox *chkUseUTF8;
    QLineEdit *edAbsPath, *edListParam;
    QCheckBox *ckbUseGlobalLimit;
    QLabel *lblUpLimit, *lblDownLimit;
    QSpinBox *seUpLimit, *seDownLimit;
    QCheckBox *ckbUseGlobalProxy;
    QPushButton *btnProxySettings;
    QTimeEdit *dtTimeOffset;
    QPushButton *btnTimeOffset;
    QComboBox *cbChangeFileName;
    QLabel *lblComments;
    QPlainTextEdit *meComments;

    // The row panels, from the top.
    QWidget *pnlProfile, *pnlProtocol, *pnlAddress, *pnlUser, *pnlPassword, *pnlHome, *pnlLocal, *pnlToken,
        *pnlSwitches;
    QWidget *pnlServerClass, *pnlPaths, *pnlLimits, *pnlProxy, *pnlTimeOffset, *pnlFileNames, *pnlComments;

private:
    void buildGeneralPage();
    void buildAdvancedPage();
    void connectEdits();
    /// Puts the model's values into the controls without counting that as an edit.
    void showValues();
    /// An edit of a control: AStore writes it into the model, which marks it as its rules say.
    void edited(const std::function<void()> &AStore);
    void protocolChosen(int AProtocol);
    void hostNameChanged(const QString &AText);
    void showDetails();
    void showProxy();
    void browseLocalFolder();
    void detailsStored(bool AChanged);

    TSiteEditorModel FModel;
    TRemoteServerInfo *FEntry = nullptr;
    bool FShowing = false;
};
