#pragma once
// The colours of the protocol log's lines, given only to the lines the editor shows, as extra
// selections drawn over them, so that a long log keeps no formats for its lines. While
// g_HighlightLog is on, each line takes its row's colours across the whole width; while the
// general highlighting is on, the quoted strings of the lines left plain take the string colour,
// each string ending at its closing quote or at the line's end. The shown lines are coloured
// again when the view scrolls or changes size and when lines are written or cleared.
#include "client/log/ovLogColours.h"

#include <QObject>
#include <QTextEdit>

class QPlainTextEdit;

class TLogLineColouring : public QObject
{
public:
    explicit TLogLineColouring(QPlainTextEdit *AEditor);

    /// Takes the colours of a palette for the rows and the strings.
    void SetColours(const TLogColours &AColours);
    /// Switches the string highlighting.
    void SetGeneral(bool AOn);
    bool General() const { return FGeneral; }
    /// Colours the lines the editor shows now.
    void Refresh();

protected:
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

private:
    using TSelections = QList<QTextEdit::ExtraSelection>;
    void AddLine(const QTextBlock &ABlock, TSelections &ASelections) const;
    void AddStrings(const QTextBlock &ABlock, const QString &AText, TSelections &ASelections) const;

    QPlainTextEdit *FEditor;
    TLogColours FColours;
    bool FGeneral = true;
};
