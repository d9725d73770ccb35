#pragma once
// The question when the main window closes with transfers active or pending: interrupt them,
// save the transfer list to a file, or hand them to the Task Planner.
#include "dialogs/common/ovDialogTemplate.h"
#include "dialogs/program/ovClosePromptModel.h"

#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class TFormLangBinding;

class TfrmClosePrompt : public TfrmDlgTemplate
{
public:
    TfrmClosePrompt(QWidget *AParent, const QString &AFileName, bool ATaskPlannerInstalled);
    ~TfrmClosePrompt() override;

    const TClosePromptModel &Model() const { return FModel; }

    QLabel *lblInfo;
    QLabel *lblQuestion;
    QRadioButton *rbInterrupt;
    QRadioButton *rbSaveToFile;
    QRadioButton *rbTaskPlanner;
    QLabel *lblFileName;
    QLineEdit *edFileName;
    QPushButton *btnBrowse;
    QCheckBox *chbLoadAtStartup;

private:
    void UpdateControls();
    void Browse();
    void OKClick();

    TClosePromptModel FModel;
    std::unique_ptr<TFormLangBinding> FLang;
};

/// Asks what to do with the unfinished transfers: 6, 1 (save to AFileName), 14 or 2 (cancel).
/// AFileName comes back as typed whatever the answer; ALoadAtNextStartup is true only for 1 with
/// "Load at next startup" ticked.
TModalResult ExecuteClosePrompt(QString &AFileName, bool &ALoadAtNextStartup, bool ATaskPlannerInstalled);
