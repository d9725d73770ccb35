// Hostile and damaged archives: refused with a clear error, nothing written outside the target,
// no existing file destroyed, no temporary file left.
#include "engine/archive/ovArchiveManager.h"

#include "platform/archive/GzipFile.h"
#include "tests/engine/archive/ArchiveTestSupport.h"

#include <QTemporaryDir>

using namespace archive_test;

namespace {

// Gives a test two sibling folders under a temporary root, "outside" with one known file and
// "target" to unpack into. A path that climbs one level out of the target thus stays within the
// root, where the damage can be seen and is removed along with it.
class HostileArchive : public testing::Test
{
protected:
    void SetUp() override
    {
        writeFile(outside() + QStringLiteral("/secret"), "outside the target");
        QDir().mkpath(target());
    }

    QString outside() const { return FRoot.path() + QStringLiteral("/outside"); }
    QString target() const { return FRoot.path() + QStringLiteral("/target"); }

    // Unpacks and answers the error text (empty when there was none).
    QString unpack(const QString &archive)
    {
        // Only Exception is turned into text. Anything else that is thrown leaves the helper and
        // fails the test, so an unexpected error does not pass for a refusal.
        try {
            UnpackArchive(archive, target());
            return QString();
        } catch (const Exception &error) {
            return error.Message();
        }
    }

    void expectNothingOutsideAndNoLeftovers()
    {
        // Compares the whole listing, with the size and hash of the one file, so a file that was
        // added, changed or deleted shows up alike. The text is 18 bytes long.
        EXPECT_EQ(listTree(outside()), QStringList({QStringLiteral("secret: 18 %1").arg(qHash(QByteArray("outside the target")))}));
        // Searches the whole root, the target included, for the names of temporary files.
        EXPECT_TRUE(listTree(FRoot.path()).filter(QStringLiteral(".orvo-")).isEmpty()) << listTree(FRoot.path()).join(QLatin1Char(' ')).toStdString();
    }

    QTemporaryDir FRoot;
};

RawEntry fileEntry(const char *name) { return {name, "evil\n", AE_IFREG, {}}; }
RawEntry linkEntry(const char *name, const QByteArray &to) { return {name, {}, AE_IFLNK, to}; }

} // namespace

TEST_F(HostileArchive, EntriesLeadingOutAreRefused)
{
    // Entry names are raw bytes in an archive, so the path is encoded the way the file system
    // expects it.
    const QByteArray outsideBytes = QFile::encodeName(outside());
    // Error is a part of the message that must appear. In the case of the two links,
    // "p/../outside" looks harmless as text, since "p/.." seems to cancel out. But p points to the
    // target itself, so following it and then going up leaves the target; the check must follow
    // links already unpacked and not just tidy the path.
    const struct
    {
        const char *Label;
        const char *Format;
        bool Gzip;
        QList<RawEntry> Entries;
        const char *Error;
    } cases[] = {
        {"tar dot-dot", "ustar", false, {fileEntry("ok.txt"), fileEntry("../evil.txt")}, "leads outside the target folder"},
        {"tar deep dot-dot", "ustar", false, {fileEntry("a/b/../../../evil.txt")}, "leads outside the target folder"},
        {"tar absolute", "ustar", false, {{outsideBytes + "/abs.txt", "evil", AE_IFREG, {}}}, "has an absolute path"},
        {"tar link absolute", "ustar", false, {linkEntry("abs", outsideBytes)}, "link \"abs\" leads outside"},
        {"tar link relative", "ustar", false, {linkEntry("up", "../outside/secret")}, "link \"up\" leads outside"},
        {"tar link then a file through it", "ustar", false, {linkEntry("into", "../outside"), fileEntry("into/evil.txt")}, "into"},
        {"tar links that escape together", "ustar", false, {linkEntry("p", "."), linkEntry("q", "p/../outside")}, "link \"q\" leads outside"},
        {"zip dot-dot", "zip", false, {fileEntry("../evil.txt")}, "leads outside the target folder"},
        {"zip backslashes", "zip", false, {fileEntry("..\\..\\evil.txt")}, "leads outside the target folder"},
        {"zip absolute", "zip", false, {{outsideBytes + "/abs.txt", "evil", AE_IFREG, {}}}, "has an absolute path"},
        {"zip link", "zip", false, {linkEntry("l", "../outside")}, "link \"l\" leads outside"},
        {"tar.gz dot-dot", "ustar", true, {fileEntry("../evil.txt")}, "leads outside the target folder"},
    };
    for (const auto &test : cases) {
        SCOPED_TRACE(test.Label);
        // The archive lies in the target itself, with the extension that belongs to its format.
        const QString archive = target() + (QLatin1String(test.Format) == QLatin1String("zip") ? QStringLiteral("/h.zip")
                                            : test.Gzip ? QStringLiteral("/h.tar.gz") : QStringLiteral("/h.tar"));
        writeRawArchive(archive, test.Entries, test.Format, test.Gzip);
        const QString error = unpack(archive);
        EXPECT_TRUE(error.contains(QLatin1String(test.Error))) << error.toStdString();
        expectNothingOutsideAndNoLeftovers();
        // No link that stays behind leads out.
        for (const QString &line : listTree(target())) {
            // In the listing an arrow separates a link from the place it points to. Links unpacked
            // before the refusal may remain, but they must point into the target.
            if (line.contains(QStringLiteral(" -> "))) {
                EXPECT_TRUE(line.section(QStringLiteral(" -> "), 1).startsWith(target())) << line.toStdString();
            }
        }
        // Clears the archive and whatever was unpacked before the refusal, so that a link from one
        // case cannot affect the next.
        QDir(target()).removeRecursively();
        QDir().mkpath(target());
    }
}

