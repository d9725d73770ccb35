#pragma once
// Starting a file the way the desktop would: a document in the default application for its type
// (ovDesktopApplications.h), a program with the document as its one argument. Nothing goes
// through a shell, and a downloaded file is never run itself.
#include <QString>
#include <QStringList>

/// The results of the starts below, as the callers test them: above 32 started (and, for the
/// waiting forms, ended), SE_ERR_NOASSOC no application is set for the file's type, 0 the start
/// failed.
constexpr int SE_ERR_NOASSOC = 31;
constexpr int ExecuteStarted = 33;

/// Runs ACommand (program first) and waits without time limit for it to end, handling the
/// thread's events meanwhile. ExecuteStarted, or 0 with the system's reason in AError.
int RunCommandAndWait(const QStringList &ACommand, QString *AError = nullptr);

/// With an empty Parameter, opens FileName in its associated application; else runs the program
/// FileName with Parameter as its one argument. Waits until the started process has ended.
int ExecuteAndWait(const QString &FileName, const QString &Parameter, QString *AError = nullptr);

/// The same without waiting.
int ExecuteFile(const QString &FileName, const QString &Parameter, QString *AError = nullptr);
