// The engine under aborts, time-outs, refusals and hostile replies: each request ends exactly
// once, never as a success it was not, and the engine stays usable.
#include "tests/ftp/engine/FtpEngineHarness.h"
#include "tests/support/TestText.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using TSafetyEngine = std::function<void(TSslFtpClient &)>;

// A completion: the request it ends and its code.
struct TSafetyEnd
{
    // The type matters as much as the code: it shows which request a completion belongs to when an
    // aborted one is followed by another.
    TFtpRequest RqType;
    int ErrCode;
    // Compares both fields; the vector comparison in RunSafetyStep depends on it.
    bool operator==(const TSafetyEnd &) const = default;
};

using TEnds = std::vector<TSafetyEnd>;

// GoogleTest finds this through the argument's namespace and uses it when two lists differ, so
// that a failure shows a request name and its code, such as 426, instead of raw bytes.
void PrintTo(const TSafetyEnd &end, std::ostream *os)
{
    *os << RequestName(end.RqType).toStdString() << ' ' << end.ErrCode;
}

// One thing done to the engine, then what it shows; unset fields go unchecked.
struct TSafetyStep
{
    // The cases fill these fields by name, and C++ demands that such initializers keep the order
    // of declaration, so moving a field breaks the cases that use it.
    TSafetyEngine Start = nullptr;                        // starts a request
    // Answers must be set whenever Call is: RunSafetyStep reads it with value(), which throws if
    // it is empty.
    std::function<bool(TSslFtpClient &)> Call = nullptr; // a blocking call, answering Answers
    std::optional<bool> Answers = std::nullopt;
    // Compared with the whole message. If it is unset, a throwing Start fails the step; if it is
    // set, a Start that does not throw fails it.
    std::optional<QString> Refusal = std::nullopt;         // Start throws this instead of starting
    std::function<bool(TSslFtpClient &)> Until = nullptr; // the event loop runs until it holds
    int PumpMs = 0;                                       // then this long
    // The list grows over the steps of a case: after a CWD cut short and a good PWD it reads {CWD,
    // 426}, {PWD, 0}. An empty list claims that nothing has completed, whereas an unset field
    // claims nothing.
    std::optional<TEnds> Done = std::nullopt;             // every completion so far, waited for
    std::optional<QString> ErrorMessage = std::nullopt;
    std::optional<QString> LastResponse = std::nullopt;
    std::optional<QString> DirResult = std::nullopt;
    std::optional<int> StatusCode = std::nullopt;
    std::optional<bool> Connected = std::nullopt;
    std::optional<TFtpState> State = std::nullopt;
};

// Open: connected with the banner read. Login: user and password set, not yet connected.
enum class TSafetyStart { Open, Login };

// One session: the server's script, how the engine is prepared, the steps run in order, and checks
// made once after the last step. Unset optional fields are skipped, as they are in a step.
struct TSafetyCase
{
    const char *Name = nullptr;
    QString Script = QString();
    std::vector<TSafetyStep> Steps = {};
    TSafetyStart Start = TSafetyStart::Open;
    // Runs before the connection is opened, so that a time-out or a line-end option already holds
    // for the banner.
    TSafetyEngine Options = nullptr;                     // set before the engine connects
    // Setting this makes the test destroy the engine before it compares, so it describes the
    // complete session, in the order received.
    std::optional<QStringList> Commands = std::nullopt; // what the server got, once the engine is gone
    std::optional<int> Connections = std::nullopt;
    // Searched for as parts of the display text. With the Open start, lines up to the banner are
    // missing, because the harness clears the display after opening.
    QStringList Shown = {}; // in the display
    // Also matched as parts of the text: "pw" covers "newpw" too, so a short entry can hit
    // harmless lines.
    QStringList NeverShown = {};
};

// Keeps a failing case readable: without it GoogleTest would dump the bytes of the struct.
void PrintTo(const TSafetyCase &c, std::ostream *os) { *os << c.Name; }

// Ends with a line feed so that a case can append its own script lines. User and password match
// those that the Login start sets.
const QString SafetyLogin = Q("send 220 hi\nexpect USER bob\nsend 331 p\nexpect PASS pw\nsend 230 in\n");

// The value is captured by copy because the returned function runs long after this call is over.
// With 1 a blocking call gives up after a second; with 0 it waits on, which a case proves with a
// reply held back for 1500 ms.
TSafetyEngine Timeout(int seconds)
{
    return [seconds](TSslFtpClient &e) { e.SetTimeout(seconds); };
}

