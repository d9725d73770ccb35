#pragma once
// The decoded lines of a listing kept compactly: a long listing's lines as separate strings cost
// three times their text. A folder keeps the lines it was read from this way, and the parsers
// read them from it part by part.
#include "ftp/listing/IdFTPListParseBaseRegistry.h"

#include <QByteArray>
#include <QList>
#include <QStringList>

#include <functional>

/// Where the lines of listing bytes start and end: lines end with CR LF, LF or CR, and an empty
/// last line is none.
void SplitListingLines(const QByteArray &ABytes, const std::function<void(qsizetype AStart, qsizetype AEnd)> &ALine);

class TRemoteListingText
{
public:
    static TRemoteListingText FromLines(const QStringList &ALines);
    /// The lines of listing bytes that are ASCII only (which read the same by any rule), kept
    /// in the bytes' own memory: a long listing is not held twice while it is split.
    static TRemoteListingText FromAsciiBytes(QByteArray ABytes);

    /// Room for a listing of about this many bytes and lines.
    void Reserve(qsizetype ABytes, qsizetype ALines);
    void Append(QStringView ALine);

    qsizetype Count() const { return FEnds.size(); }
    bool IsEmpty() const { return FEnds.isEmpty(); }
    QString Line(qsizetype AIndex) const;
    /// ACount lines from AFirst on (fewer at the end).
    QStringList Lines(qsizetype AFirst = 0, qsizetype ACount = -1) const;
    /// Whether a line holds more than blanks.
    bool HasEntryLines() const;

private:
    // The lines' UTF-8 one after the other, and where each ends.
    QByteArray FText;
    QList<qsizetype> FEnds;
};

/// The parsers' reader of a listing text.
class TRemoteListingTextLines : public TIdListingLines
{
public:
    explicit TRemoteListingTextLines(const TRemoteListingText &AText) : FText(AText) {}

    QStringList Next(int ACount) override;
    void Restart() override { FNext = 0; }

private:
    const TRemoteListingText &FText;
    qsizetype FNext = 0;
};
