/*
 * Exercises TRegIniFile, which treats a registry key as an ini file: its subkeys are the sections
 * and their values the entries. Most tests write through one object in an inner block, so that its
 * end puts the changes on disk, and then look through a fresh TRegIniFile or a plain TRegistry.
 * Together they fix how values are stored as text, when a reader falls back to its default and
 * when it throws instead.
 */
#include "RegistryTestFolders.h"

#include "platform/registry/RegIniFile.h"
#include "platform/registry/Registry.h"

#include <climits>

namespace {

// TRegIniFile takes this path as it is; the OpenKey calls put a backslash in front to start from
// the root.
const QString ProgramKey = QStringLiteral("Software\\Keltrix\\ORVO-FTP 10");

class RegIniFile : public RegistryTestFolders
{
};

} // namespace

// Numbers and booleans are stored as text, booleans as "1" and "0", so ReadString can read them
// all back. The second half reads the same values with the typed readers.
TEST_F(RegIniFile, EveryValueIsAStringInTheRegistry)
{
    {
        TRegIniFile ini(ProgramKey);
        ini.WriteInteger(QStringLiteral("Settings"), QStringLiteral("g_MaxThreadsCount"), 3);
        // The lowest int is the edge case: its positive counterpart does not fit in an int, so
        // parsing the digits first and negating afterwards would overflow.
        ini.WriteInteger(QStringLiteral("Last Values"), QStringLiteral("g_FilterLocal.BiggerThan"), INT_MIN);
        ini.WriteBool(QStringLiteral("Settings"), QStringLiteral("g_AutoResume"), true);
        ini.WriteBool(QStringLiteral("Settings"), QStringLiteral("g_DoXCRC"), false);
        ini.WriteString(QStringLiteral("Settings"), QStringLiteral("g_Theme"), QStringLiteral("Glow"));
        // With no section name the value goes into the program key itself, so it is read back
        // below before any subkey is opened.
        ini.WriteString(QString(), QStringLiteral("ActiveLanguage"), QStringLiteral("2"));
        ini.UpdateFile();
    }
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(QLatin1Char('\\') + ProgramKey, false));
    EXPECT_EQ(reg.ReadString(QStringLiteral("ActiveLanguage")), QStringLiteral("2"));
    // Without a leading backslash the name is taken relative to the key opened before.
    ASSERT_TRUE(reg.OpenKey(QStringLiteral("Settings"), false));
    EXPECT_EQ(reg.ReadString(QStringLiteral("g_MaxThreadsCount")), QStringLiteral("3"));
    EXPECT_EQ(reg.ReadString(QStringLiteral("g_AutoResume")), QStringLiteral("1"));
    EXPECT_EQ(reg.ReadString(QStringLiteral("g_DoXCRC")), QStringLiteral("0"));
    // The current key is now Settings, so its sibling has to be opened by the full path.
    ASSERT_TRUE(reg.OpenKey(QLatin1Char('\\') + ProgramKey + QStringLiteral("\\Last Values"), false));
    EXPECT_EQ(reg.ReadString(QStringLiteral("g_FilterLocal.BiggerThan")), QStringLiteral("-2147483648"));

    TRegIniFile ini(ProgramKey);
    // Section and value names are found in any letter case. The default, 0, differs from the
    // stored 3, so a failed lookup would show.
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("settings"), QStringLiteral("G_MAXTHREADSCOUNT"), 0), 3);
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("Last Values"), QStringLiteral("g_FilterLocal.BiggerThan"), 0), INT_MIN);
    EXPECT_TRUE(ini.ReadBool(QStringLiteral("Settings"), QStringLiteral("g_AutoResume"), false));
    // The default is the opposite of the stored value here and in the check before, so neither can
    // pass by falling back.
    EXPECT_FALSE(ini.ReadBool(QStringLiteral("Settings"), QStringLiteral("g_DoXCRC"), true));
    EXPECT_EQ(ini.ReadString(QStringLiteral("Settings"), QStringLiteral("g_Theme"), QString()), QStringLiteral("Glow"));
    // Sections come out sorted, not in the order written, and ActiveLanguage is absent because it
    // is a value and not a subkey.
    EXPECT_EQ(ini.ReadSections(), (QStringList{QStringLiteral("Last Values"), QStringLiteral("Settings")}));
}

