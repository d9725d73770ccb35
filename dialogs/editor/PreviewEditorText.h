#pragma once
// The editor's text as bytes on disk: how a file is decoded, how the text goes back to bytes, the
// text printed for the source, and replacing every occurrence of a word.
#include "dialogs/common/ovDialogs.h"

#include <QByteArray>
#include <QString>

/// One of the editor's messages in the active language.
QString EditorMessage(const char *AId, const char *AEnglish);

/// A file as the editor read it.
struct TEditorFileText
{
    QByteArray Raw;     // the bytes as read or last written
    bool IsUTF8 = false;
    QString Text;       // Raw decoded
};

/// Valid UTF-8 is read as UTF-8 (a page declaring another charset included: the bytes decide);
/// any other file as Windows-1252, which keeps every byte.
TEditorFileText DecodeEditorFile(const QByteArray &ABytes);

/// The bytes of AText in the file's encoding; a text that is still the one read gives the bytes
/// read, unchanged.
QByteArray EncodeEditorText(const TEditorFileText &AFile, const QString &AText);

/// The source as printed: every control character except CR and LF, tab included, a blank.
QString PrintableSource(const QString &AText);

/// Replaces every occurrence of AOptions.Text in AText by AWith (whole words only and case as
/// the options say); the number of replacements.
int ReplaceAllIn(QString &AText, const TFindOptions &AOptions, const QString &AWith);
