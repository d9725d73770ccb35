/*
 * Exercises TRegistry against hive files in a temporary folder, which the base fixture selects
 * through environment variables before a test body runs. Several tests write through one object in
 * an inner scope and check through a second one, so a value has to outlive the object that wrote
 * it. An object works on the user's hive until SetRootKey chooses the machine's, whose content is
 * laid down as raw text with writeHive. Refusals come back either as false or as an
 * ERegistryException, and the tests pin down which call gives which.
 */
#include "RegistryTestFolders.h"

#include "platform/registry/Registry.h"

#include <climits>

namespace {

// The leading backslash makes the path start at the root even while another key is open.
// CurrentPath reports it without that backslash.
const QString RootedProgramKey = QStringLiteral("\\Software\\Keltrix\\ORVO-FTP 10");

// TEST_F takes the suite name from the fixture class, so this empty subclass only makes the tests
// run as "Registry".
class Registry : public RegistryTestFolders
{
};

} // namespace

TEST_F(Registry, ValuesOfEveryKindSurviveTheFile)
{
    // The type decides which of the last two members counts; the other is a filler.
    struct Case { const char *name; TRegDataType type; QString text; int number; };
    // The string rows aim at what a line-based text file could mangle: quotes, backslashes, a
    // leading NUL, line breaks, control characters and a character that takes two UTF-16 units.
    // The integer rows cover both ends of int and check that the sign comes back.
    const Case cases[] = {
        {"Empty", rdString, QString(), 0},
        {"Text", rdString, QStringLiteral("a \"quoted\" \\ text"), 0},
        {"Controls", rdString, QString(QChar(0)) + QStringLiteral("\r\n\t") + QChar(0x81) + QChar(0x9D), 0},
        {"Unicode", rdString, QStringLiteral("\u00E4\u65E5\U0001F600"), 0},
        {"Zero", rdInteger, QString(), 0},
        {"One", rdInteger, QString(), 1},
        {"MinusOne", rdInteger, QString(), -1},
        {"Max", rdInteger, QString(), INT_MAX},
        {"Min", rdInteger, QString(), INT_MIN},
    };
    {
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(RootedProgramKey, true));
        for (const Case &c : cases) {
            if (c.type == rdString)
                reg.WriteString(QLatin1String(c.name), c.text);
            else
                reg.WriteInteger(QLatin1String(c.name), c.number);
        }
        reg.WriteBool(QStringLiteral("Yes"), true);
        reg.WriteBool(QStringLiteral("No"), false);
        reg.CloseKey();
    }
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKeyReadOnly(RootedProgramKey));
    // Checked before the values, so that a hive that failed to load shows up as such and not only
    // as a list of wrong values.
    EXPECT_EQ(reg.LoadError(), QString());
    for (const Case &c : cases) {
        const QString name = QLatin1String(c.name);
        EXPECT_EQ(reg.GetDataType(name), c.type) << c.name;
        if (c.type == rdString)
            EXPECT_EQ(reg.ReadString(name), c.text) << c.name;
        else
            EXPECT_EQ(reg.ReadInteger(name), c.number) << c.name;
    }
    EXPECT_TRUE(reg.ReadBool(QStringLiteral("Yes")));
    EXPECT_FALSE(reg.ReadBool(QStringLiteral("No")));
    // A bool has no type of its own in the hive: WriteBool stores an integer, and that is the type
    // reported.
    EXPECT_EQ(reg.GetDataType(QStringLiteral("Yes")), rdInteger);
}

TEST_F(Registry, ReadingTheWrongTypeRaises)
{
    {
        // There is no CloseKey here, so the end of the scope has to store the values for the
        // object below.
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(RootedProgramKey, true));
        reg.WriteString(QStringLiteral("Text"), QStringLiteral("12"));
        reg.WriteInteger(QStringLiteral("Number"), 12);
    }
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(RootedProgramKey, false));
    struct Case { std::function<void()> read; const char *message; };
    // "Text" holds "12", which would convert to a number, yet reading it as one raises: the stored
    // type must match. A missing value raises with a different message. The lambdas hold reg by
    // reference, so it must outlive this table.
    const Case cases[] = {
        {[&] { reg.ReadString(QStringLiteral("Number")); }, "Invalid data type for 'Number'"},
        {[&] { reg.ReadInteger(QStringLiteral("Text")); }, "Invalid data type for 'Text'"},
        {[&] { reg.ReadBool(QStringLiteral("Text")); }, "Invalid data type for 'Text'"},
        {[&] { reg.ReadInteger(QStringLiteral("Missing")); }, "Failed to get data for 'Missing'"},
    };
    for (const Case &c : cases) {
        try {
            c.read();
            // Reached only when the read did not raise. The failure is not fatal, so the remaining
            // rows still run.
            ADD_FAILURE() << c.message;
        } catch (const ERegistryException &e) {
            EXPECT_EQ(e.Message(), QLatin1String(c.message));
        }
    }
    // Strings differ from integers here: a missing one reads as empty instead of raising.
    EXPECT_EQ(reg.ReadString(QStringLiteral("Missing")), QString());
}

