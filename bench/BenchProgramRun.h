#pragma once
// Our program timed as a whole, the way a user runs it unattended: the script runner
// ovScriptRunner on a script of automation calls, whose first call has a private session bus
// start the client OrvoFtp10 hidden ("/ns"). A run's clock starts before the runner starts and
// stops once the runner and the client the bus started for it have both ended, as a peer's
// process is timed from its start to its exit.
//
// The benchmark's own process takes the client's settings folders (a sandbox of this run), so
// that the sites, host keys and certificates it stores are the ones the client reads.
#include "engine/ftpstorage/ovCertificateTrust.h"
#include "engine/script/ovRecordedScript.h"
#include "engine/script/ovRecordedScriptWriter.h"
#include "engine/sftpstorage/ovHostFingerprints.h"
#include "engine/sites/ovRemoteFileStorageSitesLists.h"
#include "engine/sites/ovRemoteFileStorageSitesProfile.h"
#include "engine/sites/ovSiteStore.h"
#include "tests/fixtures/ClientSandbox.h"
#include "tests/fixtures/DbusSessionBus.h"
#include "tests/fixtures/ProcessTable.h"
#include "tests/support/TrustedTestCertificate.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <csignal>
#include <cstdio>

class TProgramRun
{
public:
    /// Before the application object: this process takes the sandbox's folders.
    TProgramRun()
    {
        const QProcessEnvironment environment = FSandbox.Environment();
        for (const QString &name : environment.keys())
            qputenv(name.toLocal8Bit().constData(), environment.value(name).toLocal8Bit());
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    }

    /// After the application object: the bus that starts the client. False with a message on stderr.
    bool Start()
    {
        CreateSiteLists();
        FBus.SetEnvironment(FSandbox.Environment());
        if (!FSandbox.IsValid() || !FBus.Start()
            || !FBus.WriteServiceFile(ScriptObjectBusName, QStringLiteral("\"" ORVO_CLIENT_PROGRAM "\" /ns"))) {
            std::fprintf(stderr, "no sandbox or no dbus-daemon\n");
            return false;
        }
        return true;
    }

    /// A personal site the client finds by its path; the site is saved at once.
    QString AddSite(const QString &AName, TRemoteConnectionProtocol AProtocol, quint16 APort, const QString &AUser,
                    const QString &APassword, const QString &APrivateKey = QString())
    {
        TRemoteServerInfo *site = PersonalServers()->FTPServers().Add();
        site->ProfileName = AName;
        site->ServerID = AName + QStringLiteral("-id");
        site->Hostname = QStringLiteral("127.0.0.1");
        site->Port = QString::number(APort);
        site->Username = AUser;
        site->Password = APassword;
        site->Passive = true;
        site->ServerType = AProtocol;
        if (!APrivateKey.isEmpty()) {
            site->Authentication = 2;
            site->PrivateKey = APrivateKey;
        }
        const QString failure = TSiteStore::SaveServers();
        if (!failure.isEmpty())
            std::fprintf(stderr, "the sites were not saved: %s\n", qPrintable(failure));
        return TSiteStore::FullPathToProfile(site);
    }

    /// The client always trusts the certificate of the PEM file at the loopback port.
    static void TrustCertificate(const QString &APemFile, quint16 APort)
    {
        StoreCertificate(LoopbackServer(APort), CertificateSha256(APemFile));
    }
    /// The client knows the SSH server's host key.
    static void KnowHostKey(quint16 APort, const QString &AFingerprint)
    {
        StoreHostFingerprint(QStringLiteral("127.0.0.1"), APort, AFingerprint);
    }

    /// "OrvoFTP.<member> <quoted arguments>", a script line.
    static QString Call(const char *AMember, const QStringList &AArguments)
    {
        QStringList quoted;
        for (const QString &argument : AArguments)
            quoted << ScriptStringLiteral(argument);
        return QStringLiteral("OrvoFTP.") + QLatin1String(AMember) + u' ' + quoted.join(QStringLiteral(", "));
    }

    /// Runs the calls as a script (written to AScript); seconds from the runner's start to the
    /// end of both processes, negative when a call was not done (what the runner said on stderr)
    /// or when the runner had not ended after ALimitSeconds (then both are killed and
    /// ATimedOut, when given, is set).
    double Run(const QString &AScript, const QStringList &ACalls, int ALimitSeconds = 3600, bool *ATimedOut = nullptr)
    {
        QFile script(AScript);
        const QByteArray text = (RecordingStartLines() + ACalls).join(QStringLiteral("\r\n")).toUtf8() + "\r\n";
        if (!script.open(QIODevice::WriteOnly) || script.write(text) != text.size())
            return -1;
        script.close();
        QProcessEnvironment environment = FSandbox.Environment();
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), FBus.Address());
        const QList<qint64> before = FBus.Processes();
        const QSet<qint64> idle(before.cbegin(), before.cend());
        QProcess runner;
        runner.setProcessEnvironment(environment);
        runner.setProcessChannelMode(QProcess::ForwardedChannels);
        QElapsedTimer clock;
        clock.start();
        runner.start(QStringLiteral(ORVO_SCRIPT_RUNNER), {AScript});
        const bool ended = runner.waitForFinished(ALimitSeconds * 1000);
        const bool done = ended && runner.exitStatus() == QProcess::NormalExit && runner.exitCode() == 0;
        // The hidden client ends once its last caller has left; the bus started it as a child.
        const QList<qint64> now = FBus.Processes();
        for (const qint64 client : QSet<qint64>(now.cbegin(), now.cend()) - idle) {
            if (!ended)
                ::kill(pid_t(client), SIGKILL);
            while (ProcessTable::IsRunning(client))
                QThread::usleep(2000);
        }
        if (ATimedOut)
            *ATimedOut = !ended;
        if (!ended) {
            runner.kill();
            runner.waitForFinished();
            std::fprintf(stderr, "our program had not ended after %d s\n", ALimitSeconds);
        }
        const double seconds = double(clock.nsecsElapsed()) / 1e9;
        return done ? seconds : -1;
    }

private:
    ClientSandbox FSandbox{QStringLiteral(ORVO_CLIENT_PROGRAM)};
    DbusSessionBus FBus;
};