// Values with CR, LF or NUL could smuggle commands of their own into the session.
std::vector<TSafetyStep> LineBreaksInValues()
{
    // Both lists grow together: each bad value adds one step, and that step expects all
    // completions so far, so the fourth expects four times 550.
    std::vector<TSafetyStep> steps;
    TEnds done;
    // Covers CR LF, LF alone, CR alone and NUL. Sent as it stands, the first would reach the
    // server as two lines, "CWD a" and "DELE x". The NUL is joined in as a QChar so that it
    // becomes part of the string and does not end it.
    for (const QString &bad : {Q("a\r\nDELE x"), Q("a\nb"), Q("a\rb"), QString(Q("a")) + QChar(0) + Q("b")}) {
        done.push_back({ftpCwdAsync, 550});
        steps.push_back({.Start = [bad](auto &e) { e.SetHostDirName(bad); e.CwdAsync(); }, .Done = done,
                         .ErrorMessage = Q("550 Command not sent: it holds a CR, LF or NUL character")});
    }
    // Proves two things: the refusals left the connection usable, and, together with the case's
    // command list, that NOOP is the only line the server received.
    steps.push_back({.Call = [](auto &e) { e.SetLocalFileName(Q("NOOP")); return e.Quote(); }, .Answers = true});
    return steps;
}

// A reply a hostile or broken server may send ends the request instead of hanging it.
TSafetyCase HostileReply(const char *name, const QString &reply, const QString &message)
{
    // The reply is given as script lines without a final line feed, which is added here. All such
    // cases expect the same end: a completion with 500, the connection dropped and the engine back
    // in ftpReady. The over-long line of 70000 characters has no line end in its script, so its
    // length alone must end the request.
    return {.Name = name,
            .Script = Q("send 220 hi\nexpect SYST\n") + reply + Q("\nsilence\n"),
            .Steps = {{.Start = [](auto &e) { e.SystAsync(); }, .Done = TEnds{{ftpSystAsync, 500}}, .ErrorMessage = message,
                       .Connected = false, .State = ftpReady}}};
}