TEST_F(Registry, NamesCompareWithoutCase)
{
    {
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(RootedProgramKey + QStringLiteral("\\Settings"), true));
        reg.WriteString(QStringLiteral("g_Theme"), QStringLiteral("Default"));
        // Names the same value as the line before, so it replaces the text but leaves the first
        // spelling of the name, which GetValueNames shows below.
        reg.WriteString(QStringLiteral("G_THEME"), QStringLiteral("Glow"));
    }
    TRegistry reg;
    EXPECT_TRUE(reg.KeyExists(QStringLiteral("\\software\\KELTRIX\\orvo-ftp 10\\SETTINGS")));
    // Without a leading backslash the path is relative, but no key is open yet, so it also starts
    // at the root.
    ASSERT_TRUE(reg.OpenKey(QStringLiteral("SOFTWARE\\keltrix\\ORVO-FTP 10\\settings"), false));
    EXPECT_EQ(reg.ReadString(QStringLiteral("g_theme")), QStringLiteral("Glow"));
    EXPECT_EQ(reg.GetValueNames(), QStringList{QStringLiteral("g_Theme")});
    // The path is the one asked for; the stored keys keep their spelling.
    EXPECT_EQ(reg.CurrentPath(), QStringLiteral("SOFTWARE\\keltrix\\ORVO-FTP 10\\settings"));
    reg.CloseKey();
    // With no key open, the names listed are those directly under the root.
    EXPECT_EQ(reg.GetKeyNames(), QStringList{QStringLiteral("Software")});
}

TEST_F(Registry, KeysOpenRelativeOrFromTheRoot)
{
    TRegistry reg;
    EXPECT_FALSE(reg.OpenKey(RootedProgramKey, false));
    ASSERT_TRUE(reg.OpenKey(RootedProgramKey, true));
    // Relative to the key just opened; both missing levels, Forms and Main, are created in one
    // call.
    ASSERT_TRUE(reg.OpenKey(QStringLiteral("Forms\\Main"), true));
    EXPECT_EQ(reg.CurrentPath(), QStringLiteral("Software\\Keltrix\\ORVO-FTP 10\\Forms\\Main"));
    reg.WriteInteger(QStringLiteral("ShowCmd"), 3);
    // Forms\Main is still open here, and the leading backslash is what leads back out of it.
    ASSERT_TRUE(reg.OpenKey(RootedProgramKey, false));
    EXPECT_EQ(reg.GetKeyNames(), QStringList{QStringLiteral("Forms")});
    EXPECT_TRUE(reg.KeyExists(QStringLiteral("Forms\\Main")));
    EXPECT_TRUE(reg.CreateKey(QStringLiteral("QuickConnect")));
    // CreateKey left the program key current: the list shows its children, not those of the new
    // key.
    EXPECT_EQ(reg.GetKeyNames(), (QStringList{QStringLiteral("Forms"), QStringLiteral("QuickConnect")}));
    // An invalid name makes OpenKey return false but CreateKey throw. The failed open does not
    // lose the current key, as the relative calls below still find Forms.
    EXPECT_FALSE(reg.OpenKey(QStringLiteral("Bad\x01Name"), true));
    EXPECT_THROW(reg.CreateKey(QStringLiteral("Bad\nName")), ERegistryException);

    EXPECT_FALSE(reg.DeleteKey(QStringLiteral("Bad\nName")));
    // Takes the subkey Main along with Forms. Deleting again reports false, since nothing is left
    // to delete.
    EXPECT_TRUE(reg.DeleteKey(QStringLiteral("Forms")));
    EXPECT_FALSE(reg.DeleteKey(QStringLiteral("Forms")));
    EXPECT_FALSE(reg.KeyExists(QStringLiteral("Forms\\Main")));
    reg.CloseKey();

    TRegistry again;
    EXPECT_TRUE(again.KeyExists(RootedProgramKey + QStringLiteral("\\QuickConnect")));
    EXPECT_FALSE(again.KeyExists(RootedProgramKey + QStringLiteral("\\Forms")));
}

TEST_F(Registry, DeletedValuesAreGone)
{
    {
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(RootedProgramKey, true));
        reg.WriteString(QStringLiteral("Keep"), QStringLiteral("1"));
        reg.WriteString(QStringLiteral("Drop"), QStringLiteral("2"));
    }
    {
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(RootedProgramKey, false));
        // Deletion ignores case as well: "drop" removes "Drop", so the second call finds nothing.
        EXPECT_TRUE(reg.DeleteValue(QStringLiteral("drop")));
        EXPECT_FALSE(reg.DeleteValue(QStringLiteral("drop")));
    }
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(RootedProgramKey, false));
    EXPECT_TRUE(reg.ValueExists(QStringLiteral("Keep")));
    EXPECT_FALSE(reg.ValueExists(QStringLiteral("Drop")));
}

