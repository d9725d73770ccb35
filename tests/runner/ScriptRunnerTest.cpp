// The script runner as a program: what it sends to the automation object, with which D-Bus types,
// and where it stops. The object is the test's own, on a private session bus, so every call and
// every reply is under the test's control.
#include "engine/script/ovRecordedScript.h"
#include "runner/ovScriptRunner.h"
#include "tests/fixtures/DbusSessionBus.h"
#include "tests/support/TestText.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QDeadlineTimer>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace {

// The automation object's side: every call written down as "Member(signature): args" and
// answered as the test says.
class TFakeAutomation : public QDBusVirtualObject
{
public:
    QStringList Calls;
    // The member whose call is answered with an error.
    QString FailingMember;
    // The member whose call is answered with the not-done error.
    QString NotDoneMember;
    // The member whose reply comes this much later.
    QString SlowMember;
    int SlowMs = 0;
    // The first reply value of a member, 0 for the others (done, no file failed).
    QHash<QString, int> ReplyValues;
    // The second reply value of a member, the names of its failed files; none for the others (a
    // client that tells only the count).
    QHash<QString, QStringList> ReplyNames;

    QString introspect(const QString &) const override { return QString(); }
    bool handleMessage(const QDBusMessage &AMessage, const QDBusConnection &AConnection) override
    {
        QStringList args;
        for (const QVariant &arg : AMessage.arguments())
            args << arg.toString();
        Calls << QStringLiteral("%1(%2): %3").arg(AMessage.member(), AMessage.signature(), args.join(u'|'));
        if (AMessage.member() == FailingMember) {
            AConnection.send(AMessage.createErrorReply(Q("com.keltrix.OrvoFtp10.Error"), Q("the folder is gone")));
        } else if (AMessage.member() == NotDoneMember) {
            AConnection.send(AMessage.createErrorReply(ScriptCallNotDoneError, Q("Site \"gone\" does not exist")));
        } else if (AMessage.member() == SlowMember) {
            QTimer::singleShot(SlowMs, [AMessage, AConnection] { AConnection.send(AMessage.createReply()); });
        } else if (ReplyNames.contains(AMessage.member())) {
            AConnection.send(AMessage.createReply(
                QVariantList{ReplyValues.value(AMessage.member()), ReplyNames.value(AMessage.member())}));
        } else {
            AConnection.send(AMessage.createReply(QVariantList{ReplyValues.value(AMessage.member())}));
        }
        return true;
    }
};

struct TRunResult
{
    int ExitCode = -1;
    QString Errors;
};

class ScriptRunnerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!FBus.Start())
            GTEST_SKIP() << "no dbus-daemon";
        ASSERT_TRUE(FFolder.isValid());
        FConnection.emplace(QDBusConnection::connectToBus(FBus.Address(), Q("ScriptRunnerTest")));
        ASSERT_TRUE(FConnection->isConnected());
    }
    void TearDown() override
    {
        if (FConnection) {
            FConnection->unregisterObject(ScriptObjectPath);
            FConnection.reset();
            QDBusConnection::disconnectFromBus(Q("ScriptRunnerTest"));
        }
    }
    bool ServeObject()
    {
        return FConnection->registerService(ScriptObjectBusName)
               && FConnection->registerVirtualObject(ScriptObjectPath, &Object);
    }
    QString WriteScript(const QByteArray &AText)
    {
        const QString path = FFolder.filePath(Q("replay.vbs"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(AText) != AText.size())
            return QString();
        return path;
    }
    /// Runs the runner on the script while this process serves the bus; with ALauncher, through
    /// that command (its program and arguments before the runner's).
    TRunResult Run(const QString &AScript, QStringList ALauncher = {})
    {
        QProcess runner;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(Q("DBUS_SESSION_BUS_ADDRESS"), FBus.Address());
        runner.setProcessEnvironment(environment);
        ALauncher << Q(ORVO_SCRIPT_RUNNER) << AScript;
        runner.start(ALauncher.takeFirst(), ALauncher);
        if (!runner.waitForStarted())
            return {};
        const QDeadlineTimer patience(120'000);
        while (runner.state() != QProcess::NotRunning && !patience.hasExpired())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        if (runner.state() != QProcess::NotRunning) {
            runner.kill();
            runner.waitForFinished();
            return {};
        }
        return {runner.exitStatus() == QProcess::NormalExit ? runner.exitCode() : -1,
                QString::fromUtf8(runner.readAllStandardError())};
    }

    DbusSessionBus &Bus() { return FBus; }

    TFakeAutomation Object;

private:
    DbusSessionBus FBus;
    QTemporaryDir FFolder;
    std::optional<QDBusConnection> FConnection;
};

const QByteArray ScriptHead = "' recorded\r\n"
                              "Set OrvoFTP = CreateObject(\"OrvoFtp10.Orvo_FTP_Automation\")\r\n";

TEST_F(ScriptRunnerTest, EveryMemberIsCalledInOrderWithItsTypesAndThePasswordDeciphered)
{
    ASSERT_TRUE(ServeObject());
    const QByteArray password = EncipherScriptPassword(Q("pä\"ss")).toUtf8();
    const QByteArray script =
        ScriptHead
        + "OrvoFTP.ConnectToSiteWait \"Sites\\a \"\"b\"\"\"\r\n"
          "OrvoFTP.DownloadFileWait \"h\", \"u\", \"" + password + "\", \"\", \"\", \"/l/f\", \"/r/f\"\r\n"
          "OrvoFTP.UploadFileWait \"h\", \"u\", \"\", \"\", \"\", \"/l/f\", \"/r/f\"\r\n"
          "OrvoFTP.DownloadDirWait \"h\", \"u\", \"p\", \"px\", \"8080\", \"/l/\", \"/r/\"\r\n"
          "OrvoFTP.UploadDirWait \"h\", \"u\", \"p\", \"\", \"\", \"/l/d\", \"/r/\"\r\n"
          "OrvoFTP.SynchronizeDirWait \"Sites\\a\", \"/l\", \"/r/\", \"1\", \"0\", -1, \"1\"\r\n"
          "OrvoFTP.RenameFile \"-1\", \"/r/a\" & Chr(10) & \"b\", \"/r/\xc3\xa9\"\r\n"
          "OrvoFTP.DeleteFile \"-1\", \"/r/x\"\r\n"
          "OrvoFTP.DeleteFolder \"-1\", \"/r/d\"\r\n"
          "OrvoFTP.CreateFolder \"-1\", \"/r/n\"\r\n"
          "OrvoFTP.SetRemoteFileAttribs -1, \"/r/f\", \"644\"\r\n"
          "OrvoFTP.DisconnectFromSiteWait \"Sites\\a\"\r\n";
    const TRunResult result = Run(WriteScript(script));
    EXPECT_EQ(result.ExitCode, 0) << result.Errors.toStdString();
    EXPECT_EQ(result.Errors, QString());
    EXPECT_EQ(Object.Calls, QStringList({
                                Q("ConnectToSiteWait(s): Sites\\a \"b\""),
                                Q("DownloadFileWait(sssssss): h|u|pä\"ss|||/l/f|/r/f"),
                                Q("UploadFileWait(sssssss): h|u||||/l/f|/r/f"),
                                Q("DownloadDirWait(sssssss): h|u|p|px|8080|/l/|/r/"),
                                Q("UploadDirWait(sssssss): h|u|p|||/l/d|/r/"),
                                Q("SynchronizeDirWait(sssnnnn): Sites\\a|/l|/r/|1|0|-1|1"),
                                Q("RenameFile(sss): -1|/r/a\nb|/r/é"),
                                Q("DeleteFile(ss): -1|/r/x"),
                                Q("DeleteFolder(ss): -1|/r/d"),
                                Q("CreateFolder(ss): -1|/r/n"),
                                Q("SetRemoteFileAttribs(sss): -1|/r/f|644"),
                                Q("DisconnectFromSiteWait(s): Sites\\a"),
                            }));
}

// A script the runner does not fully accept runs nothing at all, also when the fault lies after
// good lines; the line and the reason go to stderr.
TEST_F(ScriptRunnerTest, AScriptWithABrokenLineRunsNothing)
{
    ASSERT_TRUE(ServeObject());
    struct Case
    {
        const char *Body;
        const char *Error;
    };
    const Case cases[] = {
        {"OrvoFTP.CreateFolder \"-1\", \"/a\"\r\nOrvoFTP.CreateFolder \"-1\", \"/b\"\r\nCreateObject(\"WScript.Shell\").Run \"rm -rf /\"\r\n",
         "(5): the script was not run: not a call of OrvoFTP"},
        {"OrvoFTP.CreateFolder \"-1\", \"/a\"\r\nOrvoFTP.DeleteFile \"-1\"\r\n",
         "(4): the script was not run: DeleteFile takes 2 arguments"},
        {"OrvoFTP.DownloadFileWait \"h\", \"u\", \"{orvo-cipher}!!\", \"\", \"\", \"/l\", \"/r\"\r\n",
         "(3): the script was not run: "},
        // Accepted by the reader, but a flag that is no number cannot be sent.
        {"OrvoFTP.CreateFolder \"-1\", \"/a\"\r\nOrvoFTP.SynchronizeDirWait \"s\", \"/l\", \"/r/\", \"yes\", \"0\", \"0\", \"0\"\r\n",
         "(4): argument 4 of SynchronizeDirWait is not a number from -128 to 127: \"yes\""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Body);
        const QString path = WriteScript(ScriptHead + c.Body);
        const TRunResult result = Run(path);
        EXPECT_NE(result.ExitCode, 0);
        EXPECT_TRUE(result.Errors.startsWith(path + Q(c.Error))) << result.Errors.toStdString();
    }
    EXPECT_EQ(Object.Calls, QStringList());
}

TEST_F(ScriptRunnerTest, AFailingCallStopsTheScriptAtItsLine)
{
    ASSERT_TRUE(ServeObject());
    Object.FailingMember = Q("DeleteFolder");
    const QString path = WriteScript(ScriptHead
                                     + "OrvoFTP.CreateFolder \"-1\", \"/a\"\r\n"
                                       "\r\n"
                                       "OrvoFTP.DeleteFolder \"-1\", \"/gone\"\r\n"
                                       "OrvoFTP.CreateFolder \"-1\", \"/b\"\r\n");
    const TRunResult result = Run(path);
    EXPECT_EQ(result.ExitCode, 1);
    EXPECT_EQ(result.Errors, path + Q("(5): the folder is gone\n"));
    EXPECT_EQ(Object.Calls, QStringList({Q("CreateFolder(ss): -1|/a"), Q("DeleteFolder(ss): -1|/gone")}));
}

// Qt's D-Bus thread still handles an error reply after it has woken the runner: a runner that
// ended at once printed Qt's "Trying to construct an instance of an invalid type" for the
// reply's types. On one processor the woken runner runs first, as often on a busy machine.
TEST_F(ScriptRunnerTest, ARunThatEndsOnAnErrorReplyPrintsOnlyItsReport)
{
    ASSERT_TRUE(ServeObject());
    Object.FailingMember = Q("DeleteFolder");
    Object.NotDoneMember = Q("UploadDirWait");
    const struct
    {
        const char *Call;
        const char *Report;
    } cases[] = {
        {"OrvoFTP.DeleteFolder \"-1\", \"/gone\"", "the folder is gone"},
        {"OrvoFTP.UploadDirWait \"gone\", \"\", \"\", \"\", \"\", \"/l/\", \"/r/\"",
         "UploadDirWait was not done: Site \"gone\" does not exist"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Call);
        const QString path = WriteScript(ScriptHead + c.Call + "\r\n");
        const QString expected = path + Q("(3): ") + Q(c.Report) + u'\n';
        for (int run = 0; run < 30; ++run) {
            const QString errors = Run(path, {Q("taskset"), Q("-c"), Q("0")}).Errors;
            if (errors != expected) {
                ADD_FAILURE() << "run " << run << ": " << errors.toStdString();
                break;
            }
        }
    }
}

// A Result that is not 0 and files that failed in a Wait are failures too: each is reported with
// its line, the script goes on as the script itself would, and the status says that not all was
// done. Every failed file a client names is named, one a line, shown so that no name can pass
// for a line of its own; a client that names none is told by its count.
TEST_F(ScriptRunnerTest, CallsThatWereNotDoneAreReportedAndTheScriptGoesOn)
{
    ASSERT_TRUE(ServeObject());
    Object.ReplyValues = {{Q("ConnectToSiteWait"), 1},
                          {Q("DeleteFile"), 1},
                          {Q("DownloadDirWait"), 2},
                          {Q("UploadDirWait"), 3},
                          {Q("DeleteFolder"), static_cast<int>(0x80004005u)}};
    Object.ReplyNames = {{Q("UploadDirWait"), {Q("/l/a, b.txt"), Q("/l/é\nx:\u202e.txt"), Q("/l/c")}}};
    const QString path = WriteScript(ScriptHead
                                     + "OrvoFTP.ConnectToSiteWait \"Sites\\gone\"\r\n"
                                       "OrvoFTP.DeleteFile \"-1\", \"/r/x\"\r\n"
                                       "OrvoFTP.DownloadDirWait \"h\", \"u\", \"p\", \"\", \"\", \"/l/\", \"/r/half\"\r\n"
                                       "OrvoFTP.DownloadFileWait \"h\", \"u\", \"p\", \"\", \"\", \"/l/f\", \"/r/f\"\r\n"
                                       "OrvoFTP.DeleteFolder \"-1\", \"/r/d\"\r\n"
                                       "OrvoFTP.UploadDirWait \"h\", \"u\", \"p\", \"\", \"\", \"/l\", \"/r/\"\r\n"
                                       "OrvoFTP.CreateFolder \"-1\", \"/r/n\"\r\n");
    const TRunResult result = Run(path);
    EXPECT_EQ(result.ExitCode, 1);
    EXPECT_EQ(result.Errors.toStdString(),
              (path + Q("(3): ConnectToSiteWait was not done (Result 1)\n") + path
               + Q("(4): DeleteFile was not done (Result 1)\n") + path + Q("(5): DownloadDirWait: 2 file(s) failed\n")
               + path + Q("(7): DeleteFolder was not done (Result 0x80004005)\n") + path
               + Q("(8): UploadDirWait: 3 file(s) failed:\n"
                   "  /l/a, b.txt\n"
                   "  /l/é<U+000A>x:<U+202E>.txt\n"
                   "  /l/c\n"))
                  .toStdString());
    EXPECT_EQ(Object.Calls.size(), 7);
}

// A call that did nothing and says why with the not-done error: reported with the reason, and the
// script goes on.
TEST_F(ScriptRunnerTest, ACallThatSaysItWasNotDoneIsReportedWithItsReason)
{
    ASSERT_TRUE(ServeObject());
    Object.NotDoneMember = Q("UploadFileWait");
    const QString path = WriteScript(ScriptHead
                                     + "OrvoFTP.UploadFileWait \"gone\", \"\", \"\", \"\", \"\", \"/l/f\", \"/r/f\"\r\n"
                                       "OrvoFTP.CreateFolder \"-1\", \"/r/n\"\r\n");
    const TRunResult result = Run(path);
    EXPECT_EQ(result.ExitCode, 1);
    EXPECT_EQ(result.Errors, path + Q("(3): UploadFileWait was not done: Site \"gone\" does not exist\n"));
    EXPECT_EQ(Object.Calls.size(), 2);
}

// Nobody owns the name, and the bus cannot start a client for it (no activation file, or the
// program it names fails): the script stops at the object's line, running nothing.
TEST_F(ScriptRunnerTest, WithoutAClientTheScriptStopsWhereTheObjectIsCreated)
{
    const QString path = WriteScript(ScriptHead + "OrvoFTP.CreateFolder \"-1\", \"/a\"\r\n");
    const TRunResult unknown = Run(path);
    EXPECT_EQ(unknown.ExitCode, 1);
    EXPECT_TRUE(unknown.Errors.startsWith(path + Q("(2): the automation object could not be created: ")))
        << unknown.Errors.toStdString();

    ASSERT_TRUE(Bus().WriteServiceFile(ScriptObjectBusName, Q("/bin/false")));
    const TRunResult failed = Run(path);
    EXPECT_EQ(failed.ExitCode, 1);
    EXPECT_TRUE(failed.Errors.startsWith(path + Q("(2): the automation object could not be created: ")))
        << failed.Errors.toStdString();
    EXPECT_NE(failed.Errors, unknown.Errors);
}

// Transfers take as long as they take: a Wait member's reply after more than the bus library's
// default of 25 s still counts.
TEST_F(ScriptRunnerTest, AWaitCallIsNotCutShortByATimeout)
{
    ASSERT_TRUE(ServeObject());
    Object.SlowMember = Q("UploadDirWait");
    Object.SlowMs = 27'000;
    const TRunResult result = Run(WriteScript(ScriptHead
                                              + "OrvoFTP.UploadDirWait \"h\", \"u\", \"p\", \"\", \"\", \"/l\", \"/r/\"\r\n"
                                                "OrvoFTP.CreateFolder \"-1\", \"/after\"\r\n"));
    EXPECT_EQ(result.ExitCode, 0) << result.Errors.toStdString();
    EXPECT_EQ(Object.Calls.size(), 2);
}

} // namespace
