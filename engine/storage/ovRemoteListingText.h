#pragma once
// The decoded lines of a listing kept compactly: a long listing's lines as separate strings cost
// three times their text, and even as one text they cost more than the folder's entries. A
// folder keeps the lines it was read from this way, and the parsers read them from it part by
// part.
#include "ftp/listing/IdFTPListParseBaseRegistry.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QStringList>

#include <functional>

/// Cuts listing bytes into lines as they arrive, in pieces cut anywhere (a line end CR LF may be
/// cut between its two bytes): lines end with CR LF, LF or CR, and an empty last line is none.
class TListingLineSplitter
{
public:
    using TLine = std::function<void(QByteArrayView ALine)>;

    /// The next bytes: the lines they finish go to ALine, the unfinished rest waits.
    void Add(QByteArrayView ABytes, const TLine &ALine);
    /// After the last bytes: the last line, when it had no line end.
    void Finish(const TLine &ALine);

private:
    QByteArray FRest;
    // The last bytes ended with CR: a LF at the start of the next ones belongs to it.
    bool FAfterCR = false;
};

/// The lines in packed blocks of a few thousand lines each: the text is read again only for the
/// folder's "Directory content" report or a fresh parse, so it need not stay readable at once.
class TRemoteListingText
{
public:
    static TRemoteListingText FromLines(const QStringList &ALines);

    void Append(QStringView ALine);
    /// Appends a line given as its UTF-8.
    void AppendUtf8(QByteArrayView ALine);

    /// Where a reading stands: the unpacked block it reads in and the line it is at. Lines read
    /// in order through one place unpack each block once.
    struct TPlace
    {
        qsizetype Block = -1;
        QByteArray Bytes;
        qsizetype Line = 0;
        qsizetype Offset = 0;
    };

    qsizetype Count() const { return FCount; }
    bool IsEmpty() const { return FCount == 0; }
    QString Line(qsizetype AIndex) const;
    QString Line(qsizetype AIndex, TPlace &APlace) const;
    /// ACount lines from AFirst on (fewer at the end).
    QStringList Lines(qsizetype AFirst = 0, qsizetype ACount = -1) const;
    /// Whether a line holds more than blanks.
    bool HasEntryLines() const;

private:
    friend class TRemoteListingTextLines;

    struct TBlock
    {
        QByteArray Packed;
        qsizetype FirstLine = 0;
    };
    /// Hands the UTF-8 of ACount lines from AFirst on to ALine until it answers false.
    void ReadLines(qsizetype AFirst, qsizetype ACount, TPlace &APlace,
                   const std::function<bool(QByteArrayView ALine)> &ALine) const;
    QStringList ReadLines(qsizetype AFirst, qsizetype ACount, TPlace &APlace) const;
    qsizetype BlockOf(qsizetype ALine) const;

    QList<TBlock> FBlocks;
    // The last lines, not packed yet: each line's UTF-8 after its length.
    QByteArray FOpen;
    qsizetype FOpenFirstLine = 0;
    qsizetype FCount = 0;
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
    TRemoteListingText::TPlace FPlace;
};
