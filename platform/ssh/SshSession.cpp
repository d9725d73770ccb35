/*
 * Opens an SSH connection with libssh, directly or through a proxy, has the caller judge the host
 * key and only then logs in. Connect sets the order: Configure, Open, the check, Authenticate; a
 * failure in one of them ends the session but keeps its message. Connecting, logging in and
 * disconnecting go through Call to the connection's thread, while the options are set on the
 * calling one.
 */
#include "platform/ssh/SshSession.h"

#include "platform/ssh/SftpSession.h"
#include "platform/ssh/SshHostKey.h"

#include <libssh/libssh.h>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>

namespace {

// A server that keeps asking after the password was given has refused it.
constexpr int MaxKeyboardRounds = 8;

} // namespace

TSshSession::TSshSession() = default;

TSshSession::~TSshSession()
{
    Disconnect();
}

// The result is false in each case, so a caller can fail with a single return statement. Without a
// session there is no libssh text to add, and the message is what alone.
bool TSshSession::Fail(const QString &what)
{
    const QString detail = FSession ? QString::fromUtf8(ssh_get_error(FSession)) : QString();
    FLastError = detail.isEmpty() ? what : QStringLiteral("%1: %2").arg(what, detail);
    return false;
}

// A blocking login call returns "again" when the server did not answer within the time-out;
// libssh's own error still tells of the step before, so it is left out.
bool TSshSession::NoAnswer()
{
    FLastError = QStringLiteral("The server did not answer for %1 seconds").arg(FTimeout);
    return false;
}

bool TSshSession::Configure()
{
    const QByteArray host = FHost.toUtf8();
    const QByteArray user = FUser.toUtf8();
    // libssh reads the port through a pointer to unsigned int, so it needs a variable of that
    // type.
    const unsigned int port = unsigned(FPort);
    // The profile alone decides host, user and keys: no ~/.ssh/config, no /etc/ssh/ssh_config.
    const int processConfig = 0;
    if (ssh_options_set(FSession, SSH_OPTIONS_PROCESS_CONFIG, &processConfig) != SSH_OK
        || ssh_options_set(FSession, SSH_OPTIONS_HOST, host.constData()) != SSH_OK
        || ssh_options_set(FSession, SSH_OPTIONS_PORT, &port) != SSH_OK
        || ssh_options_set(FSession, SSH_OPTIONS_USER, user.constData()) != SSH_OK)
        return Fail(QStringLiteral("Invalid connection settings"));
    // Each SFTP request waits for its answer: small packets must not wait for the previous ACK.
    const int noDelay = 1;
    ssh_options_set(FSession, SSH_OPTIONS_NODELAY, &noDelay);
    if (!FHostKeyAlgorithms.isEmpty()
        && ssh_options_set(FSession, SSH_OPTIONS_HOSTKEYS, FHostKeyAlgorithms.toLatin1().constData()) != SSH_OK)
        return Fail(QStringLiteral("None of the host key algorithms is supported"));
    if (FTimeout > 0) {
        // libssh reads this option through a pointer to long, in seconds.
        const long timeout = FTimeout;
        ssh_options_set(FSession, SSH_OPTIONS_TIMEOUT, &timeout);
    }
    return true;
}

bool TSshSession::ConnectThroughProxy()
{
    const socket_t handle = FProxyConnect.Connect(FProxy, FHost, FPort, FTimeout);
    if (handle < 0) {
        FLastError = QStringLiteral("Cannot connect to %1 through the proxy %2: %3")
                         .arg(FHost, FProxy.Host, FProxyConnect.Error());
        return false;
    }
    // libssh owns the socket from here on and closes it with the session; it sets no-delay
    // only on sockets it connects itself.
    const int noDelay = 1;
    ::setsockopt(handle, IPPROTO_TCP, TCP_NODELAY, &noDelay, sizeof noDelay);
    // With a descriptor set, ssh_connect uses it instead of opening a socket. If the option is
    // refused, the handle is still ours and has to be closed here.
    if (ssh_options_set(FSession, SSH_OPTIONS_FD, &handle) != SSH_OK) {
        ::close(handle);
        return Fail(QStringLiteral("Cannot use the connection through the proxy"));
    }
    return true;
}