TEST_F(HostileArchive, AHardLinkOutsideIsRefused)
{
    // Written with libarchive directly because a hard link is a regular entry with a link name set
    // on it, not an entry of link type as linkEntry() makes.
    archive *writer = archive_write_new();
    archive_write_set_format_ustar(writer);
    ASSERT_EQ(archive_write_open_filename(writer, QFile::encodeName(target() + QStringLiteral("/h.tar")).constData()), ARCHIVE_OK);
    archive_entry *entry = archive_entry_new();
    archive_entry_set_pathname(entry, "copy");
    archive_entry_set_filetype(entry, AE_IFREG);
    archive_entry_set_hardlink(entry, "../outside/secret");
    archive_write_header(writer, entry);
    archive_entry_free(entry);
    // Closing writes the end of the tar and must come before the archive is unpacked.
    archive_write_close(writer);
    archive_write_free(writer);
    EXPECT_TRUE(unpack(target() + QStringLiteral("/h.tar")).contains(QStringLiteral("leads outside")));
    // A hard link would share its data with the secret file, so a later write to the copy would
    // change the file outside; the name must not appear at all.
    EXPECT_FALSE(QFileInfo::exists(target() + QStringLiteral("/copy")));
    expectNothingOutsideAndNoLeftovers();
}

TEST_F(HostileArchive, LinksInsideAreKept)
{
    // The counterpart to the refusals: the third link contains "..", but "lib/../lib/real.so" ends
    // inside the target. Going by the mere presence of ".." would wrongly refuse it.
    writeRawArchive(target() + QStringLiteral("/ok.tar"),
                    {fileEntry("lib/real.so"), linkEntry("lib/short.so", "real.so"), linkEntry("top", "lib/../lib/real.so")}, "ustar");
    EXPECT_EQ(unpack(target() + QStringLiteral("/ok.tar")), QString());
    EXPECT_EQ(QFileInfo(target() + QStringLiteral("/lib/short.so")).symLinkTarget(), target() + QStringLiteral("/lib/real.so"));
    // Reading through the link shows that it resolves to the unpacked file.
    EXPECT_EQ(readFile(target() + QStringLiteral("/top")), QByteArray("evil\n"));
}

