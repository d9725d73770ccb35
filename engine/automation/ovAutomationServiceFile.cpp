#include "engine/automation/ovAutomationServiceFile.h"

#include "engine/script/ovRecordedScript.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>

#include <algorithm>

namespace {

const QString ServicesFolder = QStringLiteral("/dbus-1/services/");

QString ServiceFileLeaf()
{
    return ScriptObjectBusName + QStringLiteral(".service");
}

// The bus daemon splits Exec like a shell: the path goes in double quotes, with \ " $ ` escaped.
QString QuotedExecArgument(const QString &AText)
{
    QString quoted = QStringLiteral("\"");
    for (const QChar c : AText) {
        if (c == u'\\' || c == u'"' || c == u'$' || c == u'`')
            quoted += u'\\';
        quoted += c;
    }
    return quoted + u'"';
}

// The first word of an Exec value, a quoted one unquoted.
QString FirstExecArgument(const QString &AExec)
{
    const QString exec = AExec.trimmed();
    if (!exec.startsWith(u'"'))
        return exec.section(u' ', 0, 0);
    QString word;
    for (qsizetype i = 1; i < exec.size(); ++i) {
        if (exec[i] == u'"')
            return word;
        if (exec[i] == u'\\' && i + 1 < exec.size())
            ++i;
        word += exec[i];
    }
    return QString();
}

// The program the Exec line of an activation file names; empty when it has none.
QString ActivationFileProgram(const QString &AFileName)
{
    QFile file(AFileName);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    for (const QString &line : QString::fromUtf8(file.readAll()).split(u'\n')) {
        if (line.startsWith(QLatin1String("Exec=")))
            return FirstExecArgument(line.mid(5));
    }
    return QString();
}

bool NamesAnExistingProgram(const QString &AFileName)
{
    const QFileInfo program(ActivationFileProgram(AFileName));
    return !program.filePath().isEmpty() && program.isFile() && program.isExecutable();
}

// The files of the bus name under dbus-1/services/ of every folder of $XDG_DATA_DIRS.
QStringList SystemAutomationServiceFiles()
{
    // The folders the session bus searches; its default without the variable.
    QString folders = qEnvironmentVariable("XDG_DATA_DIRS");
    if (folders.isEmpty())
        folders = QStringLiteral("/usr/local/share:/usr/share");
    QStringList files;
    for (const QString &folder : folders.split(u':', Qt::SkipEmptyParts)) {
        const QString file = QDir::cleanPath(folder + ServicesFolder + ServiceFileLeaf());
        if (QFileInfo::exists(file))
            files << file;
    }
    return files;
}

} // namespace

QString AutomationServiceFileName()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + ServicesFolder + ServiceFileLeaf();
}

QString AutomationServiceFileText(const QString &AProgram)
{
    return QStringLiteral("[D-BUS Service]\nName=%1\nExec=%2 /ns\n")
        .arg(ScriptObjectBusName, QuotedExecArgument(AProgram));
}

bool WriteAutomationServiceFile(const QString &AProgram)
{
    const QString fileName = AutomationServiceFileName();
    const QStringList system = SystemAutomationServiceFiles();
    if (std::any_of(system.begin(), system.end(), NamesAnExistingProgram))
        return !QFileInfo::exists(fileName) || QFile::remove(fileName);
    const QByteArray text = AutomationServiceFileText(AProgram).toUtf8();
    QFile existing(fileName);
    if (existing.open(QIODevice::ReadOnly) && existing.readAll() == text)
        return true;
    if (!QDir().mkpath(QFileInfo(fileName).absolutePath()))
        return false;
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(text);
    return file.commit();
}
