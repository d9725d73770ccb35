// Format tests of single parsers on first lines that sit at the edge of their format: what a
// parser must refuse cannot be shown by detection, where another format may claim the listing.
#include "ListingTestSupport.h"

#include "ftp/listing/IdFTPListParseBaseRegistry.h"

#include <gtest/gtest.h>

namespace {

// One row of the table: the parser to ask, the first lines it is given and the answer CheckListing
// must return. The rows fill the fields by position, so a new field belongs at the end, or the
// rows have to change with it.
struct FormatCheck
{
    // Handed to FindParserByIdent without trimming, blanks included: the VSE idents carry two
    // after the colon, and so do the Print Services ones.
    const char *Ident;
    // An empty list and a list of one empty line are different inputs. The DOS namespace parser is
    // expected to accept the first and refuse the second, while the NFS namespace parser must
    // refuse an empty list.
    QStringList Listing;
    bool Expected;
    // Printed only on failure. In a false row it names what breaks the format, in a true row the
    // form the parser has to accept.
    const char *Why;
};

// Rows are best read against their neighbours, because a pair often differs in one detail. Columns
// count from 1 and blanks matter: in the VM/CMS rows the format letter V stays valid in column 22
// as in 24, while DIR is accepted in 22-24 and refused in 23-25. Of the two Hellsoft rows with
// extra blanks, the first closes its bracket at character 12 and passes, the second opens at 7,
// closes at 15 and fails. Adjusting the blanks in a row therefore changes what it tests.
const FormatCheck kChecks[] = {
    // VM/CMS: the exact header, or the first line's columns.
    {"VM/CMS", {u"Filename FileType Fm Format Lrecl Records Blocks Date Time"_qs,
                u"PROFILE  EXEC     A1  V         68       15      1 02/18/98  13:20:07"_qs},
     false, "a header with other spacing, and the fallback reads only the header line"},
    {"VM/CMS", {u"PROFILE  EXEC     A1 V          68       15      1 02/18/98  13:20:07"_qs}, true,
     "a format letter in column 22"},
    {"VM/CMS", {u"PROFILE  EXEC     A1   V        68       15      1 02/18/98  13:20:07"_qs}, true,
     "a format letter in column 24"},
    {"VM/CMS", {u"SUB      DIR      A1  DIR        -        -      - 02/18/98  13:20:07"_qs}, false,
     "DIR in columns 23-25 with a file mode: columns 22-24 hold no format"},
    {"VM/CMS", {u"SUB      DIR      A1 DIR         -        -      - 02/18/98  13:20:07"_qs}, true,
     "DIR in columns 22-24 with a file mode"},
    {"VM/CMS", {u"PROFILE  EXEC     A1  V         68       15      1 02/30/98x 13:20:07"_qs}, false,
     "no month-day-year date in columns 52-61"},
    {"VM/CMS", {u"TOOLS             DIR                                 02/18/98 13:20:07"_qs}, false,
     "the date one column too far right"},
    {"VM/CMS", {}, false, "an empty listing"},

    // VM/BFS: a closing quote, a date, a kind letter and a size column.
    {"VM/BFS", {u"12/01/2025 10:15:30 F 1 4096 'notes.txt"_qs}, false, "no closing quote"},
    {"VM/BFS", {u"12/01/2025 10:15:30 X 1 4096 'notes.txt'"_qs}, false, "kind X"},
    {"VM/BFS", {u"13/01/2025 10:15:30 F 1 4096 'notes.txt'"_qs}, false, "month 13"},
    {"VM/BFS", {u"12/01/2025 10:15:30 F 1 big 'notes.txt'"_qs}, false, "a fifth word that is no number"},
    {"VM/BFS", {u"12/01/2025 10:15:30 File 1 - 'notes.txt'"_qs}, true, "kind read from its first letter"},

    // VM virtual reader: a four-digit spool id and an eight-digit record count.
    {"VM Virtual Reader", {u"123 MAINT 00000020 2025/12/01 10:15:30 PROFILE EXEC"_qs}, false, "a three-digit id"},
    {"VM Virtual Reader", {u"0123 MAINT 0000020 2025/12/01 10:15:30 PROFILE EXEC"_qs}, false, "seven digits"},
    {"VM Virtual Reader", {u"0123 MAINT 00000020"_qs}, true, "three words suffice"},

    // VSE: each kind by its first line.
    {"VSE:  VTOC", {u"VSE.DUMP.FILE 2025/12/01 10:15:30 12 S EXTRA"_qs}, false, "six words"},
    {"VSE:  VTOC", {u"VSE.DUMP.FILE 2025/12/01 10:15:30 12 X"_qs}, false, "kind X"},
    {"VSE:  VTOC", {u"VSE.DUMP.FILE 2025/12/01 10:15:30 12 DV"_qs}, true, "a run of kind letters"},
    {"VSE:  VTOC", {u"VSE.DUMP.FILE 2025/12/01 10:15:30 12 K"_qs}, false, "a VSAM kind"},
    {"VSE:  VSAM Catalog", {u"PAY.MASTER 2025/12/01 10:15:30 409600 S"_qs}, false, "a VTOC kind"},
    {"VSE:  VSAM Catalog", {u"PAY.MASTER 2025/12/01 10:15:30 big K"_qs}, false, "no size"},
    {"VSE:  PowerQueue", {u"PAYROLL.00123 1200 1 0 3 K OPERATOR"_qs}, false, "one dot in the job name"},
    {"VSE:  PowerQueue", {u"PAYROLL.00123.01 1200 1 0 3 Q OPERATOR"_qs}, false, "disposition Q"},
    {"VSE:  PowerQueue", {u"PAYROLL.00123.01 1200 1 0 3 K OPERATOR EXTRA"_qs}, false, "eight words"},
    {"VSE:  Library", {u"PRD2      <Sub Library>whatever follows"_qs}, true, "whatever follows the bracket"},
    {"VSE:  Library", {u"PRD2      <Library>"_qs}, false, "a root line"},
    {"VSE:  Root Directory", {u"PRD2      <Sub Library>"_qs}, false, "a library line"},
    {"VSE:  Root Directory", {u"HOME      <directory>"_qs}, false, "kinds compare exactly"},
    {"VSE:  Sublibrary", {u"MEMBER.PHASE 120 2 2025/11/01 09:00:00 X"_qs}, false, "flag X"},
    {"VSE:  Sublibrary", {u"MEMBER.PHASE 120 2 2025-11-01 09:00:00 F"_qs}, false, "no slash in the date"},
    {"VSE:  Sublibrary", {u"MEMBER 2025/11/01 09:00:00 F"_qs}, false, "four words"},

    // AS/400: an object type as word 5.
    {"AS400", {u"QSYS 77824 02/23/00 15:09:55 *STMF QSYS.LIB/"_qs}, true, "type *STMF"},
    {"AS400", {u"QSYS 77824 02/23/00 15:09:55 FILE QSYS.LIB/"_qs}, false, "FILE without the star"},
    {"AS400", {u"QSYS 77824 02/23/00 *DIR"_qs}, false, "four words"},

    // Netware and Hellsoft: eight and seven rights letters.
    {"Novell Netware", {u"total 1"_qs}, false, "a total line alone"},
    {"Novell Netware", {u"- [RWCEAFM] jsmith 1 Jan 16 18:53 a"_qs}, false, "seven rights"},
    {"Novell Netware", {u"- [RWCEAFMX] jsmith 1 Jan 16 18:53 a"_qs}, false, "a letter that is no right"},
    {"Novell Netware", {u"x [RWCEAFMS] jsmith 1 Jan 16 18:53 a"_qs}, false, "kind x"},
    {"Novell Netware", {u"  [RWCEAFMS] jsmith 1 Jan 16 18:53 a"_qs}, true, "a blank as kind"},
    {"Novell Netware", {u"d [RWCEAFMS] jsmith 512 Jan 16, 1999 10:30 AM REPORTS"_qs}, false,
     "a Print Services line"},
    {"Hellsoft", {u"- [RWCEAFMS] jsmith 1 Jan 16 18:53 a"_qs}, false, "eight rights"},
    {"Hellsoft", {u"  [RWCEAFM] jsmith 1 Jan 16 18:53 a"_qs}, false, "a blank as kind"},
    {"Hellsoft", {u"-  [RWCEAFM] jsmith 1 Jan 16 18:53 a"_qs}, true, "rights within the first 12 characters"},
    {"Hellsoft", {u"-     [RWCEAFM] jsmith 1 Jan 16 18:53 a"_qs}, false, "rights beyond the first 12 characters"},

    // Print Services for Unix.
    {"Novell Netware Print Services for Unix:  DOS Namespace", {}, true, "an empty listing"},
    {"Novell Netware Print Services for Unix:  DOS Namespace",
     {u"d[RWCEAFM] jsmith 512 Jan 16, 1999 10:30 AM REPORTS"_qs}, false, "seven rights"},
    {"Novell Netware Print Services for Unix:  DOS Namespace",
     {u"d[RWCEAFMS] jsmith 512 Jan 16, 1999 10:30 XM REPORTS"_qs}, false, "no AM or PM"},
    {"Novell Netware Print Services for Unix:  DOS Namespace", {u""_qs}, false, "an empty first line"},
    {"Novell Netware Print Services for Unix:  NFS Namespace", {}, false, "an empty listing"},
    {"Novell Netware Print Services for Unix:  NFS Namespace",
     {u"lrwxrwxrwx 1 jsmith staff 9 Dec 1, 2025 9:05 AM latest -> notes.txt"_qs}, false, "a link first"},
    {"Novell Netware Print Services for Unix:  NFS Namespace",
     {u"-rw-r--r-- 1 jsmith staff 1234 Jan 16, 1999 10:30 XM notes.txt"_qs}, false, "no AM or PM"},
    {"Novell Netware Print Services for Unix:  NFS Namespace",
     {u"-rw-r--r-- 1 jsmith staff 1234 Jan 16, 1999 9:30 PM notes.txt"_qs}, false, "a one-digit hour first"},
    {"Novell Netware Print Services for Unix:  NFS Namespace",
     {u"-rw-r--r-- 1 jsmith staff 1234 Foo 16, 1999 10:30 PM notes.txt"_qs}, false, "no month name"},
};

} // namespace

// Each parser is asked directly, so neither the order of detection nor a rival format can affect
// the answer. An unknown ident ends the whole test, whereas a wrong answer is recorded and the
// remaining rows still run.
TEST(ListingFormatChecks, FirstLinesAtTheEdgeOfTheirFormat)
{
    // Declared before the scope that installs it: locals are destroyed in reverse order, so the
    // scope resets the listing clock to null while this object still exists.
    const TestListingClock clock(QDate(2025, 12, 12), QTime(15, 0), QTimeZone("Europe/Berlin"));
    const ListingClockScope scope(clock);
    for (const FormatCheck &check : kChecks) {
        const TIdFTPListParseClass parser = ListParserRegistry().FindParserByIdent(QString::fromUtf8(check.Ident));
        // A fatal check, because the next statement dereferences the parser; a mistyped ident in
        // the table shows up here and not as a crash.
        ASSERT_NE(parser, nullptr) << check.Ident;
        // The second and third arguments are the same for each row, so the outcome depends on the
        // parser and the listing alone. The streamed ident and reason identify the row, since
        // failures in a loop share one source line.
        EXPECT_EQ(parser->CheckListing(check.Listing, QString(), true), check.Expected)
            << check.Ident << ": " << check.Why;
    }
}