const std::vector<TSafetyCase> &SafetyCases()
{
    // A step with Start returns at once and needs Done or PumpMs to see the outcome; a step with
    // Call blocks until the answer. Options can turn the outcome around: with the option set
    // emptied, a lone LF stays inside the reply, giving "215 first" and "215 UNIX" as one text.
    // With code page detection, the bytes C3 A9 and the single byte E9 must both yield the same é.
    static const std::vector<TSafetyCase> cases = {
        {.Name = "AbortWhileWaitingEndsWith426Once",
         .Script = Q("send 220 hi\nexpect PWD\nsilence\n"),
         .Steps = {{.Start = [](auto &e) { e.PwdAsync(); }, .PumpMs = 100},
                   {.Start = [](auto &e) { e.AbortAsync(); }, .State = ftpReady},
                   {.Done = TEnds{{ftpPwdAsync, 426}}, .ErrorMessage = Q("426 Operation aborted."), .Connected = false}}},
        {.Name = "AbortDuringLoginEndsTheCompositeWith426",
         .Script = Q("send 220 hi\nexpect USER bob\nsilence\n"),
         .Steps = {{.Start = [](auto &e) { e.ConnectAsync(); },
                    .Until = [](auto &e) { return e.State() == ftpWaitingResponse && e.Connected(); }, .PumpMs = 50},
                   {.Start = [](auto &e) { e.AbortAsync(); }, .Done = TEnds{{ftpConnectAsync, 426}}}},
         .Start = TSafetyStart::Login},
        {.Name = "AbortWhileIdleEndsNothing",
         .Script = Q("send 220 hi\nsilence\n"),
         .Steps = {{.Start = [](auto &e) { e.AbortAsync(); }, .PumpMs = 100, .Done = TEnds{}, .State = ftpReady}}},
        // ABOR cuts the waiting request short: it fails with 426, and the replies that belong to it
        // (here 426 then 226) can never end the next request.
        {.Name = "AborRepliesNeverEndTheNextRequest",
         .Script = Q("send 220 hi\nexpect CWD slow\nexpect ABOR\nsend 426 Transfer aborted\nsleep 100\n"
                     "send 226 ABOR successful\nexpect PWD\nsend 257 \"/real\"\nsilence\n"),
         .Steps = {{.Start = [](auto &e) { e.SetHostDirName(Q("slow")); e.CwdAsync(); }, .PumpMs = 100},
                   {.Start = [](auto &e) { e.AbortXferAsync(); }, .Done = TEnds{{ftpCwdAsync, 426}},
                    .ErrorMessage = Q("426 Operation aborted.")},
                   {.Start = [](auto &e) { e.PwdAsync(); }, .Done = TEnds{{ftpCwdAsync, 426}, {ftpPwdAsync, 0}},
                    .DirResult = Q("/real")}}},
        // A preliminary reply accepted by QUOTE leaves the final one owed: it must not end PWD.
        {.Name = "LateFinalReplyOfQuoteIsSkipped",
         .Script = Q("send 220 hi\nexpect RETR x\nsend 150 Opening\nexpect PWD\nsend 425 No data connection\n"
                     "send 257 \"/home\"\nsilence\n"),
         .Steps = {{.Start = [](auto &e) { e.SetLocalFileName(Q("RETR x")); e.QuoteAsync(); }, .Done = TEnds{{ftpQuoteAsync, 0}}},
                   {.Start = [](auto &e) { e.PwdAsync(); }, .Done = TEnds{{ftpQuoteAsync, 0}, {ftpPwdAsync, 0}},
                    .LastResponse = Q("257 \"/home\"")}}},
        {.Name = "BlockingCallGivesUpAndTheEngineIsUsableAgain",
         .Script = SafetyLogin + Q("expect CWD slow\nsilence\n"),
         .Steps = {{.Call = [](auto &e) { return e.Connect(); }, .Answers = true},
                   {.Call = [](auto &e) { e.SetHostDirName(Q("slow")); return e.Cwd(); }, .Answers = false,
                    .ErrorMessage = Q("426 Timeout"),
                    .LastResponse = Q("426 Timeout: waited 1 s for the server's answer to CWD"), .StatusCode = 426,
                    .Connected = false, .State = ftpReady},
                   // The aborted request's end still arrives, with its own request type.
                   {.PumpMs = 100, .Done = TEnds{{ftpConnectAsync, 0}, {ftpCwdAsync, 426}}},
                   {.Call = [](auto &e) { return e.Connect(); }, .Answers = true}},
         .Start = TSafetyStart::Login,
         .Options = Timeout(1),
         .Connections = 2},
        {.Name = "CrOnlyLineEndsAreNoLineEnds",
         .Script = Q("send 220 hi\nexpect SYST\nraw 215 UNIX\\r\nsilence\n"),
         .Steps = {{.Call = [](auto &e) { return e.Syst(); }, .Answers = false, .ErrorMessage = Q("426 Timeout"),
                    .LastResponse = Q("426 Timeout: waited 1 s for the server's answer to SYST")}},
         .Options = Timeout(1)},
        {.Name = "WithoutAcceptLFOnlyCrLfEndsALine",
         .Script = Q("send 220 hi\nexpect SYST\nraw 215 first\\n215 UNIX\\r\\n\nsilence\n"),
         .Steps = {{.Call = [](auto &e) { return e.Syst(); }, .Answers = true, .LastResponse = Q("215 first\n215 UNIX")}},
         .Options = [](auto &e) { e.SetOptions({}); e.SetTimeout(5); }},
        {.Name = "ZeroTimeoutWaitsUntilTheReply",
         .Script = Q("send 220 hi\nexpect SYST\nsleep 1500\nsend 215 UNIX\nsilence\n"),
         .Steps = {{.Call = [](auto &e) { return e.Syst(); }, .Answers = true}},
         .Options = Timeout(0)},
        {.Name = "RequestWhileAnotherRunsLeavesItAlone",
         .Script = Q("send 220 hi\nexpect PWD\nsleep 200\nsend 257 \"/x\"\nsilence\n"),
         .Steps = {{.Start = [](auto &e) { e.PwdAsync(); }},
                   {.Start = [](auto &e) { e.SystAsync(); }, .Refusal = Q("FTP component not ready, state Waiting Response")},
                   {.Call = [](auto &e) { return e.Syst(); }, .Answers = false}, // at once
                   {.Done = TEnds{{ftpPwdAsync, 0}}, .DirResult = Q("/x")}}},
        {.Name = "QuitAfterTheServerLeft",
         .Script = Q("send 220 hi\nclose\n"),
         .Steps = {{.Until = [](auto &e) { return !e.Connected(); }},
                   {.Start = [](auto &e) { e.QuitAsync(); }, .Done = TEnds{{ftpQuitAsync, 0}},
                    .LastResponse = Q("200 not connected")}}},
        {.Name = "LineBreaksInValuesAreNeverSent",
         .Script = Q("send 220 hi\nexpect NOOP\nsend 200 ok\nsilence\n"),
         .Steps = LineBreaksInValues(),
         .Commands = QStringList{Q("NOOP")}},
        {.Name = "SecretsAreMaskedInTheDisplay",
         .Script = SafetyLogin + Q("expect ACCT acc1\nsend 230 ok\nexpect SITE PSWD pw newpw\nsend 200 ok\n"
                                   "expect pass pw\nsend 230 ok\nsilence\n"),
         .Steps = {{.Call = [](auto &e) { return e.Connect(); }, .Answers = true},
                   {.Call = [](auto &e) { e.SetAccount(Q("acc1")); return e.acct(); }, .Answers = true},
                   {.Call = [](auto &e) { e.SetHostFileName(Q("newpw")); return e.SitePaswd(); }, .Answers = true},
                   {.Call = [](auto &e) { e.SetLocalFileName(Q("pass pw")); return e.Quote(); }, .Answers = true}},
         .Start = TSafetyStart::Login,
         .Shown = {Q("> PASS ****"), Q("> ACCT ****"), Q("> SITE PSWD ****"), Q("> pass ****")},
         .NeverShown = {Q("pw"), Q("acc1")}},
        {.Name = "OnCommandMayRewriteTheLine",
         .Script = Q("send 220 hi\nexpect STAT\nsend 211 ok\nsilence\n"),
         .Steps = {{.Call = [](auto &e) { return e.Syst(); }, .Answers = false, .StatusCode = 211}}, // SYST takes 215 only
         .Options = [](auto &e) { e.OnCommand = [](TCustomFtpCli *, QString &cmd) { cmd = Q("STAT"); }; },
         .Commands = QStringList{Q("STAT")}},
        HostileReply("HostileNul", Q("raw 215 UN\\0IX\\r\\n"), Q("500 Reply holds a NUL byte")),
        HostileReply("HostileTooLong", Q("raw 215 ") + QString(70000, u'x'), Q("500 Reply line too long")),
        HostileReply("HostileReset", Q("raw 215-part\\r\\n\nreset"), Q("500 Control connection closed - Connection reset by peer")),
        {.Name = "Utf8RepliesAreDetected",
         .Script = Q("send 220 hi\nexpect PWD\nsend 257 \"/caf\\xc3\\xa9\"\nexpect PWD\nsend 257 \"/caf\\xe9\"\nsilence\n"),
         .Steps = {{.Call = [](auto &e) { return e.Pwd(); }, .Answers = true, .DirResult = Q("/café")},
                   {.Call = [](auto &e) { return e.Pwd(); }, .Answers = true, .DirResult = Q("/café")}}, // Windows-1252 byte E9
         .Options = [](auto &e) { e.SetOptions(TFtpOptions{ftpAcceptLF, ftpAutoDetectCodePage}); }},
    };
    return cases;
}

