// Archives made by the standard tools unpack right; kinds are told apart; the gzip header and the
// name of a gunzipped file.
#include "engine/archive/ovArchiveManager.h"

#include "engine/archive/ovArchiveManagerSteps.h"
#include "platform/archive/GzipFile.h"
#include "tests/engine/archive/ArchiveTestSupport.h"

#include <QTemporaryDir>

#include <optional>

using namespace archive_test;

namespace {

// Checks UnpackArchive and its helpers against archives made mostly by command line tools. Each
// test gets a new fixture object, so a fresh root with the sample tree below "src" and an empty
// "download". The usual path is to build an archive in "src", ask DetectArchiveType for its kind,
// move it to "download", unpack it there and compare listTree of both sides. Further tests feed
// hand-made headers and names straight to the helpers. Tests that need a tool are skipped when it
// is not installed.
class ArchiveUnpack : public testing::Test
{
protected:
    void SetUp() override
    {
        makeSampleTree(source() + QStringLiteral("/tree"));
        QDir().mkpath(download());
    }

    QString source() const { return FRoot.path() + QStringLiteral("/src"); }
    QString download() const { return FRoot.path() + QStringLiteral("/download"); }

    // Moves an archive made in the source folder to the download folder and unpacks it there.
    void unpackFromDownload(const QString &name)
    {
        // A move, not a copy: several cases of the tool test write the same "t.zip", and zip would
        // add to an archive still lying in the source folder. QFile::rename does not overwrite, so
        // the name must be free in the download folder. The ASSERT leaves only this helper; the
        // calling test goes on with its own checks.
        ASSERT_TRUE(QFile::rename(source() + QLatin1Char('/') + name, download() + QLatin1Char('/') + name));
        UnpackArchive(download() + QLatin1Char('/') + name, download());
    }

    TAbArchiveType detect(const QString &path)
    {
        QFile file(path);
        // Detection gets the open file as well as its path. A file that cannot be opened is
        // recorded as a failure here, but the call below still runs.
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        return DetectArchiveType(file, path);
    }

    // Holds both folders, so moving an archive between them stays within one temporary folder. It
    // is deleted with its content when the fixture goes.
    QTemporaryDir FRoot;
};

// One run of a tool in the source folder. Archive is the name the arguments make it write, Type
// the kind expected of it, and KeepsEmptyFolders chooses whether the full tree or the one without
// empty folders must come back.
struct ToolCase
{
    const char *Label;
    const char *Program;
    QStringList Arguments;
    const char *Archive;
    TAbArchiveType Type;
    bool KeepsEmptyFolders;
};

} // namespace

