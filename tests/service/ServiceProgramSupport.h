/*
 * Prepares files in a sandbox, starts the service program there and watches it from outside,
 * through its log and the files it saves. A test writes its files and the task list first, then
 * calls HandOver, then Start, because the program runs under another account and has to own what
 * it reads and changes. WaitFor polls until an effect shows up on disk, and Terminate ends the
 * process and hands back its exit code.
 */
#pragma once
// The built ovTaskService10 started as the test account through setpriv, in a sandbox of the
// account's home: data folders, hives and runtime folder of its own.
#include "engine/tasks/ovTask.h"
#include "tests/fixtures/ClientSandbox.h"
#include "tests/fixtures/RunCommand.h"
#include "tests/fixtures/TestAccount.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>
#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <memory>

class TServiceSandbox
{
public:
    explicit TServiceSandbox(ClientSandbox::Owner AOwner = ClientSandbox::Owner::TestAccount)
        : Sandbox(QStringLiteral(ORVO_SERVICE_PROGRAM), AOwner)
    {
    }

    ClientSandbox Sandbox;

    QString Folder() const { return Sandbox.Path() + QStringLiteral("/user-data/TaskPlanner/"); }
    QString Path(const QString &AName) const { return Sandbox.Path() + u'/' + AName; }
    QByteArray Read(const QString &AFileName) const
    {
        QFile file(AFileName);
        // A file that is missing or can't be opened reads as empty, so a test may poll the log
        // before the service has created it.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    QString Log() const { return QString::fromUtf8(Read(Folder() + QStringLiteral("taskplanner.log"))); }
    bool Write(const QString &AFileName, const QByteArray &AContent) const
    {
        // Opening a file for writing creates the file but not its parent folders.
        QDir().mkpath(QFileInfo(AFileName).path());
        QFile file(AFileName);
        return file.open(QIODevice::WriteOnly) && file.write(AContent) == AContent.size();
    }
    void SaveTasks(TOrvoFTPTaskStorage &ATasks) const { ATasks.SaveToFile(Folder() + QStringLiteral("tasklist.otl")); }
    /// Everything the test wrote becomes the account's.
    bool HandOver() const
    {
        const TestAccount &account = TestAccount::Get();
        // The change covers what exists at this moment; a file the test writes later belongs to
        // the test's own user again.
        return RunCommand(QStringLiteral("chown"), {QStringLiteral("-R"),
                                                    QStringLiteral("%1:%2").arg(account.Uid()).arg(account.Gid()),
                                                    Sandbox.Path()})
            .Ok();
    }

    std::unique_ptr<QProcess> Start(const QStringList &AArguments = {}) const { return Sandbox.Start(AArguments); }
    std::unique_ptr<QProcess> Start(const QStringList &AArguments, const QProcessEnvironment &AEnvironment) const
    {
        return Sandbox.Start(AArguments, AEnvironment);
    }

    /// Polls until ACondition holds; false after ABoundMs.
    static bool WaitFor(const std::function<bool()> &ACondition, int ABoundMs = 60000)
    {
        const QDeadlineTimer deadline(ABoundMs);
        // The condition is checked before the deadline, so it is tried at least once even with a
        // bound of 0.
        while (!ACondition()) {
            if (deadline.hasExpired())
                return false;
            QThread::msleep(50);
        }
        return true;
    }
    /// SIGTERM and the exit code (-1: no normal end in time).
    static int Terminate(QProcess &AProcess)
    {
        ::kill(static_cast<pid_t>(AProcess.processId()), SIGTERM);
        return WaitExitCode(AProcess, 30000);
    }
};
