/*
 * Carries text between its bytes on disk and the editor, and prepares it for printing and bulk
 * replacing. Decoding keeps the raw bytes, the encoding found and the decoded text together;
 * encoding needs all three to choose between handing back the old bytes and converting the new
 * text.
 */
#include "dialogs/editor/PreviewEditorText.h"

#include "engine/globals/ovServices.h"
#include "platform/core/AnsiCodePage.h"

#include <QStringDecoder>

QString EditorMessage(const char *AId, const char *AEnglish)
{
    return MainText(QString::fromLatin1(AId), QString::fromUtf8(AEnglish));
}

TEditorFileText DecodeEditorFile(const QByteArray &ABytes)
{
    TEditorFileText file;
    file.Raw = ABytes;
    // Stateless makes a character cut off at the end of the file count as an error, instead of
    // being held back for a further call.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The decoder works only when its result is turned into a QString, so the type is spelled out
    // here: with auto, hasError() below would be asked before any byte was decoded.
    const QString text = utf8.decode(ABytes);
    // A page that declares UTF-8 but holds other bytes would lose them when decoded as UTF-8.
    file.IsUTF8 = !utf8.hasError();
    file.Text = file.IsUTF8 ? text : AnsiCodePage::decode(ABytes);
    return file;
}

QByteArray EncodeEditorText(const TEditorFileText &AFile, const QString &AText)
{
    // Compares content, not a modified flag, so an edit that was taken back also yields the
    // original bytes.
    if (AText == AFile.Text)
        return AFile.Raw;
    return AFile.IsUTF8 ? AText.toUtf8() : AnsiCodePage::encode(AText);
}

QString PrintableSource(const QString &AText)
{
    QString text = AText;
    for (QChar &ch : text) {
        if (ch.unicode() < 0x20 && ch != u'\r' && ch != u'\n')
            ch = u' ';
    }
    return text;
}

namespace {

bool IsWordChar(QChar ACh)
{
    return ACh.isLetterOrNumber() || ACh == u'_';
}

// Looks only at the characters next to the match; the start and end of the text count as
// boundaries. "cat" is whole in "cat-1" but not in "cat_1", as the underscore belongs to a word.
bool IsWholeWordAt(const QString &AText, qsizetype AIndex, qsizetype ALength)
{
    const bool before = AIndex > 0 && IsWordChar(AText.at(AIndex - 1));
    const bool after = AIndex + ALength < AText.size() && IsWordChar(AText.at(AIndex + ALength));
    return !before && !after;
}

} // namespace

// Searches the old text while building a new one, so inserted text is never searched itself:
// replacing "a" by "aa" in "aba" gives "aabaa" and returns 2. The search direction plays no part,
// and AText stays untouched when nothing matches.
int ReplaceAllIn(QString &AText, const TFindOptions &AOptions, const QString &AWith)
{
    if (AOptions.Text.isEmpty())
        return 0;
    const Qt::CaseSensitivity cs = AOptions.MatchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
    const qsizetype length = AOptions.Text.size();
    QString result;
    int count = 0;
    qsizetype from = 0;
    // Moves on by one character, so a hit refused as part of a word can't hide one that overlaps
    // it. Hits before "from" overlap a replaced one and are skipped: for "aa" in "aaa", the hit at
    // 0 sets "from" to 2 and the hit at 1 is passed over.
    for (qsizetype at = AText.indexOf(AOptions.Text, 0, cs); at >= 0; at = AText.indexOf(AOptions.Text, at + 1, cs)) {
        if (at < from || (AOptions.WholeWord && !IsWholeWordAt(AText, at, length)))
            continue;
        result += QStringView(AText).mid(from, at - from);
        result += AWith;
        from = at + length;
        ++count;
    }
    if (count > 0) {
        result += QStringView(AText).mid(from);
        AText = result;
    }
    return count;
}
