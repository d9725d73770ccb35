/*
 * Checks that settings written through TIniFile come back unchanged, and that files from
 * elsewhere, damaged or cut short, are read as far as they make sense. Changes collect in memory
 * and reach the disk through UpdateFile or when the object goes out of scope, so the tests close
 * one object in an inner block before they open the next or look at the raw bytes. Loading
 * problems are kept in LoadError, while refused names and failed saves throw EIniFileException.
 */
#include "platform/core/AnsiCodePage.h"
#include "platform/ini/IniFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <climits>
#include <sys/stat.h>

namespace {

// Gives each test a temporary folder of its own. writeRaw and readRaw go around TIniFile, so a
// test can plant exact bytes and see exactly what was saved.
class IniFile : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(FTemp.isValid()); }

    QString path(const char *name = "test.ini") const { return FTemp.filePath(QLatin1String(name)); }

    void writeRaw(const QByteArray &data, const char *name = "test.ini") const
    {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(data);
    }

    // A file that cannot be opened gives an empty array, the same as an empty file, so tests that
    // care about existence ask QFile::exists.
    QByteArray readRaw(const char *name = "test.ini") const
    {
        QFile file(path(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir FTemp;
};

// The cipher texts keep bytes as characters of the ANSI code page; all but the line breaks and
// NUL can be stored.
QString storableAnsiCharacters()
{
    QByteArray bytes;
    // Starts at 1 to leave out NUL. With CR and LF skipped below, 253 characters remain.
    for (int b = 1; b < 256; ++b) {
        if (b != '\r' && b != '\n')
            bytes.append(static_cast<char>(b));
    }
    return AnsiCodePage::decode(bytes);
}

} // namespace

TEST_F(IniFile, StringsSurviveTheFile)
{
    // The hard cases are texts that a plain reader would change: blanks at either end, which get
    // trimmed, and quotes that are part of the value and must not be taken for the file's own
    // quoting. Separators and comment signs inside a value must survive as well.
    const QString texts[] = {
        QString(),
        QStringLiteral("plain"),
        QStringLiteral("  leading blanks"),
        QStringLiteral("trailing blanks \t"),
        QStringLiteral("\"quoted\""),
        QStringLiteral("'single'"),
        QStringLiteral("\""),
        QStringLiteral("\"only at the start"),
        QStringLiteral("a=b;c [d] # e"),
        QStringLiteral("SHA256:hVz0bTbnp+J3TT6EA2D2xzq2wUgG4cKOLzNDLVmSDuQ"),
        QStringLiteral("\u00DCn\u00EFc\u00F6d\u00E9 \u65E5\u672C\u8A9E \U0001F600"),
        storableAnsiCharacters(),
    };
    {
        TIniFile ini(path());
        for (int i = 0; i < int(std::size(texts)); ++i)
            ini.WriteString(QStringLiteral("Default"), QStringLiteral("host%1.example.com").arg(i), texts[i]);
        ini.UpdateFile();
    }
    // A second object has to load from disk. Asking the first one would only show its memory.
    TIniFile ini(path());
    EXPECT_EQ(ini.LoadError(), QString());
    for (int i = 0; i < int(std::size(texts)); ++i)
        EXPECT_EQ(ini.ReadString(QStringLiteral("Default"), QStringLiteral("host%1.example.com").arg(i), QStringLiteral("?")), texts[i]) << i;
}

TEST_F(IniFile, IntegersAndBooleansAreWrittenAsTheSystemDoes)
{
    {
        // No UpdateFile is called in this block: the file compared below is written when the
        // object is destroyed.
        TIniFile ini(path());
        ini.WriteInteger(QStringLiteral("Options"), QStringLiteral("Language"), 2);
        ini.WriteInteger(QStringLiteral("Options"), QStringLiteral("MaxLogSize"), INT_MIN);
        ini.WriteInteger(QStringLiteral("Options"), QStringLiteral("Max"), INT_MAX);
        ini.WriteBool(QStringLiteral("Options"), QStringLiteral("SaveLog"), true);
        ini.WriteBool(QStringLiteral("Options"), QStringLiteral("DefaultDeleteCompleted"), false);
        ini.WriteString(QStringLiteral("Options"), QStringLiteral("g_SMTPServer"), QStringLiteral("mail.example.com"));
    }
    // Keys keep the order in which they were written, lines end in a bare LF, and booleans are
    // stored as 1 and 0.
    EXPECT_EQ(readRaw(), QByteArray("[Options]\n"
                                    "Language=2\n"
                                    "MaxLogSize=-2147483648\n"
                                    "Max=2147483647\n"
                                    "SaveLog=1\n"
                                    "DefaultDeleteCompleted=0\n"
                                    "g_SMTPServer=mail.example.com\n"));
    TIniFile ini(path());
    // Section and key names are matched without regard to case.
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("options"), QStringLiteral("LANGUAGE"), 0), 2);
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("Options"), QStringLiteral("MaxLogSize"), 0), INT_MIN);
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("Options"), QStringLiteral("Max"), 0), INT_MAX);
    EXPECT_TRUE(ini.ReadBool(QStringLiteral("Options"), QStringLiteral("SaveLog"), false));
    EXPECT_FALSE(ini.ReadBool(QStringLiteral("Options"), QStringLiteral("DefaultDeleteCompleted"), true));
}

