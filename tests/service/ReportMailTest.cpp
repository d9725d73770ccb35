// The report e-mail against aiosmtpd: the TLS of each port, every mode with and without AUTH,
// failures and their log lines, a relay's pinned certificate, the message itself, and when a
// report goes out at all.
#include "engine/options/ovTaskPlannerSettings.h"
#include "platform/ini/IniFile.h"
#include "platform/messaging/WorkerThread.h"
#include "tests/fixtures/SmtpServer.h"
#include "tests/fixtures/TestCertificate.h"
#include "tests/service/ServiceTestSupport.h"
#include "tests/support/TestText.h"

#include <QDeadlineTimer>
#include <QJsonArray>
#include <QProcess>
#include <QTemporaryDir>

namespace {

// Each test starts an SmtpServer, calls StartFor to build a module that mails to it, and then
// Report to end a run and fetch the log line. StartFor fills the global mail settings, so a test
// that wants other values has to set them after it.
class ReportMailTest : public ServiceModuleTest
{
protected:
    /// The module with mails to AServer in the mode ATls.
    /// The module with mails to AServer in the mode ATls. Untrusted: only the system's store,
    /// which does not hold the server's throw-away certificate, is trusted.
    void StartFor(const SmtpServer &AServer, TSmtpTls ATls, int ATimeout = 30, bool ATrusted = true)
    {
        AddFileTask();
        WriteTaskFile();
        TDMSeams seams = Seams();
        // Ignores port and password: the test server's port says nothing about the mode wanted.
        // The rule for real ports is tested separately by calling SmtpTlsForPort.
        seams.Mail.TlsForPort = [ATls](int, bool) { return ATls; };
        seams.Mail.CAFile = ATrusted ? AServer.CertificatePath() : QString();
        seams.Mail.ConnectTimeout = ATimeout;
        // The default of 30 allows 60 in total, a ConnectTimeout of 2 allows 4.
        seams.Mail.TotalTimeout = 2 * ATimeout;
        // Built here and not by Start, so that the changed seams are handed in.
        Module = std::make_unique<TDM>(std::move(seams));
        // After the start, which read the settings file.
        g_SMTPServer = Q("127.0.0.1");
        g_SMTPPort = AServer.Port();
        g_ProgramEMail = Q("service@example.org");
        g_AdminEMail = Q("admin@example.org");
        g_AuthenticationType = 1;
    }
    /// A run ends with ANumber; the report's log line, or an empty text when none came.
    QString Report(TMessageNumber ANumber, TTaskSendMail ASend = smAlways)
    {
        const std::shared_ptr<TOrvoFTPTask> task = Task(0);
        task->SendEMail = ASend;
        task->RemoteURL = Q("\\\\ovp\\site\\");
        // The first result has to fit the message delivered, as it becomes the status shown in the
        // log and in the mail.
        task->SetLastResults({ANumber == WM_TASK_SUCCEEDED ? Q("Status: OK") : Q("Status: Failed (550 gone)"),
                              Q("Files transferred: 1")});
        Deliver(ANumber, task);
        // The mail is sent while messages are being pumped, so the wait has to keep pumping for
        // its end to be handled. The deadline of 60 seconds keeps a mail that never ends from
        // hanging the test.
        const QDeadlineTimer deadline(60000);
        while (Module->MailsInFlight() > 0 && !deadline.hasExpired())
            TWorkerThread::PumpMessages(20);
        // Handles what is still queued when the count has reached zero, so that the log is
        // complete before it is searched.
        TWorkerThread::PumpMessages(0);
        // Returns the first such line of the log. After several reports into one log this is the
        // line of the earliest, so such a test has to look at the server instead.
        for (const QString &line : LogMessages())
            if (line.startsWith(Q("! Email Notification")))
                return line;
        return QString();
    }
};

} // namespace

