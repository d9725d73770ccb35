/*
 * Builds the find and the replace dialog from one function and turns the chosen options into
 * search flags for a text document. The options fill the fields first and are written back only
 * when the dialog is accepted, so a cancelled dialog leaves the caller's values as they were.
 */
#include "dialogs/editor/ovFindTextDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

// The fields both dialogs share; AReplaceWith is null in the find dialog.
bool ShowSearchDialog(TFindOptions &AOptions, QString *AReplaceWith, bool *AReplaceAll)
{
    QDialog dialog(QApplication::activeWindow());
    dialog.setObjectName(AReplaceWith ? QStringLiteral("ReplaceDialog") : QStringLiteral("FindDialog"));
    dialog.setWindowTitle(AReplaceWith ? QStringLiteral("Replace") : QStringLiteral("Find"));
    // The fields are created without a parent; the layout below hands them to the dialog, which
    // deletes them when it goes out of scope.
    auto *text = new QLineEdit(AOptions.Text);
    auto *replaceWith = AReplaceWith ? new QLineEdit(*AReplaceWith) : nullptr;
    auto *matchCase = new QCheckBox(QStringLiteral("Match &case"));
    matchCase->setChecked(AOptions.MatchCase);
    auto *wholeWord = new QCheckBox(QStringLiteral("Match &whole word only"));
    wholeWord->setChecked(AOptions.WholeWord);
    // Radio buttons with the same parent exclude each other, which holds once the layout has put
    // both into the dialog. Until then just one of them may be checked.
    auto *up = new QRadioButton(QStringLiteral("&Up"));
    auto *down = new QRadioButton(QStringLiteral("&Down"));
    (AOptions.Down ? down : up)->setChecked(true);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Cancel);
    QPushButton *find = buttons->addButton(AReplaceWith ? QStringLiteral("&Replace") : QStringLiteral("&Find Next"),
                                           QDialogButtonBox::AcceptRole);
    // Enter in a text field triggers this button, so in the replace dialog it means a single
    // replacement, not all.
    find->setDefault(true);
    bool all = false;
    if (AReplaceWith) {
        // Both replace buttons have the accept role and close the dialog with the same result, so
        // the flag is what tells them apart. It is read after exec() has returned, when all
        // handlers of the click have run.
        QPushButton *replaceAll = buttons->addButton(QStringLiteral("Replace &All"), QDialogButtonBox::AcceptRole);
        QObject::connect(replaceAll, &QPushButton::clicked, &dialog, [&all] { all = true; });
    }
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto *layout = new QFormLayout(&dialog);
    // The marked letters give Alt shortcuts to the fields and buttons and differ from one another
    // within the dialog; a new row needs a letter still free.
    layout->addRow(QStringLiteral("Fi&nd what:"), text);
    if (replaceWith)
        layout->addRow(QStringLiteral("Re&place with:"), replaceWith);
    layout->addRow(matchCase);
    layout->addRow(wholeWord);
    layout->addRow(up, down);
    layout->addRow(buttons);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    AOptions.Text = text->text();
    AOptions.MatchCase = matchCase->isChecked();
    AOptions.WholeWord = wholeWord->isChecked();
    AOptions.Down = down->isChecked();
    // AReplaceAll is written under the test of AReplaceWith alone, so a caller passes both
    // pointers or neither.
    if (AReplaceWith) {
        *AReplaceWith = replaceWith->text();
        *AReplaceAll = all;
    }
    return true;
}

} // namespace

bool ShowFindTextDialog(TFindOptions &AOptions)
{
    return ShowSearchDialog(AOptions, nullptr, nullptr);
}

bool ShowReplaceTextDialog(TReplaceOptions &AOptions)
{
    return ShowSearchDialog(AOptions, &AOptions.ReplaceWith, &AOptions.ReplaceAll);
}

// No flags at all means a forward search that ignores case and also finds parts of words; each
// option adds its flag to that.
QTextDocument::FindFlags TextFindFlags(const TFindOptions &AOptions)
{
    QTextDocument::FindFlags flags;
    if (AOptions.MatchCase)
        flags |= QTextDocument::FindCaseSensitively;
    if (AOptions.WholeWord)
        flags |= QTextDocument::FindWholeWords;
    // Only the backward direction has a flag, hence the negated test.
    if (!AOptions.Down)
        flags |= QTextDocument::FindBackward;
    return flags;
}
