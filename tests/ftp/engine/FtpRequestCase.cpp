/*
 * Plays one table row as a whole session: start the fake server on a script, issue the request,
 * wait for its single completion, compare the engine's results, then end the session and compare
 * what the server recorded.
 */
#include "tests/ftp/engine/FtpRequestCase.h"

#include "tests/ftp/engine/FtpEngineHarness.h"
#include "tests/support/TestText.h"

#include <gtest/gtest.h>

// gtest finds this through the argument's namespace and prints the row's name, not its raw bytes.
void PrintTo(const TRequestCase &c, std::ostream *os) { *os << c.Name; }

void RunRequestCase(const TRequestCase &c, TRequestStart start)
{
    FakeFtpServer server;
    TEngineHarness h;
    if (start == TRequestStart::AfterBanner) {
        ASSERT_TRUE(server.Start(Q("send 220 ready\n") + c.Script + Q("\nsilence\n")));
        ASSERT_TRUE(h.Open(server.Port()));
    } else {
        ASSERT_TRUE(server.Start(c.Script + Q("\nsilence\n")));
        h.Engine->SetPort(QString::number(server.Port()));
        h.Engine->SetUserName(Q("bob"));
        h.Engine->SetPassWord(Q("pw"));
    }
    c.Request(*h.Engine);
    ASSERT_TRUE(h.WaitDone()) << "no completion";
    ASSERT_EQ(h.Done.size(), 1u);
    EXPECT_EQ(h.Done[0].RqType, c.RqType);
    EXPECT_EQ(h.Done[0].ErrCode, c.ErrCode);
    EXPECT_EQ(h.Engine->StatusCode(), c.StatusCode);
    EXPECT_EQ(h.Engine->LastResponse(), c.LastResponse);
    EXPECT_EQ(h.Engine->State(), ftpReady);
    if (c.Check)
        c.Check(*h.Engine);
    // Destroying the engine comes before the wait, so the server's records are compared only after
    // the session is over.
    h.Engine.reset();
    ASSERT_TRUE(server.WaitForEnd());
    EXPECT_EQ(server.Commands(), c.Commands);
    EXPECT_TRUE(server.Mismatches().isEmpty()) << server.Mismatches().join(u'\n').toStdString();
}