// Ports 465 and 587 have a fixed mode, with or without a password. On other ports, here 25 and
// 2525, TLS is taken when offered, but a password makes STARTTLS mandatory, so that it is not sent
// in the clear.
TEST(ReportMailTlsTest, TheTlsOfAPort)
{
    struct TCase
    {
        int Port;
        bool Password;
        TSmtpTls Tls;
    };
    for (const TCase &c : {TCase{465, false, TSmtpTls::Implicit}, TCase{465, true, TSmtpTls::Implicit},
                           TCase{587, false, TSmtpTls::StartTls}, TCase{587, true, TSmtpTls::StartTls},
                           TCase{25, false, TSmtpTls::WhenOffered}, TCase{25, true, TSmtpTls::StartTls},
                           TCase{2525, false, TSmtpTls::WhenOffered}, TCase{2525, true, TSmtpTls::StartTls}}) {
        SCOPED_TRACE(c.Port);
        SCOPED_TRACE(c.Password);
        EXPECT_EQ(SmtpTlsForPort(c.Port, c.Password), c.Tls);
    }
}

TEST_F(ReportMailTest, EveryModeAndItsFailures)
{
    const QString sent = Q("! Email Notification. Message has been sent successfully. Local file \"/tmp/a.txt\".");
    // Server is what the server offers, Tls what the client asks for; the failures come from pairs
    // that do not fit. Messages and AuthAttempts are counted by the server and show how far the
    // client got.
    struct TCase
    {
        const char *Name;
        SmtpServer::TOptions Server;
        TSmtpTls Tls; // the client's
        const char *Account;
        bool RightPassword;
        const char *From;
        QString Logged; // its start
        int Messages;
        int AuthAttempts;
    };
    // With an account on port 2525 the rule demands STARTTLS; the plain server has none, so the
    // mail ends as a connect error with 0 login attempts. A wrong password does reach the server:
    // 1 attempt, 0 messages. The Gmail case uses the same server and differs in the sender alone,
    // so it is the sender's address that selects the longer text. The address with a line break
    // would smuggle in a second recipient command, and must end without any message.
    const std::vector<TCase> cases = {
        {"plain without AUTH", {SmtpServer::Plain, false}, TSmtpTls::WhenOffered, "", true, "service@example.org", sent,
         1, 0},
        {"STARTTLS offered, no AUTH", {SmtpServer::StartTls, false}, SmtpTlsForPort(25, false), "", true,
         "service@example.org", sent, 1, 0},
        {"implicit TLS", {SmtpServer::Implicit, false}, TSmtpTls::Implicit, "", true, "service@example.org", sent, 1, 0},
        {"STARTTLS with AUTH", {SmtpServer::StartTls, true}, TSmtpTls::StartTls, "reporter", true,
         "service@example.org", sent, 1, 1},
        {"an account without STARTTLS", {SmtpServer::Plain, true}, SmtpTlsForPort(2525, true), "reporter", true,
         "service@example.org", Q("! Email Notification Error. Unable to connect. Native message: "), 0, 0},
        {"a wrong password", {SmtpServer::StartTls, true}, TSmtpTls::StartTls, "reporter", false,
         "service@example.org", Q("! Email Notification Error. Unable to authenticate. Native message: "), 0, 1},
        {"a Gmail sender", {SmtpServer::StartTls, true}, TSmtpTls::StartTls, "reporter", false, "service@gmail.com",
         Q("! Email Notification Error. Unable to authenticate. May be problem in less secure app access. Please "
           "allow less secure apps at https://myaccount.google.com/lesssecureapps. Native message: "),
         0, 1},
        {"an address with a line break", {SmtpServer::Plain, false}, TSmtpTls::WhenOffered, "", true,
         "a@example.org>\r\nRCPT TO:<b@example.org", Q("! Email Notification Error. Unable to send. Native message: "),
         0, 0},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        // The framework runs SetUp once per test, not per case, so the loop calls it to prepare
        // the fixture anew.
        SetUp();
        SmtpServer server(c.Server);
        ASSERT_TRUE(server.Start()) << server.Diagnostics();
        StartFor(server, c.Tls);
        // After StartFor, which sets g_ProgramEMail itself and would overwrite the case's sender.
        g_SMTPAccount = Q(c.Account);
        g_SMTPPassword = c.RightPassword ? server.Password() : Q("wrong");
        g_ProgramEMail = Q(c.From);
        const QString logged = Report(WM_TASK_SUCCEEDED);
        EXPECT_TRUE(logged.startsWith(c.Logged)) << logged.toStdString() << server.Diagnostics();
        EXPECT_TRUE(logged.endsWith(Q("Local file \"/tmp/a.txt\".")) || logged.endsWith(Q("Local file \"/tmp/a.txt\". ")));
        // The log must not show the account's password, whatever the outcome.
        EXPECT_FALSE(logged.contains(server.Password()));
        EXPECT_EQ(server.Messages().size(), c.Messages);
        EXPECT_EQ(server.AuthAttempts().size(), c.AuthAttempts);
        // The second condition keeps first() from an empty list when the count above has already
        // failed.
        if (c.Messages == 1 && server.Messages().size() == 1) {
            const QJsonObject message = server.Messages().first();
            // As the server saw it: the case that merely takes STARTTLS when offered must have
            // arrived encrypted as well.
            EXPECT_EQ(message.value(Q("tls")).toBool(), c.Server.Mode != SmtpServer::Plain);
            EXPECT_EQ(message.value(Q("authenticated")).toBool(), c.AuthAttempts == 1);
        }
        // Ends the module while its server still exists; the server goes at the end of the
        // iteration.
        Stop();
    }
}

