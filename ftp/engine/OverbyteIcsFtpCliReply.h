#pragma once
// Reading the control connection: bytes are cut into lines, lines are decoded, and each line
// is classified as part of a reply or as its final line. Kept apart from the engine so that
// hostile input can be fed to it directly (the fuzz target does).
#include <QByteArray>
#include <QString>

/// Cuts the control connection's byte stream into lines. A line ends at LF (with AcceptLF) or
/// at CR LF only; a lone CR never ends a line. CR and LF bytes at the end of a line are
/// dropped. A line may hold at most MaxLineLength bytes.
class TFtpReplyReader
{
public:
    static constexpr qsizetype MaxLineLength = 65535;

    enum class TResult {
        Line,     // a line was taken
        NeedMore, // no complete line yet
        TooLong,  // more than MaxLineLength bytes without a line end: the stream is unusable
        HasNul,   // a NUL byte inside a line: the stream is unusable
    };

    void SetAcceptLF(bool value) { FAcceptLF = value; }
    /// How many bytes may still be fed before the buffer is full.
    qsizetype Room() const { return MaxLineLength + 2 - FBuffer.size(); }
    void Feed(const char *data, qsizetype count) { FBuffer.append(data, count); }
    /// Takes the next line into Line.
    TResult Next(QByteArray &line);
    void Clear() { FBuffer.clear(); }
    qsizetype Pending() const { return FBuffer.size(); }

private:
    QByteArray FBuffer;
    bool FAcceptLF = true;
};

/// The reply number of a line: blanks, an optional sign and decimal digits are read from its
/// start. False when no digit follows. Continued tells that the number is followed by "-".
bool FtpReplyNumber(const QString &line, int &code, bool &continued);

/// Tells the final line of each reply. Outside a multi-line reply, a line with a number not
/// followed by "-" is final; a number followed by "-" opens a multi-line reply, which then ends
/// only at a line that holds the same code alone or followed by a blank, whatever the lines in
/// between look like.
class TFtpReplyTracker
{
public:
    enum class TKind { Text, Continuation, Final };

    /// Classifies the line; for a final line Code is its reply code.
    TKind Classify(const QString &line, int &code);
    void Reset() { FMultiCode = -1; }
    bool InMultiLine() const { return FMultiCode >= 0; }

private:
    int FMultiCode = -1;
};

/// Decodes a line in a code page (0 and 1252: Windows-1252, 65001: UTF-8; others through the
/// platform's converters when it has them, else Windows-1252). With AutoDetect, well-formed
/// UTF-8 holding at least one multi-byte sequence is decoded as UTF-8.
QString FtpDecodeLine(const QByteArray &bytes, unsigned codePage, bool autoDetect);
/// Encodes a command line in a code page, as above.
QByteArray FtpEncodeLine(const QString &text, unsigned codePage);
