// The colour rows of protocol-log lines, the text colours some visual styles put in their place,
// and the colours the protocol log gives the lines it shows.
#include "client/log/ovLogColours.h"
#include "client/log/ovLogLineColouring.h"
#include "engine/options/OrvoGlobalsSettings.h"
#include "tests/client/log/LogTesting.h"

#include <QScrollBar>

namespace {

// Checks the colours of protocol-log lines, first as values and then as drawn. The plain tests
// need no window: LogLineRow turns a line into a row, and a TLogColours built from a palette turns
// that row and a theme name into a background and a text colour. The LogTest ones send lines
// through the main window's AddLogEvent and read the result back from the editor's extra
// selections with DrawnOn. They set the global theme and highlighting options before ShowWindow.
struct TRowCase
{
    const char *Line;
    TLogLineRow Row;
};

// A palette whose every entry differs, so that each row shows which entries it took.
QPalette DistinctPalette()
{
    QPalette palette;
    // Red is the running count itself, so it alone keeps the entries apart; green and blue may
    // wrap, as shade 40 gives (40, 120, 24). Groups times roles must stay within 255, the highest
    // value a channel takes.
    int shade = 1;
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Disabled, QPalette::Inactive}) {
        for (int role = 0; role < QPalette::NColorRoles; ++role)
            palette.setColor(group, QPalette::ColorRole(role), QColor(shade, shade * 3 % 256, shade * 7 % 256)), ++shade;
    }
    return palette;
}

// The extra selections drawn over a line, as ranges of the line.
struct TDrawn
{
    // Both offsets count from the start of the line, and End is one past the last character.
    int Start;
    int End;
    QTextCharFormat Format;
};

// Keeps the order of extraSelections(), which the callers rely on when they index the result.
// Formats stored in the document or set by a syntax highlighter don't appear here.
std::vector<TDrawn> DrawnOn(const QPlainTextEdit *AEditor, int ALine)
{
    std::vector<TDrawn> result;
    for (const QTextEdit::ExtraSelection &selection : AEditor->extraSelections()) {
        // This is the block of the cursor's position, so a selection over several lines would be
        // counted for one of them only.
        const QTextBlock block = selection.cursor.block();
        if (block.blockNumber() == ALine) {
            result.push_back({selection.cursor.selectionStart() - block.position(),
                              selection.cursor.selectionEnd() - block.position(), selection.format});
        }
    }
    return result;
}

} // namespace

TEST(LogColours, TheFirstCharacterAndTheReplyCodeChooseTheRow)
{
    // A reply counts as failed from 400 up: 399 stays lrReply and 400 does not. The code has to be
    // a number, so "4xy" is an ordinary reply, and the mark has to be the very first character, so
    // a leading space makes the line plain.
    const TRowCase cases[] = {
        {"! Connected", TLogLineRow::lrNote},
        {"!", TLogLineRow::lrNote},
        {"!! Transfer of /a.bin failed: the server closed the connection", TLogLineRow::lrOwnFailure},
        {"!!", TLogLineRow::lrOwnFailure},
        {"< 550 No such file", TLogLineRow::lrFailedReply},
        {"< 400", TLogLineRow::lrFailedReply},
        {"< 999 SFTP error", TLogLineRow::lrFailedReply},
        {"< 399 odd", TLogLineRow::lrReply},
        {"< 226 Transfer complete", TLogLineRow::lrReply},
        {"< abc letters", TLogLineRow::lrReply},
        {"< 4xy letters above 400", TLogLineRow::lrReply},
        {"< 5", TLogLineRow::lrReply},
        {"<", TLogLineRow::lrReply},
        {"> LIST", TLogLineRow::lrCommand},
        {"plain", TLogLineRow::lrPlain},
        {" ! indented", TLogLineRow::lrPlain},
        {"", TLogLineRow::lrPlain},
    };
    for (const TRowCase &c : cases)
        EXPECT_EQ(LogLineRow(QString::fromUtf8(c.Line)), c.Row) << c.Line;
}

