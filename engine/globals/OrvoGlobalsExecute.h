#pragma once
// Starting a file the way the desktop would: a document in the default application for its type
// (ovDesktopApplications.h), a program with the document as its one argument. Nothing goes
// through a shell, and a downloaded file is never run itself.
#include "engine/globals/ovProgramEnd.h"

#include <QString>
#include <QStringList>

#include <functional>

/// The results of the starts below, as the callers test them: above 32 started (and, for the
/// waiting forms, ended), SE_ERR_NOASSOC no application is set for the file's type, 0 the start
/// failed.
constexpr int SE_ERR_NOASSOC = 31;
constexpr int ExecuteStarted = 33;

/// How a caller waits for the program AProgram it started: true once the program has ended, false
/// when it stopped waiting (the program goes on running). A wait nobody can end must have a bound.
using TProgramWait = std::function<bool(const QString &AProgram, TProgramEnd &AEnd)>;

/// Runs ACommand (program first) on its own and waits for it through AWait. ExecuteStarted
/// (also when the wait was stopped), or 0 with the system's reason in AError.
int RunCommandAndWait(const QStringList &ACommand, const TProgramWait &AWait, QString *AError = nullptr);

/// With an empty Parameter, opens FileName in its associated application; else runs the program
/// FileName with Parameter as its one argument. Waits for the started process through AWait.
int ExecuteAndWait(const QString &FileName, const QString &Parameter, const TProgramWait &AWait,
                   QString *AError = nullptr);

/// The same without waiting.
int ExecuteFile(const QString &FileName, const QString &Parameter, QString *AError = nullptr);
