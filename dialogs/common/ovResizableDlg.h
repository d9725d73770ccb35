#pragma once
// The frame of the sizeable dialogs: a white main panel, OK and Cancel at the bottom, a size grip
// in the lower right corner and a minimum size of 240 x 240.
#include <QDialog>

class QPushButton;
class QWidget;

class TfrmResizableDlg : public QDialog
{
public:
    explicit TfrmResizableDlg(QWidget *AParent = nullptr);

    /// Cancel, Esc and the title bar close with mrCancel.
    void reject() override;

    QWidget *pnlMain;
    QWidget *pnlBottom;
    QPushButton *btnOK;
    QPushButton *btnCancel;
};
