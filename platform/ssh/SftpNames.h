#pragma once
// The names of an SFTP server's files, both ways. Names are bytes, UTF-8 by custom: a name is read
// as UTF-8 where its bytes are valid UTF-8, else one character a byte (Windows-1252), and a CR or
// LF in it becomes U+240D or U+240A (a listing line holds one name). Whatever it was read as, the
// server gets back exactly the bytes it sent (platform/core/RemoteNameBytes.h).
#include <QByteArray>
#include <QString>

/// The text of a name (one path component) the server sent.
QString SftpNameText(const QByteArray &bytes);
/// The text of a path the server sent, component by component.
QString SftpPathText(const QByteArray &bytes);
/// The bytes of a path: each component that stands for a name the server sent as those bytes,
/// every other one as UTF-8.
QByteArray SftpPathBytes(const QString &path);
