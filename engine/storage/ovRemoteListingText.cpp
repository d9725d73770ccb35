#include "engine/storage/ovRemoteListingText.h"

#include <algorithm>
#include <cstring>

void SplitListingLines(const QByteArray &ABytes, const std::function<void(qsizetype AStart, qsizetype AEnd)> &ALine)
{
    qsizetype start = 0;
    for (qsizetype i = 0; i < ABytes.size(); ++i) {
        const char c = ABytes.at(i);
        if (c != '\r' && c != '\n')
            continue;
        ALine(start, i);
        if (c == '\r' && i + 1 < ABytes.size() && ABytes.at(i + 1) == '\n')
            ++i;
        start = i + 1;
    }
    if (start < ABytes.size())
        ALine(start, ABytes.size());
}

TRemoteListingText TRemoteListingText::FromAsciiBytes(QByteArray ABytes)
{
    TRemoteListingText text;
    text.FEnds.reserve(ABytes.count('\n') + 1);
    // Each line moves down over the line ends before it; the split reads only bytes after it.
    char *bytes = ABytes.data();
    qsizetype end = 0;
    SplitListingLines(ABytes, [&](qsizetype AStart, qsizetype AEnd) {
        std::memmove(bytes + end, bytes + AStart, size_t(AEnd - AStart));
        end += AEnd - AStart;
        text.FEnds.append(end);
    });
    ABytes.truncate(end);
    ABytes.squeeze();
    text.FText = std::move(ABytes);
    return text;
}

TRemoteListingText TRemoteListingText::FromLines(const QStringList &ALines)
{
    TRemoteListingText text;
    text.FEnds.reserve(ALines.size());
    for (const QString &line : ALines)
        text.Append(line);
    return text;
}

void TRemoteListingText::Reserve(qsizetype ABytes, qsizetype ALines)
{
    FText.reserve(ABytes);
    FEnds.reserve(ALines);
}

void TRemoteListingText::Append(QStringView ALine)
{
    FText += ALine.toUtf8();
    FEnds.append(FText.size());
}

QString TRemoteListingText::Line(qsizetype AIndex) const
{
    const qsizetype start = AIndex > 0 ? FEnds.at(AIndex - 1) : 0;
    return QString::fromUtf8(FText.constData() + start, FEnds.at(AIndex) - start);
}

QStringList TRemoteListingText::Lines(qsizetype AFirst, qsizetype ACount) const
{
    const qsizetype end = ACount < 0 ? Count() : std::min(Count(), AFirst + ACount);
    QStringList lines;
    lines.reserve(std::max<qsizetype>(end - AFirst, 0));
    for (qsizetype i = AFirst; i < end; ++i)
        lines << Line(i);
    return lines;
}

bool TRemoteListingText::HasEntryLines() const
{
    for (qsizetype i = 0; i < Count(); ++i)
        if (!Line(i).trimmed().isEmpty())
            return true;
    return false;
}

QStringList TRemoteListingTextLines::Next(int ACount)
{
    QStringList lines = FText.Lines(FNext, ACount);
    FNext += lines.size();
    return lines;
}
