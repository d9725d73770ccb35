#pragma once
// The review of a transfer list from outside: what the list will do, every server, folder and
// action in one scrollable list, the marked lines first with a warning sign. No is the default
// button: Return, Esc and the title bar all refuse the list.
#include "dialogs/transfers/ovTransferListReviewQuestion.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QTreeWidget;

class TfrmTransferListReview : public QDialog
{
public:
    TfrmTransferListReview(QWidget *AParent, const TTransferListReviewQuestion &AQuestion);

    /// True when the user chose Yes.
    static bool Execute(const TTransferListReviewQuestion &AQuestion);

    QLabel *lblIntro;
    QTreeWidget *tvLines;
    QLabel *lblQuestion;
    QPushButton *btnYes;
    QPushButton *btnNo;
};
