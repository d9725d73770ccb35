/*
 * Shows the log in two read-only editors, a full and a simple one, stacked so that one is seen at
 * a time. The global g_SimpleLog chooses between them: the menu actions set it and then call
 * ApplyLogMode, which brings check marks and page into line. Lines go to their own editor whether
 * it is shown or not, so switching loses nothing. Only the full log has a highlighter, which takes
 * its colours together with the editors in RefreshStyleColours.
 */
#include "client/ovLogArea.h"

#include "client/ovLogHighlighter.h"
#include "engine/OrvoGlobalsSettings.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QFontDatabase>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTextBlock>
#include <QVBoxLayout>

// The order matters: highlighter, colours and page choice need the editors, and ApplyLogMode sets
// check marks on actions that CreateActions must have made.
TLogArea::TLogArea(QWidget *AParent) : QWidget(AParent)
{
    setObjectName(QStringLiteral("pnlLog"));
    FPages = new QStackedWidget(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(FPages);
    snedtLog = NewEditor(QStringLiteral("snedtLog"));
    snedtSimpleLog = NewEditor(QStringLiteral("snedtSimpleLog"));
    FHighlighter = new TLogHighlighter(snedtLog->document());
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
    editor->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    editor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    editor->setContextMenuPolicy(Qt::CustomContextMenu);
    // The menu does not exist yet when the editors are made. The lambda reads popLog only when a
    // menu is asked for, after CreateActions has set it.
    connect(editor, &QWidget::customContextMenuRequested, this,
            [this, editor](const QPoint &APos) { popLog->popup(editor->viewport()->mapToGlobal(APos)); });
    // The stack becomes the parent of the editor, which was created without one, and so deletes
    // it.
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
    // The group is exclusive by default, so checking one mode unchecks the other. The slots hang
    // on triggered, which setChecked does not emit, so ApplyLogMode can set the marks without
    // calling itself again.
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

QPlainTextEdit *TLogArea::ActiveLogEditor() const
{
    // Reads the global on each call. Code that changes g_SimpleLog elsewhere must call
    // ApplyLogMode, or the visible page and this answer differ.
    return g_SimpleLog ? snedtSimpleLog : snedtLog;
}

namespace {

void AppendLines(QPlainTextEdit *AEditor, const QStringList &ALines)
{
    QTextDocument *document = AEditor->document();
    QTextCursor cursor(document);
    cursor.movePosition(QTextCursor::End);
    // The edit block joins the whole batch into one change, so layout and highlighting follow once
    // and not after each line.
    cursor.beginEditBlock();
    // An empty editor has one empty block that the first line fills; an empty first line is
    // told apart by the editor's mark.
    bool first = document->isEmpty() && !AEditor->property("HasLines").toBool();
    for (const QString &line : ALines) {
        // The break goes before a line, not after it, so the text never ends in a spare empty
        // line: two lines added to a new editor make two blocks, not three.
        if (!first)
            cursor.insertBlock();
        first = false;
        cursor.insertText(line);
    }
    cursor.endEditBlock();
    // Whoever empties the editor has to reset this mark as well, or the next line would start
    // below an empty block.
    AEditor->setProperty("HasLines", true);
}

} // namespace

void TLogArea::AddProtocolLines(const QStringList &ALines)
{
    AppendLines(snedtLog, ALines);
    FollowEnd(snedtLog);
}

void TLogArea::AddSimpleLine(const QString &ALine)
{
    AppendLines(snedtSimpleLog, {ALine});
    FollowEnd(snedtSimpleLog);
}

// Runs after every addition, so a selection or scroll position the user had in that editor is
// given up for the newest line.
void TLogArea::FollowEnd(QPlainTextEdit *AEditor)
{
    // The caret goes to the last line, which the view shows.
    AEditor->moveCursor(QTextCursor::End);
    AEditor->verticalScrollBar()->setValue(AEditor->verticalScrollBar()->maximum());
}

void TLogArea::ApplyLogMode()
{
    aLogSimple->setChecked(g_SimpleLog);
    aLogAdvanced->setChecked(!g_SimpleLog);
    FPages->setCurrentWidget(ActiveLogEditor());
}

// Takes the colours from the application's palette, so it has to run again when that changes. The
// highlighter then goes through the whole log, which takes longer the more lines it holds.
void TLogArea::RefreshStyleColours()
{
    const TLogColours colours(QApplication::palette());
    for (QPlainTextEdit *editor : {snedtLog, snedtSimpleLog}) {
        QPalette palette = editor->palette();
        palette.setColor(QPalette::Base, colours.Editor().Background);
        palette.setColor(QPalette::Text, colours.Editor().Text);
        editor->setPalette(palette);
    }
    FHighlighter->SetColours(colours);
}

void TLogArea::SetGeneralHighlighting(bool AOn)
{
    FHighlighter->SetGeneral(AOn);
}