// Text that is no number is treated like a value, or a whole section, that does not exist: the
// caller's default comes back.
TEST_F(RegIniFile, MissingOrUnreadableValuesGiveTheDefault)
{
    {
        TRegIniFile ini(ProgramKey);
        ini.WriteString(QStringLiteral("Settings"), QStringLiteral("NoNumber"), QStringLiteral("abc"));
        ini.WriteString(QStringLiteral("Settings"), QStringLiteral("Two"), QStringLiteral("2"));
        ini.WriteString(QStringLiteral("Settings"), QStringLiteral("Negative"), QStringLiteral("-1"));
    }
    TRegIniFile ini(ProgramKey);
    const QString settings = QStringLiteral("Settings");
    EXPECT_EQ(ini.ReadInteger(settings, QStringLiteral("NoNumber"), 7), 7);
    EXPECT_EQ(ini.ReadInteger(settings, QStringLiteral("Missing"), 7), 7);
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("No Section"), QStringLiteral("Missing"), 7), 7);
    EXPECT_EQ(ini.ReadString(settings, QStringLiteral("Missing"), QStringLiteral("def")), QStringLiteral("def"));
    // Any number but zero counts as true, so "2" and "-1" both override the default of false.
    EXPECT_TRUE(ini.ReadBool(settings, QStringLiteral("Two"), false));
    EXPECT_TRUE(ini.ReadBool(settings, QStringLiteral("Negative"), false));
    // "abc" has no truth value of its own, so the result follows the default, first true and then
    // false.
    EXPECT_TRUE(ini.ReadBool(settings, QStringLiteral("NoNumber"), true));
    EXPECT_FALSE(ini.ReadBool(settings, QStringLiteral("NoNumber"), false));
    // Reading makes no key and no file.
    EXPECT_FALSE(ini.SectionExists(QStringLiteral("No Section")));
}

// A value of another registry type is not treated as missing: the reader throws, and a load
// without a catch of its own stops there.
TEST_F(RegIniFile, AValueOfAnotherTypeEndsALoadThatDoesNotCatch)
{
    // The file is written by hand to put a DWORD between two strings.
    writeHive(userHive(), "ORVO-FTP Registry 1\n"
                          "[Software\\Keltrix\\ORVO-FTP 10\\Settings]\n"
                          "\"First\"=\"5\"\n"
                          "\"Second\"=dword:00000006\n"
                          "\"Third\"=\"7\"\n");
    // The starting values show how far the load came: first becomes 5, second stays 2 because the
    // throw comes before the assignment, and third stays 3 because its line is never reached.
    int first = 1, second = 2, third = 3;
    try {
        TRegIniFile ini(ProgramKey);
        first = ini.ReadInteger(QStringLiteral("Settings"), QStringLiteral("First"), first);
        second = ini.ReadInteger(QStringLiteral("Settings"), QStringLiteral("Second"), second);
        third = ini.ReadInteger(QStringLiteral("Settings"), QStringLiteral("Third"), third);
        ADD_FAILURE() << "the DWORD was read as a string";
    } catch (const Exception &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Invalid data type for 'Second'"));
    }
    EXPECT_EQ(first, 5);
    EXPECT_EQ(second, 2);
    EXPECT_EQ(third, 3);

    TRegIniFile ini(ProgramKey);
    // ReadString and ReadBool refuse the DWORD just as ReadInteger does.
    EXPECT_THROW(ini.ReadString(QStringLiteral("Settings"), QStringLiteral("second"), QString()), ERegistryException);
    EXPECT_THROW(ini.ReadBool(QStringLiteral("Settings"), QStringLiteral("second"), false), ERegistryException);
}

TEST_F(RegIniFile, SectionsAndValuesAreErased)
{
    {
        TRegIniFile ini(ProgramKey);
        // The backslash in the section name makes nested keys, Main below Forms.
        ini.WriteString(QStringLiteral("Forms\\Main"), QStringLiteral("Flags"), QStringLiteral("0"));
        ini.WriteString(QStringLiteral("Forms\\Main"), QStringLiteral("ShowCmd"), QStringLiteral("1"));
        ini.WriteString(QStringLiteral("Forms\\Editor"), QStringLiteral("WordWrap"), QStringLiteral("1"));
    }
    {
        // Opened one level deeper, so that Main and Editor are now plain sections.
        TRegIniFile ini(QStringLiteral("Software\\Keltrix\\ORVO-FTP 10\\Forms"));
        EXPECT_TRUE(ini.SectionExists(QStringLiteral("main")));
        EXPECT_EQ(ini.ReadSection(QStringLiteral("Main")), (QStringList{QStringLiteral("Flags"), QStringLiteral("ShowCmd")}));
        EXPECT_TRUE(ini.ValueExists(QStringLiteral("Main"), QStringLiteral("showcmd")));
        // Removes a single value, whatever the name suggests: Flags stays, and so Main is still
        // listed below. EraseSection takes the whole of Editor.
        ini.DeleteKey(QStringLiteral("Main"), QStringLiteral("ShowCmd"));
        ini.EraseSection(QStringLiteral("Editor"));
        ini.UpdateFile();
    }
    TRegIniFile ini(QStringLiteral("Software\\Keltrix\\ORVO-FTP 10\\Forms"));
    EXPECT_EQ(ini.ReadSections(), QStringList{QStringLiteral("Main")});
    EXPECT_EQ(ini.ReadSection(QStringLiteral("Main")), QStringList{QStringLiteral("Flags")});
}

TEST_F(RegIniFile, DestroyingWritesTheChanges)
{
    {
        // The empty path stands for the root, so the section ends up at \Shortcuts. The braces
        // matter: with parentheses this line would declare a function.
        TRegIniFile ini{QString()};
        ini.WriteString(QStringLiteral("Shortcuts"), QStringLiteral("aConnect"), QStringLiteral("Ctrl+Shift+1"));
    }
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(QStringLiteral("\\Shortcuts"), false));
    EXPECT_EQ(reg.ReadString(QStringLiteral("aConnect")), QStringLiteral("Ctrl+Shift+1"));
}
