// The client's own words for the reason of a failure: the engine's own failures told plainly,
// a server's reply as its answer, other texts as they are.
#include "engine/storage/ovFailureReason.h"

#include "tests/support/TestText.h"

#include <gtest/gtest.h>

TEST(FailureReason, OwnFailuresInPlainWordsAndRepliesAsTheServersAnswer)
{
    const struct
    {
        const char *Response;
        const char *Reason;
    } cases[] = {
        {"500 Control connection closed - No Error", "the server closed the connection"},
        {"500 Control connection closed - Connection reset by peer",
         "the connection to the server was lost (Connection reset by peer)"},
        {"500 Connect error - Connection refused to 127.0.0.1:2121", "could not connect to 127.0.0.1:2121 (Connection refused)"},
        {"500 Connect error - Connection refused to [::1]:21", "could not connect to [::1]:21 (Connection refused)"},
        {"500 Connect Unknown Error (#20020) to 10.0.0.1:21", "could not connect to 10.0.0.1:21 (error 20020)"},
        {"550 Error writing local file: /d/f.part: No space left on device",
         "the local file could not be written (/d/f.part: No space left on device)"},
        {"550 Error writing local file", "the local file could not be written (no reason was given)"},
        {"553 Could not create file.", "the server answered \"553 Could not create file.\""},
        {"530 Login incorrect.\r\n", "the server answered \"530 Login incorrect.\""},
        {"550-Multi line", "the server answered \"550-Multi line\""},
        {"Permission denied", "Permission denied"},
        {"", "no reason was given"},
    };
    // EXPECT_EQ lets the loop go on after a mismatch, and the streamed response names the row that
    // failed.
    for (const auto &c : cases)
        EXPECT_EQ(FailureReason(Q(c.Response)), Q(c.Reason)) << c.Response;
}
