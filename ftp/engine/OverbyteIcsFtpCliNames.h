#pragma once
// The names of the server's files, both ways. A name is read as UTF-8 whenever its bytes are
// valid UTF-8, else in the code page of the commands; whatever it was read as, the server gets
// back exactly the bytes it sent. A name the code page cannot hold goes as UTF-8, never as "?".
// The names whose bytes the code page would not give back are kept for every connection of the
// program: a worker sends the names the pane listed.
#include <QByteArray>
#include <QString>

/// No byte beyond ASCII: the bytes read the same in every code page.
bool FtpIsAscii(const QByteArray &bytes);
/// The name rule: UTF-8 for valid UTF-8, else the code page (Windows-1252 when the code page is
/// UTF-8 itself: every byte then stays a character of its own).
QString FtpDecodeName(const QByteArray &bytes, unsigned codePage);
/// The bytes FtpDecodeName read Name from, given whether they were valid UTF-8.
QByteArray FtpNameBytes(const QString &name, bool utf8, unsigned codePage);

/// Keeps the bytes of a name (one path component) when the code page would encode it otherwise;
/// forgets them when it would give the same bytes, so the latest listing of a name holds.
void FtpRememberNameBytes(const QString &name, const QByteArray &bytes, unsigned codePage);
/// The components of the path quoted in a 257 reply ("/a/b" is current), each by the name rule.
void FtpRememberReplyPath(const QByteArray &reply, unsigned codePage);

/// A command line in the code page, but every kept name that stands as a whole path component
/// (after the start, a "/" or a blank, up to a "/" or the end) as its own bytes, and every
/// component the code page cannot hold in UTF-8 (utf8, when given, tells whether one was).
QByteArray FtpEncodeCommandLine(const QString &line, unsigned codePage, bool *utf8 = nullptr);

/// A CR, LF or NUL in a command line would let a value add commands of its own to the session.
bool FtpBreaksCommandLine(const QString &line);
