/*
 * Reads and writes the list of saved connections as lines of text. Both directions work on the
 * whole file at once and turn a file error into an Exception; a missing file is not an error but
 * an empty list.
 */
#include "client/connect/ovSavedConnections.h"

#include "engine/options/ovDataFolders.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/Exception.h"

#include <QRegularExpression>

namespace {

constexpr QChar Separator(1);

} // namespace

QString SavedConnectionsFileName()
{
    return GetUserDataFolder() + QStringLiteral("connections.txt");
}

QList<TSavedConnection> ReadSavedConnections(const QString &AFileName)
{
    QByteArray data;
    bool exists = false;
    QString error;
    if (!ReadWholeFile(AFileName, data, exists, &error))
        throw Exception(error);
    QList<TSavedConnection> connections;
    if (!exists)
        return connections;
    // CR LF stands first among the alternatives, so that the pair counts as one break and not as
    // two with an empty line between them.
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    QStringList lines = QString::fromUtf8(data).split(lineBreak);
    // A break after the last line ends it; it starts no further one.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (const QString &line : lines) {
        // Only the first separator divides the line; a further one stays part of the folder. A
        // separator at position 0 gives an empty ServerID.
        const qsizetype separator = line.indexOf(Separator);
        if (separator < 0)
            connections.append({QString(), line});
        else
            connections.append({line.left(separator), line.mid(separator + 1)});
    }
    return connections;
}

void WriteSavedConnections(const QString &AFileName, const QList<TSavedConnection> &AConnections)
{
    QString text;
    for (const TSavedConnection &connection : AConnections)
        text += connection.ServerID + Separator + connection.Folder + QStringLiteral("\r\n");
    QString error;
    if (!WriteFileAtomically(AFileName, text.toUtf8(), false, &error))
        throw Exception(error);
}
