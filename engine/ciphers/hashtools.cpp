/*
 * Turns a pass phrase and a method into a keyed block cipher and runs bytes or text through it in
 * memory. InitCipher fills the one key buffer that the method uses, MakeMethodCipher picks the
 * matching context and reads the same buffer, and the stream procedure does the work. InitCipher
 * has to run first, because a state still at tmNone raises an exception. The text functions build
 * a state for each call and its destructor wipes the keys. The two name helpers at the end work
 * apart from the ciphers.
 */
#include "engine/ciphers/hashtools.h"

#include "engine/ciphers/CipherPassPhrases.h"
#include "engine/ciphers/LbCipher.h"
#include "engine/ciphers/LbCipherPiDigest.h"
#include "engine/ciphers/LbProc.h"
#include "engine/ciphers/LbProcBlockLoop.h"
#include "platform/core/AnsiCodePage.h"

#include <openssl/crypto.h>

namespace {

// The buffer's size selects the key length, so Key24 asks DeriveCipherKey for 24 bytes.
template <std::size_t N>
void deriveInto(std::array<quint8, N> &buffer, const QString &passPhrase)
{
    QByteArray key = DeriveCipherKey(int(N), passPhrase);
    std::copy_n(key.constData(), N, buffer.begin());
    // QByteArray frees its memory without clearing it, so the temporary key is wiped here.
    OPENSSL_cleanse(key.data(), key.size());
}

template <std::size_t N>
QByteArray keyBytes(const std::array<quint8, N> &buffer)
{
    // The explicit length keeps zero bytes inside the key, where a plain C string would end at the
    // first one.
    return QByteArray(reinterpret_cast<const char *>(buffer.data()), N);
}

QByteArray runMemoryCipher(const TCipherState &state, const QByteArray &data, bool encipher)
{
    const std::unique_ptr<TBlockCipher> cipher = MakeMethodCipher(state, encipher);
    if (!cipher)
        return {};
    // The ECB stream procedures, with their own error text.
    return RunStreamProcedure([&](QIODevice &in, QIODevice &out) {
        CipherBlockStream(in, out, *cipher, encipher, QStringLiteral("Invalid file format"));
    }, data);
}

} // namespace

TCipherState::~TCipherState()
{
    // Runs during exception unwinding too, so a cipher error in DecryptText still leaves no key in
    // the state.
    ClearCipherKeys(*this);
}

// Writes just the buffer of the chosen method. A state set up again with another key length keeps
// the earlier key in its other buffer until ClearCipherKeys runs.
void InitCipher(TCipherState &state, TEncryptionMethod method, const QString &passPhrase)
{
    state.Method = method;
    switch (method) {
    case TEncryptionMethod::tmRijnDael128:
    case TEncryptionMethod::tmBlowFish:
    case TEncryptionMethod::tmTrippleDES:
        deriveInto(state.Key16, passPhrase);
        break;
    case TEncryptionMethod::tmRijnDael192:
        deriveInto(state.Key24, passPhrase);
        break;
    case TEncryptionMethod::tmRijnDael256:
        deriveInto(state.Key32, passPhrase);
        break;
    case TEncryptionMethod::tmNone:
        break;
    }
}

void ClearCipherKeys(TCipherState &state)
{
    // With the method reset, a later MakeMethodCipher raises an exception instead of keying a
    // cipher with zeros.
    state.Method = TEncryptionMethod::tmNone;
    OPENSSL_cleanse(state.Key16.data(), state.Key16.size());
    OPENSSL_cleanse(state.Key24.data(), state.Key24.size());
    OPENSSL_cleanse(state.Key32.data(), state.Key32.size());
}

int CipherBlockSize(TEncryptionMethod method)
{
    switch (method) {
    case TEncryptionMethod::tmRijnDael128:
    case TEncryptionMethod::tmRijnDael192:
    case TEncryptionMethod::tmRijnDael256:
        return 16;
    case TEncryptionMethod::tmBlowFish:
    case TEncryptionMethod::tmTrippleDES:
        return 8;
    case TEncryptionMethod::tmNone:
        break;
    }
    // EncryptLocalFile and DecryptLocalFile take 0 as the sign of a method they must refuse.
    return 0;
}

std::unique_ptr<TBlockCipher> MakeMethodCipher(const TCipherState &state, bool encipher)
{
    switch (state.Method) {
    case TEncryptionMethod::tmNone:
        throw Exception(QStringLiteral("Cipher is not initialized!"));
    case TEncryptionMethod::tmRijnDael128:
        return std::make_unique<TRijndaelContext>(keyBytes(state.Key16), encipher);
    case TEncryptionMethod::tmRijnDael192:
        return std::make_unique<TRijndaelContext>(keyBytes(state.Key24), encipher);
    case TEncryptionMethod::tmRijnDael256:
        return std::make_unique<TRijndaelContext>(keyBytes(state.Key32), encipher);
    case TEncryptionMethod::tmBlowFish:
        return std::make_unique<TBlowfishContext>(keyBytes(state.Key16), encipher);
    case TEncryptionMethod::tmTrippleDES:
        return std::make_unique<TTripleDESContext>(keyBytes(state.Key16), encipher);
    }
    // Reached by a byte outside the enumerators, such as 9, which the quint8 enum can hold.
    return nullptr;
}

QByteArray EncryptMemory(const TCipherState &state, const QByteArray &data)
{
    return runMemoryCipher(state, data, true);
}

QByteArray DecryptMemory(const TCipherState &state, const QByteArray &data)
{
    return runMemoryCipher(state, data, false);
}

QString EncryptText(const QString &text)
{
    if (text.isEmpty())
        return {};
    TCipherState state;
    InitCipher(state, TEncryptionMethod::tmRijnDael256, CipherPassPhrase(TCipherPassPhrase::cppText));
    // Cipher bytes can take any value, so DecryptText gets them back only if the code page maps
    // each byte to its own character and back.
    return AnsiCodePage::decode(EncryptMemory(state, AnsiCodePage::encode(text)));
}

QString DecryptText(const QString &text)
{
    if (text.isEmpty())
        return {};
    TCipherState state;
    InitCipher(state, TEncryptionMethod::tmRijnDael256, CipherPassPhrase(TCipherPassPhrase::cppText));
    return AnsiCodePage::decode(DecryptMemory(state, AnsiCodePage::encode(text)));
}

QString AppendCryptExtension(const QString &name, int kind)
{
    // The checked at() raises std::out_of_range for a kind other than 0 or 1; a negative kind
    // becomes a huge index and is caught as well.
    return name + QLatin1String(CryptExtensions.at(std::size_t(kind)));
}

QString StripCryptExtension(const QString &name, int kind)
{
    const QLatin1String extension(CryptExtensions.at(std::size_t(kind)));
    // Only ASCII letters fold, as the extensions are ASCII.
    const auto fold = [](QChar c) { return c.unicode() < 128 ? c.toLower() : c; };
    if (name.size() < extension.size())
        return name;
    // For "Report.ENC" and kind 0 the start is 10 - 4 = 6, the tail folds to ".enc", and "Report"
    // is returned.
    const qsizetype start = name.size() - extension.size();
    for (qsizetype i = 0; i < extension.size(); ++i) {
        if (fold(name.at(start + i)) != QChar(extension.at(i)))
            return name;
    }
    return name.left(start);
}