TEST_F(ArchiveUnpack, ArchivesOfTheStandardToolsUnpackRight)
{
    const QStringList original = listTree(source() + QStringLiteral("/tree"));
    // The plain files as paths relative to the source folder, for gcab, which is given files one
    // by one. Folder lines end in "/" and drop out; a file line loses its size and hash, so
    // "top.txt: 10 <hash>" becomes "tree/top.txt". The last ": " is the one to cut at, since a
    // name could hold one itself.
    const QStringList files = [&] {
        QStringList names;
        for (const QString &line : original) {
            if (!line.endsWith(QLatin1Char('/')))
                names.append(QStringLiteral("tree/") + line.left(line.lastIndexOf(QStringLiteral(": "))));
        }
        return names;
    }();
    const ToolCase cases[] = {
        {"zip", "zip", {"-q", "-r", "t.zip", "tree"}, "t.zip", atZip, true},
        {"zip stored", "zip", {"-q", "-r", "-0", "t.zip", "tree"}, "t.zip", atZip, true},
        {"7z LZMA", "7z", {"a", "-bd", "-tzip", "-mm=LZMA", "t.zip", "tree"}, "t.zip", atZip, true},
        {"7z PPMd", "7z", {"a", "-bd", "-tzip", "-mm=PPMd", "t.zip", "tree"}, "t.zip", atZip, true},
        {"7z bzip2", "7z", {"a", "-bd", "-tzip", "-mm=BZip2", "t.zip", "tree"}, "t.zip", atZip, true},
        {"tar", "tar", {"-cf", "t.tar", "tree"}, "t.tar", atTar, true},
        {"tar old format", "tar", {"--format=v7", "-cf", "t.tar", "tree/top.txt", "tree/sub/blocks.bin"}, "t.tar", atTar, true},
        {"tar.gz", "tar", {"-czf", "t.tar.gz", "tree"}, "t.tar.gz", atGzippedTar, true},
        {"gcab", "gcab", QStringList({"-c", "-z", "t.cab"}) + files, "t.cab", atCab, false},
    };
    QStringList missing;
    for (const ToolCase &tool : cases) {
        SCOPED_TRACE(tool.Label);
        // Starts every case with an empty folder. Files left by the case before would be taken
        // names, and unpacking would then put numbered copies beside them.
        QDir(download()).removeRecursively();
        QDir().mkpath(download());
        // False means only that the tool is not installed. A tool that runs and fails has already
        // recorded its failure and still gives true.
        if (!runTool(source(), QLatin1String(tool.Program), tool.Arguments)) {
            missing.append(QLatin1String(tool.Program));
            continue;
        }
        EXPECT_EQ(detect(source() + QLatin1Char('/') + QLatin1String(tool.Archive)), tool.Type);
        unpackFromDownload(QLatin1String(tool.Archive));
        const QStringList unpacked = listTree(download() + QStringLiteral("/tree"));
        // This archive names two files and no folder, yet "sub/" must appear, because blocks.bin
        // needs it. The expected lines are sorted as listTree sorts its own.
        if (QLatin1String(tool.Label) == QLatin1String("tar old format")) {
            QStringList two = QStringList({QStringLiteral("sub/")}) + original.filter(QStringLiteral("top.txt"))
                + original.filter(QStringLiteral("blocks.bin"));
            two.sort();
            EXPECT_EQ(unpacked, two);
        } else {
            EXPECT_EQ(unpacked, tool.KeepsEmptyFolders ? original : withoutEmptyFolders(original));
        }
    }
    // Skips only after the loop, so the installed tools are all tried first. A program used by
    // several cases is listed once for each.
    if (!missing.isEmpty())
        GTEST_SKIP() << "not installed (scripts/install-deps.sh installs them): " << missing.join(QLatin1Char(' ')).toStdString();
}

TEST_F(ArchiveUnpack, GzipFilesOfTheToolUnpackUnderTheirOwnName)
{
    const QByteArray content = readFile(source() + QStringLiteral("/tree/sub/blocks.bin"));
    // gzip keeps the original name; "-n" leaves it out.
    if (!runTool(source() + QStringLiteral("/tree/sub"), QStringLiteral("gzip"), {QStringLiteral("-k"), QStringLiteral("blocks.bin")}))
        GTEST_SKIP() << "gzip is not installed (scripts/install-deps.sh installs it)";
    // The header still says "blocks.bin" while the file is now "renamed.gz", so the checks below
    // can tell which of the two names is used. The move also clears the way for the second gzip
    // run, which writes the same output name.
    ASSERT_TRUE(QFile::rename(source() + QStringLiteral("/tree/sub/blocks.bin.gz"), download() + QStringLiteral("/renamed.gz")));
    EXPECT_EQ(detect(download() + QStringLiteral("/renamed.gz")), atGzip);
    UnpackArchive(download() + QStringLiteral("/renamed.gz"), download());
    EXPECT_EQ(readFile(download() + QStringLiteral("/renamed")), content);
    EXPECT_FALSE(QFileInfo::exists(download() + QStringLiteral("/blocks.bin")));

    // Works because "-k" left blocks.bin in place the first time. This run removes it, which is
    // why the content was read at the start.
    runTool(source() + QStringLiteral("/tree/sub"), QStringLiteral("gzip"), {QStringLiteral("-n"), QStringLiteral("blocks.bin")});
    ASSERT_TRUE(QFile::rename(source() + QStringLiteral("/tree/sub/blocks.bin.gz"), download() + QStringLiteral("/plain.data.gz")));
    UnpackArchive(download() + QStringLiteral("/plain.data.gz"), download());
    EXPECT_EQ(readFile(download() + QStringLiteral("/plain.data")), content);
}

