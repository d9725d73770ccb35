/*
 * Converts pipe messages to bytes and back; both directions share one pair of word helpers, which
 * fixes the byte order whatever the machine.
 */
#include "engine/tasks/ovPipeMessage.h"

#include "engine/options/ovRuntimeFolder.h"

#include <QtEndian>

namespace {

void appendWord(QByteArray &ABytes, uint32_t AValue)
{
    char word[4];
    qToLittleEndian(AValue, word);
    ABytes.append(word, 4);
}

// Does not check the length: callers must test the size first.
uint32_t wordAt(const QByteArray &ABytes, int AOffset)
{
    return qFromLittleEndian<uint32_t>(ABytes.constData() + AOffset);
}

} // namespace

QByteArray TPipeMessage::Encode() const
{
    QByteArray bytes;
    bytes.reserve(HeaderSize + Payload.size());
    appendWord(bytes, PipeMessageMagic);
    appendWord(bytes, Command);
    appendWord(bytes, Argument);
    bytes.append(Payload);
    return bytes;
}

std::optional<TPipeMessage> TPipeMessage::Decode(const QByteArray &ABytes)
{
    // The size test comes first so that the reads at 0, 4 and 8 stay inside the array. Exactly 12
    // bytes is valid, with an empty payload.
    if (ABytes.size() < HeaderSize || wordAt(ABytes, 0) != PipeMessageMagic)
        return std::nullopt;
    return TPipeMessage{wordAt(ABytes, 4), wordAt(ABytes, 8), ABytes.mid(HeaderSize)};
}

QByteArray ProposedTaskIDPayload(uint32_t AProposedID)
{
    QByteArray bytes;
    appendWord(bytes, AProposedID);
    return bytes;
}

std::optional<uint32_t> ProposedTaskIDOf(const QByteArray &APayload)
{
    if (APayload.size() != 4)
        return std::nullopt;
    return wordAt(APayload, 0);
}

QString TaskPlannerSocketPath()
{
    // An empty folder must not yield a bare relative socket name.
    const QString folder = GetPrivateRuntimeFolder();
    return folder.isEmpty() ? QString() : folder + QStringLiteral("OrvoFtp10Pipe");
}
