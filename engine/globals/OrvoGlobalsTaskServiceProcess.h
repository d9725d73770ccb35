#pragma once
// The Task Planner service as a plain background process, found through its pid file.
//
// The service writes its process id into the pid file and holds a write lock on the whole file
// for its whole run (TTaskServicePidFile). The lock, not the file's text, tells who runs: the
// system drops it when the process ends, however it ends, so a stale file means nothing.
#include "engine/globals/OrvoGlobalsTaskService.h"

#include <QStringList>

#include <sys/types.h>

/// The name of the pid file in the Task Planner folder.
inline const QString TaskServicePidFileName = QStringLiteral("ovTaskService10.pid");

class TProcessTaskServiceBackend : public TTaskServiceBackend
{
public:
    /// Program and Arguments start the service; PidFileName is the file it locks.
    TProcessTaskServiceBackend(QString Program, QStringList Arguments, QString PidFileName);

    /// Running: a live process of the program holds the pid file's lock (stop pending once this
    /// backend asked it to stop, and until the process it asked has ended). Start pending: the
    /// process this backend started still lives but holds no lock yet. False when the program
    /// is missing.
    bool QueryState(TTaskServiceState &State) override;
    /// Starts the program detached from this process.
    bool Start() override;
    /// Sends SIGTERM to the running (or starting) service process.
    bool Stop() override;

private:
    // The process of the program that holds the lock, or 0.
    pid_t lockHolder() const;
    bool isProgram(pid_t pid) const;

    QString FProgram;
    QStringList FArguments;
    QString FPidFileName;
    pid_t FStartedPid = 0;
    pid_t FStoppedPid = 0;
};

/// The service's side: the pid file locked for the whole life of the object.
class TTaskServicePidFile
{
public:
    TTaskServicePidFile() = default;
    ~TTaskServicePidFile();
    TTaskServicePidFile(const TTaskServicePidFile &) = delete;
    TTaskServicePidFile &operator=(const TTaskServicePidFile &) = delete;

    /// Locks the file (made with mode 0600, never through a link) and writes this process's id
    /// into it. False when another process holds it: the service runs already.
    bool Acquire(const QString &FileName);

private:
    int FHandle = -1;
};
