// The editor's decisions without its window: encoding, highlighter, opening page, what the
// preview shows, action states, replacing, printing; the progress bar's scale and the search mask
// history.
#include "dialogs/editor/PreviewEditorFiles.h"
#include "dialogs/editor/PreviewEditorStates.h"
#include "dialogs/editor/PreviewEditorText.h"
#include "dialogs/fileops/ovFindFile.h"
#include "dialogs/transfers/TransferProgress.h"
#include "engine/options/OrvoGlobalsSettings.h"
#include "platform/core/AnsiCodePage.h"
#include "tests/support/TestText.h"

#include <QBuffer>
#include <QImage>
#include <gtest/gtest.h>

#include <climits>

namespace {

TEST(PreviewEditorText, EncodingFollowsTheBytes)
{
    struct Case { const char *Name; QByteArray Bytes; bool IsUTF8; QString Text; };
    // A declaration alone does not decide: "caf" followed by the single byte E9 is not valid
    // UTF-8, so the file is read as Windows-1252 in spite of its meta tag. The euro sign is three
    // bytes in UTF-8 and the byte 80 in Windows-1252. Pure ASCII counts as UTF-8.
    const Case cases[] = {
        {"declared UTF-8, valid", "<meta charset=utf-8\"> caf\xc3\xa9", true, Q("<meta charset=utf-8\"> café")},
        {"declared UTF-8, not valid", "<meta charset=utf-8\"> caf\xe9", false, Q("<meta charset=utf-8\"> café")},
        {"plain UTF-8", "\xe2\x82\xac 5", true, Q("€ 5")},
        {"Windows-1252", "\x80 5 caf\xe9", false, Q("€ 5 café")},
        {"ASCII", "plain", true, Q("plain")},
    };
    for (const Case &c : cases) {
        const TEditorFileText file = DecodeEditorFile(c.Bytes);
        EXPECT_EQ(file.IsUTF8, c.IsUTF8) << c.Name;
        EXPECT_EQ(file.Text, c.Text) << c.Name;
        EXPECT_EQ(EncodeEditorText(file, file.Text), c.Bytes) << c.Name << ": unchanged text keeps its bytes";
        // One added character must not switch the encoding, or the accented letters already in the
        // file would change their bytes.
        EXPECT_EQ(EncodeEditorText(file, file.Text + u'!'), c.Bytes + '!') << c.Name << ": edited, same encoding";
    }
}

TEST(PreviewEditorText, EveryByteValueRoundTrips)
{
    // Bytes from 80 up standing in ascending order are not valid UTF-8, so this takes the
    // Windows-1252 path. It includes values such as 81 that have no printable character there, and
    // these must survive as well.
    QByteArray all;
    for (int i = 0; i < 256; ++i)
        all += char(i);
    const TEditorFileText file = DecodeEditorFile(all);
    EXPECT_FALSE(file.IsUTF8);
    EXPECT_EQ(EncodeEditorText(file, file.Text), all);
    // Written again as edited text, the bytes are the same too.
    EXPECT_EQ(AnsiCodePage::encode(file.Text), all);
    EXPECT_EQ(EncodeEditorText(file, file.Text + u'x'), all + 'x');
}

TEST(PreviewEditorText, PrintedSourceHasBlanksForControls)
{
    // Tab and the two control characters become one blank each, while CR and LF stay. The literal
    // is split after each hex escape because the "d" and "e" that follow would be read as further
    // hex digits.
    EXPECT_EQ(PrintableSource(Q("a\tb\r\nc\x01" "d\x0c" "e\n")), Q("a b\r\nc d e\n"));
}

TEST(PreviewEditorText, ReplaceAll)
{
    // In the options, the second value asks for the same letter case and the third for whole
    // words, which is why "concat" and "cats" stay.
    struct Case { const char *Text; TFindOptions Options; const char *With; int Count; const char *Result; };
    // In the "aaa" case the search has to go on behind the inserted text: searching it again would
    // find new matches for ever instead of 3. An empty search text finds nothing and changes
    // nothing.
    const Case cases[] = {
        {"cat dog cat bird cat", {Q("cat")}, "cow", 3, "cow dog cow bird cow"},
        {"Cat cat CAT", {Q("cat"), true}, "x", 1, "Cat x CAT"},
        {"Cat cat CAT", {Q("cat")}, "x", 3, "x x x"},
        {"cat concat cats cat", {Q("cat"), false, true}, "x", 2, "x concat cats x"},
        {"aaa", {Q("a")}, "aa", 3, "aaaaaa"},
        {"nothing here", {Q("cat")}, "x", 0, "nothing here"},
        {"text", {QString()}, "x", 0, "text"},
    };
    for (const Case &c : cases) {
        // ReplaceAllIn changes the string it is given and returns the number of replacements, so
        // each case works on its own copy.
        QString text = Q(c.Text);
        EXPECT_EQ(ReplaceAllIn(text, c.Options, Q(c.With)), c.Count) << c.Text;
        EXPECT_EQ(text, Q(c.Result)) << c.Text;
    }
}

TEST(PreviewEditorFiles, HighlighterByExtension)
{
    using H = TEditorHighlighter;
    struct Case { const char *Name; H On; };
    // Letter case is ignored, and endings such as .PHP5 and .phpx count as PHP. A name without an
    // extension gets no highlighter.
    const Case cases[] = {
        {"index.html", H::HTML}, {"a.HTM", H::HTML}, {"b.shtml", H::HTML},  {"s.css", H::CSS},
        {"p.php", H::PHP},       {"p.PHP5", H::PHP}, {"p.phtml", H::PHP},   {"p.phpx", H::PHP},
        {"d.xml", H::XML},       {"v.vbs", H::VBScript}, {"r.txt", H::None}, {"noext", H::None},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(HighlighterFor(Q(c.Name), true), c.On) << c.Name;
        // With the second argument false, the extension no longer matters.
        EXPECT_EQ(HighlighterFor(Q(c.Name), false), H::None) << c.Name;
    }
}

TEST(PreviewEditorFiles, OpeningPage)
{
    // The opening page depends on the global list of text extensions, so it is reset, and the
    // assertion below makes sure that the one used here is in it.
    ResetSettingsToDefaults();
    ASSERT_TRUE(g_ASCIIExtensions.contains(Q(".txt")));
    struct Case { const char *Name; bool ReadOnly; TEditorPage Page; };
    // The extension matters only for viewing: a read-only .txt opens as source and a read-only
    // .jpg as preview. A file that may be edited opens as source whatever its name.
    const Case cases[] = {
        {"read.txt", true, TEditorPage::Source},  {"READ.TXT", true, TEditorPage::Source},
        {"photo.jpg", true, TEditorPage::Preview}, {"photo.jpg", false, TEditorPage::Source},
        {"page.bin", false, TEditorPage::Source},
    };
    for (const Case &c : cases)
        EXPECT_EQ(OpeningPage(Q(c.Name), c.ReadOnly), c.Page) << c.Name << ' ' << c.ReadOnly;
}

TEST(PreviewEditorFiles, WhatThePreviewShows)
{
    // A real PNG is made in memory and later listed under a .jpg name, so the case also shows that
    // the name need not match the image format.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QImage(4, 4, QImage::Format_RGB32).save(&buffer, "PNG");
    struct Case { const char *Name; QByteArray Bytes; TPreviewKind Kind; };
    // The binary case gives its length of 7 because the data has zero bytes in it; built from the
    // bare literal, the array would end at the first of them.
    const Case cases[] = {
        {"index.html", "<p>hi</p>", TPreviewKind::Html},
        {"picture.jpg", png, TPreviewKind::Image},
        {"notes.txt", "plain text", TPreviewKind::Text},
        {"data.bin", QByteArray("\x7f" "ELF\0\0\1", 7), TPreviewKind::None},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PreviewKindOf(Q(c.Name), c.Bytes), c.Kind) << c.Name;
}

TEST(PreviewEditorStates, BothPages)
{
    // The fullest source page. Other inputs start as copies of it, so each changes only what its
    // case is about.
    TEditorStateInput source;
    source.SourcePage = true;
    source.TextEmpty = false;
    source.HasSelection = true;
    source.CanPaste = true;
    source.CanUndo = true;
    source.FindTextEmpty = false;
    TEditorActionStates editable;
    editable.PrintPreview = editable.Print = editable.PageSetup = editable.Copy = editable.Cut = editable.Paste =
        editable.Delete = editable.SelectAll = editable.Undo = editable.Find = editable.FindNext = editable.Replace =
            editable.TextWrap = true;

    TEditorStateInput readOnly = source;
    readOnly.ReadOnly = true;
    TEditorActionStates viewing = editable;
    // Read-only takes away the four actions that change the text. Undo stays on, because it
    // follows CanUndo alone here.
    viewing.Cut = viewing.Delete = viewing.Paste = viewing.Replace = false;

    // With no text there is nothing to print, copy or find, yet a changed remote file can still be
    // uploaded: emptying a file is a change too.
    TEditorStateInput empty;
    empty.SourcePage = true;
    empty.IsRemote = true;
    empty.Modified = true;
    TEditorActionStates nothing;
    nothing.PageSetup = true;
    nothing.SaveAndUpload = true;

    // The undo, paste and find flags are still set from the source page. Undo, cut, paste, replace
    // and text wrap are expected off all the same, so the page has to count and not only the
    // flags.
    TEditorStateInput preview = source;
    preview.SourcePage = false;
    preview.HasDocument = true;
    preview.PreviewSelection = true;
    TEditorActionStates page;
    page.PrintPreview = page.Print = page.PageSetup = page.Copy = page.SelectAll = page.Find = page.FindNext =
        page.Refresh = page.Properties = true;

    // The source page of a file the preview shows: its properties, but no refresh.
    TEditorStateInput sourceWithDocument = source;
    // A loaded document is enough for Properties on either page, while Refresh also needs the
    // preview page.
    sourceWithDocument.HasDocument = true;
    TEditorActionStates sourceProperties = editable;
    sourceProperties.Properties = true;

    // An input left at its defaults must enable nothing, page setup included.
    TEditorStateInput blank;
    TEditorActionStates none;

    const std::pair<TEditorStateInput, TEditorActionStates> cases[] = {
        {source, editable}, {readOnly, viewing}, {empty, nothing}, {preview, page}, {blank, none},
        {sourceWithDocument, sourceProperties},
    };
    int row = 0;
    for (const auto &[input, expected] : cases)
        EXPECT_EQ(EditorActionStates(input), expected) << "row " << row++;
}

TEST(TransferProgress, ScaleKeepsLargeSizesInRange)
{
    // Sizes beyond int are halved until they fit, and counts are shifted by the same number of
    // bits. 5 GiB is 5368709120: one halving gives 2684354560, still above 2147483647, and the
    // second gives 1342177280.
    struct Case { qint64 Size; qint64 Count; int Maximum; int Position; };
    // Half of 5 GiB lands on 671088640, exactly half of the maximum, so the proportion survives
    // the scaling. In the last case 5000 of 1000 bytes is held at 1000, as a file may turn out
    // larger than announced.
    const Case cases[] = {
        {0, 0, 0, 0},
        {1000, 500, 1000, 500},
        {INT_MAX, INT_MAX, INT_MAX, INT_MAX},
        {qint64(INT_MAX) + 1, qint64(INT_MAX) + 1, int((qint64(INT_MAX) + 1) >> 1), int((qint64(INT_MAX) + 1) >> 1)},
        {qint64(5) << 30, qint64(5) << 29, int((qint64(5) << 30) >> 2), int((qint64(5) << 29) >> 2)},
        {1000, 5000, 1000, 1000},
    };
    for (const Case &c : cases) {
        const TProgressScale scale(c.Size);
        EXPECT_EQ(scale.Maximum(), c.Maximum) << c.Size;
        EXPECT_EQ(scale.Position(c.Count), c.Position) << c.Size;
        // A size cut down to int without scaling could come out negative; this catches it for each
        // size.
        EXPECT_GE(scale.Maximum(), 0);
    }
}

TEST(FindFile, MaskHistory)
{
    QStringList history;
    // New masks go to the front, so after ten of them the list runs from m10 down to m2, and m1
    // has dropped out.
    for (int i = 1; i <= 10; ++i)
        history = AddToMaskHistory(history, QStringLiteral("*.m%1").arg(i));
    ASSERT_EQ(history.size(), 9) << "a tenth mask drops the oldest";
    EXPECT_EQ(history.first(), Q("*.m10"));
    EXPECT_EQ(history.last(), Q("*.m2"));
    // Another letter case moves the entry that is there.
    history = AddToMaskHistory(history, Q("*.M5"));
    EXPECT_EQ(history.size(), 9);
    // The entry moves to the front but keeps its first spelling, with the small m.
    EXPECT_EQ(history.first(), Q("*.m5"));
    EXPECT_EQ(history.count(Q("*.m5")), 1);
}

} // namespace