TEST_F(IniFile, ReadsOfHandWrittenFiles)
{
    // Mixes what an editor may leave behind: a byte order mark, a comment, CR LF line ends, blanks
    // around names and values, a repeated key and a repeated section.
    writeRaw("\xEF\xBB\xBF; settings\r\n"
             "[Options]\r\n"
             "  Language =  3  \r\n"
             "Quoted= \" padded \" \r\n"
             "Single='x'\r\n"
             "NoNumber=abc\r\n"
             "TooBig=4294967296\r\n"
             "Hex=$1F\r\n"
             "Two=2\r\n"
             "Language=4\r\n"
             "Empty=\r\n"
             "[ options ]\r\n"
             "Later=1\r\n");
    TIniFile ini(path());
    EXPECT_EQ(ini.LoadError(), QString());
    const QString options = QStringLiteral("Options");
    EXPECT_EQ(ini.ReadInteger(options, QStringLiteral("Language"), 0), 3); // the first one counts
    // The blanks outside the quotes are trimmed, those inside are part of the value.
    EXPECT_EQ(ini.ReadString(options, QStringLiteral("Quoted"), QString()), QStringLiteral(" padded "));
    EXPECT_EQ(ini.ReadString(options, QStringLiteral("Single"), QString()), QStringLiteral("x"));
    EXPECT_EQ(ini.ReadInteger(options, QStringLiteral("NoNumber"), 7), 7);
    // 4294967296 is 2 to the power of 32. It must give the default 7 and not wrap to 0.
    EXPECT_EQ(ini.ReadInteger(options, QStringLiteral("TooBig"), 7), 7);
    EXPECT_EQ(ini.ReadInteger(options, QStringLiteral("Hex"), 7), 31);
    EXPECT_EQ(ini.ReadInteger(options, QStringLiteral("Empty"), 7), 7);
    EXPECT_EQ(ini.ReadInteger(options, QStringLiteral("Missing"), 7), 7);
    // A number other than 0 counts as true, while text that is no number gives the default.
    EXPECT_TRUE(ini.ReadBool(options, QStringLiteral("Two"), false));
    EXPECT_TRUE(ini.ReadBool(options, QStringLiteral("NoNumber"), true));
    // A key with nothing after the equals sign is present, so a string read gives the empty text
    // and not the default. The integer read of the same key above does fall back, because an empty
    // text is no number.
    EXPECT_EQ(ini.ReadString(options, QStringLiteral("Empty"), QStringLiteral("def")), QString());
    // The blanks in "[ options ]" are dropped and the section joins the first Options, so the list
    // below has a single entry.
    EXPECT_EQ(ini.ReadString(QStringLiteral("OPTIONS"), QStringLiteral("later"), QString()), QStringLiteral("1"));
    EXPECT_EQ(ini.ReadSections(), QStringList{QStringLiteral("Options")});
}

TEST_F(IniFile, AFileThatIsNotUtf8IsReadInTheAnsiCodePage)
{
    // 0xE4 opens a three-byte UTF-8 sequence, but a line feed comes where the third byte should
    // be. The text is therefore not UTF-8 and is read byte by byte: 0xE4 as U+00E4 and 0x80 as
    // U+20AC.
    writeRaw("[Shortcuts]\naDelete=Entf\xE4\x80\n");
    TIniFile ini(path());
    EXPECT_EQ(ini.LoadError(), QString());
    EXPECT_EQ(ini.ReadString(QStringLiteral("Shortcuts"), QStringLiteral("aDelete"), QString()),
              QStringLiteral("Entf\u00E4\u20AC"));
}

