// The text of a Wait call's failed files, as the client's not-done error and the script runner
// tell them: every name on a line of its own, none able to break or hide a line.
#include "engine/script/ovScriptFailedFiles.h"
#include "tests/support/TestText.h"

#include <gtest/gtest.h>

namespace {

TEST(ScriptFailedFiles, EveryNameGetsALineThatItCannotBreak)
{
    const struct
    {
        int Count;
        QStringList Names;
        const char *Text;
    } cases[] = {
        // A client that tells only the count.
        {2, {}, "2 file(s) failed"},
        {1, {Q("/r/a.bin")}, "1 file(s) failed:\n  /r/a.bin"},
        // Commas, blanks, quotes, letters of any script and signs beyond 16 bits stay as they are.
        {3, {Q("/r/a, b.bin"), Q("/l/\"é\" Ω.txt"), Q("/l/\xF0\x9F\x98\x80.txt")},
         "3 file(s) failed:\n  /r/a, b.bin\n  /l/\"é\" Ω.txt\n  /l/\xF0\x9F\x98\x80.txt"},
        // Line breaks, tabs, escapes, invisible and direction-changing characters show as codes.
        {2, {Q("/l/a\nb\r\tc\x1b[2J"), Q("/l/\xE2\x80\xAEtxt.exe\xE2\x80\x8B\xE2\x80\xA8")},
         "2 file(s) failed:\n  /l/a<U+000A>b<U+000D><U+0009>c<U+001B>[2J\n  /l/<U+202E>txt.exe<U+200B><U+2028>"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Text);
        EXPECT_EQ(FailedFilesText(c.Count, c.Names).toStdString(), c.Text);
    }
}

} // namespace