// Acts first and checks afterwards: Start, Call, Until, the wait for completions, PumpMs, then the
// comparisons. The function returns void because the ASSERT macros need that, and a failed ASSERT
// leaves only this function, so the caller has to look for it.
void RunSafetyStep(TEngineHarness &h, const TSafetyStep &step)
{
    TSslFtpClient &e = *h.Engine;
    if (step.Start) {
        try {
            step.Start(e);
            // Reached only when Start did not throw, which is wrong if a refusal was expected.
            EXPECT_FALSE(step.Refusal.has_value()) << "no refusal";
        } catch (const FtpException &error) {
            // With no refusal expected, the message is compared with "(none)", so the step fails
            // and the output shows the message that came.
            EXPECT_EQ(error.Message(), step.Refusal.value_or(Q("(none)")));
        }
    }
    if (step.Call) {
        EXPECT_EQ(step.Call(e), step.Answers.value());
    }
    if (step.Until) {
        // Gives up after the harness's default of 10 seconds, so a condition that never holds
        // fails the step instead of hanging the run.
        ASSERT_TRUE(h.PumpUntil([&] { return step.Until(e); }));
    }
    // An empty list has nothing to wait for; a case that expects no completion sets PumpMs to give
    // a wrong one time to arrive.
    if (step.Done && !step.Done->empty()) {
        ASSERT_TRUE(h.WaitDone(step.Done->size())) << "no completion";
    }
    // Pumping comes before the comparison, so completions that arrive in this time are counted as
    // well.
    if (step.PumpMs > 0)
        h.PumpFor(step.PumpMs);
    // The harness's list is not cleared between steps, so this compares the history since the
    // start of the case, order included. A request that ended twice makes the list too long.
    if (step.Done) {
        TEnds done;
        for (const TCompletion &c : h.Done)
            done.push_back({c.RqType, c.ErrCode});
        EXPECT_EQ(done, *step.Done);
    }
    // The remaining checks use EXPECT, so one run of a step reports all its mismatches.
    if (step.ErrorMessage) {
        EXPECT_EQ(e.ErrorMessage(), *step.ErrorMessage);
    }
    if (step.LastResponse) {
        EXPECT_EQ(e.LastResponse(), *step.LastResponse);
    }
    if (step.DirResult) {
        EXPECT_EQ(e.DirResult(), *step.DirResult);
    }
    if (step.StatusCode) {
        EXPECT_EQ(e.StatusCode(), *step.StatusCode);
    }
    if (step.Connected) {
        EXPECT_EQ(e.Connected(), *step.Connected);
    }
    if (step.State) {
        EXPECT_EQ(e.State(), *step.State);
    }
}

