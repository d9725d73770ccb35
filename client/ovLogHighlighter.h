#pragma once
// The highlighter of the protocol log: each line in its row's colours (while g_HighlightLog is
// on), and in the lines left plain the general highlighting of quoted strings, which end at the
// closing quote or at the line's end.
#include "client/ovLogColours.h"

#include <QSyntaxHighlighter>
#include <QTextCharFormat>

class TLogHighlighter : public QSyntaxHighlighter
{
public:
    explicit TLogHighlighter(QTextDocument *ADocument);

    /// Takes the row colours of a palette and highlights the document again.
    void SetColours(const TLogColours &AColours);
    /// Switches the string highlighting.
    void SetGeneral(bool AOn);
    bool General() const { return FGeneral; }

protected:
    void highlightBlock(const QString &AText) override;

private:
    void HighlightStrings(const QString &AText);

    TLogColours FColours;
    bool FGeneral = true;
    QTextCharFormat FStringFormat;
};
