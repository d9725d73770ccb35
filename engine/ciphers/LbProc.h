#pragma once
// Stream procedures: a whole stream enciphered or deciphered with a key, in ECB mode or (Rijndael
// only) CBC mode, always ending with a count block. Each reads its input from the current position
// to the end and writes at the output's current position. Short or damaged input raises
// ECipherException "Invalid file format"; the output then holds what was written before.
#include <QByteArray>
#include <QIODevice>
#include <functional>

// The Blowfish variant, 16-byte key.
void CipherStreamBlowfish(QIODevice &in, QIODevice &out, const QByteArray &key, bool encipher);

// Two-key triple DES, 16-byte key.
void CipherStreamTripleDES(QIODevice &in, QIODevice &out, const QByteArray &key, bool encipher);

// Rijndael with a 16, 24 or 32-byte key.
void CipherStreamRijndael(QIODevice &in, QIODevice &out, const QByteArray &key, bool encipher);

// Rijndael in CBC mode: a 16-byte initialisation block, then the ECB layout chained.
void CipherStreamRijndaelCBC(QIODevice &in, QIODevice &out, const QByteArray &key, bool encipher);

// Runs a stream procedure over bytes in memory and answers what it wrote.
QByteArray RunStreamProcedure(const std::function<void(QIODevice &, QIODevice &)> &procedure,
                              const QByteArray &input);
