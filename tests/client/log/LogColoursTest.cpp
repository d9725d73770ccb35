// The colour rows of protocol-log lines, the text colours some visual styles put in their place,
// and what the highlighter gives the lines of the editor.
#include "client/ovLogColours.h"
#include "client/ovLogHighlighter.h"
#include "engine/OrvoGlobalsSettings.h"
#include "tests/client/log/LogTesting.h"

#include <QTextLayout>

namespace {

struct TRowCase
{
    const char *Line;
    TLogLineRow Row;
};

// A palette whose every entry differs, so that each row shows which entries it took.
QPalette DistinctPalette()
{
    QPalette palette;
    int shade = 1;
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Disabled, QPalette::Inactive}) {
        for (int role = 0; role < QPalette::NColorRoles; ++role)
            palette.setColor(group, QPalette::ColorRole(role), QColor(shade, shade * 3 % 256, shade * 7 % 256)), ++shade;
    }
    return palette;
}

QTextCharFormat FormatAt(const QTextBlock &ABlock, int APosition)
{
    for (const QTextLayout::FormatRange &range : ABlock.layout()->formats()) {
        if (APosition >= range.start && APosition < range.start + range.length)
            return range.format;
    }
    return {};
}

} // namespace

TEST(LogColours, TheFirstCharacterAndTheReplyCodeChooseTheRow)
{
    const TRowCase cases[] = {
        {"! Connected", TLogLineRow::lrNote},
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
    EXPECT_FALSE(colours.Line(TLogLineRow::lrPlain, QString()).Background.isValid());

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
            const QColor text = row.Row == TLogLineRow::lrNote ? theme.NoteText : theme.OtherText;
            EXPECT_EQ(line.Background, row.Background);
            EXPECT_EQ(line.Text, text.isValid() ? text : row.Text);
        }
    }
}

TEST_F(LogTest, TheHighlighterColoursLinesAndMarksStringsInPlainOnes)
{
    const TLogColours colours(QApplication::palette());
    g_Theme = QStringLiteral("Default");
    Window->AddLogEvent(QStringLiteral("< 550 \"a.txt\": no such file"));
    Window->AddLogEvent(QStringLiteral("Plain \"quoted\" and \"open"));
    QTextDocument *document = Area().ProtocolLog()->document();
    const QTextBlock reply = document->findBlockByNumber(0);
    const QTextBlock plain = document->findBlockByNumber(1);

    const TLineColours failed = colours.Line(TLogLineRow::lrFailedReply, g_Theme);
    EXPECT_EQ(FormatAt(reply, 0).background().color(), failed.Background);
    EXPECT_EQ(FormatAt(reply, 8).foreground().color(), failed.Text) << "a coloured line keeps its colours whole";
    EXPECT_FALSE(FormatAt(reply, 8).fontItalic());
    EXPECT_FALSE(FormatAt(plain, 0).fontItalic());
    EXPECT_TRUE(FormatAt(plain, 6).fontItalic()) << "the string";
    EXPECT_FALSE(FormatAt(plain, 15).fontItalic());
    EXPECT_TRUE(FormatAt(plain, 22).fontItalic()) << "a string open to the line's end";

}

TEST_F(LogTest, WithoutHighlightingLinesAndStringsStayPlain)
{
    // The first show takes the general highlighter away while HTML highlighting is off.
    g_HTMLHighlighting = false;
    g_HighlightLog = false;
    ShowWindow();
    EXPECT_FALSE(Area().Highlighter()->General());
    Window->AddLogEvent(QStringLiteral("< 550 \"a.txt\""));
    const QTextBlock bare = Area().ProtocolLog()->document()->findBlockByNumber(0);
    EXPECT_EQ(FormatAt(bare, 0).background().style(), Qt::NoBrush);
    EXPECT_FALSE(FormatAt(bare, 7).fontItalic());
}
