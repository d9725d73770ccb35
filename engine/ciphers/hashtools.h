#pragma once
// File encryption (".enc" files with a 9-byte header) and the text cipher.
//
// Every operation keeps its method and keys in a TCipherState of its own, so any thread may
// encipher or decipher at the same time as others.
#include <QByteArray>
#include <QIODevice>
#include <QObject>
#include <QString>
#include <QtGlobal>
#include <array>
#include <functional>
#include <memory>

class TBlockCipher;

// One byte in the enciphered-file header, transfer items, tasks and settings; any byte value can
// be held.
enum class TEncryptionMethod : quint8
{
    tmNone = 0,
    tmRijnDael128 = 1,
    tmRijnDael192 = 2,
    tmRijnDael256 = 3,
    tmBlowFish = 4,
    tmTrippleDES = 5,
};

// Layout of the header in front of the cipher blocks: the method byte, then the plain size as a
// signed 64-bit little-endian number.
inline constexpr qint64 kEncryptedFileHeaderSize = 9;

// The crypt extensions by kind: 0 ".enc", 1 ".pgp" (the program uses kind 0 only).
inline constexpr std::array<const char *, 2> CryptExtensions = {".enc", ".pgp"};

// Progress of a file operation: called with no sender before each full block (1-based) with the
// total block count; setting `cancel` stops the operation.
using TCryptProgressEvent = std::function<void(QObject *sender, qint64 current, bool &cancel, qint64 total)>;

// The method and keys of one operation (method 0: not set). The keys are wiped on destruction.
struct TCipherState
{
    TEncryptionMethod Method = TEncryptionMethod::tmNone;
    std::array<quint8, 16> Key16{};  // methods 1, 4 and 5
    std::array<quint8, 24> Key24{};
    std::array<quint8, 32> Key32{};

    TCipherState() = default;
    TCipherState(const TCipherState &) = delete;
    TCipherState &operator=(const TCipherState &) = delete;
    ~TCipherState();
};

// Sets the method and, for methods 1 to 5, derives its key from the pass phrase.
void InitCipher(TCipherState &state, TEncryptionMethod method, const QString &passPhrase);

// Method 0 and all key bytes zero.
void ClearCipherKeys(TCipherState &state);

// The block size of a method: 16 for 1-3, 8 for 4-5, 0 for any other value.
int CipherBlockSize(TEncryptionMethod method);

// The block cipher of the state's method keyed for one direction. Raises Exception "Cipher is not
// initialized!" for method 0; nullptr for a method above 5.
std::unique_ptr<TBlockCipher> MakeMethodCipher(const TCipherState &state, bool encipher);

// The ECB stream layout of the state's method over bytes in memory. Raise Exception "Cipher is
// not initialized!" for method 0; empty for a method above 5; cipher errors as the stream
// procedures raise them.
QByteArray EncryptMemory(const TCipherState &state, const QByteArray &data);
QByteArray DecryptMemory(const TCipherState &state, const QByteArray &data);

// The block loop of the state's method from the source's position to its end, into the target.
// Raise "Cipher is not initialized!" for method 0 and ECipherException "Invalid File Format" for
// a short or damaged source; write nothing for a method above 5. Answer false when the progress
// handler cancelled.
bool EncryptFileStream(const TCipherState &state, QIODevice &source, QIODevice &target,
                       const TCryptProgressEvent &progress);
bool DecryptFileStream(const TCipherState &state, QIODevice &source, QIODevice &target,
                       const TCryptProgressEvent &progress);

// Enciphers a file into `target` (header and blocks). Answers false on any error, on a cancel, for
// a method outside 1-5, and when the target is the source itself; the target then is as it was
// before (it is written under a temporary name and put in place only when complete).
bool EncryptLocalFile(const QString &source, const QString &target, const QString &passPhrase,
                      const TCryptProgressEvent &progress, TEncryptionMethod method);

// Deciphers a file made by EncryptLocalFile. Answers false, leaving the target as it was, when
// the header names another method, when the body does not fit the size in the header, on a cancel
// or any error, and when the target is the source itself. A wrong pass phrase is not recognised
// unless it breaks the final block's count.
bool DecryptLocalFile(const QString &source, const QString &target, const QString &passPhrase,
                      const TCryptProgressEvent &progress, TEncryptionMethod method);

// The text cipher: AES-256 ECB stream layout under the text pass phrase, each cipher byte one
// character of the ANSI code page. Empty stays empty. DecryptText raises the cipher errors.
QString EncryptText(const QString &text);
QString DecryptText(const QString &text);

QString AppendCryptExtension(const QString &name, int kind);

// The name without the extension of `kind` when it ends with it (ASCII letters in any case).
QString StripCryptExtension(const QString &name, int kind);
