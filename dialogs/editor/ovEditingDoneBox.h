#pragma once
// The box that waits for an editor which returned at once: many desktop editors hand the file to
// an instance that already runs, so the end of the started process says nothing about the edit.
#include <QMessageBox>

class TEditingDoneBox : public QMessageBox
{
public:
    TEditingDoneBox(QWidget *AParent, const QString &AFileName);

    QPushButton *btnDone;

    /// Shows the box modally until the user presses Done (or closes it).
    static void Execute(const QString &AFileName);
};
