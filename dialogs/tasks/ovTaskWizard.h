#pragma once
// The Schedule Wizard: a new scheduled task in three steps (what and with which site, which
// files or folders, when).
#include "dialogs/tasks/ovTaskWizardModel.h"
#include "dialogs/wizards/ovWizardTemplate.h"

#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class TFormLangBinding;
class TTaskSchedulePage;

class TWizardForm : public TfrmWizardTemplate
{
public:
    explicit TWizardForm(QWidget *AParent = nullptr);
    ~TWizardForm() override;

    /// The site, the first run, the schedule, DeleteCompleted and the mask of ATask; the type
    /// from the Task Planner's default.
    void Load(const TOrvoFTPTask &ATask);
    /// What Finish writes into the task.
    TWizardValues Values() const;
    /// Takes the site path (as Select/Edit does); the field shows the site's names.
    void ShowProfile(const QString &APath);
    TWizardTaskKind Kind() const;

    void UpdateButtons() override;

    QWidget *tsSettings = nullptr;
    QLineEdit *edProfile;
    QPushButton *btnSelectProfile;
    QRadioButton *rbDownload;
    QRadioButton *rbDownloadFolder;
    QRadioButton *rbUpload;
    QRadioButton *rbUploadFolder;
    QRadioButton *rbSynchronize;
    QPushButton *btnAdvanced;
    QWidget *tsObjects = nullptr;
    QLabel *lblObjects;
    QLineEdit *edLocalName;
    QPlainTextEdit *memLocalFiles;
    QPushButton *btnLocalBrowse;
    QCheckBox *chkbxMultipleFiles;
    QLineEdit *edRemoteName;
    QPushButton *btnRemoteBrowse;
    QLabel *lblMask;
    QLineEdit *edMask;
    QLabel *lblMaskNote;
    QWidget *tsSchedule = nullptr;
    TTaskSchedulePage *SchedulePage;

private:
    QWidget *makeSettingsPage();
    QWidget *makeObjectsPage();
    QWidget *makeSchedulePage();
    QWidget *page(const char *AName, const char *AHeader, QLabel *ATitle = nullptr);
    TWizardObjects objects() const;
    void showObjects(const TWizardObjects &AObjects);
    void setUpObjectsPage();
    void multipleFilesClick();
    void browseLocalClick();
    void selectProfileClick();
    void advancedClick();

    QString FProfilePath;
    QString FServerID;
    TTaskAdvanced FAdvanced;
    std::unique_ptr<TFormLangBinding> FLang;
};

/// The wizard over ATask; True when it ended with Finish (ATask is then filled). A null task
/// gives False without a window; nothing is written on Cancel.
bool ExecuteTaskWizard(TOrvoFTPTask *ATask);
