/*
 * Picks a command for the file, either the desktop's opener or the plain text program, and starts
 * it detached, so the call returns without waiting for the edit to end.
 */
#include "dialogs/editor/ovExternalEditor.h"

#include <QProcess>

bool OpenInExternalEditor(const QString &AFileName, QString &AError)
{
    QStringList command;
    if (!IsViewableFile(AFileName)) {
        command = DesktopEntryCommand(DefaultDesktopEntry(QStringLiteral("text/plain")), AFileName);
        if (command.isEmpty()) {
            AError = QStringLiteral("No application is set for plain text files.");
            return false;
        }
    } else {
        command = {QStringLiteral("xdg-open"), AFileName};
    }
    // What remains in the list are the arguments. They are passed on separately, without a shell,
    // so blanks in a file name need no quoting.
    const QString program = command.takeFirst();
    if (!QProcess::startDetached(program, command)) {
        AError = QStringLiteral("Cannot start %1.").arg(program);
        return false;
    }
    return true;
}
