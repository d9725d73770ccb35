#pragma once
// The Quick View choice when the desktop could not show a downloaded file: the internal viewer,
// the text editor or a program the user names. Only the choice comes back; the caller starts it.
#include "dialogs/common/ovDialogTemplate.h"
#include "dialogs/editor/ovQuickViewModel.h"

#include <memory>

class QComboBox;
class QLabel;
class QRadioButton;
class TFormLangBinding;

class TfrmQuickViewDlg : public TfrmDlgTemplate
{
public:
    TfrmQuickViewDlg(QWidget *AParent, const QString &AMessage, const QString &AError);
    ~TfrmQuickViewDlg() override;

    const TQuickViewModel &Model() const { return FModel; }
    /// Cancel, Esc and the title bar answer 0: 2 is an option here.
    void reject() override;

    QLabel *lblMessage;
    QLabel *lblError;
    QRadioButton *rbInternalViewer;
    QRadioButton *rbTextEditor;
    QRadioButton *rbViewWith;
    QComboBox *cbApplication;
    QPushButton *btnSelectApp;

protected:
    void showEvent(QShowEvent *AEvent) override;

private:
    void UpdateControls();
    void SelectApplication();

    TQuickViewModel FModel;
    std::unique_ptr<TFormLangBinding> FLang;
};

/// Asks how to view the file: 1, 2, 3 (AApplication set to the program) or 0 (cancelled);
/// AApplication is empty for every result but 3.
int ExecuteQuickViewDialog(const QString &AMessage, const QString &AError, QString &AApplication);