bool TSshSession::Open()
{
    if (FProxy.Kind != TSshProxy::TKind::None && !ConnectThroughProxy())
        return false;
    int rc = SSH_ERROR;
    // Call returns after the work has ended, so the lambda may write to the local rc.
    Call([&] { rc = ssh_connect(FSession); });
    if (rc != SSH_OK)
        return Fail(QStringLiteral("Cannot connect to %1").arg(FHost));
    FFingerprint = SshHostKeyFingerprint(FSession);
    FHostKeyType = SshHostKeyType(FSession);
    // Without a fingerprint the owner's check would have nothing to decide on.
    if (FFingerprint.isEmpty())
        return Fail(QStringLiteral("The server sent no usable host key"));
    return true;
}

bool TSshSession::Connect(const THostKeyCheck &check)
{
    // Ends a previous session first, so one object can connect repeatedly.
    Disconnect();
    FLastError.clear();
    FFingerprint.clear();
    FHostKeyType.clear();
    FSession = ssh_new();
    if (!FSession)
        return Fail(QStringLiteral("Cannot create an SSH session"));
    bool ok = Configure() && Open();
    // An empty check counts as a refusal. The check runs on the calling thread, between two calls,
    // not on the call thread.
    if (ok && !(check && check(FFingerprint))) {
        FLastError = QStringLiteral("The host key of %1 (%2) was not accepted.").arg(FHost, FFingerprint);
        ok = false;
    }
    if (ok)
        Call([&] { ok = Authenticate(); });
    if (!ok) {
        // Event handlers can run while Disconnect waits; the copy keeps the reason for this
        // failure whatever they do to FLastError.
        const QString error = FLastError;
        Disconnect();
        FLastError = error;
    }
    return ok;
}

// Runs as a whole on the call thread, as one Call from Connect. With PublicKeyThenPassword, a
// missing key, a key the server denies or a server that takes no keys leads on to the password;
// with PublicKey each of these ends the login.
bool TSshSession::Authenticate()
{
    // "none" tells which methods the server offers; some servers let the user in with it.
    int rc = ssh_userauth_none(FSession, nullptr);
    if (rc == SSH_AUTH_SUCCESS)
        return true;
    if (rc == SSH_AUTH_AGAIN)
        return NoAnswer();
    if (rc == SSH_AUTH_ERROR)
        return Fail(QStringLiteral("Login failed"));
    const int methods = ssh_userauth_list(FSession, nullptr);
    if (FAuthentication != TSshAuthentication::Password) {
        if (!FKey.IsLoaded() && FAuthentication == TSshAuthentication::PublicKey)
            return Fail(QStringLiteral("No private key is loaded"));
        if (FKey.IsLoaded() && (methods & SSH_AUTH_METHOD_PUBLICKEY)) {
            rc = ssh_userauth_publickey(FSession, nullptr, FKey.Handle());
            if (rc == SSH_AUTH_SUCCESS)
                return true;
            if (rc == SSH_AUTH_AGAIN)
                return NoAnswer();
            if (rc == SSH_AUTH_ERROR || FAuthentication == TSshAuthentication::PublicKey)
                return Fail(QStringLiteral("The server refused the key"));
        }
        if (FAuthentication == TSshAuthentication::PublicKey)
            return Fail(QStringLiteral("The server does not accept keys"));
    }
    return AuthenticateByPassword(methods);
}

