// A pipe client for the tests, run as the test account: it connects to the Task Planner
// service of $XDG_RUNTIME_DIR and follows the lines of its standard input.
//
//   ovPipeTestClient           through TTaskPlannerPipeClient; "send <command> <argument> [<hex>]",
//                              for a task record followed by "stored <id>" (for a new task the
//                              id the service gave it) or "unstored <id>"
//   ovPipeTestClient --raw     a plain socket; "write <hex>" writes those bytes as they are,
//                              "repeat <n> <hex>" n times, each once the one before is out,
//                              then "repeated"; "each <hex> <hex> ..." writes each on a
//                              connection of its own, closed at once, then "written <k>", k
//                              the connections made and written whole
//   ovPipeTestClient --stuck   a plain socket that reads nothing until "drain"
//   ovPipeTestClient --hold <n>  n plain sockets that neither read nor write; "release <m>"
//                              closes m of them, then "released"
//
// With --hold it prints "held <k>" first, k the connections made (a full queue of the service
// refuses the rest). Else it prints "connected" or "refused" first, then "message <command> <argument> <status>" for
// each message (the status of a task record's task, else "-"), "disconnected" when the service
// closed the connection, and for "drain" "eof" (closed by the service) or "open".
#include "engine/tasks/ovTask.h"
#include "engine/tasks/ovTaskPlannerPipeClient.h"

#include <QCoreApplication>
#include <QFile>
#include <QLocalSocket>
#include <QSocketNotifier>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <vector>

namespace {

void say(const QString &ALine)
{
    std::printf("%s\n", ALine.toUtf8().constData());
    std::fflush(stdout);
}

QString statusOf(uint32_t ACommand, const QByteArray &APayload)
{
    if (ACommand != cmdTaskData)
        return QStringLiteral("-");
    const std::shared_ptr<TOrvoFTPTask> task = ReadTaskRecord(APayload);
    return task ? QString::number(static_cast<int>(task->Status())) : QStringLiteral("?");
}

/// A plain connection that never reads by itself.
int connectPlain(bool AWait = true)
{
    const QByteArray path = QFile::encodeName(TaskPlannerSocketPath());
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.isEmpty() || path.size() >= static_cast<int>(sizeof(address.sun_path)))
        return -1;
    std::memcpy(address.sun_path, path.constData(), static_cast<size_t>(path.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | (AWait ? 0 : SOCK_NONBLOCK), 0);
    if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)) == 0)
        return fd;
    if (fd >= 0)
        ::close(fd);
    return -1;
}

QString drain(int AFd)
{
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::recv(AFd, buffer, sizeof(buffer), MSG_DONTWAIT);
        if (got > 0)
            continue;
        if (got < 0 && errno == EINTR)
            continue;
        return got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) ? QStringLiteral("open") : QStringLiteral("eof");
    }
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const QString mode = argc > 1 ? QString::fromLatin1(argv[1]) : QString();
    TTaskPlannerPipeClient client;
    int plain = -1;
    std::vector<int> held;
    if (mode == QStringLiteral("--hold")) {
        for (int i = argc > 2 ? std::atoi(argv[2]) : 0; i > 0; --i) {
            const int fd = connectPlain(false);
            if (fd >= 0)
                held.push_back(fd);
        }
        say(QStringLiteral("held %1").arg(held.size()));
    } else if (mode.isEmpty()) {
        if (!client.Connect(2000)) {
            say(QStringLiteral("refused"));
            return 1;
        }
        QObject::connect(&client, &TTaskPlannerPipeClient::PipeMessage,
                         [](uint32_t ACommand, uint32_t AArgument, const QByteArray &APayload) {
                             say(QStringLiteral("message %1 %2 %3").arg(ACommand).arg(AArgument).arg(statusOf(ACommand, APayload)));
                         });
        QObject::connect(&client, &TTaskPlannerPipeClient::PipeDisconnect, [] { say(QStringLiteral("disconnected")); });
    } else {
        plain = connectPlain();
        if (plain < 0) {
            say(QStringLiteral("refused"));
            return 1;
        }
    }
    QLocalSocket raw;
    if (mode == QStringLiteral("--raw")) {
        raw.setSocketDescriptor(plain);
        QObject::connect(&raw, &QLocalSocket::disconnected, [] { say(QStringLiteral("disconnected")); });
        QObject::connect(&raw, &QLocalSocket::readyRead, [&raw] { raw.readAll(); });
    }
    if (mode != QStringLiteral("--hold"))
        say(QStringLiteral("connected"));

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QByteArray pending;
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char buffer[65536];
        const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof(buffer));
        if (got <= 0) {
            QCoreApplication::quit();
            return;
        }
        pending.append(buffer, got);
        qsizetype end;
        while ((end = pending.indexOf('\n')) >= 0) {
            const QList<QByteArray> words = pending.left(end).split(' ');
            pending.remove(0, end + 1);
            const QByteArray verb = words.value(0);
            if (verb == "send") {
                const uint32_t command = words.value(1).toUInt();
                const uint32_t argument = words.value(2).toUInt();
                const QByteArray payload = QByteArray::fromHex(words.value(3));
                if (command == cmdNewTask) {
                    const uint32_t stored = client.SendNewTask(argument, payload);
                    say(stored != 0 ? QStringLiteral("stored %1").arg(stored) : QStringLiteral("unstored %1").arg(argument));
                } else {
                    const bool sent = client.Send(command, argument, payload);
                    if (command == cmdTaskData)
                        say(QStringLiteral("%1 %2").arg(sent ? QStringLiteral("stored") : QStringLiteral("unstored")).arg(argument));
                }
            }
            else if (verb == "write") {
                raw.write(QByteArray::fromHex(words.value(1)));
                raw.flush();
            } else if (verb == "repeat") {
                const QByteArray bytes = QByteArray::fromHex(words.value(2));
                for (int i = words.value(1).toInt(); i > 0 && raw.state() == QLocalSocket::ConnectedState; --i) {
                    raw.write(bytes);
                    // What the service broadcasts meanwhile is read and dropped.
                    while (raw.bytesToWrite() > 0 && raw.state() == QLocalSocket::ConnectedState) {
                        raw.waitForBytesWritten(100);
                        raw.readAll();
                    }
                    raw.waitForReadyRead(0);
                    raw.readAll();
                }
                say(QStringLiteral("repeated"));
            } else if (verb == "each") {
                int written = 0;
                for (qsizetype i = 1; i < words.size(); ++i) {
                    const int fd = connectPlain();
                    if (fd < 0)
                        continue;
                    const QByteArray bytes = QByteArray::fromHex(words.at(i));
                    ssize_t sent = 0;
                    while (sent < bytes.size()) {
                        const ssize_t count = ::send(fd, bytes.constData() + sent, size_t(bytes.size() - sent), MSG_NOSIGNAL);
                        if (count < 0 && errno == EINTR)
                            continue;
                        if (count <= 0)
                            break;
                        sent += count;
                    }
                    written += sent == bytes.size() ? 1 : 0;
                    ::close(fd);
                }
                say(QStringLiteral("written %1").arg(written));
            } else if (verb == "release") {
                for (int i = words.value(1).toInt(); i > 0 && !held.empty(); --i) {
                    ::close(held.back());
                    held.pop_back();
                }
                say(QStringLiteral("released"));
            } else if (verb == "drain")
                say(drain(plain));
            else if (verb == "quit")
                QCoreApplication::quit();
        }
    });
    return QCoreApplication::exec();
}
