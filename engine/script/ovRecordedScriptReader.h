#pragma once
// The reader of recorded scripts: it takes exactly what the recorder writes and refuses anything
// else as a whole, so that nothing of a script it does not understand ever runs.
//
// Accepted lines: empty lines; comments (a "'" after optional blanks); the line that creates the
// automation object; and calls "OrvoFTP.<member> <arg>, <arg>, ..." of the recorder's members with
// their exact argument counts. An argument is a string expression (literals with doubled quotes,
// joined by "&" with Chr(n), n 0 to 255) or an integer literal. Names compare without regard to
// case, as VBScript does.
#include "engine/script/ovRecordedScript.h"

#include <QByteArray>
#include <QList>
#include <QString>

/// A script larger than this is refused unread.
constexpr qsizetype MaxRecordedScriptSize = 16 * 1024 * 1024;

struct TRecordedScript
{
    /// The calls in script order; empty when refused.
    QList<TScriptCall> Calls;
    /// The line that creates the object (1-based); 0 when there is none.
    int ObjectLine = 0;
    /// Empty when the script was accepted; else the reason, with ErrorLine the 1-based line
    /// (0: the file as a whole).
    QString Error;
    int ErrorLine = 0;
    bool Accepted() const { return Error.isEmpty(); }
};

/// The script's text: UTF-16 with a byte-order mark, else UTF-8 (with or without its mark), else
/// Windows-1252 when the bytes are not valid UTF-8.
QString RecordedScriptText(const QByteArray &ABytes);

/// Reads a script file's bytes. A recorded password (ScriptPasswordMarker) is deciphered; one
/// that does not decipher refuses the script.
TRecordedScript ReadRecordedScript(const QByteArray &ABytes);
