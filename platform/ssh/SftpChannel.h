#pragma once
// An SFTP subsystem of its own on a further channel of a logged-in SSH connection, spoken packet
// by packet (SftpPacket): requests go out without waiting, answers come in as they arrive. The
// pipelined reader and writer build on it. Its calls block; the owner runs them on the connection's call
// thread (TSshSession::Call), like every other libssh call of the connection.
#include "platform/ssh/SftpPacket.h"

#include <QByteArray>
#include <QList>

#include <vector>

struct ssh_channel_struct;
struct ssh_session_struct;

class TSftpChannel
{
public:
    explicit TSftpChannel(ssh_session_struct *ssh);
    ~TSftpChannel();
    TSftpChannel(const TSftpChannel &) = delete;
    TSftpChannel &operator=(const TSftpChannel &) = delete;

    // The size of a read or write where the server names no limit: what servers take.
    static constexpr quint32 DefaultTransferSize = 64 * 1024;

    // Opens the channel and its SFTP subsystem, and asks for the server's limits where it offers
    // them; false when the server refuses the channel or the subsystem.
    bool Start();
    // The size of each read and each write: up to what the server takes, as OpenSSH's client
    // sends them (255 KiB to OpenSSH's server), for fewer requests to answer; at most 256 KiB.
    quint32 ReadSize() const { return FReadSize; }
    quint32 WriteSize() const { return FWriteSize; }
    // Whether the server named the extension in its version answer.
    bool Offers(const QByteArray &extension) const { return FExtensions.contains(extension); }
    // False once the channel failed or lost step with the server: its owner needs another.
    bool IsUsable() const { return FChannel && !FBroken; }
    // The SFTP status (SSH_FX_*) of the last refused request; 0 when the channel itself failed.
    int Status() const { return FStatus; }
    void Refused(quint32 status) { FStatus = int(status); }

    quint32 NextId() { return FNextId++; }
    bool Send(const QByteArray &packet) { return Send(packet.constData(), packet.size()); }
    bool Send(const char *data, qsizetype size);
    // Waits for the next answer.
    bool Receive(SftpPacket::TReply &reply);
    // Marks the channel out of step (Status() 0); answers false.
    bool Break();
    // Whether reply answers the request id as expected. A STATUS is kept in Status() and counts
    // only where a STATUS was expected and it is OK; any other type or id puts the channel out of
    // step.
    bool Answered(const SftpPacket::TReply &reply, quint32 id, quint8 expected);

    // Before a wait for answers: what arrived is acknowledged at once. sshd sends an SFTP
    // session's packets with Nagle's algorithm, holding a small answer back until the one before
    // is acknowledged, and a client that only waits acknowledges late (delayed ACK): a file's
    // last answer then comes tens of milliseconds after the one before.
    static void AcknowledgeAtOnce(ssh_session_struct *ssh);

private:
    // Sizes the reads and writes to the server's limits; a server that refuses the question
    // keeps the default sizes. False when the channel failed meanwhile.
    bool LearnTransferSizes();

    ssh_session_struct *FSsh;
    ssh_channel_struct *FChannel = nullptr;
    SftpPacket::TReplyReader FReader;
    std::vector<char> FBuffer;
    QList<QByteArray> FExtensions;
    quint32 FNextId = 1;
    quint32 FReadSize = DefaultTransferSize;
    quint32 FWriteSize = DefaultTransferSize;
    int FStatus = 0;
    bool FBroken = false;
};
