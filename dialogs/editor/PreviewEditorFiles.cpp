/*
 * Chooses, from a file's extension, its highlighter and opening page, judges by extension and then
 * by content what the preview can show, and writes edited bytes back to disk. All extension tests
 * go through one lowered suffix that keeps its dot, so they agree on names differing only in case.
 * Only the preview kind needs the file's bytes, and none of the answers depends on an earlier
 * call.
 */
#include "dialogs/editor/PreviewEditorFiles.h"

#include "engine/options/OrvoGlobalsSettings.h"
#include "platform/core/AtomicFile.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageReader>

namespace {

// Takes only the last extension: "page.tar.GZ" gives ".gz". A name without one gives an empty
// string rather than a lone dot.
QString LowerSuffix(const QString &AFileName)
{
    const QString suffix = QFileInfo(AFileName).suffix();
    return suffix.isEmpty() ? QString() : u'.' + suffix.toLower();
}

bool IsHtmlSuffix(const QString &ASuffix)
{
    return ASuffix == u".html" || ASuffix == u".htm" || ASuffix == u".shtml";
}

} // namespace

TEditorHighlighter HighlighterFor(const QString &AFileName, bool AHighlighting)
{
    if (!AHighlighting)
        return TEditorHighlighter::None;
    static const QStringList php = {QStringLiteral(".php"),  QStringLiteral(".php2"), QStringLiteral(".php3"),
                                    QStringLiteral(".php4"), QStringLiteral(".php5"), QStringLiteral(".phpx"),
                                    QStringLiteral(".phtml")};
    const QString suffix = LowerSuffix(AFileName);
    if (IsHtmlSuffix(suffix))
        return TEditorHighlighter::HTML;
    if (suffix == u".css")
        return TEditorHighlighter::CSS;
    if (php.contains(suffix))
        return TEditorHighlighter::PHP;
    if (suffix == u".xml")
        return TEditorHighlighter::XML;
    if (suffix == u".vbs")
        return TEditorHighlighter::VBScript;
    return TEditorHighlighter::None;
}

TEditorPage OpeningPage(const QString &AFileName, bool AReadOnly)
{
    if (AReadOnly && !g_ASCIIExtensions.contains(LowerSuffix(AFileName), Qt::CaseInsensitive))
        return TEditorPage::Preview;
    return TEditorPage::Source;
}

TPreviewKind PreviewKindOf(const QString &AFileName, const QByteArray &ABytes)
{
    // The extension settles HTML before the content is looked at, so an empty page, or one holding
    // NUL bytes, still counts as HTML.
    if (IsHtmlSuffix(LowerSuffix(AFileName)))
        return TPreviewKind::Html;
    // The reader gets bytes without a file name, so the content alone decides whether this is a
    // picture, even under a wrong extension. This has to come before the NUL test, since binary
    // picture formats commonly hold NUL bytes and would end up as None. An empty file is no
    // picture and holds no NUL, so it shows as text.
    QBuffer buffer;
    buffer.setData(ABytes);
    buffer.open(QIODevice::ReadOnly);
    if (QImageReader(&buffer).canRead())
        return TPreviewKind::Image;
    // Whatever holds no NUL shows as text; other files are nothing the viewer can show.
    return ABytes.contains('\0') ? TPreviewKind::None : TPreviewKind::Text;
}

bool SaveEditorFile(const QString &AFileName, const QByteArray &AData, QString &AError)
{
    // Replacing a link would cut it off from its target: the target is what the user edits.
    const QFileInfo info(AFileName);
    QString target = AFileName;
    // The canonical path follows a whole chain of links but is empty when the final target does
    // not exist; the link's own target then still gives a path to write to.
    if (info.isSymLink())
        target = info.canonicalFilePath().isEmpty() ? info.symLinkTarget() : info.canonicalFilePath();
    return WriteFileAtomically(target, AData, false, &AError);
}
