#pragma once
// What the server's session is known to hold: the transfer type and the working folder that the
// last TYPE and CWD set, once their replies accepted them. A worker that moves many files to or
// from one folder skips a TYPE or a CWD that would only set what is set already.
//
// The knowledge is dropped by every command that may change the folder or the type (any command
// not known to leave both alone), by a refused or unanswered TYPE or CWD and at every new
// connection. Only folders given from the root ("/...") are kept: a relative CWD moves on from
// wherever the session is, so sending it again would not be the same.
#include <QString>

#include <optional>

class TFtpSessionState
{
public:
    /// A command line as it went to the server.
    void Sent(const QString &ALine);
    /// The final reply to the last command sent: accepted (a positive reply) or not.
    void Answered(bool AAccepted);
    /// A new connection: nothing is known.
    void Forget();

    /// The type the session is known to use is the one "TYPE I" (ABinary) or "TYPE A" sets.
    bool TypeIs(bool ABinary) const;
    /// The session's working folder is known to be AFolder, exactly as a CWD names it.
    bool InFolder(const QString &AFolder) const;

private:
    enum class TPending { None, Type, Folder };

    TPending FPending = TPending::None;
    QString FPendingValue;
    std::optional<QString> FType;
    std::optional<QString> FFolder;
};
