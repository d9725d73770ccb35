#pragma once
// The frame of the fixed-size dialogs: a white main panel for the derived dialog's controls and
// a bottom row with OK, Cancel and Help.
#include <QDialog>

class QPushButton;
class QWidget;

class TfrmDlgTemplate : public QDialog
{
public:
    explicit TfrmDlgTemplate(QWidget *AParent = nullptr);

    /// Cancel, Esc and the title bar close with mrCancel.
    void reject() override;

    QWidget *pnlMain;
    QWidget *pnlBottom;
    QPushButton *btnOK;
    QPushButton *btnCancel;
    QPushButton *btnHelp;

    /// The help topic that Help opens.
    int HelpContext = 0;
};