// Exists to bind the parameter type for GetParam and to name the suite.
class FtpEngineSafety : public ::testing::TestWithParam<TSafetyCase>
{
};

// Runs one case from start to end: server, options, start, steps, then the checks on the whole
// session. The order of the final checks matters, since the last of them destroys the engine.
TEST_P(FtpEngineSafety, EndsEachRequestOnceAndStaysUsable)
{
    const TSafetyCase &c = GetParam();
    FakeFtpServer server;
    ASSERT_TRUE(server.Start(c.Script));
    TEngineHarness h;
    if (c.Options)
        c.Options(*h.Engine);
    // Open drops the banner's completion and display lines, so the lists in the steps begin at
    // zero. With the Login start nothing is connected yet, and the steps make the connection
    // themselves.
    if (c.Start == TSafetyStart::Open) {
        ASSERT_TRUE(h.Open(server.Port()));
    } else {
        h.Engine->SetPort(QString::number(server.Port()));
        h.Engine->SetUserName(Q("bob"));
        h.Engine->SetPassWord(Q("pw"));
    }
    for (size_t i = 0; i < c.Steps.size(); ++i) {
        // Adds the step's number, counted from 1, to failure messages; the steps share one
        // function, so its line numbers alone would not tell them apart.
        SCOPED_TRACE(::testing::Message() << "step " << i + 1);
        RunSafetyStep(h, c.Steps[i]);
        // Later steps build on earlier ones, so after a missed completion or condition they would
        // only add misleading failures.
        if (HasFatalFailure())
            return;
    }
    const QString shown = h.Display.join(u'\n');
    for (const QString &text : c.Shown)
        EXPECT_TRUE(shown.contains(text)) << text.toStdString() << " not in\n" << shown.toStdString();
    for (const QString &text : c.NeverShown)
        EXPECT_FALSE(shown.contains(text)) << text.toStdString() << " in\n" << shown.toStdString();
    // Counts connects over the whole case: the time-out case expects 2, the one that was dropped
    // and the one made afterwards.
    if (c.Connections) {
        EXPECT_EQ(server.Connections(), *c.Connections);
    }
    if (c.Commands) {
        // Must stay behind the checks that need the engine, as the pointer is null from here on.
        // Ending the connection lets the server finish, and its command list is then complete.
        h.Engine.reset();
        ASSERT_TRUE(server.WaitForEnd());
        EXPECT_EQ(server.Commands(), *c.Commands);
    }
}

// The names come from the cases, so they must be unique and made of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Cases, FtpEngineSafety, ::testing::ValuesIn(SafetyCases()),
                         [](const auto &info) { return std::string(info.param.Name); });

// Runs without a server. The same refusal shows in two ways: the Async form throws, while the
// blocking form returns false.
TEST(FtpEngineRefusals, ArgumentChecksSendNothing)
{
    TEngineHarness h;
    EXPECT_THROW(h.Engine->CwdAsync(), FtpException); // HostDirName empty
    EXPECT_FALSE(h.Engine->Cwd());
    EXPECT_FALSE(h.Engine->User());
    EXPECT_FALSE(h.Engine->Mfmt());
    // With OnError the refusal is reported there, and the blocking call still says False.
    QStringList errors;
    // Set only now, so the refusals above are not in the list.
    h.Engine->OnError = [&](TCustomFtpCli *, QString &msg) { errors << msg; };
    EXPECT_FALSE(h.Engine->Cwd());
    h.Engine->SetHostDirName(Q("/x"));
    EXPECT_FALSE(h.Engine->Cwd());
    // The order shows which check comes first: with no directory and no connection the missing
    // directory is reported, and only once it is set does the missing connection come up.
    EXPECT_EQ(errors, (QStringList{Q("HostDirName empty"), Q("FTP component not connected")}));
    // A refused request never started, so it must not leave a completion either.
    EXPECT_TRUE(h.Done.empty());
}

} // namespace
