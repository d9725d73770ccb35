#pragma once
// The frame of the wizards: pages without tabs, "< Back", "Next >" (which reads "Finish" on the
// last page and closes the wizard with OK), Cancel with a question before the wizard closes, and
// Help. Derived wizards add their pages between tsWelcome and tsFinish.
#include <QDialog>

class QPushButton;
class QStackedWidget;
class QWidget;

class TfrmWizardTemplate : public QDialog
{
public:
    explicit TfrmWizardTemplate(QWidget *AParent = nullptr);

    /// The buttons' states for the active page; derived wizards call this one first.
    virtual void UpdateButtons();
    /// Shows the first page; derived forms call it after adding their pages.
    void FormCreate();

    void btBackClick();
    void btNextClick();

    /// Esc, Cancel and the title bar: closes only when the user confirms.
    void reject() override;

    QWidget *Panel1;
    QPushButton *btBack;
    QPushButton *btNext;
    QPushButton *btClose;
    QPushButton *btHelp;
    QStackedWidget *PageControl;
    QWidget *tsWelcome;
    QWidget *tsFinish;

    int HelpContext = 0;

protected:
    /// The question asked before the wizard closes by Cancel.
    virtual QString CancelQuestion() const;

private:
    // On the last page Next closes the wizard with OK.
    bool FNextFinishes = false;
};
