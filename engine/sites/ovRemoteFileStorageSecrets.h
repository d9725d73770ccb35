#pragma once
// The cipher of the secret fields of the sites file (passwords and tokens of sites).
#include <QByteArray>
#include <QString>

// The field cipher with an explicit key of 16, 24 or 32 bytes. Encoding: the text's UTF-8 bytes
// through the Rijndael CBC stream procedure, written as Base64 (44 characters for an empty text).
// Decoding: the reverse; bytes that are not valid UTF-8 are read in the ANSI code page. Decoding
// raises "Invalid Base64 Character" or ECipherException "Invalid file format" for a text that is
// not such a cipher text (an empty one included).
QString CryptServerString(const QString &text, const QByteArray &key, bool encode);

// The 16-byte key of the sites files, derived on first use from the sites pass phrase
// (CipherPassPhrase(TCipherPassPhrase::cppSites)) and kept for the run. Set the pass-phrase
// lookup before the first call.
const QByteArray &SiteCipherKey();

// The site secret cipher: CryptServerString with SiteCipherKey.
QString SiteSecretCipher(const QString &text, bool encode);
