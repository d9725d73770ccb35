/*
 * Converts byte streams to and from unbroken Base64 and builds string enciphering on top.
 * Enciphering takes the text's ANSI bytes through Rijndael and then Base64; deciphering runs the
 * same steps backwards. Both coders work in small fixed chunks, so stream length does not affect
 * their memory use.
 */
#include "engine/ciphers/LbString.h"

#include "engine/ciphers/LbProc.h"
#include "engine/ciphers/LbProcBlockLoop.h"
#include "platform/core/AnsiCodePage.h"
#include "platform/core/Exception.h"

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
// A multiple of three, so a full chunk encodes without '=' and padding arises only in a chunk that
// comes up short.
constexpr int kEncodeChunk = 45;  // bytes, giving 60 characters
constexpr int kDecodeChunk = 88;  // characters

// Gives -1 for anything outside the alphabet, '=' included; decodeGroup decides where '=' may
// stand. Spaces and line breaks are therefore errors.
int sextetOf(char ch)
{
    if (ch >= 'A' && ch <= 'Z')
        return ch - 'A';
    if (ch >= 'a' && ch <= 'z')
        return ch - 'a' + 26;
    if (ch >= '0' && ch <= '9')
        return ch - '0' + 52;
    if (ch == '+')
        return 62;
    if (ch == '/')
        return 63;
    return -1;
}

[[noreturn]] void raiseInvalidCharacter()
{
    throw Exception(QStringLiteral("Invalid Base64 Character"));
}

// One group of four characters into one to three bytes.
int decodeGroup(const char *group, quint8 *bytes)
{
    int values[4];
    for (int i = 0; i < 4; ++i) {
        values[i] = sextetOf(group[i]);
        // The first byte needs two characters, so '=' is accepted only in the third and fourth
        // place.
        if (values[i] < 0 && (group[i] != '=' || i < 2))
            raiseInvalidCharacter();
    }
    // Padding counts as zero bits: "QUI=" has the values 16, 20, 8 and 0, which give the bytes
    // 0x41, 0x42 and an unused 0.
    const quint32 triple = (quint32(values[0]) << 18) | (quint32(values[1]) << 12)
        | (quint32(qMax(values[2], 0)) << 6) | quint32(qMax(values[3], 0));
    // Three bytes are stored whatever the padding, so the caller needs room for three; the
    // returned count says how many are valid.
    bytes[0] = quint8(triple >> 16);
    bytes[1] = quint8(triple >> 8);
    bytes[2] = quint8(triple);
    if (group[2] == '=')
        return 1;
    return group[3] == '=' ? 2 : 3;
}

} // namespace

void Base64EncodeStream(QIODevice &in, QIODevice &out)
{
    char chunk[kEncodeChunk];
    char text[kEncodeChunk / 3 * 4];
    qint64 got;
    while ((got = in.read(chunk, kEncodeChunk)) > 0) {
        char *t = text;
        for (qint64 i = 0; i < got; i += 3) {
            const qint64 left = got - i;
            // The casts to quint8 matter where char is signed: a byte above 127 would otherwise
            // spread ones over the higher bits.
            const quint32 triple = (quint32(quint8(chunk[i])) << 16)
                | (left > 1 ? quint32(quint8(chunk[i + 1])) << 8 : 0) | (left > 2 ? quint8(chunk[i + 2]) : 0);
            *t++ = kAlphabet[(triple >> 18) & 63];
            *t++ = kAlphabet[(triple >> 12) & 63];
            *t++ = left > 1 ? kAlphabet[(triple >> 6) & 63] : '=';
            *t++ = left > 2 ? kAlphabet[triple & 63] : '=';
        }
        WriteStreamBytes(out, text, t - text);
    }
}

void Base64DecodeStream(QIODevice &in, QIODevice &out)
{
    char chunk[kDecodeChunk];
    int pending = 0;  // characters of an incomplete group carried to the next read
    qint64 got;
    while ((got = in.read(chunk + pending, kDecodeChunk - pending)) > 0) {
        const int have = pending + int(got);
        // Holds the largest case, 22 full groups giving 66 bytes.
        quint8 bytes[kDecodeChunk / 4 * 3];
        int size = 0;
        int i = 0;
        for (; i + 4 <= have; i += 4)
            size += decodeGroup(chunk + i, bytes + size);
        WriteStreamBytes(out, bytes, size);
        // At most three characters carry over: after a read of 10, two groups are decoded and two
        // characters move to the front. The next read thus has room, and a result of 0 really
        // means the end.
        pending = have - i;
        std::copy(chunk + i, chunk + have, chunk);
    }
    // Leftover characters mean the length was not a multiple of four.
    if (pending != 0)
        raiseInvalidCharacter();
}

QString CipherStringRijndael(const QString &text, const QByteArray &key, bool encipher)
{
    const auto cipher = [&key, encipher](QIODevice &in, QIODevice &out) {
        CipherStreamRijndael(in, out, key, encipher);
    };
    const QByteArray input = AnsiCodePage::encode(text);
    // Base64 is plain ASCII, so Latin-1 loses nothing. Empty text still enciphers to one 16-byte
    // block, which gives 24 characters.
    if (encipher)
        return QString::fromLatin1(RunStreamProcedure(Base64EncodeStream, RunStreamProcedure(cipher, input)));
    // An empty string holds no cipher block, so deciphering it raises ECipherException.
    return AnsiCodePage::decode(RunStreamProcedure(cipher, RunStreamProcedure(Base64DecodeStream, input)));
}