TEST_F(ReportMailTest, STARTTLSTakenWhenOfferedStillVerifiesTheCertificate)
{
    SmtpServer server({SmtpServer::StartTls, false});
    ASSERT_TRUE(server.Start()) << server.Diagnostics();
    // Port 25 without a password gives WhenOffered, and the last argument leaves the server's
    // certificate untrusted. The failed check must end the mail, not make it fall back to an
    // unencrypted one.
    StartFor(server, SmtpTlsForPort(25, false), 30, false);
    EXPECT_TRUE(Report(WM_TASK_SUCCEEDED).startsWith(Q("! Email Notification Error. Unable to connect. Native message: ")));
    EXPECT_EQ(server.Messages().size(), 0) << "nothing goes to a server that cannot be verified";
}

// A relay with a certificate of its own: the mail settings pin its SHA-256 fingerprint as
// "openssl x509 -fingerprint -sha256" shows it (any case, with or without colons). That one
// certificate passes, whatever its authority; any other fails as before, and the account's
// password goes to no other server.
TEST_F(ReportMailTest, OnlyThePinnedRelayCertificatePasses)
{
    // A directory of its own, apart from the servers' certificates; it must outlive the loop,
    // which reads the certificate from it.
    QTemporaryDir elsewhere;
    TestCertificate another;
    ASSERT_TRUE(another.Create(elsewhere.path())) << another.Error().toStdString();
    // Has openssl compute the fingerprint, so the expected value does not come from the code under
    // test. The part behind the equals sign is taken, without the line feed at its end.
    const auto fingerprint = [](const QString &ACertificate) {
        QProcess openssl;
        openssl.start(Q("openssl"), {Q("x509"), Q("-noout"), Q("-fingerprint"), Q("-sha256"), Q("-in"), ACertificate});
        openssl.waitForFinished(30000);
        // "sha256 Fingerprint=AB:CD:..."
        return QString::fromLatin1(openssl.readAllStandardOutput()).section(u'=', 1).trimmed();
    };
    const QString sent = Q("! Email Notification. Message has been sent successfully.");
    const QString refused = Q("! Email Notification Error. Unable to connect. Native message: ");
    struct TCase
    {
        const char *Name;
        bool PinTheRelay; // else the other certificate's fingerprint
        // Turns the fingerprint into the text that is written to the settings.
        std::function<QString(const QString &)> Written;
        QString Logged; // its start
        int Messages;
    };
    // The two accepted spellings name the same 32 bytes. The broken one keeps 40 of 95 characters,
    // which is 13 bytes and half of another; a matching beginning must not be enough.
    const TCase cases[] = {
        {"the relay's certificate", true, [](const QString &AFingerprint) { return AFingerprint; }, sent, 1},
        {"the relay's, lower case without colons", true,
         [](const QString &AFingerprint) { return QString(AFingerprint).remove(u':').toLower(); }, sent, 1},
        {"another certificate", false, [](const QString &AFingerprint) { return AFingerprint; }, refused, 0},
        {"no fingerprint", true, [](const QString &) { return QString(); }, refused, 0},
        {"a broken fingerprint", true, [](const QString &AFingerprint) { return AFingerprint.left(40); }, refused, 0},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        SetUp();
        SmtpServer server({SmtpServer::StartTls, true});
        ASSERT_TRUE(server.Start()) << server.Diagnostics();
        const QString pin = fingerprint(c.PinTheRelay ? server.CertificatePath() : another.CertificatePath());
        // 32 bytes as two hex digits each and 31 colons between them make 95 characters. This also
        // stops the test when openssl did not run and the output is empty.
        ASSERT_EQ(pin.size(), 95) << pin.toStdString();
        {
            // Written after SetUp and before StartFor, because the module reads the pin from the
            // file when it starts.
            TIniFile ini(TaskPlannerIniFile, true);
            ini.WriteString(Q("Options"), Q("g_SMTPCertificate"), c.Written(pin));
            ini.UpdateFile();
        }
        // Nothing but the system's store is trusted otherwise.
        StartFor(server, TSmtpTls::StartTls, 30, false);
        g_SMTPAccount = server.User();
        g_SMTPPassword = server.Password();
        const QString logged = Report(WM_TASK_SUCCEEDED);
        EXPECT_TRUE(logged.startsWith(c.Logged)) << logged.toStdString() << server.Diagnostics();
        EXPECT_EQ(server.Messages().size(), c.Messages);
        // A login is tried exactly where a message arrives, so a refused certificate means 0
        // attempts: the password was not offered to that server.
        EXPECT_EQ(server.AuthAttempts().size(), c.Messages);
        Stop();
    }
}

