#pragma once
// Reading results out of reply lines: FEAT lines, the quoted path of a directory reply, SIZE,
// MDTM, MD5/XMD5 and XCRC values, and the time stamp format of MDTM/MFMT commands.
#include "ftp/engine/OverbyteIcsFtpCliTypes.h"
#include "platform/core/DateTime.h"

#include <QString>

/// Reads a reply line from its start: the code first, then tokens and quoted strings.
class TFtpReplyScanner
{
public:
    /// Positions after the reply code (blanks, sign and digits).
    explicit TFtpReplyScanner(const QString &line);
    /// Skips blanks and takes the characters up to the next blank.
    QString NextToken();
    /// Skips blanks; when a double quote follows, takes the text up to the next lone double
    /// quote, a doubled one standing for one. Empty when no quote opens.
    QString NextQuoted();
    /// True when, after blanks, a double quote comes next.
    bool QuoteNext() const;

private:
    void SkipBlanks();

    QString FLine;
    qsizetype FPos = 0;
};

/// Sets the flags named by one FEAT line (trimmed here); MLST and LANG lines also give their
/// facts and languages.
void FtpFeatLine(const QString &line, TFtpExtensions &extensions, QString &mlstFacts, QString &langSupport);

/// The time of an MDTM token "yyyymmddhhnnss[.f]": 0 when it is too short or month or day are
/// out of range, -1 when the date or time does not exist.
TDateTime FtpMdtmToDateTime(const QString &token);

/// "yyyymmddhhnnss" of a date-time, as it is (no zone conversion).
QString FtpDateTimeToMdtm(TDateTime value);

/// The decimal number (optional sign) at the start of a token; 0 when none.
qint64 FtpTokenToInt64(const QString &token);