TEST_F(Registry, TheMachineHiveIsReadOnly)
{
    writeHive(machineHive(), "ORVO-FTP Registry 1\n[Software\\Keltrix\\ORVO-FTP 10]\n\"ActiveLanguage\"=\"3\"\n");
    const QByteArray before = readFile(machineHive());

    TRegistry reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    EXPECT_FALSE(reg.OpenKey(RootedProgramKey + QStringLiteral("\\New"), true));
    EXPECT_THROW(reg.CreateKey(RootedProgramKey + QStringLiteral("\\New")), ERegistryException);
    // The key is opened with OpenKey, not OpenKeyReadOnly, and that succeeds; the refusal comes
    // only with the attempt to change something.
    ASSERT_TRUE(reg.OpenKey(RootedProgramKey, false));
    EXPECT_EQ(reg.ReadString(QStringLiteral("ActiveLanguage")), QStringLiteral("3"));
    try {
        reg.WriteString(QStringLiteral("ActiveLanguage"), QStringLiteral("1"));
        ADD_FAILURE();
    } catch (const ERegistryException &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Failed to set data for 'ActiveLanguage'"));
    }
    // Deleting reports the refusal as false, whereas writing throws.
    EXPECT_FALSE(reg.DeleteValue(QStringLiteral("ActiveLanguage")));
    EXPECT_FALSE(reg.DeleteKey(RootedProgramKey));
    reg.CloseKey();

    // The refused calls must neither rewrite the file nor leave a lock file beside it.
    EXPECT_EQ(readFile(machineHive()), before);
    EXPECT_FALSE(QFile::exists(machineHive() + QStringLiteral(".lock")));
}

TEST_F(Registry, ReadOnlyKeysOfTheUserHiveRefuseWrites)
{
    {
        // Only creates the key. It has to be stored even without values, or the read-only open
        // below would fail.
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(RootedProgramKey, true));
    }
    TRegistry reg;
    EXPECT_FALSE(reg.OpenKeyReadOnly(RootedProgramKey + QStringLiteral("\\Missing")));
    ASSERT_TRUE(reg.OpenKeyReadOnly(RootedProgramKey));
    EXPECT_THROW(reg.WriteInteger(QStringLiteral("X"), 1), ERegistryException);
    // Write access belongs to the opening, not to the object: the same object may write once the
    // key is opened again for writing.
    ASSERT_TRUE(reg.OpenKey(RootedProgramKey, false));
    reg.WriteInteger(QStringLiteral("X"), 1);
    EXPECT_EQ(reg.ReadInteger(QStringLiteral("X")), 1);
}

// The language setting: the machine's value is the default, the user's value overrides it.
TEST_F(Registry, AValueReadFromBothRootsInTurn)
{
    writeHive(machineHive(), "ORVO-FTP Registry 1\n[Software\\Keltrix\\ORVO-FTP 10]\n\"ActiveLanguage\"=\"3\"\n");
    // Starts from "1" and lets a later root overwrite an earlier one, so the order of the roots is
    // the order of precedence. A root without the key or the value leaves the result as it was.
    const auto language = [] {
        QString result = QStringLiteral("1");
        TRegistry reg;
        for (HKEY root : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER}) {
            reg.SetRootKey(root);
            if (reg.OpenKeyReadOnly(RootedProgramKey) && reg.ValueExists(QStringLiteral("ActiveLanguage")))
                result = reg.ReadString(QStringLiteral("ActiveLanguage"));
            reg.CloseKey();
        }
        return result;
    };
    // No user hive exists yet, so the machine's "3" stands.
    EXPECT_EQ(language(), QStringLiteral("3"));
    {
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(RootedProgramKey, true));
        reg.WriteString(QStringLiteral("ActiveLanguage"), QStringLiteral("2"));
    }
    EXPECT_EQ(language(), QStringLiteral("2"));

    // The same number stored as a dword is not a string. The machine is read first, so the
    // exception leaves the loop before the user's valid "2" is reached.
    writeHive(machineHive(), "ORVO-FTP Registry 1\n[Software\\Keltrix\\ORVO-FTP 10]\n\"ActiveLanguage\"=dword:00000003\n");
    EXPECT_THROW(language(), ERegistryException);
}

TEST_F(Registry, FailedWritesReachTheCaller)
{
    // The user's hive folder cannot be made: a file stands where it should be.
    writeHive(FTemp.filePath(QStringLiteral("user")), "not a folder");
    TRegistry reg;
    // Neither the open nor the write reports the trouble; it surfaces when CloseKey stores the
    // hive. A caller that needs to know must therefore close the key explicitly.
    ASSERT_TRUE(reg.OpenKey(RootedProgramKey, true));
    reg.WriteString(QStringLiteral("X"), QStringLiteral("1"));
    EXPECT_THROW(reg.CloseKey(), ERegistryException);
}
