#pragma once
// What the editor decides from a file: its highlighter, the page it opens on, what the preview can
// show of it, and how a save replaces it.
#include <QByteArray>
#include <QString>

enum class TEditorHighlighter { None, HTML, CSS, PHP, XML, VBScript };

/// By the extension, without regard to case; None while AHighlighting is off.
TEditorHighlighter HighlighterFor(const QString &AFileName, bool AHighlighting);

enum class TEditorPage { Preview, Source };

/// A read-only file opens on the preview unless its extension is a text one (g_ASCIIExtensions);
/// every other file on the source.
TEditorPage OpeningPage(const QString &AFileName, bool AReadOnly);

/// What the preview makes of a file: an HTML page, plain text, a picture Qt reads, or nothing.
enum class TPreviewKind { None, Html, Text, Image };
TPreviewKind PreviewKindOf(const QString &AFileName, const QByteArray &ABytes);

/// Replaces the file's content as a whole (a symbolic link's target, keeping its mode); on
/// failure the old file stays and AError holds the reason.
bool SaveEditorFile(const QString &AFileName, const QByteArray &AData, QString &AError);
