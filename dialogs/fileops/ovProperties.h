#pragma once
// "Task Properties": every setting of one scheduled task, or the common settings of several, on
// four pages, with a preview of the next start that follows the schedule as it is edited.
#include "dialogs/common/ovDialogTemplate.h"
#include "dialogs/fileops/ovPropertiesModel.h"

#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTimer;
class TFormLangBinding;
class TTaskSchedulePage;

class TPropertiesForm : public TfrmDlgTemplate
{
public:
    explicit TPropertiesForm(QWidget *AParent = nullptr);
    ~TPropertiesForm() override;

    /// Shows the values of the tasks (the names of all, the rest of the first).
    void Load(const QList<TOrvoFTPTask *> &ATasks);
    /// The values as OK writes them.
    TTaskProperties Values() const;
    /// Takes the site path (as Select/Edit does); the field shows the site's names.
    void ShowProfile(const QString &APath);
    /// Refreshes the next-start preview at the time the clock gives.
    void UpdateNextTime();
    /// The clock of the preview; the local time unless a test sets another.
    std::function<TDateTime()> Clock = [] { return Now(); };

    void done(int AResult) override;

    QTabWidget *PageControl;
    QWidget *TS1;
    QLabel *TaskIcon1;
    QLineEdit *edLocalName;
    QLabel *TaskIcon2;
    QLineEdit *edRemoteName;
    QComboBox *cbStatus;
    QLineEdit *edProfile;
    QPushButton *btnBrowse;
    QComboBox *cbTaskType;
    QPushButton *btnAdvanced;
    QLabel *lblMask;
    QLineEdit *edMask;
    QLabel *lblMaskNote;
    QWidget *TS2;
    TTaskSchedulePage *SchedulePage;
    QLabel *lblNextTime;
    QWidget *TS3;
    QPlainTextEdit *memComments;
    QComboBox *cbNotification;
    QDateTimeEdit *dtStartDate;
    QCheckBox *chkEndDate;
    QDateTimeEdit *dtEndDate;
    QWidget *TS4;
    QLabel *lblLastRun;
    QPlainTextEdit *memLastResult;
    QPlainTextEdit *memlOG;
    QTimer *NextTimer;

protected:
    void showEvent(QShowEvent *AEvent) override;

private:
    QWidget *makeGeneralPage();
    QWidget *makeAdvancedPage();
    QWidget *makeResultsPage();
    void advancedClick();
    void browseClick();
    void updateIcons();

    TTaskProperties FLoaded;
    TDateTime FShownStartDate = 0;
    TDateTime FShownEndDate = 0;
    TTaskAdvanced FAdvanced;
    QString FProfilePath;
    QString FServerID;
    // The preview's own task, never shown or saved.
    TOrvoFTPTaskStorage tmpStorage;
    TOrvoFTPTask *tmpTask;
    std::unique_ptr<TFormLangBinding> FLang;
};

/// Task Properties over the tasks; True when OK updated them. False without a window when the
/// list is empty or its first task null; nothing is written on Cancel.
bool ExecuteTaskProperties(const QList<TOrvoFTPTask *> &ATasks);
