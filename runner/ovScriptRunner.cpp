#include "runner/ovScriptRunner.h"

#include "engine/script/ovScriptFailedFiles.h"

#include <QDBusConnectionInterface>

#include <limits>

namespace {

// The flags of SynchronizeDirWait are signed bytes, carried as int16 (any value not 0 is set).
bool IsFlagArgument(TScriptMember AMember, qsizetype AIndex)
{
    return AMember == TScriptMember::SynchronizeDirWait && AIndex >= 3;
}

// No time limit of our own: a Wait member replies when its transfers are done, however long.
constexpr int NoReplyTimeout = std::numeric_limits<int>::max();

QString ResultText(int AResult)
{
    // DeleteFolder's failing HRESULT reads better the way it is known.
    return AResult >= 0 && AResult < 256 ? QString::number(AResult)
                                         : QStringLiteral("0x") + QString::number(quint32(AResult), 16).toUpper();
}

// What a member's reply says about its call: empty when it was done. The members with a Result
// give 0 when done; the Wait members of transfers give how many of their files failed and their
// names (a client that gives nothing is taken at its word, one that gives no names is told by the
// count).
QString ReplyFailure(TScriptMember AMember, const QDBusMessage &AReply)
{
    const QString name = QLatin1String(ScriptMemberInfo(AMember).Name);
    const int value = AReply.arguments().value(0).toInt();
    if (value == 0)
        return QString();
    switch (AMember) {
    case TScriptMember::ConnectToSiteWait:
    case TScriptMember::RenameFile:
    case TScriptMember::DeleteFile:
    case TScriptMember::DeleteFolder:
    case TScriptMember::SetRemoteFileAttribs:
        return QStringLiteral("%1 was not done (Result %2)").arg(name, ResultText(value));
    case TScriptMember::DownloadFileWait:
    case TScriptMember::UploadFileWait:
    case TScriptMember::DownloadDirWait:
    case TScriptMember::UploadDirWait:
    case TScriptMember::SynchronizeDirWait:
        return name + QStringLiteral(": ") + FailedFilesText(value, AReply.arguments().value(1).toStringList());
    case TScriptMember::DisconnectFromSiteWait:
    case TScriptMember::CreateFolder:
        break;
    }
    return QString();
}

} // namespace

bool TScriptRunner::Prepare(const TRecordedScript &AScript, TScriptStop &AStop)
{
    FCalls.clear();
    FObjectLine = AScript.ObjectLine;
    for (const TScriptCall &call : AScript.Calls) {
        const TScriptMemberInfo &info = ScriptMemberInfo(call.Member);
        QDBusMessage message = QDBusMessage::createMethodCall(ScriptObjectBusName, ScriptObjectPath,
                                                              ScriptObjectInterface, QLatin1String(info.Name));
        QVariantList args;
        for (qsizetype i = 0; i < call.Args.size(); ++i) {
            if (!IsFlagArgument(call.Member, i)) {
                args << call.Args.at(i);
                continue;
            }
            bool ok = false;
            const short flag = call.Args.at(i).trimmed().toShort(&ok);
            if (!ok || flag < -128 || flag > 127) {
                FCalls.clear();
                AStop = {call.Line, QStringLiteral("argument %1 of %2 is not a number from -128 to 127: \"%3\"")
                                        .arg(i + 1)
                                        .arg(QLatin1String(info.Name), call.Args.at(i))};
                return false;
            }
            args << QVariant::fromValue(static_cast<qint16>(flag));
        }
        message.setArguments(args);
        FCalls << TCall{call.Line, call.Member, message};
    }
    return true;
}

bool TScriptRunner::StartClient(const QDBusConnection &ABus, TScriptStop &AStop) const
{
    if (ABus.interface()->isServiceRegistered(ScriptObjectBusName))
        return true;
    // Answered once the bus has started the client, within the bus's own limit (a sanitized or
    // busy client may take long to come up).
    QDBusMessage start = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                                        QStringLiteral("/org/freedesktop/DBus"),
                                                        QStringLiteral("org.freedesktop.DBus"),
                                                        QStringLiteral("StartServiceByName"));
    start.setArguments({ScriptObjectBusName, 0u});
    const QDBusMessage reply = Call(ABus, start);
    if (reply.type() == QDBusMessage::ReplyMessage)
        return true;
    AStop = {FObjectLine, QStringLiteral("the automation object could not be created: ") + reply.errorMessage()};
    return false;
}

QDBusMessage TScriptRunner::Call(const QDBusConnection &ABus, const QDBusMessage &AMessage)
{
    return ABus.call(AMessage, QDBus::Block, NoReplyTimeout);
}

bool TScriptRunner::Run(const QDBusConnection &ABus, const std::function<void(const TScriptStop &)> &AReport) const
{
    if (FCalls.isEmpty())
        return true;
    if (!ABus.isConnected()) {
        AReport({FObjectLine, QStringLiteral("no session bus: ") + ABus.lastError().message()});
        return false;
    }
    if (TScriptStop stop; !StartClient(ABus, stop)) {
        AReport(stop);
        return false;
    }
    bool done = true;
    for (const TCall &call : FCalls) {
        const QDBusMessage reply = Call(ABus, call.Message);
        if (reply.type() == QDBusMessage::ErrorMessage && reply.errorName() == ScriptCallNotDoneError) {
            AReport({call.Line, QStringLiteral("%1 was not done: %2")
                                    .arg(QLatin1String(ScriptMemberInfo(call.Member).Name), reply.errorMessage())});
            done = false;
            continue;
        }
        if (reply.type() != QDBusMessage::ReplyMessage) {
            AReport({call.Line, reply.errorMessage().isEmpty() ? reply.errorName() : reply.errorMessage()});
            return false;
        }
        if (const QString failure = ReplyFailure(call.Member, reply); !failure.isEmpty()) {
            AReport({call.Line, failure});
            done = false;
        }
    }
    return done;
}
