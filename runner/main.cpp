// ovScriptRunner <script>: replays a script the client recorded, call by call, against the
// client's automation object, starting the client when it does not run. A script it does not
// accept runs not at all; a call answered with an error ends the run, a call that was not done is
// reported with its reason and the run goes on. The exit status is 0 only when every call was
// done; each failure goes to stderr with the script's line and its reason.
#include "runner/ovScriptRunner.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QFile>
#include <QThread>

#include <cstdio>

namespace {

void ReportStop(const QString &AScript, const TScriptStop &AStop)
{
    const QString where = AStop.Line > 0 ? QStringLiteral("%1(%2)").arg(AScript).arg(AStop.Line) : AScript;
    std::fprintf(stderr, "%s: %s\n", qUtf8Printable(where), qUtf8Printable(AStop.Text));
}

// Qt's D-Bus thread wakes a caller before it is done with the reply: with an error reply it still
// posts a signal of the connection's. The program ends only once that thread is idle, while Qt's
// types still exist; else Qt prints "Trying to construct an instance of an invalid type".
void AwaitBusThread(const QDBusConnection &ABus)
{
    QObject *busObject = ABus.interface();
    if (busObject && busObject->thread() != QThread::currentThread())
        QMetaObject::invokeMethod(busObject, [] {}, Qt::BlockingQueuedConnection);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 2) {
        std::fprintf(stderr, "usage: ovScriptRunner <script>\n");
        return 2;
    }
    const QString path = arguments.at(1);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ReportStop(path, {0, file.errorString()});
        return 1;
    }
    // One byte more than a script may have, so that the reader sees it is too large.
    const TRecordedScript script = ReadRecordedScript(file.read(MaxRecordedScriptSize + 1));
    if (!script.Accepted()) {
        ReportStop(path, {script.ErrorLine, QStringLiteral("the script was not run: ") + script.Error});
        return 1;
    }
    TScriptRunner runner;
    TScriptStop stop;
    if (!runner.Prepare(script, stop)) {
        ReportStop(path, stop);
        return 1;
    }
    const QDBusConnection bus = QDBusConnection::sessionBus();
    const bool done = runner.Run(bus, [&path](const TScriptStop &AFailure) { ReportStop(path, AFailure); });
    AwaitBusThread(bus);
    return done ? 0 : 1;
}
