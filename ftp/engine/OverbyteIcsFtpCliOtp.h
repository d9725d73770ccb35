#pragma once
// One-time passwords of the standard challenge/response scheme ("otp-md5 499 ke1234"): the
// challenge in a reply to USER, and the six-word response computed from a pass phrase.
#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>

enum class TOtpMethod { None, Md4, Md5, Sha1 };

struct TOtpChallenge
{
    TOtpMethod Method = TOtpMethod::None;
    int Sequence = 0;
    QString Seed; // lower case
};

/// Sequence numbers above this are refused: each step costs one hash, and a hostile server
/// must not make the client hash for minutes.
constexpr int OtpMaxSequence = 99999;

/// Finds a challenge in a reply line: the first of "otp-md5", "otp-md4", "otp-sha1" present
/// names the method; the sequence number and the seed (1 to 16 letters or digits) follow it.
bool OtpParseChallenge(const QString &reply, TOtpChallenge &challenge);

/// The 64-bit one-time password: the folded hash of seed + pass phrase, hashed Sequence more
/// times.
quint64 OtpKey(TOtpMethod method, const QByteArray &passPhrase, int sequence, const QString &seed);

/// The six words of a key (with its two-bit checksum), upper case, separated by blanks.
QString OtpSixWords(quint64 key);

/// The response to a challenge.
QString OtpResponse(const TOtpChallenge &challenge, const QByteArray &passPhrase);

/// The 2048 words of the dictionary.
const std::array<const char *, 2048> &OtpDictionary();