TEST_F(ArchiveUnpack, ATgzWithoutStoredNameLeavesItsTarAsAFileWithoutExtension)
{
    if (!runTool(source(), QStringLiteral("tar"), {QStringLiteral("-czf"), QStringLiteral("t.tgz"), QStringLiteral("tree")}))
        GTEST_SKIP() << "tar is not installed (scripts/install-deps.sh installs it)";
    // Only the gzip layer comes off: "t.tgz" becomes "t", which is still a tar, and no "tree"
    // folder appears. The "t.tar.gz" of the tool test, in contrast, is unpacked down to its files.
    unpackFromDownload(QStringLiteral("t.tgz"));
    EXPECT_EQ(detect(download() + QStringLiteral("/t")), atTar);
    EXPECT_FALSE(QFileInfo::exists(download() + QStringLiteral("/tree")));
}

TEST_F(ArchiveUnpack, ASelfExtractingZipUnpacks)
{
    if (!runTool(source(), QStringLiteral("zip"), {QStringLiteral("-q"), QStringLiteral("-r"), QStringLiteral("t.zip"), QStringLiteral("tree")}))
        GTEST_SKIP() << "zip is not installed (scripts/install-deps.sh installs it)";
    // A program in front, then the zip with its offsets adjusted ("zip -A").
    writeFile(source() + QStringLiteral("/sfx.exe"), QByteArray("MZ") + noise(3000) + readFile(source() + QStringLiteral("/t.zip")));
    // Offsets in a zip count from the start of the file, and the 2 + 3000 bytes in front have
    // shifted everything by 3002. The tool rewrites the offsets to match.
    runTool(source(), QStringLiteral("zip"), {QStringLiteral("-q"), QStringLiteral("-A"), QStringLiteral("sfx.exe")});
    EXPECT_EQ(detect(source() + QStringLiteral("/sfx.exe")), atSelfExtZip);
    unpackFromDownload(QStringLiteral("sfx.exe"));
    EXPECT_EQ(listTree(download() + QStringLiteral("/tree")), listTree(source() + QStringLiteral("/tree")));
}

TEST_F(ArchiveUnpack, SpannedZipsAndOtherKindsAreUnknown)
{
    // The 200 KiB of noise in blocks.bin do not compress below the 64 KiB limit, so the archive
    // has to be split and "split.z01" exists.
    if (!runTool(source(), QStringLiteral("zip"), {QStringLiteral("-q"), QStringLiteral("-r"), QStringLiteral("-s"), QStringLiteral("64k"), QStringLiteral("split.zip"), QStringLiteral("tree")}))
        GTEST_SKIP() << "zip is not installed (scripts/install-deps.sh installs it)";
    ASSERT_TRUE(QFile::exists(source() + QStringLiteral("/split.z01")));
    EXPECT_EQ(detect(source() + QStringLiteral("/split.zip")), atSpannedZip);
    EXPECT_EQ(detect(source() + QStringLiteral("/split.z01")), atSpannedZip);
    writeFile(source() + QStringLiteral("/plain.txt"), "no archive at all, just text\n");
    writeFile(source() + QStringLiteral("/b.bz2"), QByteArray("BZh91AY&SY") + noise(100));
    for (const char *name : {"split.zip", "plain.txt", "b.bz2"}) {
        SCOPED_TRACE(name);
        // Compares two truths: "split.zip" must be detected as spanned, and the other two as
        // anything but that.
        EXPECT_EQ(detect(source() + QLatin1Char('/') + QLatin1String(name)) == atSpannedZip, QLatin1String(name) == QLatin1String("split.zip"));
        try {
            // A spanned zip is recognised as such but refused with the same message as a file of
            // no known kind. The target is the download folder while the files stay in the source,
            // so the folder must still be empty at the end.
            UnpackArchive(source() + QLatin1Char('/') + QLatin1String(name), download());
            ADD_FAILURE() << "no error";
        } catch (const Exception &error) {
            EXPECT_EQ(error.Message(), QStringLiteral("Unknown archive format!"));
        }
    }
    EXPECT_TRUE(QDir(download()).isEmpty());
}