TEST_F(HostileArchive, LinksThatWereThereAreNeverWrittenThrough)
{
    // A folder link of the user's in the target: unpacking into it would write outside.
    ASSERT_TRUE(QFile::link(outside(), target() + QStringLiteral("/mine")));
    writeRawArchive(target() + QStringLiteral("/a.tar"), {fileEntry("mine/evil.txt")}, "ustar");
    EXPECT_TRUE(unpack(target() + QStringLiteral("/a.tar")).contains(QStringLiteral("it is not a folder")));
    // A file link of the user's at an entry's name, even a dangling one, is neither written
    // through nor replaced: the entry goes beside it.
    for (const QString &pointsTo : {outside() + QStringLiteral("/secret"), outside() + QStringLiteral("/gone")}) {
        SCOPED_TRACE(pointsTo.toStdString());
        // Deletes the link and not the file it points to. Both names must be free again for the
        // second round, or creating the link would fail and the new file would get another number.
        QFile::remove(target() + QStringLiteral("/victim"));
        QFile::remove(target() + QStringLiteral("/victim (2)"));
        ASSERT_TRUE(QFile::link(pointsTo, target() + QStringLiteral("/victim")));
        writeRawArchive(target() + QStringLiteral("/b.tar"), {fileEntry("victim")}, "ustar");
        EXPECT_EQ(unpack(target() + QStringLiteral("/b.tar")), QString());
        // The link must still point where it did, and the entry's data must be in the numbered
        // file beside it. The dangling link is the harder case: an existence check follows it and
        // reports the name as free, and opening that name for writing would create the file
        // outside.
        EXPECT_EQ(QFileInfo(target() + QStringLiteral("/victim")).symLinkTarget(), pointsTo);
        EXPECT_EQ(readFile(target() + QStringLiteral("/victim (2)")), QByteArray("evil\n"));
    }
    QFile::remove(target() + QStringLiteral("/victim"));
    // And a gz whose stored name is a path lands inside under the archive's own name.
    writeFile(FRoot.path() + QStringLiteral("/plain"), "gzipped\n");
    // The path goes into the name field of the gzip header. The unpacked file is expected as "c",
    // taken from "c.gz", so the stored name has no say in where it lands.
    WriteGzipFile(FRoot.path() + QStringLiteral("/plain"), target() + QStringLiteral("/c.gz"), QByteArray("../outside/secret"));
    EXPECT_EQ(unpack(target() + QStringLiteral("/c.gz")), QString());
    EXPECT_EQ(readFile(target() + QStringLiteral("/c")), QByteArray("gzipped\n"));
    expectNothingOutsideAndNoLeftovers();
}

