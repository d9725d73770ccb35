/*
 * Waits in a modal box for a program to end, with two ways out: the end reported through a
 * callback, or the user's button. Execute ties the two together and tells the caller which one
 * happened.
 */
#include "dialogs/editor/ovProgramWaitBox.h"

#include "engine/globals/OrvoGlobalsMessages.h"
#include "engine/globals/ovProgramEnd.h"
#include "engine/globals/ovServices.h"

#include <QApplication>
#include <QFileInfo>
#include <QPushButton>

TProgramWaitBox::TProgramWaitBox(QWidget *AParent, const QString &AProgram)
    : QMessageBox(QMessageBox::Information, QApplication::applicationDisplayName(),
                  FormatText(MainText("strWaitingForProgram", "Waiting for %s to end."),
                             {QFileInfo(AProgram).fileName()}),
                  QMessageBox::NoButton, AParent)
{
    setObjectName(QStringLiteral("ProgramWaitBox"));
    setTextFormat(Qt::PlainText);
    setInformativeText(MainText("strStopWaitingHint",
                                "If you stop waiting, the program goes on, and what it has saved so far is taken as the edit."));
    btnStopWaiting = addButton(MainText("strStopWaiting", "Stop waiting"), QMessageBox::RejectRole);
    btnStopWaiting->setObjectName(QStringLiteral("btnStopWaiting"));
    setDefaultButton(btnStopWaiting);
    setEscapeButton(btnStopWaiting);
}

bool TProgramWaitBox::Execute(const QString &AProgram, TProgramEnd &AEnd)
{
    // A program that has already ended needs no box, so none flashes up.
    if (AEnd.Ended())
        return true;
    TProgramWaitBox box(QApplication::activeWindow(), AProgram);
    bool ended = false;
    // Closing the box from the callback ends exec() below. The lambda refers to locals of this
    // function, so it may not outlive the call.
    AEnd.OnEnded([&] {
        ended = true;
        box.done(QDialog::Accepted);
    });
    box.exec();
    // Takes the callback back before the box and the flag go out of scope; a program ending later
    // would otherwise reach destroyed objects.
    AEnd.OnEnded({});
    // Asking once more covers a program that ended although the user's button closed the box.
    return ended || AEnd.Ended();
}
