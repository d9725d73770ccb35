/*
 * Opens a file in an application outside the program. A file that could be run goes to the
 * application set for plain text, found through mimeapps.list and the Exec line of its desktop
 * entry; any other file goes to xdg-open. The chosen program is started detached, and failures
 * come back as a text in AError.
 */
#include "dialogs/ovExternalEditor.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>
#include <QTextStream>

namespace {

// The desktop entry set for plain text in the first mimeapps.list that names one.
QString PlainTextDesktopEntry()
{
    // The order decides: configuration folders come before application folders, and within each
    // the user's own folder comes before the system ones.
    QStringList lists;
    for (const QString &folder : QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation))
        lists << folder + QStringLiteral("/mimeapps.list");
    for (const QString &folder : QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation))
        lists << folder + QStringLiteral("/mimeapps.list");
    for (const QString &name : lists) {
        QFile file(name);
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            continue;
        QTextStream in(&file);
        bool defaults = false;
        while (!in.atEnd()) {
            const QString line = in.readLine().trimmed();
            // Each group header switches the flag on or off, so a text/plain line in another
            // group, such as the added associations, is not taken for the default.
            if (line.startsWith(u'['))
                defaults = line == u"[Default Applications]";
            else if (defaults && line.startsWith(QStringLiteral("text/plain=")))
                return line.mid(11).section(u';', 0, 0).trimmed();
        }
    }
    return {};
}

// The program and arguments of a desktop entry's Exec line for AFileName; empty when there is
// no usable entry. Field codes for files and URLs take the file; the others go.
QStringList ExecLineFor(const QString &AEntry, const QString &AFileName)
{
    const QString path =
        QStandardPaths::locate(QStandardPaths::ApplicationsLocation, AEntry);
    QFile file(path);
    if (AEntry.isEmpty() || !file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (!line.startsWith(QStringLiteral("Exec=")))
            continue;
        QStringList command;
        bool hasFile = false;
        // splitCommand keeps a quoted argument with spaces as one word. For /tmp/a.sh, "Exec=edit
        // -n %F" gives edit, -n, /tmp/a.sh, while "Exec=edit %i" drops the code and gets the file
        // from the step after the loop.
        for (const QString &word : QProcess::splitCommand(line.mid(5))) {
            if (word == u"%f" || word == u"%F" || word == u"%u" || word == u"%U") {
                command << AFileName;
                hasFile = true;
            } else if (!(word.size() == 2 && word.startsWith(u'%'))) {
                command << word;
            }
        }
        // An empty Exec line must stay an empty command; with the file added, the file itself
        // would become the program to start.
        if (!hasFile && !command.isEmpty())
            command << AFileName;
        return command;
    }
    return {};
}

} // namespace

bool IsRunnableFile(const QString &AFileName)
{
    const QFileInfo info(AFileName);
    if (info.isExecutable())
        return true;
    const QMimeType mime = QMimeDatabase().mimeTypeForFile(info);
    static const QStringList runnable = {
        QStringLiteral("application/x-executable"), QStringLiteral("application/x-sharedlib"),
        QStringLiteral("application/x-desktop"), QStringLiteral("application/x-shellscript"),
        QStringLiteral("application/x-ms-dos-executable"), QStringLiteral("application/x-msi"),
        QStringLiteral("application/java-archive"), QStringLiteral("application/x-perl"),
        QStringLiteral("text/x-python"), QStringLiteral("application/x-ruby"),
    };
    for (const QString &name : runnable) {
        // inherits() also accepts types derived from a listed one, so the list needs only the base
        // types.
        if (mime.inherits(name))
            return true;
    }
    return mime.name().contains(QStringLiteral("script"));
}

bool OpenInExternalEditor(const QString &AFileName, QString &AError)
{
    QStringList command;
    // xdg-open leaves the choice to the handler of the file's type, and for a program or script
    // that handler may run it instead of showing its text.
    if (IsRunnableFile(AFileName)) {
        command = ExecLineFor(PlainTextDesktopEntry(), AFileName);
        if (command.isEmpty()) {
            AError = QStringLiteral("No application is set for plain text files.");
            return false;
        }
    } else {
        command = {QStringLiteral("xdg-open"), AFileName};
    }
    // The list cannot be empty here: an empty Exec command has returned above, and the xdg-open
    // command has two parts.
    const QString program = command.takeFirst();
    // Tells only whether the program could be started; it runs on by itself and its exit code is
    // not seen.
    if (!QProcess::startDetached(program, command)) {
        AError = QStringLiteral("Cannot start %1.").arg(program);
        return false;
    }
    return true;
}
