#pragma once
// Line tests that belong to particular host families (Netware, PC servers, VSE,
// CONNECT:Enterprise).
#include <QString>
#include <QStringList>
#include <QStringView>

/// The disposition of an entry in a VSE POWER queue.
enum TIdVSEPQDisposition : quint8 {
    IdPQAppendable,
    IdPQProcessAndDelete,
    IdPQHoldUntilReleased,
    IdPQProcessAndKeep,
    IdPQLeaveUntilReleased,
    IdPQErrorHoldUntilDK,
    IdPQGetOrErrorHoldUntilDK,
    IdPQJobProcessing,
    IdPQSpoolOutputToInputD,
    IdPQSurpressOutputSpooling,
    IdPQSpoolOutputToTape,
};

/// Not empty and only "-RWCEAFMS".
bool IsNetwareRightsText(QStringView text);
/// A Netware Print Services line: word 7 a number, word 8 a clock time, word 9 AM or PM.
bool LooksLikeNetwarePSULine(const QString &line);
/// The 8.3 name in the first 12 characters, cut at its first "/".
QString ExtractEightDotThreeName(const QString &line);
/// At least 5 words, word 3 "F" or "D", word 5 a valid integer or "-".
bool HasFileKindColumn(QStringView line);
/// The disposition of a queue letter; unknown letters mean process and delete.
TIdVSEPQDisposition PowerQueueDispositionOf(QChar letter);
/// A one-letter code among the letters, or a three-letter code among the codes or "---".
bool IsCodeInSets(const QString &text, const QStringList &letters, const QStringList &codes);
bool IsBatchProtocolCode(const QString &text);
bool IsBatchDataCode(const QString &text);
/// Not empty and only "ACDEGIMNPRTUXS", blanks and "-".
bool IsBatchFlagsText(QStringView text);
