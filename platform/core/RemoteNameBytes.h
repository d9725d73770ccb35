#pragma once
// Names of the files of a server by their bytes. A name is read as UTF-8 where its bytes are
// valid UTF-8; bytes that are not are read some other way (a code page), and the name's bytes are
// kept wherever that reading would not give them back, so that the server gets back exactly the
// bytes it sent. Each protocol keeps its names for every connection of the program: a worker
// sends the names the pane listed.
#include <QByteArray>
#include <QHash>
#include <QReadWriteLock>
#include <QString>

#include <optional>

/// True when the bytes are well-formed UTF-8 with at least one multi-byte sequence (overlong
/// forms, surrogates and sequences cut short are malformed).
bool IsMultiByteUtf8(const QByteArray &bytes);
/// True when the bytes are valid UTF-8 (plain ASCII included).
bool IsValidUtf8(const QByteArray &bytes);

class TKeptNameBytes
{
public:
    /// Keeps the bytes of a name (one path component) when AEncoded, the bytes its text gives,
    /// differ; forgets them when they are the same, so the latest listing of a name holds.
    void Remember(const QString &AName, const QByteArray &ABytes, const QByteArray &AEncoded);
    /// The kept bytes of a name.
    std::optional<QByteArray> Find(const QString &AName) const;
    bool IsEmpty() const;

private:
    mutable QReadWriteLock FLock;
    QHash<QString, QByteArray> FBytes;
};