TEST_F(IniFile, DamageStopsTheReadAndKeepsWhatCameBefore)
{
    // The explicit length 12 keeps the NUL and the text after it in the array. A plain literal
    // would end at the NUL.
    const QByteArray lines[] = {
        "no equals sign",
        "[unterminated",
        QByteArray("Key=with\0NUL", 12),
        QByteArray(8, '\0'),
    };
    for (const QByteArray &line : lines) {
        const QByteArray damaged = "[Default]\nkept=1\n" + line + "\nlost=2\n";
        writeRaw(damaged);
        {
            TIniFile ini(path(), true);
            EXPECT_TRUE(ini.LoadError().contains(QStringLiteral("line 3"))) << ini.LoadError().toStdString();
            EXPECT_EQ(ini.ReadSection(QStringLiteral("Default")), QStringList{QStringLiteral("kept")});
            ini.WriteString(QStringLiteral("Default"), QStringLiteral("new"), QStringLiteral("3"));
            ini.UpdateFile();
        }
        // Saving would drop everything from the damaged line on, so the original bytes are first
        // kept in a copy beside the file. The copy's name is fixed, and each round finds its own
        // damage there.
        EXPECT_EQ(readRaw("test.ini.damaged"), damaged);
        EXPECT_EQ(readRaw(), QByteArray("[Default]\nkept=1\nnew=3\n"));
    }

    // An entry needs a section to belong to, so a key ahead of the first header counts as damage.
    writeRaw("key=before any section\n");
    TIniFile ini(path());
    EXPECT_TRUE(ini.LoadError().contains(QStringLiteral("line 1")));
}

TEST_F(IniFile, NamesAndValuesThatWouldNotReadBackAreRefused)
{
    struct Case { QString section, ident, value; };
    const QString s = QStringLiteral("Default");
    const QString k = QStringLiteral("host");
    // Each case would read back as something else: a line break splits the entry, "a=b" would end
    // the name at the first equals sign, "[x]" would look like a section and ";x" like a comment.
    // Blanks at the end of a name would be trimmed away.
    const Case cases[] = {
        {s, k, QStringLiteral("line\nbreak")},
        {s, k, QStringLiteral("carriage\rreturn")},
        {s, k, QStringLiteral("nul") + QChar(0)},
        {s, QStringLiteral("a=b"), QStringLiteral("v")},
        {s, QStringLiteral(" padded"), QStringLiteral("v")},
        {s, QString(), QStringLiteral("v")},
        {s, QStringLiteral("[x]"), QStringLiteral("v")},
        {s, QStringLiteral(";x"), QStringLiteral("v")},
        {s, QStringLiteral("a\nb"), QStringLiteral("v")},
        {QStringLiteral("a]b"), k, QStringLiteral("v")},
        {QStringLiteral("a\nb"), k, QStringLiteral("v")},
        {QStringLiteral("padded "), k, QStringLiteral("v")},
    };
    TIniFile ini(path());
    for (const Case &c : cases)
        EXPECT_THROW(ini.WriteString(c.section, c.ident, c.value), EIniFileException) << c.ident.toStdString();
    // A refused write leaves nothing to save, so no file is created.
    ini.UpdateFile();
    EXPECT_FALSE(QFile::exists(path()));
}