TEST_F(HostileArchive, TruncatedArchivesFailAndKeepTheFileTheyWouldReplace)
{
    writeFile(FRoot.path() + QStringLiteral("/data.bin"), noise(300 * 1024));
    for (const int kind : {int(akZip), int(akGzip), int(akTar), int(akTarGzip), int(akCab)}) {
        SCOPED_TRACE(kind);
        const QString packed = PackFiles(FRoot.path() + QStringLiteral("/data.bin"), kind);
        ASSERT_FALSE(packed.isEmpty());
        const QString archive = target() + QLatin1Char('/') + QFileInfo(packed).fileName();
        const QByteArray whole = readFile(packed);
        // Keeps the first two thirds. A zip loses its central directory, which stands at the end,
        // while gzip or tar data can be read up to the cut, so the error may come only after much
        // of the file has been unpacked.
        writeFile(archive, whole.left(whole.size() * 2 / 3));
        QDir(QFileInfo(packed).absolutePath()).removeRecursively();
        // Has the name that the packed file would unpack to, so a replacement made before the data
        // is complete would destroy it.
        writeFile(target() + QStringLiteral("/data.bin"), "precious");

        EXPECT_NE(unpack(archive), QString());
        EXPECT_EQ(readFile(target() + QStringLiteral("/data.bin")), QByteArray("precious"));
        // Exactly these two names may remain: no partial file, no numbered copy and, as hidden
        // entries are listed too, no hidden temporary file.
        EXPECT_EQ(QDir(target()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                  QStringList({QStringLiteral("data.bin"), QFileInfo(archive).fileName()}));
        // Each kind has its own archive name, so an archive left here would spoil the exact
        // listing of the next round.
        QFile::remove(archive);
    }
    expectNothingOutsideAndNoLeftovers();
}

// An archive unpacked into the home whose entries would land among its hidden files and folders
// (programs read their settings there and start from there at login): the caller is asked once,
// and without its yes those entries are left out; the other entries unpack.
TEST_F(HostileArchive, HiddenPlacesOfTheHomeNeedTheCallersYes)
{
    const QString home = QDir::homePath();
    // The first, second, fourth and fifth entries land in hidden places directly under the home.
    // The last one has a hidden name too, but in an ordinary folder, so it needs no permission.
    const QList<RawEntry> entries = {
        {".config/autostart/", {}, AE_IFDIR, {}},
        fileEntry(".config/autostart/x.desktop"),
        fileEntry("notes.txt"),
        fileEntry(".bashrc"),
        linkEntry(".profile", "notes.txt"),
        fileEntry("Documents/.hidden-but-not-in-home-itself"),
    };
    const struct
    {
        const char *Label;
        bool Asks;
        bool Answer;
    } cases[] = {{"nobody to ask", false, false}, {"the caller says no", true, false}, {"the caller says yes", true, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Label);
        QDir(home).removeRecursively();
        QDir().mkpath(home);
        writeFile(home + QStringLiteral("/.bashrc"), "mine\n");
        const QString archive = target() + QStringLiteral("/evil.zip");
        writeRawArchive(archive, entries, "zip");
        QStringList asked;
        TUnpackQuestions questions;
        // With no callback set there is nobody to ask, and the outcome must be the same as for a
        // no.
        if (c.Asks)
            questions.IntoHidden = [&](const QString &APath) {
                asked << APath;
                return c.Answer;
            };
        UnpackArchive(archive, home, questions);
        // Four entries are affected, but the list holds a single path, that of the first of them,
        // so one answer serves for the whole archive.
        EXPECT_EQ(asked, c.Asks ? QStringList{home + QStringLiteral("/.config/autostart")} : QStringList());
        EXPECT_EQ(QFile::exists(home + QStringLiteral("/.config/autostart/x.desktop")), c.Answer);
        // A link counts as much as a file here: it would put a settings file of the archive's
        // choosing into the home under a hidden name.
        EXPECT_EQ(QFileInfo(home + QStringLiteral("/.profile")).isSymLink(), c.Answer);
        EXPECT_EQ(readFile(home + QStringLiteral("/notes.txt")), QByteArray("evil\n"));
        EXPECT_EQ(readFile(home + QStringLiteral("/Documents/.hidden-but-not-in-home-itself")), QByteArray("evil\n"));
        // Holds for all three answers. Even a yes does not allow replacing an existing file; the
        // entry goes beside it under another name.
        EXPECT_EQ(readFile(home + QStringLiteral("/.bashrc")), QByteArray("mine\n")) << "a taken name keeps both";
    }
    // Elsewhere hidden names are the archive's own business.
    writeRawArchive(target() + QStringLiteral("/elsewhere.zip"), entries, "zip");
    TUnpackQuestions questions;
    // Fails the test if it is called at all. The target here is not the home, so the same entries
    // must unpack without a question.
    questions.IntoHidden = [](const QString &APath) -> bool {
        ADD_FAILURE() << "asked for " << APath.toStdString();
        return false;
    };
    UnpackArchive(target() + QStringLiteral("/elsewhere.zip"), target(), questions);
    EXPECT_TRUE(QFile::exists(target() + QStringLiteral("/.config/autostart/x.desktop")));
}

// A gz file in the home unpacks next to itself under its own name without ".gz".
TEST_F(HostileArchive, AGzFileNamedForAHiddenFileOfTheHomeIsLeftPacked)
{
    const QString home = QDir::homePath();
    writeFile(target() + QStringLiteral("/payload"), "evil\n");
    // The stored name "x" is harmless, but the output would be named after the archive,
    // ".xprofile", which is a hidden file of the home. The decision therefore has to rest on the
    // final name.
    WriteGzipFile(target() + QStringLiteral("/payload"), home + QStringLiteral("/.xprofile.gz"), QByteArray("x"));
    // No questions are passed, so there is nobody to say yes. The file is left out without an
    // exception, which would otherwise end the test here.
    UnpackArchive(home + QStringLiteral("/.xprofile.gz"), home);
    EXPECT_FALSE(QFile::exists(home + QStringLiteral("/.xprofile")));
}