TEST_F(ReportMailTest, ASilentServerGivesTheConnectLine)
{
    SmtpServer server({SmtpServer::Silent, false});
    ASSERT_TRUE(server.Start()) << server.Diagnostics();
    // The short timeout of 2 ends the attempt well before the 60 seconds that Report waits. A
    // server that accepts and then says nothing has to count as a failed connection.
    StartFor(server, TSmtpTls::WhenOffered, 2);
    EXPECT_TRUE(Report(WM_TASK_FAILED).startsWith(Q("! Email Notification Error. Unable to connect. Native message: ")));
}

TEST_F(ReportMailTest, TheMessage)
{
    SmtpServer server({SmtpServer::Plain, false});
    ASSERT_TRUE(server.Start()) << server.Diagnostics();
    StartFor(server, TSmtpTls::WhenOffered);
    Report(WM_TASK_SUCCEEDED);
    ASSERT_EQ(server.Messages().size(), 1) << server.Diagnostics();
    const QJsonObject message = server.Messages().first();
    EXPECT_EQ(message.value(Q("from")).toString(), Q("service@example.org"));
    EXPECT_EQ(message.value(Q("to")).toArray(), QJsonArray{Q("admin@example.org")});
    const QString data = message.value(Q("data")).toString();
    // Built from the test's Clock, so the subject can be compared exactly; the same text is also
    // the first line of the body.
    const QString subject = Q("ORVO-FTP 11 Task Planner Service Report - ") + TServiceLog::DateTimeText(Clock);
    // The first empty line ends the headers. A position of 0 or -1 would mean no headers or no
    // body, and the parts below could not be cut.
    const qsizetype split = data.indexOf(Q("\r\n\r\n"));
    ASSERT_GT(split, 0) << data.toStdString();
    const QStringList headers = data.left(split).split(Q("\r\n"));
    EXPECT_TRUE(headers.contains(Q("From: \"ORVO-FTP 11 Task Planner Service\" <service@example.org>")))
        << data.toStdString();
    EXPECT_TRUE(headers.contains(Q("To: <admin@example.org>")));
    EXPECT_TRUE(headers.contains(Q("Subject: ") + subject));
    EXPECT_TRUE(headers.contains(Q("Content-Type: text/plain; charset=UTF-8")));
    // Date and Message-ID differ from run to run, so only their form is checked, and that each
    // occurs exactly once. The ID ends with the domain of the sender's address.
    EXPECT_EQ(headers.filter(QRegularExpression(Q("^Date: .+"))).size(), 1);
    EXPECT_EQ(headers.filter(QRegularExpression(Q("^Message-ID: <.+@example.org>$"))).size(), 1);
    // Skips the 4 characters of the two line breaks. The empty entry at the end of the list makes
    // the join finish with a line break, as the body must.
    EXPECT_EQ(data.mid(split + 4),
              QStringList({subject, Q("Server: \\\\ovp\\site\\"), Q("Local Object: /tmp/a.txt"),
                           Q("Object on Server: a.txt"), Q("Task Type: Download"), Q("Result:"), Q("Status: OK"),
                           Q("Files transferred: 1"), QString()})
                  .join(Q("\r\n")));
}