TEST_F(IniFile, SecretFilesArePrivate)
{
    struct Case { const char *name; bool secret; unsigned mode; };
    for (const Case &c : {Case{"fingerprints.ini", true, 0600}, Case{"shortcuts.ini", false, 0644}}) {
        {
            TIniFile ini(path(c.name), c.secret);
            ini.WriteString(QStringLiteral("Default"), QStringLiteral("host"), QStringLiteral("fp"));
        }
        // The block above has ended, so the file is already written. The mode follows the flag
        // given to the constructor: 0600 for secret files and 0644 for others.
        struct stat info {};
        ASSERT_EQ(::stat(QFile::encodeName(path(c.name)).constData(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, c.mode) << c.name;
    }
}

TEST_F(IniFile, OnlyChangesAreWritten)
{
    {
        TIniFile ini(path());
        // A missing file is no loading error: reads give their defaults, and reading alone must
        // not create the file.
        EXPECT_EQ(ini.ReadString(QStringLiteral("Default"), QStringLiteral("host"), QStringLiteral("none")), QStringLiteral("none"));
        EXPECT_EQ(ini.LoadError(), QString());
        ini.UpdateFile();
    }
    EXPECT_FALSE(QFile::exists(path()));

    // Comments are not carried over when the file is rewritten. The comment line still being there
    // shows that opening and closing without a change wrote nothing.
    writeRaw("; kept only until something changes\n[Default]\nhost=fp\n");
    { TIniFile ini(path()); }
    EXPECT_TRUE(readRaw().startsWith("; kept"));
}

TEST_F(IniFile, SectionsAndValuesAreErased)
{
    {
        TIniFile ini(path());
        ini.WriteString(QStringLiteral("A"), QStringLiteral("one"), QStringLiteral("1"));
        ini.WriteString(QStringLiteral("A"), QStringLiteral("two"), QStringLiteral("2"));
        ini.WriteString(QStringLiteral("B"), QStringLiteral("three"), QStringLiteral("3"));
        // Differs from the first entry only in case, so it replaces that value instead of adding a
        // key. The name keeps its first spelling and its place, as the key list "one", "two" below
        // shows.
        ini.WriteString(QStringLiteral("a"), QStringLiteral("ONE"), QStringLiteral("one again"));
    }
    {
        TIniFile ini(path());
        EXPECT_EQ(ini.ReadSection(QStringLiteral("a")), (QStringList{QStringLiteral("one"), QStringLiteral("two")}));
        EXPECT_EQ(ini.ReadString(QStringLiteral("A"), QStringLiteral("one"), QString()), QStringLiteral("one again"));
        EXPECT_TRUE(ini.SectionExists(QStringLiteral("b")));
        EXPECT_TRUE(ini.ValueExists(QStringLiteral("A"), QStringLiteral("TWO")));
        ini.DeleteKey(QStringLiteral("a"), QStringLiteral("TWO"));
        ini.EraseSection(QStringLiteral("b"));
    }
    // Loads once more from disk, so the checks prove that the removals were saved and not just
    // made in memory.
    TIniFile ini(path());
    EXPECT_EQ(ini.ReadSections(), QStringList{QStringLiteral("A")});
    EXPECT_FALSE(ini.ValueExists(QStringLiteral("A"), QStringLiteral("two")));
    EXPECT_FALSE(ini.SectionExists(QStringLiteral("B")));
}

TEST_F(IniFile, FailuresReachTheCaller)
{
    // The folder of the file is missing.
    TIniFile missing(path("none/taskplanner.ini"));
    missing.WriteString(QStringLiteral("Options"), QStringLiteral("Language"), QStringLiteral("1"));
    EXPECT_THROW(missing.UpdateFile(), EIniFileException);

    // A file that exists but cannot be read is never written over.
    ASSERT_TRUE(QDir().mkpath(path("folder.ini")));
    TIniFile unreadable(path("folder.ini"));
    EXPECT_FALSE(unreadable.LoadError().isEmpty());
    unreadable.WriteString(QStringLiteral("Options"), QStringLiteral("Language"), QStringLiteral("1"));
    EXPECT_THROW(unreadable.UpdateFile(), EIniFileException);
    EXPECT_TRUE(QFileInfo(path("folder.ini")).isDir());
}

TEST_F(IniFile, EveryTruncationReadsSafely)
{
    {
        TIniFile ini(path());
        // Spreads 20 keys over the sections S0, S1 and S2. The blanks around the values and the
        // two-byte character in them let cuts fall inside padded values and in the middle of a
        // UTF-8 sequence.
        for (int i = 0; i < 20; ++i)
            ini.WriteString(QStringLiteral("S%1").arg(i % 3), QStringLiteral("K%1").arg(i), QStringLiteral(" v\u00E4lue %1 ").arg(i));
    }
    QStringList names;
    for (int i = 0; i < 20; ++i)
        names.append(QStringLiteral("K%1").arg(i));
    const QByteArray full = readRaw();
    // Tries each length from 0 up to one byte short of the whole file. Values may come out
    // shortened, so the check covers names.
    for (qsizetype size = 0; size < full.size(); ++size) {
        IniSections sections;
        IniFileText::Parse(full.left(size), sections);
        // Names are never cut short: a line without its "=" is damage.
        for (const IniSection &section : sections) {
            for (const IniEntry &entry : section.Entries)
                EXPECT_TRUE(names.contains(entry.Name)) << size << ' ' << entry.Name.toStdString();
        }
    }
}
