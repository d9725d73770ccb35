#pragma once
// One SSH connection on libssh: connect, check the server's host key through the owner, log in.
// Each libssh call runs on the connection's call thread while the owning thread pumps its event
// loop (Call); the session itself belongs to the owning thread.
//
//   TSshSession session;
//   session.SetHost(host); session.SetPort(22); session.SetUser(user); session.SetPassword(pw);
//   if (!session.Connect([](const QString &fingerprint) { return known(fingerprint); }))
//       show(session.LastError());
#include "platform/ssh/SshCallThread.h"
#include "platform/ssh/SshKey.h"
#include "platform/ssh/SshProxy.h"

#include <QString>

#include <functional>
#include <vector>

class TSftpSession;
struct ssh_session_struct;

enum class TSshAuthentication {
    Password,          // password, falling back to keyboard-interactive
    PublicKey,         // the loaded key alone
    PublicKeyThenPassword,
};

class TSshSession
{
public:
    // Answers whether the host key with this fingerprint ("SHA256:<base64>") is trusted.
    using THostKeyCheck = std::function<bool(const QString &fingerprint)>;

    TSshSession();
    ~TSshSession();
    TSshSession(const TSshSession &) = delete;
    TSshSession &operator=(const TSshSession &) = delete;

    void SetHost(const QString &host) { FHost = host; }
    QString Host() const { return FHost; }
    void SetPort(int port) { FPort = port; }
    void SetUser(const QString &user) { FUser = user; }
    void SetPassword(const QString &password) { FPassword = password; }
    void SetKey(const TSshKey &key) { FKey = key; }
    void SetAuthentication(TSshAuthentication method) { FAuthentication = method; }
    // Comma-separated host key algorithms in order of preference; empty: libssh's own list.
    void SetHostKeyAlgorithms(const QString &algorithms) { FHostKeyAlgorithms = algorithms; }
    // Seconds a silent server may keep a call waiting; 0: libssh's default.
    void SetTimeout(int seconds) { FTimeout = seconds; }
    // The proxy Connect goes through; TKind::None: a direct connection.
    void SetProxy(const TSshProxy &proxy) { FProxy = proxy; }

    // Connects, lets check decide on the host key before anything secret is sent, then logs in.
    bool Connect(const THostKeyCheck &check);
    void Disconnect();
    bool IsConnected() const;
    // Shuts the connection's socket from the owning thread while a call waits off it (a handler
    // that runs meanwhile): that call fails at once, and the session is lost.
    void Interrupt();

    // The connected server's host key fingerprint, kept after a refused key for the message.
    QString Fingerprint() const { return FFingerprint; }
    // The algorithm of that host key ("ssh-ed25519"), for the person who compares it.
    QString HostKeyType() const { return FHostKeyType; }
    QString LastError() const { return FLastError; }

    ssh_session_struct *Handle() const { return FSession; }
    // Runs work, blocking libssh calls on this connection, on its call thread (TSshCallThread).
    void Call(const std::function<void()> &work) { FCalls.Run(work); }

    // The SFTP sessions over this connection (each registers itself for its lifetime): their
    // channels belong to the connection, so Disconnect and Connect close them first.
    void Attach(TSftpSession *sftp);
    void Detach(TSftpSession *sftp);

private:
    bool Configure();
    bool Open();
    bool ConnectThroughProxy();
    bool Authenticate();
    bool AuthenticateByPassword(int methods);
    int AuthenticateByKeyboard();
    bool Fail(const QString &what);
    bool NoAnswer();

    ssh_session_struct *FSession = nullptr;
    QString FHost;
    int FPort = 22;
    QString FUser;
    QString FPassword;
    TSshKey FKey;
    TSshAuthentication FAuthentication = TSshAuthentication::Password;
    QString FHostKeyAlgorithms;
    int FTimeout = 0;
    TSshProxy FProxy;
    TSshProxyConnect FProxyConnect;
    QString FFingerprint;
    QString FHostKeyType;
    QString FLastError;
    std::vector<TSftpSession *> FSftpSessions;
    TSshCallThread FCalls;
};