// A header carries ASCII only, so such a subject goes out as an encoded word: the Base64 form of
// its UTF-8 bytes between "=?UTF-8?B?" and "?=". The line breaks in the comparison make sure that
// the whole header line matches.
TEST(ReportMailMessageTest, ASubjectOutsideAsciiIsEncoded)
{
    const QByteArray message = SmtpMessage(Q("Dienst"), Q("a@example.org"), Q("b@example.org"), Q("Bericht über Aufgaben"),
                                           {Q("Zeile")}, QDateTime::currentDateTime());
    EXPECT_TRUE(message.contains("\r\nSubject: =?UTF-8?B?" + QByteArray("Bericht über Aufgaben").toBase64() + "?=\r\n"))
        << message.toStdString();
    EXPECT_TRUE(message.endsWith("\r\n\r\nZeile\r\n"));
}

// Server and module serve all six cases, so the server's count adds up: 0, 0, 0, 1, 2, 3. A mail
// too many shows in its own case and in those after it.
TEST_F(ReportMailTest, WhenAReportGoesOut)
{
    SmtpServer server({SmtpServer::Plain, false});
    ASSERT_TRUE(server.Start()) << server.Diagnostics();
    StartFor(server, TSmtpTls::WhenOffered);
    struct TCase
    {
        TTaskSendMail Send;
        TMessageNumber End;
        bool Mailed;
    };
    int mails = 0;
    for (const TCase &c : {TCase{smNever, WM_TASK_SUCCEEDED, false}, TCase{smNever, WM_TASK_FAILED, false},
                           TCase{smOnFailure, WM_TASK_SUCCEEDED, false}, TCase{smOnFailure, WM_TASK_FAILED, true},
                           TCase{smAlways, WM_TASK_SUCCEEDED, true}, TCase{smAlways, WM_TASK_FAILED, true}}) {
        SCOPED_TRACE(static_cast<int>(c.Send));
        SCOPED_TRACE(static_cast<int>(c.End));
        // Returns once no mail is in flight, so the count below is settled. Its result is not
        // used, as the log would give the first report's line again.
        Report(c.End, c.Send);
        mails += c.Mailed ? 1 : 0;
        EXPECT_EQ(server.Messages().size(), mails);
    }
}
