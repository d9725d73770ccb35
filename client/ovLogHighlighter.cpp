/*
 * Formats the log line by line as Qt asks for it, either whole in its row's colours or, if plain,
 * with quoted parts in italics. The setters store their value and run over the whole document
 * again. g_HighlightLog and g_Theme are read per line, so a change to them reaches existing lines
 * only with the next rehighlight.
 */
#include "client/ovLogHighlighter.h"

#include "engine/OrvoGlobalsSettings.h"

TLogHighlighter::TLogHighlighter(QTextDocument *ADocument) : QSyntaxHighlighter(ADocument)
{
    FStringFormat.setFontItalic(true);
}

void TLogHighlighter::SetColours(const TLogColours &AColours)
{
    FColours = AColours;
    rehighlight();
}

void TLogHighlighter::SetGeneral(bool AOn)
{
    // An unchanged setting returns here, which spares a pass over the whole log.
    if (FGeneral == AOn)
        return;
    FGeneral = AOn;
    rehighlight();
}

void TLogHighlighter::highlightBlock(const QString &AText)
{
    const TLogLineRow row = g_HighlightLog ? LogLineRow(AText) : TLogLineRow::lrPlain;
    if (row != TLogLineRow::lrPlain) {
        // A coloured line keeps its colours whole.
        const TLineColours colours = FColours.Line(row, g_Theme);
        QTextCharFormat format;
        format.setBackground(colours.Background);
        format.setForeground(colours.Text);
        setFormat(0, int(AText.size()), format);
    } else if (FGeneral) {
        HighlightStrings(AText);
    }
}

void TLogHighlighter::HighlightStrings(const QString &AText)
{
    qsizetype open = AText.indexOf(u'"');
    while (open >= 0) {
        qsizetype close = AText.indexOf(u'"', open + 1);
        // In the text say "ab" x the quotes are at 4 and 7, so end is 8 and four characters turn
        // italic, quotes included.
        const qsizetype end = close < 0 ? AText.size() : close + 1;
        setFormat(int(open), int(end - open), FStringFormat);
        open = close < 0 ? -1 : AText.indexOf(u'"', end);
    }
}
