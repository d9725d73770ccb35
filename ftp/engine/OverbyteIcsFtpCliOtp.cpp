/*
 * Reads a one-time password challenge from a reply and computes the six-word answer.
 * OtpParseChallenge fills a TOtpChallenge; OtpResponse passes its fields and the pass phrase to
 * OtpKey, and OtpSixWords spells the resulting 64-bit key. Nothing is kept between calls. Fold and
 * KeyBytes must agree on byte order, because each round hashes the bytes of the previous key.
 */
#include "ftp/engine/OverbyteIcsFtpCliOtp.h"

#include "platform/core/StrUtils.h"

#include <QCryptographicHash>
#include <QStringList>

bool OtpParseChallenge(const QString &reply, TOtpChallenge &challenge)
{
    static const std::array<std::pair<const char *, TOtpMethod>, 3> methods = {{
        {"otp-md5", TOtpMethod::Md5},
        {"otp-md4", TOtpMethod::Md4},
        {"otp-sha1", TOtpMethod::Sha1},
    }};
    for (const auto &[name, method] : methods) {
        // The table's order decides, not the position in the reply: a line naming both otp-md4 and
        // otp-md5 is read as otp-md5, and if that challenge is malformed the others are not tried.
        const qsizetype at = reply.indexOf(QLatin1String(name));
        if (at < 0)
            continue;
        const QString rest = Trim(reply.mid(at + qsizetype(qstrlen(name))));
        const qsizetype blank = rest.indexOf(u' ');
        if (blank <= 0)
            return false;
        bool ok = false;
        const int sequence = rest.left(blank).toInt(&ok);
        if (!ok || sequence < 0 || sequence > OtpMaxSequence)
            return false;
        // For "499 ke1234 ext" the seed is ke1234 and later words are ignored. Lowering the case
        // first lets the letter test below accept upper-case seeds.
        const QString seed = Trim(rest.mid(blank + 1)).section(u' ', 0, 0).toLower();
        if (seed.isEmpty() || seed.size() > 16)
            return false;
        for (QChar c : seed) {
            if (!(c.isDigit() || (c >= u'a' && c <= u'z')))
                return false;
        }
        // Written only after the checks have passed, so a false return leaves the caller's
        // challenge untouched.
        challenge = {method, sequence, seed};
        return true;
    }
    return false;
}

namespace {

// Folds a digest to 64 bits as the standard's reference code does: MD4 and MD5 xor their two
// halves; SHA-1 xors its five 32-bit words (big-endian) into two and stores them little-endian.
quint64 Fold(TOtpMethod method, const QByteArray &digest)
{
    const auto *d = reinterpret_cast<const unsigned char *>(digest.constData());
    unsigned char out[8];
    if (method == TOtpMethod::Sha1) {
        quint32 w[5];
        for (int i = 0; i < 5; ++i)
            w[i] = quint32(d[4 * i]) << 24 | quint32(d[4 * i + 1]) << 16 | quint32(d[4 * i + 2]) << 8 | d[4 * i + 3];
        w[0] ^= w[2] ^ w[4];
        w[1] ^= w[3];
        for (int i = 0; i < 2; ++i) {
            for (int b = 0; b < 4; ++b)
                out[4 * i + b] = static_cast<unsigned char>(w[i] >> (8 * b));
        }
    } else {
        for (int i = 0; i < 8; ++i)
            out[i] = d[i] ^ d[i + 8];
    }
    quint64 key = 0;
    for (unsigned char byte : out)
        key = key << 8 | byte;
    return key;
}

QByteArray KeyBytes(quint64 key)
{
    QByteArray bytes(8, '\0');
    // Fills from the last byte back, so the key's top byte comes first, the order in which Fold
    // packed it.
    for (int i = 7; i >= 0; --i, key >>= 8)
        bytes[i] = static_cast<char>(key & 0xFF);
    return bytes;
}

quint64 HashFold(TOtpMethod method, const QByteArray &data)
{
    const QCryptographicHash::Algorithm algorithm = method == TOtpMethod::Md4 ? QCryptographicHash::Md4
        : method == TOtpMethod::Md5                                          ? QCryptographicHash::Md5
                                                                              : QCryptographicHash::Sha1;
    return Fold(method, QCryptographicHash::hash(data, algorithm));
}

} // namespace

quint64 OtpKey(TOtpMethod method, const QByteArray &passPhrase, int sequence, const QString &seed)
{
    quint64 key = HashFold(method, seed.toLower().toLatin1() + passPhrase);
    // Sequence 0 returns the first folded hash; otherwise each round hashes just the 8 key bytes,
    // without seed or pass phrase.
    for (int i = 0; i < sequence; ++i)
        key = HashFold(method, KeyBytes(key));
    return key;
}

QString OtpSixWords(quint64 key)
{
    unsigned checksum = 0;
    for (int i = 0; i < 64; i += 2)
        checksum += (key >> i) & 3;
    // 66 bits: the key, then the checksum's two low bits.
    QStringList words;
    for (int w = 0; w < 6; ++w) {
        const int first = w * 11; // bit position from the top of the 66 bits
        unsigned index = 0;
        for (int b = first; b < first + 11; ++b) {
            // The last word covers bits 55 to 65: nine key bits, then the checksum's bits 1 and 0.
            // For key 1 the checksum is 1, so the last index is binary 101, or 5. Eleven bits
            // cannot exceed 2047, the dictionary's last index.
            const unsigned bit = b < 64 ? unsigned(key >> (63 - b)) & 1 : (checksum >> (65 - b)) & 1;
            index = index << 1 | bit;
        }
        words << QString::fromLatin1(OtpDictionary()[index]);
    }
    return words.join(u' ');
}

QString OtpResponse(const TOtpChallenge &challenge, const QByteArray &passPhrase)
{
    return OtpSixWords(OtpKey(challenge.Method, passPhrase, challenge.Sequence, challenge.Seed));
}
