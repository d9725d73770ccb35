/*
 * Builds a modal find dialog from the caller's options, runs it and writes the fields back only
 * when the user confirms, so cancelling leaves the options untouched. The controls are made
 * without a parent; the layout rows hand them to the dialog, which deletes them when it goes out
 * of scope.
 */
#include "dialogs/ovFindTextDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

bool ShowFindTextDialog(TFindOptions &AOptions)
{
    QDialog dialog(QApplication::activeWindow());
    dialog.setObjectName(QStringLiteral("FindDialog"));
    dialog.setWindowTitle(QStringLiteral("Find"));
    auto *text = new QLineEdit(AOptions.Text);
    auto *matchCase = new QCheckBox(QStringLiteral("Match &case"));
    matchCase->setChecked(AOptions.MatchCase);
    auto *wholeWord = new QCheckBox(QStringLiteral("Match &whole word only"));
    wholeWord->setChecked(AOptions.WholeWord);
    auto *up = new QRadioButton(QStringLiteral("&Up"));
    auto *down = new QRadioButton(QStringLiteral("&Down"));
    (AOptions.Down ? down : up)->setChecked(true);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Cancel);
    QPushButton *find = buttons->addButton(QStringLiteral("&Find Next"), QDialogButtonBox::AcceptRole);
    find->setDefault(true);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto *layout = new QFormLayout(&dialog);
    layout->addRow(QStringLiteral("Fi&nd what:"), text);
    layout->addRow(matchCase);
    layout->addRow(wholeWord);
    // Both radio buttons become children of the dialog here, and radio buttons with the same
    // parent exclude each other, so one direction is set at a time.
    layout->addRow(up, down);
    layout->addRow(buttons);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // Filled by position: the values must follow the field order of TFindOptions, and swapping two
    // of the flags would still compile.
    AOptions = {text->text(), matchCase->isChecked(), wholeWord->isChecked(), down->isChecked()};
    return true;
}
