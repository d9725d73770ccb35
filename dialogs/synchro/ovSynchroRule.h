#pragma once
// "Folder synchronization": how the main window's synchronisation compares local and remote
// files.
#include "dialogs/common/ovDialogTemplate.h"
#include "dialogs/synchro/ovSynchroRuleModel.h"

#include <memory>

class QCheckBox;
class QLabel;
class TFormLangBinding;

class TfrmSynchroRule : public TfrmDlgTemplate
{
public:
    explicit TfrmSynchroRule(QWidget *AParent = nullptr);
    ~TfrmSynchroRule() override;

    /// Ticks each box from its bit of AOptions.
    void Load(TSynchroOptions AOptions);
    TSynchroRuleBoxes Boxes() const;

    QLabel *lblRules;
    QCheckBox *ckbByName;
    QCheckBox *ckbByDate;
    QCheckBox *ckbBySize;
    QCheckBox *ckbRecurseFolders;

private:
    void boxesChanged();

    std::unique_ptr<TFormLangBinding> FLang;
};

/// The rules over AOptions; True on OK, only then with AOptions rewritten to the ticked members.
bool ExecuteSynchroRules(TSynchroOptions &AOptions);
