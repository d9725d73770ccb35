#pragma once
// The colours of protocol-log lines. A line's first character chooses its row: notes ("!", the
// client's own failures "!!"), replies ("<", failed ones from code 400 on) and commands (">"). Each row takes a background and
// a text colour from the palette of the style in force, read when the style colours are
// refreshed; some visual styles (g_Theme) replace the text colour. Quoted strings in plain lines
// take the palette's link colour.
#include <QColor>
#include <QPalette>
#include <QString>

enum class TLogLineRow : quint8 {
    lrPlain,       // the editor's own colours
    lrNote,        // "!"
    lrFailedReply, // "<" with a code of at least 400
    lrReply,       // "<" otherwise
    lrCommand,     // ">"
    lrOwnFailure,  // "!!": what the client itself found failed
};

/// The row of a protocol-log line.
TLogLineRow LogLineRow(const QString &ALine);

struct TLineColours
{
    QColor Background;
    QColor Text;
};

/// The colours of every row, taken from a palette.
class TLogColours
{
public:
    explicit TLogColours(const QPalette &APalette = QPalette());

    /// The row's colours with the text colour the theme puts in its place; invalid colours for
    /// lrPlain.
    TLineColours Line(TLogLineRow ARow, const QString &ATheme) const;
    /// The editors' own background and text.
    TLineColours Editor() const { return FEditor; }
    /// The text colour of quoted strings.
    QColor Strings() const { return FStrings; }

private:
    TLineColours FRows[6];
    TLineColours FEditor;
    QColor FStrings;
};
