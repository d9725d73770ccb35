#pragma once
// The window shared by the four conflict dialogs: the title, source and target with their sizes,
// dates and icons, the choices, "Use the same operation for all conflicts", OK and Cancel.
// OK closes with the checked choice's code (plus crApplyAll when the box is ticked); Cancel, Esc
// and the title bar with mrCancel.
#include "dialogs/transfers/ovConflictChoices.h"

#include <QDialog>

class QCheckBox;
class QPushButton;
class QRadioButton;

class TConflictDialog : public QDialog
{
public:
    TConflictDialog(TConflictKind AKind, QWidget *AOwner, const TConflictQuestion &AQuestion);

    const TConflictDialogLogic &Logic() const { return FLogic; }
    /// The radio button of a choice's code; null when the dialog does not offer it.
    QRadioButton *Choice(TModalResult ACode) const;
    QCheckBox *chkApplyAll;
    QPushButton *btnOK;
    QPushButton *btnCancel;

    void btnOKClick();
    void reject() override;
    /// Shows the question modally. One whose wait ends without an answer (the program ends with
    /// it open) counts as Cancel: nothing is replaced on nobody's word.
    TModalResult Ask();

protected:
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

private:
    void AddSide(class QGridLayout *ALayout, int ARow, const QString &ALabel, const QString &AName,
                 const QString &AFolder, qint64 ASize, TDateTime ADate, const QString &AObjectPrefix);

    TConflictDialogLogic FLogic;
    QList<QRadioButton *> FChoices;
};
