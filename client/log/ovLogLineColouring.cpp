#include "client/log/ovLogLineColouring.h"

#include "engine/options/OrvoGlobalsSettings.h"

#include <QEvent>
#include <QPlainTextEdit>
#include <QTextBlock>

TLogLineColouring::TLogLineColouring(QPlainTextEdit *AEditor) : QObject(AEditor), FEditor(AEditor)
{
    // Written lines are coloured even while the view stays, as when the log is shorter than it.
    connect(FEditor->document(), &QTextDocument::contentsChanged, this, [this] { Refresh(); });
    // Scrolled, by the user or to follow the end: the editor moves its scroll bar without a signal
    // when it scrolls by itself, but always asks for the view to be moved.
    connect(FEditor, &QPlainTextEdit::updateRequest, this, [this](const QRect &, int ADy) {
        if (ADy != 0)
            Refresh();
    });
    FEditor->viewport()->installEventFilter(this);
}

void TLogLineColouring::SetColours(const TLogColours &AColours)
{
    FColours = AColours;
    Refresh();
}

void TLogLineColouring::SetGeneral(bool AOn)
{
    FGeneral = AOn;
    Refresh();
}

bool TLogLineColouring::eventFilter(QObject *AWatched, QEvent *AEvent)
{
    // The viewport hears of its new size before the editor has scrolled for it: colouring now
    // would take the lines of the old view.
    if (AEvent->type() == QEvent::Resize)
        QMetaObject::invokeMethod(this, &TLogLineColouring::Refresh, Qt::QueuedConnection);
    return QObject::eventFilter(AWatched, AEvent);
}

void TLogLineColouring::Refresh()
{
    // The lines from the top of the view to its bottom; below the last line the hit is the last.
    const QTextBlock first = FEditor->cursorForPosition(QPoint(0, 0)).block();
    const QTextBlock last = FEditor->cursorForPosition(QPoint(0, FEditor->viewport()->height())).block();
    TSelections selections;
    for (QTextBlock block = first; block.isValid() && block.blockNumber() <= last.blockNumber(); block = block.next())
        AddLine(block, selections);
    FEditor->setExtraSelections(selections);
}

void TLogLineColouring::AddLine(const QTextBlock &ABlock, TSelections &ASelections) const
{
    const QString text = ABlock.text();
    const TLogLineRow row = g_HighlightLog ? LogLineRow(text) : TLogLineRow::lrPlain;
    if (row == TLogLineRow::lrPlain) {
        if (FGeneral)
            AddStrings(ABlock, text, ASelections);
        return;
    }
    // A coloured line keeps its colours whole.
    const TLineColours colours = FColours.Line(row, g_Theme);
    QTextEdit::ExtraSelection line{QTextCursor(ABlock), {}};
    line.format.setProperty(QTextFormat::FullWidthSelection, true);
    line.format.setBackground(colours.Background);
    line.format.setForeground(colours.Text);
    ASelections << line;
}

void TLogLineColouring::AddStrings(const QTextBlock &ABlock, const QString &AText, TSelections &ASelections) const
{
    QTextEdit::ExtraSelection string{QTextCursor(ABlock), {}};
    string.format.setForeground(FColours.Strings());
    qsizetype open = AText.indexOf(u'"');
    while (open >= 0) {
        const qsizetype close = AText.indexOf(u'"', open + 1);
        const qsizetype end = close < 0 ? AText.size() : close + 1;
        string.cursor.setPosition(ABlock.position() + int(open));
        string.cursor.setPosition(ABlock.position() + int(end), QTextCursor::KeepAnchor);
        ASelections << string;
        open = close < 0 ? -1 : AText.indexOf(u'"', end);
    }
}