TEST_F(ArchiveUnpack, ZipMethodsThatCannotBeDecodedGiveAClearError)
{
    // "-0" stores the text uncompressed, so the signature searched for below cannot turn up by
    // chance in compressed data.
    if (!runTool(source(), QStringLiteral("zip"), {QStringLiteral("-q"), QStringLiteral("-0"), QStringLiteral("w.zip"), QStringLiteral("tree/top.txt")}))
        GTEST_SKIP() << "zip is not installed (scripts/install-deps.sh installs it)";
    // Method 97 (WavPack) in the local and the central header.
    QByteArray zip = readFile(source() + QStringLiteral("/w.zip"));
    ASSERT_TRUE(zip.startsWith("PK\x03\x04"));
    // The low byte of the two-byte method field, which is 0 for a stored entry; with the high byte
    // left at 0 the field reads 97. In the central header the field sits two bytes later, at 10,
    // because a further version field comes first.
    zip[8] = char(97);
    const qsizetype central = zip.indexOf("PK\x01\x02");
    ASSERT_GT(central, 0);
    zip[central + 10] = char(97);
    writeFile(download() + QStringLiteral("/w.zip"), zip);
    try {
        UnpackArchive(download() + QStringLiteral("/w.zip"), download());
        ADD_FAILURE() << "no error";
    } catch (const EArchiveError &error) {
        // The message has to name the method number, and the error must be an EArchiveError;
        // another type would escape this handler and fail the test.
        EXPECT_TRUE(error.Message().contains(QStringLiteral("97"))) << error.what();
    }
    EXPECT_FALSE(QFileInfo::exists(download() + QStringLiteral("/tree/top.txt")));
}

namespace {

// A gzip file with the header given byte by byte and nothing behind it.
QString headerFile(const QString &folder, const QByteArray &header)
{
    // The same name each time: writeFile truncates, so every call replaces the header of the one
    // before.
    const QString path = folder + QStringLiteral("/h.gz");
    writeFile(path, header);
    return path;
}

} // namespace

TEST_F(ArchiveUnpack, BrokenGzipHeadersAreRefused)
{
    // The smallest valid header: two magic bytes, method 8, the flag byte at index 3, then six
    // more bytes. The length is given because the zeros would otherwise end the string. Each case
    // below changes one thing about it.
    const QByteArray fixed("\x1F\x8B\x08\x00\x00\x00\x00\x00\x00\x03", 10);
    const struct
    {
        const char *Label;
        QByteArray Header;
    } cases[] = {
        {"short", fixed.left(9)},
        {"magic", QByteArray("\x1F\x8C") + fixed.mid(2)},
        {"method", fixed.left(2) + '\x07' + fixed.mid(3)},
        {"reserved flag", fixed.left(3) + '\x20' + fixed.mid(4)},
        {"extra beyond the end", fixed.left(3) + '\x04' + fixed.mid(4) + QByteArray("\xFF\x00", 2)},
        {"name without end", fixed.left(3) + '\x08' + fixed.mid(4) + "name"},
        {"comment without end", fixed.left(3) + '\x10' + fixed.mid(4) + "comment"},
    };
    for (const auto &test : cases) {
        SCOPED_TRACE(test.Label);
        EXPECT_THROW(CheckGzipHeader(headerFile(download(), test.Header)), EArchiveError);
    }
    // Flags 1C are 04 + 08 + 10, so extra field, name and comment all follow, in that order:
    // length 2 with "xy", then "n.txt" and "c", each closed by a zero. Nothing comes after them,
    // so the check must be content with the header alone.
    EXPECT_NO_THROW(CheckGzipHeader(headerFile(download(), fixed.left(3) + '\x1C' + fixed.mid(4)
                                                        + QByteArray("\x02\x00xy", 4) + QByteArray("n.txt\0c\0", 8))));
}

TEST_F(ArchiveUnpack, TheGunzippedFileIsNamedAfterTheArchiveNeverAfterItsHeader)
{
    const struct
    {
        const char *Archive;
        const char *Expected;
    } cases[] = {
        {"a.gz", "a"},
        {"x.tar.gz", "x.tar"},
        {"x.tgz", "x"},
        {"notes.txt.GZ", "notes.txt"},
    };
    for (const auto &test : cases) {
        SCOPED_TRACE(test.Archive);
        EXPECT_EQ(GunzippedName(QStringLiteral("/some/folder/") + QLatin1String(test.Archive)), QLatin1String(test.Expected));
    }
    // Taking the extension off would leave no name at all, so this is an error and not an empty
    // result.
    EXPECT_THROW(GunzippedName(QStringLiteral("/some/folder/.gz")), EArchiveError);
    // A header that names a file of the user's changes nothing.
    writeFile(source() + QStringLiteral("/payload"), "from the server\n");
    writeFile(download() + QStringLiteral("/.bashrc"), "mine\n");
    // The header carries ".bashrc", which exists in the target folder. The content must arrive as
    // "tool", from "tool.gz", and leave that file as it was.
    WriteGzipFile(source() + QStringLiteral("/payload"), download() + QStringLiteral("/tool.gz"), QByteArray(".bashrc"));
    UnpackArchive(download() + QStringLiteral("/tool.gz"), download());
    EXPECT_EQ(readFile(download() + QStringLiteral("/.bashrc")), QByteArray("mine\n"));
    EXPECT_EQ(readFile(download() + QStringLiteral("/tool")), QByteArray("from the server\n"));
}

