#pragma once
// "Filter Files & Directories": the view filter of a pane and the masks of folder downloads,
// folder uploads and deletes by mask.
#include "dialogs/common/ovDialogTemplate.h"
#include "dialogs/fileops/ovFilterModel.h"

#include <QDate>

#include <memory>

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class TFormLangBinding;

class TfrmFilter : public TfrmDlgTemplate
{
public:
    TfrmFilter(QWidget *AParent, TFilterKind AKind, const QDate &AToday = QDate::currentDate());
    ~TfrmFilter() override;

    void SetFields(const TFilterFields &AFields);
    TFilterFields Fields() const;
    /// The filter of the controls (read after OK).
    TFilesFilter Filter() const { return FilterFromFields(Fields(), FKind); }

    QLabel *lblInfo;
    QLabel *lblIncludeMask;
    QLineEdit *edIncludeMask;
    QLabel *lblExcludeMask;
    QLineEdit *edExcludeMask;
    QCheckBox *ckbModifiedAfter;
    QDateEdit *dtpModifiedAfter;
    QCheckBox *ckbModifiedBefore;
    QDateEdit *dtpModifiedBefore;
    QLabel *lblBiggerThan;
    QLineEdit *edBiggerThan;
    QLabel *lblLessThan;
    QLineEdit *edLessThan;
    QCheckBox *ckbIncludeFolders;
    QCheckBox *ckbEnableFilter;
    QPushButton *btnReset;
    QLabel *lblHint;

private:
    /// Dark grey while "Enable filter" is off, the normal text colour while it is on.
    void UpdateColours();

    TFilterKind FKind;
    std::unique_ptr<TFormLangBinding> FLang;
};

/// The dialog over AFilter (ACaption empty: its own caption); True on OK with AFilter rewritten.
bool ExecuteFilterDialog(const QString &ACaption, TFilesFilter &AFilter, TFilterKind AKind);
