#pragma once
// The log area of the main window: the protocol log and the simple log, one shown at a time as
// the log mode (g_SimpleLog) says, with the log commands in their context menu. Both keep every
// line; the view follows the last line. Lines added while the event loop is busy are written in
// one edit at its next pass (or once a thousand wait), so that a burst of lines is laid out in few
// steps; an editor that does not show (the other mode's, any of a hidden window) takes its lines
// only once it shows. The editors, when asked for, hold every line added so far. The protocol log
// colours only the lines it shows.
//
// Files: this header, ovLogArea.cpp (editors, lines, clear, mode, colours), ovLogAreaCommands.cpp
// (copy, save, find).
#include "dialogs/common/ovDialogs.h"

#include <QStringList>
#include <QTimer>
#include <QWidget>

class QAction;
class QMenu;
class QPlainTextEdit;
class QStackedWidget;
class TLogLineColouring;

class TLogArea : public QWidget
{
public:
    explicit TLogArea(QWidget *AParent = nullptr);

    QPlainTextEdit *ProtocolLog();
    QPlainTextEdit *SimpleLog();
    /// The simple log while g_SimpleLog is on, else the protocol log.
    QPlainTextEdit *ActiveLogEditor();
    TLogLineColouring *Colouring() const { return FColouring; }

    /// Appends the lines to the protocol log in one edit, which repaints once.
    void AddProtocolLines(const QStringList &ALines);
    void AddSimpleLine(const QString &ALine);
    /// Writes the lines that wait into the editors.
    void Flush();

    /// Shows the log of the mode in g_SimpleLog and checks its command.
    void ApplyLogMode();
    /// Takes the colours of the style in force for both editors and the protocol log's rows.
    void RefreshStyleColours();
    /// Switches the general highlighting of the protocol log.
    void SetGeneralHighlighting(bool AOn);

    // The log commands, acting on the active log.
    void Clear();
    void CopyToClipboard();
    void SaveAsTextFile();
    /// Asks for the search text and its options and searches once.
    void Find();
    /// Searches the active log from its cursor; false (after the warning) when nothing is found.
    bool FindNext(const TFindOptions &AOptions);

    QAction *aLogClear = nullptr;
    QAction *aLogCopy = nullptr;
    QAction *aLogSave = nullptr;
    QAction *aLogFind = nullptr;
    QAction *aLogSimple = nullptr;
    QAction *aLogAdvanced = nullptr;

protected:
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

private:
    // An editor and the lines that wait for it.
    struct TFeed
    {
        QPlainTextEdit *Editor = nullptr;
        QStringList Pending;
        bool HasLines = false; // an empty first line leaves the document empty
    };
    static constexpr qsizetype MaxPendingLines = 1000;
    // Lines that come within this time are written, laid out and painted together: one edit
    // per reply would cost more than the request it logs.
    static constexpr int FlushIntervalMs = 100;

    QPlainTextEdit *NewEditor(const QString &AName);
    void Queue(TFeed &AFeed, const QStringList &ALines);
    void Write(TFeed &AFeed);
    /// Writes the lines that wait into the editors that show; the others keep theirs.
    void WriteShown();
    void CreateActions();
    static void FollowEnd(QPlainTextEdit *AEditor);

    QStackedWidget *FPages = nullptr;
    TFeed FProtocol; // snedtLog
    TFeed FSimple;   // snedtSimpleLog
    QTimer FFlushTimer;
    TLogLineColouring *FColouring = nullptr;
    QMenu *popLog = nullptr;
    // The last search, offered again.
    TFindOptions FFind;
};
