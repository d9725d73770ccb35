/*
 * Checks helpers that work on names and paths as plain text: taking names apart, matching masks
 * and wildcards, choosing binary or ASCII transfer, and shortening a path to a width. The paths
 * need not exist, as no test creates a file. Most tests run a table of inputs and expected results
 * through one loop and print the input when a row fails. The transfer mode test alone changes the
 * global settings, and since there is no fixture here it resets them itself at both ends.
 */
#include "engine/globals/OrvoGlobalsFitPath.h"
#include "engine/globals/OrvoGlobalsMasks.h"
#include "engine/globals/OrvoGlobalsNames.h"
#include "engine/globals/OrvoGlobalsTransferMode.h"
#include "engine/options/OrvoGlobalsSettings.h"

#include <gtest/gtest.h>

namespace {

QString q(const char *text)
{
    return QString::fromUtf8(text);
}

} // namespace

TEST(OrvoGlobalsNames, NameAndPathHelpers)
{
    const struct
    {
        // The helpers in the table share this signature, which lets one loop run them all.
        QString (*helper)(const QString &);
        const char *input;
        // Some results differ between similar helpers: an empty text becomes "/" with a leading
        // slash included but stays empty with a trailing one, and excluding a trailing slash
        // removes a single one, so "/pub//" gives "/pub/". Permissions need the type character in
        // front: "drwxr-xr-x" adds up to 4+2+1, 4+1 and 4+1, thus 755, while the nine characters
        // without it come back unchanged.
        const char *expected;
    } cases[] = {
        {ExtractFileNameNoExt, "/srv/a.b.txt", "a.b"},
        {ExtractFileNameNoExt, "/srv/.htaccess", ""},
        {ExtractFileNameNoExt, "txt.txt", "txt"},       // the extension at the end goes
        {ExtractFileNameNoExt, "/x.y/README", "README"},
        {MakeValidFileName, "a/b\\c:d?e*f\"g<h>i|j", "a_b_c_d_e_f_g_h_i_j"},
        {ExtractUrlFileName, "/pub/file.zip", "file.zip"},
        {ExtractUrlFileName, "/pub/", ""},
        {ExtractUrlFileName, "file.zip", "file.zip"},
        {ExtractUrlPath, "/pub/file.zip", "/pub/"},
        {ExtractUrlPath, "file.zip", ""},
        {IncludeLeadingSlash, "", "/"},
        {IncludeLeadingSlash, "pub", "/pub"},
        {IncludeLeadingSlash, "/pub", "/pub"},
        {IncludeTrailingSlash, "", ""},
        {IncludeTrailingSlash, "/pub", "/pub/"},
        {IncludeTrailingSlash, "/pub/", "/pub/"},
        {ExcludeTrailingSlash, "/pub/", "/pub"},
        {ExcludeTrailingSlash, "/pub//", "/pub/"},
        {ExcludeTrailingSlash, "", ""},
        {PermissionsToOctal, "drwxr-xr-x", "755"},
        {PermissionsToOctal, "-rwSr-----", "740"},
        {PermissionsToOctal, "----------", "000"},
        {PermissionsToOctal, "rwxr-xr-x", "rwxr-xr-x"},
        {PermissionsToOctal, "", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.helper(q(c.input)), q(c.expected)) << c.input;

    EXPECT_TRUE(IsValidFileName(QStringLiteral("report 2024.txt")));
    EXPECT_FALSE(IsValidFileName(QStringLiteral("a|b")));
    EXPECT_FALSE(IsValidDirectoryName(QStringLiteral("a/b")));
    EXPECT_TRUE(IsConfigFileName(QStringLiteral("/x/orvoftpsrvs.config")));
    // The extension is compared with its case, and the next check shows that a dot in a folder
    // name does not count.
    EXPECT_FALSE(IsConfigFileName(QStringLiteral("/x/orvoftpsrvs.CONFIG")));
    EXPECT_FALSE(IsConfigFileName(QStringLiteral("/x.config/orvoftpsrvs")));
    EXPECT_EQ(BoolToYesNo(true), QStringLiteral("Yes"));
    EXPECT_EQ(BoolToYesNo(false), QStringLiteral("No"));
    // Case and surrounding blanks are ignored, but the whole word has to match: "yes!" is false,
    // and so is "2", although it is a number other than zero.
    for (const char *yes : {"true", " YES ", "On", "y", "1"})
        EXPECT_TRUE(TextToBool(q(yes))) << yes;
    for (const char *no : {"false", "", "2", "yes!", "no"})
        EXPECT_FALSE(TextToBool(q(no))) << no;
}

TEST(OrvoGlobalsMasks, MaskLists)
{
    const struct
    {
        const char *name;
        const char *masks;
        // Masks are separated by semicolons and one match is enough; case is ignored. An empty
        // list matches no name here, and a bracket that is never closed makes its mask fail
        // instead of matching literally.
        bool expected;
    } cases[] = {
        {"readme.TXT", "*.txt", true},
        {"readme.txt", "*.htm;*.txt", true},
        {"readme.txt", "", false},
        {"a.c", "?.c", true},
        {"ab.c", "?.c", false},
        {"b1.log", "[a-c][0-9].log", true},
        {"d1.log", "[a-c][0-9].log", false},
        {"d1.log", "[!a-c]?.log", true},
        {"x", "[abc", false},
        {"archive.tar.gz", "*.gz", true},
        {"abc", "a*b*c*", true},
        {"", "*", true},
        {"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa",
         "*a*a*a*a*a*a*a*a*a*a*b", false}, // no exponential backtracking
    };
    for (const auto &c : cases)
        EXPECT_EQ(MatchesMaskList(q(c.name), q(c.masks)), c.expected) << c.name << " " << c.masks;
}

// One pattern with a case switch, and unlike the empty mask list, an empty pattern does match an
// empty name. Text taken by one part of the pattern cannot serve another: in "abc" against "ab*bc"
// only "c" is left after "ab". A star must also be able to move on: "*ab?" on "abcabd" fits only
// at the second "ab", with "d" for the question mark.
TEST(OrvoGlobalsMasks, Wildcards)
{
    const struct
    {
        const char *name;
        const char *pattern;
        bool ignoreCase;
        bool expected;
    } cases[] = {
        {"readme.txt", "*.TXT", true, true},
        {"readme.txt", "*.TXT", false, false},
        {"abc", "ab*c*c", false, false},
        {"ab", "abc*", false, false},
        {"abxcd", "ab*cd", false, true},
        {"abc", "ab*bc", false, false},
        {"anything", "**", false, true},
        {"", "", false, true},
        {"", "a", false, false},
        {"abc", "", false, false},
        {"abc", "a?c", false, true},
        {"abc", "abc**", false, true},
        {"a.b.c", "*.*.c", false, true},
        {"xaybzc", "*a?b*c", false, true},
        {"abcabd", "*ab?", false, true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(MatchesWildcard(q(c.name), q(c.pattern), c.ignoreCase), c.expected)
            << c.name << " " << c.pattern << " " << c.ignoreCase;
}

TEST(OrvoGlobalsTransferMode, BinaryOrAscii)
{
    // The table below holds for the default settings, which send names without an extension and
    // dot files as ASCII.
    ResetSettingsToDefaults();
    const struct
    {
        const char *name;
        bool binary;
    } automatic[] = {
        {"/web/index.HTML", false},
        {"/img/logo.png", true},
        {"/src/Makefile", false},
        {"/site/.htaccess", false},
        {"notes.diz", false},
        {"/a.txt/archive", false},  // no extension: the folder's dot does not count
        {"/data/backup.tar.gz", true},
    };
    for (const auto &c : automatic)
        EXPECT_EQ(UseBinaryMode(q(c.name)), c.binary) << c.name;

    g_NoExtASCII = false;
    g_DotFileASCII = false;
    EXPECT_TRUE(UseBinaryMode(QStringLiteral("/src/Makefile")));
    EXPECT_TRUE(UseBinaryMode(QStringLiteral("/site/.htaccess")));
    // With both settings off this stays ASCII, because a dot file with a further extension is
    // judged by that extension.
    EXPECT_FALSE(UseBinaryMode(QStringLiteral("/site/.bashrc.sh")));

    // Mode 1 makes each transfer binary and mode 2 makes it ASCII, whatever the extension says.
    g_TransferMode = 1;
    EXPECT_TRUE(UseBinaryMode(QStringLiteral("/web/index.html")));
    g_TransferMode = 2;
    EXPECT_FALSE(UseBinaryMode(QStringLiteral("/img/logo.png")));
    ResetSettingsToDefaults();
}

TEST(OrvoGlobalsFitPath, FoldersGiveWayOneAtATime)
{
    const QString path = QStringLiteral("/home/ann/Web/index.html");
    // Each character counts as one unit, so the widths in the table are simply text lengths; the
    // full path is 24.
    const TTextWidth length = [](const QString &text) { return int(text.size()); };
    const struct
    {
        // Folders go from the left, and each row sits at the edge of a step: 24 fits whole, 23
        // costs "home", 19 "ann", 15 "Web", 14 the leading slash, and 13 the dots too. The file
        // name is never cut, even at width 1.
        int width;
        const char *expected;
    } cases[] = {
        {100, "/home/ann/Web/index.html"},
        {24, "/home/ann/Web/index.html"},
        {23, "/.../ann/Web/index.html"},
        {19, "/.../Web/index.html"},
        {15, "/.../index.html"},
        {14, ".../index.html"},
        {13, "index.html"},
        {1, "index.html"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FitPathToWidth(path, length, c.width), q(c.expected)) << c.width;

    // A folder whose name begins with a dot is cut as a folder, not taken for ".../".
    EXPECT_EQ(FitPathToWidth(QStringLiteral("/.config/orvo/a.ini"), length, 16), QStringLiteral("/.../orvo/a.ini"));
    // Dropping "rel" alone gives ".../dir/a.ini", still 13 wide, so "dir" goes as well. A relative
    // path gets no slash before the dots.
    EXPECT_EQ(FitPathToWidth(QStringLiteral("rel/dir/a.ini"), length, 12), QStringLiteral(".../a.ini"));
    EXPECT_EQ(FitPathToWidth(QStringLiteral("a.ini"), length, 1), QStringLiteral("a.ini"));
}
