// What a session is known to hold after the commands sent on it: only accepted TYPE and CWD set
// it, and anything that might move the folder or change the type makes it unknown.
#include "ftp/engine/OverbyteIcsFtpCliSession.h"
#include "tests/support/TestText.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// One command line and the answer it gets. With -1 the next step is sent while this one is still
// unanswered.
struct TSessionStep
{
    const char *Line;
    int Reply; // 1 accepted, 0 refused, -1 no reply yet
};

TEST(FtpSessionState, KnowsOnlyWhatAcceptedCommandsSet)
{
    struct TCase
    {
        const char *Name;
        std::vector<TSessionStep> Steps;
        // Expected results of TypeIs(true), TypeIs(false) and InFolder("/a/"). Binary and Ascii
        // both false means that the type is unknown, which is not the same as text.
        bool Binary, Ascii, InA;
    };
    const TCase cases[] = {
        {"nothing sent", {}, false, false, false},
        {"accepted", {{"TYPE I", 1}, {"CWD /a/", 1}}, true, false, true},
        {"ascii", {{"TYPE A", 1}}, false, true, false},
        {"lower-case verbs", {{"type I", 1}, {"cwd /a/", 1}}, true, false, true},
        {"refused", {{"TYPE I", 1}, {"CWD /a/", 1}, {"TYPE X", 0}, {"CWD /b/", 0}}, false, false, false},
        {"no reply yet", {{"TYPE I", -1}, {"CWD /a/", -1}}, false, false, false},
        {"reply to a later command", {{"CWD /a/", -1}, {"PASV", 1}}, false, false, false},
        {"transfers keep it",
         {{"TYPE I", 1}, {"CWD /a/", 1}, {"SIZE f", 1}, {"PASV", 1}, {"RETR f", 1}, {"MKD /x", 1}, {"STOR g", 1},
          {"REST 10", 1}, {"ABOR", 1}, {"NOOP", 1}},
         true, false, true},
        {"another folder", {{"CWD /a/", 1}, {"CWD /b/", 1}}, false, false, false},
        {"relative folder", {{"CWD /a/", 1}, {"CWD sub", 1}}, false, false, false},
        {"folder up", {{"TYPE I", 1}, {"CWD /a/", 1}, {"CDUP", 1}}, false, false, false},
        {"unknown command", {{"TYPE I", 1}, {"CWD /a/", 1}, {"SITE EXEC x", 1}}, false, false, false},
        {"new login", {{"TYPE I", 1}, {"CWD /a/", 1}, {"USER anonymous", 1}}, false, false, false},
    };
    for (const TCase &c : cases) {
        TFtpSessionState session;
        for (const TSessionStep &step : c.Steps) {
            session.Sent(Q(step.Line));
            // A step with -1 skips Answered. In "reply to a later command" the only answer
            // therefore belongs to PASV and must not confirm the CWD /a/ sent before it.
            if (step.Reply >= 0)
                session.Answered(step.Reply == 1);
        }
        EXPECT_EQ(session.TypeIs(true), c.Binary) << c.Name;
        EXPECT_EQ(session.TypeIs(false), c.Ascii) << c.Name;
        EXPECT_EQ(session.InFolder(Q("/a/")), c.InA) << c.Name;
    }
}

TEST(FtpSessionState, NewConnectionForgetsEverything)
{
    TFtpSessionState session;
    session.Sent(Q("TYPE I"));
    session.Answered(true);
    session.Sent(Q("CWD /a/"));
    session.Answered(true);
    // Both values were accepted above, so there is something to lose here; without that the checks
    // below would pass on a new object too.
    session.Forget();
    EXPECT_FALSE(session.TypeIs(true));
    EXPECT_FALSE(session.InFolder(Q("/a/")));
}

} // namespace
