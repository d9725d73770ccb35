#include "engine/automation/ovAutomationServiceFile.h"

#include "engine/script/ovRecordedScript.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>

namespace {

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

} // namespace

QString AutomationServiceFileName()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/dbus-1/services/") + ScriptObjectBusName + QStringLiteral(".service");
}

QString AutomationServiceFileText(const QString &AProgram)
{
    return QStringLiteral("[D-BUS Service]\nName=%1\nExec=%2 /ns\n")
        .arg(ScriptObjectBusName, QuotedExecArgument(AProgram));
}

bool WriteAutomationServiceFile(const QString &AProgram)
{
    const QString fileName = AutomationServiceFileName();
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