TEST(LogColours, RowsTakeTheirPaletteEntriesAndStylesReplaceTheText)
{
    const QPalette palette = DistinctPalette();
    const TLogColours colours(palette);
    const auto entry = [&](QPalette::ColorGroup AGroup, QPalette::ColorRole ARole) {
        return palette.color(AGroup, ARole);
    };
    // Each row takes a background and its matching text role from one colour group. Failed replies
    // and commands use the same two roles and differ only by group, Active against Disabled, which
    // is why the palette must differ between groups as well.
    struct TExpected
    {
        TLogLineRow Row;
        QColor Background;
        QColor Text;
    } rows[] = {
        {TLogLineRow::lrNote, entry(QPalette::Active, QPalette::Window), entry(QPalette::Active, QPalette::WindowText)},
        {TLogLineRow::lrFailedReply, entry(QPalette::Active, QPalette::Highlight),
         entry(QPalette::Active, QPalette::HighlightedText)},
        {TLogLineRow::lrReply, entry(QPalette::Active, QPalette::ToolTipBase),
         entry(QPalette::Active, QPalette::ToolTipText)},
        {TLogLineRow::lrCommand, entry(QPalette::Disabled, QPalette::Highlight),
         entry(QPalette::Disabled, QPalette::HighlightedText)},
    };
    EXPECT_EQ(colours.Editor().Background, entry(QPalette::Active, QPalette::Base));
    EXPECT_EQ(colours.Editor().Text, entry(QPalette::Active, QPalette::Text));
    // A plain line has no background of its own, which an invalid colour expresses.
    EXPECT_FALSE(colours.Line(TLogLineRow::lrPlain, QString()).Background.isValid());

    // Names are matched with their case: "Obsidian" turns the text white, while "obsidian" is
    // treated like "Default" and changes nothing. The Windows10 styles replace the text of notes
    // alone.
    struct TThemeCase
    {
        const char *Theme;
        QColor NoteText;   // invalid: the row's own
        QColor OtherText;
    } themes[] = {
        {"Default", {}, {}},
        {"Charcoal Dark Slate", Qt::white, Qt::white},
        {"Metropolis UI Green", Qt::white, Qt::white},
        {"Obsidian", Qt::white, Qt::white},
        {"Copper", Qt::black, Qt::black},
        {"Radiant", Qt::black, Qt::black},
        {"Windows10 Blue", Qt::black, {}},
        {"Windows10 Green", Qt::black, {}},
        {"Windows10 Purple", Qt::black, {}},
        {"obsidian", {}, {}},
    };
    for (const TThemeCase &theme : themes) {
        for (const TExpected &row : rows) {
            SCOPED_TRACE(std::string(theme.Theme) + " row " + std::to_string(int(row.Row)));
            const TLineColours line = colours.Line(row.Row, QLatin1String(theme.Theme));
            // For "Windows10 Blue" a note is expected in black, while a command keeps the Disabled
            // HighlightedText of its row.
            const QColor text = row.Row == TLogLineRow::lrNote ? theme.NoteText : theme.OtherText;
            // The same background is expected under every theme in the table, since a style
            // replaces the text only.
            EXPECT_EQ(line.Background, row.Background);
            EXPECT_EQ(line.Text, text.isValid() ? text : row.Text);
        }
        // The client's own failures: a "!" line for the styles, in the window's text colour.
        const TLineColours own = colours.Line(TLogLineRow::lrOwnFailure, QLatin1String(theme.Theme));
        // Without a replacement the fallback is the Text role, not the WindowText that lrNote
        // uses.
        EXPECT_EQ(own.Text, theme.NoteText.isValid() ? theme.NoteText : entry(QPalette::Active, QPalette::Text)) << theme.Theme;
    }
}

TEST(LogColours, TheClientsOwnFailuresHaveABackgroundOfTheirOwn)
{
    // Light and dark windows alike: a red tint of the window, unlike any other row.
    for (const QColor &window : {QColor(Qt::white), QColor(0x20, 0x20, 0x20)}) {
        QPalette palette = DistinctPalette();
        // Only the Active Base entry changes, the one Editor() takes its background from; the
        // entries behind the other rows stay distinct.
        palette.setColor(QPalette::Active, QPalette::Base, window);
        const TLogColours colours(palette);
        const QColor own = colours.Line(TLogLineRow::lrOwnFailure, QString()).Background;
        SCOPED_TRACE(window.name().toStdString());
        for (const TLogLineRow row : {TLogLineRow::lrNote, TLogLineRow::lrFailedReply, TLogLineRow::lrReply, TLogLineRow::lrCommand})
            EXPECT_NE(own, colours.Line(row, QString()).Background);
        EXPECT_NE(own, window);
        // Both windows are grey tones with equal red and green, so the whole difference comes from
        // the tint.
        EXPECT_GT(own.red() - own.green(), 20) << own.name().toStdString();
    }
}

