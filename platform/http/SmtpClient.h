#pragma once
// One e-mail sent by SMTP over libcurl, run to its end on the calling thread. TLS peers are
// always verified: against the system store, or against CAFile when it is set, or by the
// fingerprint of the certificate the user pinned, also where TLS is only taken because the
// server offers it. A password is only ever sent over TLS, and curl's
// verbose output stays off so that it reaches no log.
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>

enum class TSmtpTls
{
    WhenOffered, // plain greeting, then STARTTLS when the server offers it, else plain
    Implicit,    // TLS from the first byte ("smtps://")
    StartTls,    // plain greeting, then STARTTLS, which the server must offer
};

/// 465 implicit TLS, 587 STARTTLS; any other port STARTTLS when offered while no password is
/// sent, else STARTTLS required.
TSmtpTls SmtpTlsForPort(int APort, bool ASendsPassword);

struct TSmtpRequest
{
    QString Host;
    int Port = 25;
    TSmtpTls Tls = TSmtpTls::WhenOffered;
    /// Empty: no AUTH.
    QString User;
    QString Password;
    /// 1: LOGIN or PLAIN; 2: the best mechanism both sides know.
    int AuthenticationType = 1;
    /// PEM file of the authorities to trust instead of the system store; empty for the system's.
    QString CAFile;
    /// The SHA-256 fingerprint of the one certificate the server may show (hex digits in any case,
    /// colons or blanks between them allowed), for a relay with a certificate of its own: that
    /// certificate passes whatever its authority, names and dates, any other fails. Empty: the
    /// server is verified against the authorities.
    QString PinnedCertificate;
    QString From;
    QString To;
    /// The whole message, headers and body, lines ended by CR LF.
    QByteArray Message;
    /// Seconds to connect and for the whole session.
    int ConnectTimeout = 30;
    int TotalTimeout = 120;
    /// Polled while the session runs; true ends it.
    std::function<bool()> Aborted;
};

enum class TSmtpOutcome
{
    Sent,
    ConnectFailed, // name lookup, connection, TLS or time-out
    LoginDenied,
    SendFailed,
};

struct TSmtpResult
{
    TSmtpOutcome Outcome = TSmtpOutcome::SendFailed;
    /// curl's text of the failure; empty when sent.
    QString Error;
};

TSmtpResult SendSmtpMail(const TSmtpRequest &ARequest);

/// A plain-text UTF-8 message: From with its display name, To, Subject (RFC 2047 when it is not
/// ASCII), Date, Message-ID and the body lines, every line ended by CR LF. The addresses must
/// hold no line break (see SmtpAddressIsSafe).
QByteArray SmtpMessage(const QString &AFromName, const QString &AFrom, const QString &ATo, const QString &ASubject,
                       const QStringList &ABody, const QDateTime &ADate);

/// False for an address holding CR, LF or NUL, which could add commands or headers.
bool SmtpAddressIsSafe(const QString &AAddress);
