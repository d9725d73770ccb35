#pragma once
// "Advanced settings" of a scheduled task: either its synchronisation rules or its transfer
// rules, one page shown at a time.
#include "dialogs/common/ovDialogTemplate.h"
#include "engine/tasks/ovTask.h"

#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QTabWidget;
class TFormLangBinding;

class TfrmTaskRules : public TfrmDlgTemplate
{
public:
    explicit TfrmTaskRules(QWidget *AParent = nullptr);
    ~TfrmTaskRules() override;

    /// Only the synchronisation page, filled from AOptions.
    void ShowSynchroRules(TSynchroOptions AOptions);
    TSynchroOptions SynchroOptions() const;
    /// Only the transfer page, filled from the four values.
    void ShowTransferRules(bool AIsDownload, bool ADeleteAfter, TNameCollision ANameCollision,
                           const QString &APassword, TEncryptionMethod AEncMethod);
    /// The four values as OK gives them.
    void TransferRules(bool &ADeleteAfter, TNameCollision &ANameCollision, QString &APassword,
                       TEncryptionMethod &AEncMethod) const;

    QTabWidget *PageControl;
    QWidget *tsSynchro;
    QCheckBox *ckbByName;
    QCheckBox *ckbByDate;
    QCheckBox *ckbBySize;
    QCheckBox *ckbRecurseFolders;
    QWidget *tsTransfer;
    QCheckBox *chkDeleteAfter;
    QLabel *lblCollision;
    QComboBox *cbCollision;
    QCheckBox *chkEncrypt;
    QLabel *lblMethod;
    QComboBox *cbEncryptionMethod;
    QLabel *lblPassword;
    QLineEdit *edPassword;
    QCheckBox *ckbHidePassword;
    bool FDownload = false;

private:
    void showOnly(QWidget *APage);
    void synchroChanged();
    void encryptionChanged();
    void enableEncryption();

    std::unique_ptr<TFormLangBinding> FLang;
};

/// The synchronisation rules over AOptions; True with the new options on OK.
bool ExecuteTaskSynchroRules(TSynchroOptions &AOptions);
/// The transfer rules; True with the four values rewritten on OK.
bool ExecuteTaskTransferRules(bool AIsDownload, bool &ADeleteAfter, TNameCollision &ANameCollision,
                              QString &APassword, TEncryptionMethod &AEncMethod);