TEST_F(LogTest, ShownLinesTakeTheirRowColoursAndPlainOnesTheirStrings)
{
    // The expected colours come from the application's palette, so they hold whatever platform
    // style the test runs under.
    const TLogColours colours(QApplication::palette());
    g_Theme = QStringLiteral("Default");
    ShowWindow();
    Window->AddLogEvent(QStringLiteral("< 550 \"a.txt\": no such file"));
    Window->AddLogEvent(QStringLiteral("Plain \"quoted\" and \"open"));
    const QPlainTextEdit *editor = Area().ProtocolLog();

    const std::vector<TDrawn> reply = DrawnOn(editor, 0);
    ASSERT_EQ(reply.size(), 1u) << "a coloured line keeps its colours whole";
    const TLineColours failed = colours.Line(TLogLineRow::lrFailedReply, g_Theme);
    // With this property Qt paints the background across the whole width of the view, not just
    // behind the characters.
    EXPECT_TRUE(reply[0].Format.boolProperty(QTextFormat::FullWidthSelection));
    EXPECT_EQ(reply[0].Format.background().color(), failed.Background);
    EXPECT_EQ(reply[0].Format.foreground().color(), failed.Text);

    const std::vector<TDrawn> plain = DrawnOn(editor, 1);
    ASSERT_EQ(plain.size(), 2u);
    // The quotes belong to the string: the opening one is at 6, the closing one at 13, so the
    // range ends at 14.
    EXPECT_EQ(std::pair(plain[0].Start, plain[0].End), std::pair(6, 14)) << "the string";
    // The second quote is at 19 and the line is 24 characters long, so an unclosed string runs to
    // the end.
    EXPECT_EQ(std::pair(plain[1].Start, plain[1].End), std::pair(19, 24)) << "a string open to the line's end";
    for (const TDrawn &string : plain) {
        EXPECT_EQ(string.Format.foreground().color(), colours.Strings());
        // A string changes the text colour only, and the editor's background stays visible behind
        // it.
        EXPECT_EQ(string.Format.background().style(), Qt::NoBrush);
    }
}

TEST_F(LogTest, OnlyTheShownLinesAreColouredAndScrollingColoursTheNewOnes)
{
    ShowWindow();
    // Far more lines than the view can hold, so that the first and the last are never shown
    // together.
    for (int i = 0; i < 500; ++i)
        Window->AddLogEvent(QStringLiteral("> NOOP %1").arg(i));
    QPlainTextEdit *editor = Area().ProtocolLog();
    const auto coloured = [this](int ALine) { return !DrawnOn(Area().ProtocolLog(), ALine).empty(); };
    EXPECT_TRUE(coloured(499)) << "the view follows the last line";
    EXPECT_FALSE(coloured(0));
    EXPECT_GT(editor->extraSelections().size(), 0);
    // The bound only has to lie well below the 500 lines, to prove that the selections follow the
    // view and not the length of the log.
    EXPECT_LT(editor->extraSelections().size(), 200);

    // No events are processed before the next checks, so the new lines must be coloured within
    // this call.
    editor->verticalScrollBar()->setValue(0);
    EXPECT_TRUE(coloured(0));
    EXPECT_FALSE(coloured(499));

    // A taller view shows, and colours, more lines.
    const qsizetype shown = editor->extraSelections().size();
    editor->resize(editor->width(), editor->height() + 200);
    QCoreApplication::processEvents();
    EXPECT_GT(editor->extraSelections().size(), shown);

    Area().Clear();
    // Selections left over from the removed lines would otherwise be drawn on whatever comes next.
    EXPECT_TRUE(editor->extraSelections().isEmpty());
    Window->AddLogEvent(QStringLiteral("! again"));
    EXPECT_TRUE(coloured(0)) << "a cleared log colours its new lines";
}

TEST_F(LogTest, WithoutHighlightingLinesAndStringsStayPlain)
{
    // The first show takes the general highlighter away while HTML highlighting is off.
    g_HTMLHighlighting = false;
    // Both switches are set before the first show, as that is when the general highlighter goes.
    g_HighlightLog = false;
    ShowWindow();
    EXPECT_FALSE(Area().Colouring()->General());
    Window->AddLogEvent(QStringLiteral("< 550 \"a.txt\""));
    // The line has a failing code and a quoted string, so one empty result rules out row colours
    // and string colours together.
    EXPECT_TRUE(DrawnOn(Area().ProtocolLog(), 0).empty());
}