// A name already taken in the target folder is replaced, kept beside or skipped as the caller
// answers; with nobody to answer, both stay.
TEST_F(ArchiveUnpack, ATakenNameIsReplacedOnlyWhenTheCallerSaysSo)
{
    const struct
    {
        const char *Label;
        std::optional<TUnpackCollision> Answer;
        const char *Kept;      // content at the taken name afterwards
        const char *Numbered;  // content of "top (2).txt"
    } cases[] = {
        {"nobody asked", std::nullopt, "precious", "top level\n"},
        {"keep both", TUnpackCollision::KeepBoth, "precious", "top level\n"},
        {"replace", TUnpackCollision::Replace, "top level\n", "<missing>"},
        {"skip", TUnpackCollision::Skip, "precious", "<missing>"},
    };
    // Run inside "tree", so the entry is plain "top.txt" and lands directly on the file that each
    // case puts in the download folder.
    if (!runTool(source() + QStringLiteral("/tree"), QStringLiteral("tar"), {QStringLiteral("-cf"), QStringLiteral("../t.tar"), QStringLiteral("top.txt")}))
        GTEST_SKIP() << "tar is not installed (scripts/install-deps.sh installs it)";
    for (const auto &test : cases) {
        SCOPED_TRACE(test.Label);
        QDir(download()).removeRecursively();
        QDir().mkpath(download());
        // Copied this time, because all four cases unpack the same archive.
        ASSERT_TRUE(QFile::copy(source() + QStringLiteral("/t.tar"), download() + QStringLiteral("/t.tar")));
        writeFile(download() + QStringLiteral("/top.txt"), "precious");
        QStringList asked;
        TUnpackExisting existing;
        // Without an answer the callback stays empty, which is the case of nobody to ask.
        if (test.Answer)
            existing = [&](const QString &path, qint64 size) {
                asked.append(QStringLiteral("%1 %2").arg(QFileInfo(path).fileName()).arg(size));
                return *test.Answer;
            };
        UnpackArchive(download() + QStringLiteral("/t.tar"), download(), {existing, {}});
        EXPECT_EQ(readFile(download() + QStringLiteral("/top.txt")), QByteArray(test.Kept));
        EXPECT_EQ(readFile(download() + QStringLiteral("/top (2).txt")), QByteArray(test.Numbered));
        // Asked exactly once, with the size of the arriving file: "top level" and its newline are
        // 10 bytes, while "precious" has only 8.
        EXPECT_EQ(asked, test.Answer ? QStringList({QStringLiteral("top.txt 10")}) : QStringList());
        // No working file of the unpacking may remain, whichever answer was given, hidden ones
        // included.
        EXPECT_EQ(QDir(download()).entryList({QStringLiteral(".orvo-*")}, QDir::AllEntries | QDir::Hidden), QStringList());
    }
}

TEST_F(ArchiveUnpack, KindsAreToldByNames)
{
    // Case does not matter and only the end of the name counts: "a.gz.zip" is no gzip name, and
    // "gz" without a dot is none either.
    for (const char *name : {"a.gz", "a.GZ", "a.tar.gz", "a.tgz", "A.TGZ"})
        EXPECT_TRUE(IsGzipName(QLatin1String(name))) << name;
    for (const char *name : {"a.gzip", "a.tar", "gz", "a.gz.zip"})
        EXPECT_FALSE(IsGzipName(QLatin1String(name))) << name;
    EXPECT_TRUE(IsTarName(QStringLiteral("a.Tar")));
    // The last extension decides, so a gzipped tar counts as gzip by name and not as tar.
    EXPECT_FALSE(IsTarName(QStringLiteral("a.tar.gz")));
}
