/*
 * Shows a message naming the file being edited and blocks the caller in a modal loop until the
 * user confirms; no result is returned, as every way out means the same.
 */
#include "dialogs/editor/ovEditingDoneBox.h"

#include "engine/globals/OrvoGlobalsMessages.h"
#include "engine/globals/ovServices.h"

#include <QApplication>
#include <QFileInfo>
#include <QPushButton>

TEditingDoneBox::TEditingDoneBox(QWidget *AParent, const QString &AFileName)
    : QMessageBox(QMessageBox::Information, QApplication::applicationDisplayName(),
                  FormatText(MainText("strEditingPressDone", "Editing %s \u2014 press Done when saved."),
                             {QFileInfo(AFileName).fileName()}),
                  QMessageBox::NoButton, AParent)
{
    setObjectName(QStringLiteral("EditingDoneBox"));
    // A file name may hold characters that look like markup; as plain text they show as they are.
    setTextFormat(Qt::PlainText);
    btnDone = addButton(MainText("strDone", "Done"), QMessageBox::AcceptRole);
    btnDone->setObjectName(QStringLiteral("btnDone"));
    setDefaultButton(btnDone);
    // Escape and the window's close button count as Done.
    setEscapeButton(btnDone);
}

void TEditingDoneBox::Execute(const QString &AFileName)
{
    TEditingDoneBox box(QApplication::activeWindow(), AFileName);
    box.exec();
}
