/*
 * Queues log lines for two editors and writes them in batches. Added lines wait in a feed until
 * the timer fires, the queue grows long, the editor shows, or someone asks for the editor; every
 * one of these ways ends in Write, which appends the text and scrolls to the end. The global
 * g_SimpleLog decides which editor is shown and which one the commands act on.
 */
#include "client/log/ovLogArea.h"

#include "client/log/ovLogLineColouring.h"
#include "engine/options/OrvoGlobalsSettings.h"
#include "engine/ui/ovFixedPitchFont.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTextBlock>
#include <QVBoxLayout>

// The order matters: NewEditor adds to FPages, the colouring needs the protocol editor,
// RefreshStyleColours uses FColouring, and ApplyLogMode checks actions that CreateActions makes.
TLogArea::TLogArea(QWidget *AParent) : QWidget(AParent)
{
    setObjectName(QStringLiteral("pnlLog"));
    FPages = new QStackedWidget(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(FPages);
    FProtocol.Editor = NewEditor(QStringLiteral("snedtLog"));
    FSimple.Editor = NewEditor(QStringLiteral("snedtSimpleLog"));
    FColouring = new TLogLineColouring(FProtocol.Editor);
    // Queue does not restart a running timer, so a steady stream of lines cannot keep postponing
    // the write.
    FFlushTimer.setSingleShot(true);
    FFlushTimer.setInterval(FlushIntervalMs);
    connect(&FFlushTimer, &QTimer::timeout, this, [this] { WriteShown(); });
    CreateActions();
    RefreshStyleColours();
    ApplyLogMode();
}

QPlainTextEdit *TLogArea::NewEditor(const QString &AName)
{
    auto *editor = new QPlainTextEdit;
    editor->setObjectName(AName);
    editor->setReadOnly(true);
    // Every line stays; an undo history of them would only cost memory.
    editor->setUndoRedoEnabled(false);
    editor->setLineWrapMode(QPlainTextEdit::NoWrap);
    editor->setFont(FixedPitchFont());
    editor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    editor->setContextMenuPolicy(Qt::CustomContextMenu);
    // Lines kept while it was hidden go in when it shows.
    editor->installEventFilter(this);
    // The position arrives in viewport coordinates, hence the mapping through the viewport. popLog
    // is read when the menu is asked for, so it may be created after the editors.
    connect(editor, &QWidget::customContextMenuRequested, this,
            [this, editor](const QPoint &APos) { popLog->popup(editor->viewport()->mapToGlobal(APos)); });
    FPages->addWidget(editor);
    return editor;
}

void TLogArea::CreateActions()
{
    const auto action = [this](const char *AName, const QString &ACaption, auto ASlot) {
        auto *result = new QAction(ACaption, this);
        result->setObjectName(QLatin1String(AName));
        connect(result, &QAction::triggered, this, ASlot);
        // Shortcuts work while the area is on the window.
        addAction(result);
        return result;
    };
    aLogClear = action("aLogClear", QStringLiteral("Clear"), [this] { Clear(); });
    aLogCopy = action("aLogCopy", QStringLiteral("Copy log to clipboard"), [this] { CopyToClipboard(); });
    aLogSave = action("aLogSave", QStringLiteral("Save log as text file"), [this] { SaveAsTextFile(); });
    aLogFind = action("aLogFind", QStringLiteral("Find..."), [this] { Find(); });
    aLogFind->setShortcut(QKeySequence(Qt::Key_F3));
    aLogSimple = action("aLogSimple", QStringLiteral("Simple"), [this] {
        g_SimpleLog = true;
        ApplyLogMode();
    });
    aLogAdvanced = action("aLogAdvanced", QStringLiteral("Advanced"), [this] {
        g_SimpleLog = false;
        ApplyLogMode();
    });
    // An action group is exclusive by default, so checking one mode unchecks the other.
    auto *mode = new QActionGroup(this);
    for (QAction *item : {aLogSimple, aLogAdvanced}) {
        item->setCheckable(true);
        mode->addAction(item);
    }
    popLog = new QMenu(this);
    popLog->setObjectName(QStringLiteral("popLog"));
    popLog->addActions({aLogClear, aLogCopy, aLogSave, aLogFind});
    popLog->addSeparator();
    popLog->addActions({aLogSimple, aLogAdvanced});
}

// Writes the waiting lines first, so the caller gets a complete document. A timer still running
// then finds an empty queue and does no harm.
QPlainTextEdit *TLogArea::ProtocolLog()
{
    Write(FProtocol);
    return FProtocol.Editor;
}

QPlainTextEdit *TLogArea::SimpleLog()
{
    Write(FSimple);
    return FSimple.Editor;
}

QPlainTextEdit *TLogArea::ActiveLogEditor()
{
    return g_SimpleLog ? SimpleLog() : ProtocolLog();
}

void TLogArea::AddProtocolLines(const QStringList &ALines)
{
    Queue(FProtocol, ALines);
}

void TLogArea::AddSimpleLine(const QString &ALine)
{
    Queue(FSimple, {ALine});
}

void TLogArea::Queue(TFeed &AFeed, const QStringList &ALines)
{
    AFeed.Pending += ALines;
    // The limit is tested after the new lines are added: 990 waiting and 15 more make 1005,
    // written at once. A hidden editor is not written even past the limit; its queue goes on
    // growing until it shows or is asked for.
    if (AFeed.Pending.size() >= MaxPendingLines && AFeed.Editor->isVisible()) {
        Write(AFeed);
    } else if (!FFlushTimer.isActive()) {
        FFlushTimer.start();
    }
}

// Unlike WriteShown, this also writes to an editor that is hidden.
void TLogArea::Flush()
{
    FFlushTimer.stop();
    Write(FProtocol);
    Write(FSimple);
}

void TLogArea::WriteShown()
{
    for (TFeed *feed : {&FProtocol, &FSimple}) {
        if (feed->Editor->isVisible())
            Write(*feed);
    }
}

bool TLogArea::eventFilter(QObject *AWatched, QEvent *AEvent)
{
    // Matters for a mode switch and for a window shown again: the timer may have fired while the
    // editor was hidden and left its lines waiting. The event is passed on, not consumed.
    if (AEvent->type() == QEvent::Show) {
        for (TFeed *feed : {&FProtocol, &FSimple}) {
            if (AWatched == feed->Editor)
                Write(*feed);
        }
    }
    return QWidget::eventFilter(AWatched, AEvent);
}

void TLogArea::Write(TFeed &AFeed)
{
    // Leaving early also keeps the caret and the scroll position, so FindNext can go on from the
    // last hit when nothing new has come.
    if (AFeed.Pending.isEmpty())
        return;
    // A separate cursor, so the text goes to the end wherever the user's caret or selection is.
    QTextCursor cursor(AFeed.Editor->document());
    cursor.movePosition(QTextCursor::End);
    // One insertion makes a line of each; an empty editor has one empty block, which the first
    // line fills.
    const QString text = AFeed.Pending.join(u'\n');
    // The break goes before a batch, not after it, so no empty line trails the log. "a" and "b"
    // into an empty editor insert "a\nb"; a later "c" inserts "\nc". HasLines is needed because a
    // first line that is empty leaves the document looking empty, yet the next line must still
    // start a new one.
    cursor.insertText(AFeed.HasLines ? u'\n' + text : text);
    AFeed.HasLines = true;
    AFeed.Pending.clear();
    FollowEnd(AFeed.Editor);
}

void TLogArea::Clear()
{
    // Fetching the editor writes its waiting lines first, so they are cleared too and do not turn
    // up afterwards. HasLines must then be reset, or the next batch would start with an empty
    // line.
    QPlainTextEdit *editor = ActiveLogEditor();
    editor->clear();
    (editor == FSimple.Editor ? FSimple : FProtocol).HasLines = false;
}

void TLogArea::FollowEnd(QPlainTextEdit *AEditor)
{
    // The caret goes to the last line, which the view shows.
    AEditor->moveCursor(QTextCursor::End);
    AEditor->verticalScrollBar()->setValue(AEditor->verticalScrollBar()->maximum());
}

void TLogArea::ApplyLogMode()
{
    // setChecked() does not emit triggered, so the mode commands are not run again from here.
    aLogSimple->setChecked(g_SimpleLog);
    aLogAdvanced->setChecked(!g_SimpleLog);
    // The editor that shows takes its lines as it shows.
    FPages->setCurrentWidget(g_SimpleLog ? FSimple.Editor : FProtocol.Editor);
}

// The colours are a snapshot of the application palette, so this has to run again after each style
// change. It needs both editors and FColouring to exist.
void TLogArea::RefreshStyleColours()
{
    const TLogColours colours(QApplication::palette());
    for (QPlainTextEdit *editor : {FProtocol.Editor, FSimple.Editor}) {
        // Starts from the editor's own palette, so roles other than background and text stay as
        // they are.
        QPalette palette = editor->palette();
        palette.setColor(QPalette::Base, colours.Editor().Background);
        palette.setColor(QPalette::Text, colours.Editor().Text);
        editor->setPalette(palette);
        // The viewport paints the lines' background. A theme's style sheet, set while the editor
        // lives, fixes the viewport's palette at the colours of that moment: it takes them here too.
        editor->viewport()->setPalette(palette);
    }
    FColouring->SetColours(colours);
}

// Affects the protocol log alone; the simple log has no line colouring. The shown lines are
// recoloured at once.
void TLogArea::SetGeneralHighlighting(bool AOn)
{
    FColouring->SetGeneral(AOn);
}