// Tries the password method, then keyboard-interactive, each only if its bit is set in methods. A
// password that was denied still goes on to the second method; an error or a time-out ends the
// login at once.
bool TSshSession::AuthenticateByPassword(int methods)
{
    if (methods & SSH_AUTH_METHOD_PASSWORD) {
        const int rc = ssh_userauth_password(FSession, nullptr, FPassword.toUtf8().constData());
        if (rc == SSH_AUTH_SUCCESS)
            return true;
        if (rc == SSH_AUTH_AGAIN)
            return NoAnswer();
        if (rc == SSH_AUTH_ERROR)
            return Fail(QStringLiteral("Login failed"));
    }
    if (methods & SSH_AUTH_METHOD_INTERACTIVE) {
        const int rc = AuthenticateByKeyboard();
        if (rc == SSH_AUTH_SUCCESS)
            return true;
        if (rc == SSH_AUTH_AGAIN)
            return NoAnswer();
    }
    return Fail(QStringLiteral("Login incorrect"));
}

// Returns a libssh login code. SSH_AUTH_INFO means that the server sent a round of prompts; once
// they are answered, the next ssh_userauth_kbdint call sends the answers.
int TSshSession::AuthenticateByKeyboard()
{
    // The only answer known is the password: it goes to hidden prompts, once.
    bool answered = false;
    int rc = ssh_userauth_kbdint(FSession, nullptr, nullptr);
    for (int round = 0; rc == SSH_AUTH_INFO && round < MaxKeyboardRounds; ++round) {
        const int prompts = ssh_userauth_kbdint_getnprompts(FSession);
        for (int i = 0; i < prompts; ++i) {
            char echo = 0;
            ssh_userauth_kbdint_getprompt(FSession, unsigned(i), &echo);
            // A prompt with echo asks for something other than a password. A prompt in a round
            // after the answered one means the password was refused.
            if (echo || answered)
                return SSH_AUTH_DENIED;
            if (ssh_userauth_kbdint_setanswer(FSession, unsigned(i), FPassword.toUtf8().constData()) < 0)
                return SSH_AUTH_DENIED;
        }
        // A round without prompts, which only shows a text, does not count as answered, so the
        // password is still available for the next one.
        answered = answered || prompts > 0;
        rc = ssh_userauth_kbdint(FSession, nullptr, nullptr);
    }
    // Rounds without prompts can use up the limit; the login then counts as denied.
    return rc == SSH_AUTH_INFO ? SSH_AUTH_DENIED : rc;
}

// The list holds plain pointers and owns nothing, so an SFTP session has to call Detach before it
// is destroyed.
void TSshSession::Attach(TSftpSession *sftp)
{
    FSftpSessions.push_back(sftp);
}

void TSshSession::Detach(TSftpSession *sftp)
{
    FSftpSessions.erase(std::remove(FSftpSessions.begin(), FSftpSessions.end(), sftp), FSftpSessions.end());
}

// Does nothing without a session, so the destructor and Connect can call it unconditionally. The
// SFTP sessions stay in the list after they are closed. Their Close must not attach or detach,
// since that would invalidate the loop over the list.
void TSshSession::Disconnect()
{
    if (!FSession)
        return;
    // ssh_free frees the channels too: an SFTP session closed after it would use freed memory.
    for (TSftpSession *sftp : FSftpSessions)
        sftp->Close();
    if (ssh_is_connected(FSession))
        Call([this] { ssh_disconnect(FSession); });
    ssh_free(FSession);
    // The null pointer is what marks the object as unconnected for IsConnected, Interrupt and the
    // next Disconnect.
    FSession = nullptr;
}

bool TSshSession::IsConnected() const
{
    return FSession && ssh_is_connected(FSession);
}

// Covers both waits: Cancel ends the one for the proxy, when libssh has no socket yet, and
// shutdown ends one inside libssh. The socket is shut down, not closed, because the call thread
// still uses the descriptor and libssh closes it later.
void TSshSession::Interrupt()
{
    FProxyConnect.Cancel();
    if (FSession && ssh_get_fd(FSession) != SSH_INVALID_SOCKET)
        ::shutdown(ssh_get_fd(FSession), SHUT_RDWR);
}
