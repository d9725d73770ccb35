// The log commands on the active log: clear, copy, save, find, and the log mode.
#include "engine/options/OrvoGlobalsSettings.h"
#include "tests/client/log/LogTesting.h"

#include <QAction>
#include <QClipboard>
#include <QFile>
#include <QStackedWidget>

// Runs the log commands through their actions and looks at what they leave behind: the clipboard,
// a file, the selection or the page on view. Dialogs are answered by a script, so each
// Dialogs.Expect has to come before the trigger that opens the dialog. The commands act on the
// active log only, which g_SimpleLog chooses, so a test that switches the mode also changes what
// its later commands work on.
TEST_F(LogTest, CopyingAnEmptyOrBlankLogLeavesTheClipboard)
{
    QApplication::clipboard()->setText(QStringLiteral("before"));
    for (const QString &content : {QString(), QStringLiteral("   "), QStringLiteral(" \t ")}) {
        SCOPED_TRACE(content.toStdString());
        Area().Clear();
        // Empty content adds nothing, so the first turn has a log without lines, while the others
        // have one line of blanks.
        if (!content.isEmpty())
            Window->AddLogEvent(content);
        Dialogs.Expect(QStringLiteral("MessageDlg"), mrOk, QStringLiteral("Log is empty."));
        Area().aLogCopy->trigger();
        EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("before"));
    }

    // Removes the blank line of the last turn, which would otherwise head the copied text.
    Area().Clear();
    Window->AddLogEvent(QStringLiteral("> LIST"));
    Window->AddLogEvent(QStringLiteral("< 226 Done"));
    Area().aLogCopy->trigger();
    // The copy has a line break between lines but none at the end, unlike the saved file, where
    // every line ends with one.
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("> LIST\n< 226 Done"));
}

TEST_F(LogTest, SavingWritesTheActiveLogsLinesInUtf8)
{
    const QString fileName = Folder.filePath(QStringLiteral("log.txt"));
    Window->AddLogEvent(QStringLiteral("< 257 \"/Müller/日本\" is current"));
    // Qt's toPlainText turns a no-break space into an ordinary one, so the bytes c2 a0 in the file
    // prove that the character was kept.
    Window->AddLogEvent(QString::fromUtf8("! no-break\u00a0space"));
    Dialogs.Expect(QStringLiteral("SaveFileName"), mrOk).Text = fileName;
    Area().aLogSave->trigger();
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("< 257 \"/M\xc3\xbcller/\xe6\x97\xa5\xe6\x9c\xac\" is current\n"
                                         "! no-break\xc2\xa0space\n"));

    // The simple log is empty: no dialog. A cancelled dialog writes nothing.
    Area().aLogSimple->trigger();
    Area().aLogSave->trigger();
    Window->AddSimpleLogEvent(QStringLiteral("Deleted file a"));
    Dialogs.Expect(QStringLiteral("SaveFileName"), mrCancel);
    Area().aLogSave->trigger();
    // One dialog for the file written and one for the cancelled save; the save of the empty log
    // would have made it three.
    EXPECT_EQ(Dialogs.Asked.size(), 2);
}

TEST_F(LogTest, FindSelectsTheTextOrSaysItIsNotThere)
{
    EXPECT_EQ(Area().aLogFind->shortcut(), QKeySequence(Qt::Key_F3));
    Window->AddLogEvent(QStringLiteral("> RETR report.txt"));
    Window->AddLogEvent(QStringLiteral("< 550 Report: no such file"));

    // The search starts at the caret, which follows the last line.
    Area().ProtocolLog()->moveCursor(QTextCursor::Start);
    TFindOptions options;
    options.Text = QStringLiteral("report");
    Dialogs.Expect(QStringLiteral("FindText"), mrOk).Find = options;
    Area().aLogFind->trigger();
    EXPECT_EQ(Area().ProtocolLog()->textCursor().selectedText(), QStringLiteral("report"));
    EXPECT_EQ(Area().ProtocolLog()->textCursor().blockNumber(), 0);

    // Onwards with match case: the second line's "Report" does not match, nothing further does.
    options.MatchCase = true;
    Dialogs.Expect(QStringLiteral("FindText"), mrOk, QStringLiteral("report")).Find = options;
    // The search starts behind the first match, so the text has to be missing from the rest of the
    // log for this message to come.
    Dialogs.Expect(QStringLiteral("MessageDlg"), mrOk, QStringLiteral("Search string \"report\" not found!"));
    Area().aLogFind->trigger();

    // Backwards, whole words: "Report" in the second line.
    options = {QStringLiteral("Report"), false, true, false};
    // A backward search runs from the caret towards the start, so it must begin at the end to meet
    // the second line first.
    Area().ProtocolLog()->moveCursor(QTextCursor::End);
    // Called directly, without the dialog, to check the result it returns as well as the
    // selection.
    EXPECT_TRUE(Area().FindNext(options));
    EXPECT_EQ(Area().ProtocolLog()->textCursor().blockNumber(), 1);
    EXPECT_EQ(Area().ProtocolLog()->textCursor().selectedText(), QStringLiteral("Report"));

    // A cancelled dialog searches nothing.
    Dialogs.Expect(QStringLiteral("FindText"), mrCancel);
    Area().aLogFind->trigger();
}

TEST_F(LogTest, TheLogModeShowsOneLogAndTheCommandsActOnIt)
{
    Window->AddLogEvent(QStringLiteral("> NOOP"));
    Window->AddSimpleLogEvent(QStringLiteral("Renamed a as b"));
    const auto *pages = Area().findChild<QStackedWidget *>();

    Area().aLogSimple->trigger();
    EXPECT_TRUE(g_SimpleLog);
    EXPECT_TRUE(Area().aLogSimple->isChecked());
    EXPECT_FALSE(Area().aLogAdvanced->isChecked());
    EXPECT_EQ(pages->currentWidget(), Area().SimpleLog());
    EXPECT_EQ(Area().ActiveLogEditor(), Area().SimpleLog());
    Area().aLogClear->trigger();
    EXPECT_TRUE(SimpleLines().isEmpty());
    // The protocol line is still there, so clearing reached only the log on view.
    EXPECT_EQ(ProtocolLines(), QStringList{QStringLiteral("> NOOP")});

    Area().aLogAdvanced->trigger();
    EXPECT_FALSE(g_SimpleLog);
    EXPECT_TRUE(Area().aLogAdvanced->isChecked());
    EXPECT_EQ(pages->currentWidget(), Area().ProtocolLog());
    Area().aLogClear->trigger();
    EXPECT_TRUE(ProtocolLines().isEmpty());

    // The setting as loaded is applied the same way.
    g_SimpleLog = true;
    // The global was written past the action, so this call has to bring both the page and the
    // check mark into line with it.
    Area().ApplyLogMode();
    EXPECT_EQ(pages->currentWidget(), Area().SimpleLog());
    EXPECT_TRUE(Area().aLogSimple->isChecked());
}
