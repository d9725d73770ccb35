/*
 * Checks how the program's options travel between global variables and the registry. A test either
 * writes hive text with writeHive or fills the globals, then runs LoadOptions or SaveOptions and
 * compares the globals, the stored strings or the raw hive file. The globals outlive a load, so a
 * test puts them back to a known value before it loads again; otherwise a value left in memory
 * would pass for one that was read. The last test needs no registry and checks the comma text in
 * which lists are stored.
 */
#include "engine/options/ovOptions.h"

#include "SettingsTestFolders.h"
#include "engine/ciphers/hashtools.h"
#include "engine/options/ovOptionsCommaText.h"
#include "platform/registry/Registry.h"

#include <QDir>
#include <QFileInfo>

namespace {

using Options = SettingsTestFolders;

const QString kSettingsKey = OptionsRegistryKey + QStringLiteral("\\Settings");
const QString kLastValuesKey = OptionsRegistryKey + QStringLiteral("\\Last Values");

// Answers "<missing>" when the key or the value is not there, so that a value stored as empty
// text, as g_OptimizeExtensions is below, can be told from one that was never written.
QString userValue(const QString &key, const QString &name)
{
    TRegistry registry;
    if (!registry.OpenKeyReadOnly(key) || !registry.ValueExists(name))
        return QStringLiteral("<missing>");
    return registry.ReadString(name);
}

// Gives every stored setting a value other than its default.
void setEverySetting(const QString &quickView)
{
    ActiveLanguage = 4;
    // Each number is one higher than the last, from 101 for g_MaxThreadsCount and 104 for
    // g_TimeOut up to 124. Since no two are equal, a setting stored or read under another one's
    // name shows up as a difference.
    int number = 100;
    for (int *value : {&g_MaxThreadsCount, &g_RetryAmount, &g_TimeOutOnError, &g_TimeOut, &g_MultipartSize,
                       &g_MultipartCount, &g_MaxQuickViewFolderSize, &g_NumOfConn, &g_NumOfTransf, &g_WaitSecs,
                       &g_SimultTransf, &g_DoubleClickAction, &g_HTTPConnectionType, &g_FTPConnectionType,
                       &g_MinPortRange, &g_MaxPortRange, &g_UploadSpeedLimit, &g_DownloadSpeedLimit,
                       &g_RefreshTime, &g_StartMode, &g_DefaultDownload, &g_DefaultUpload, &g_EncMethod,
                       &g_LastEncMethod})
        *value = ++number;
    // The icon size stays out of the counting loop because a load replaces one that is out of
    // range: 7 comes back as 1, so a number above 100 could not survive the round trip.
    g_IconSize = 2;
    g_DefaultCompression = 4;
    g_TransferMode = 2;
    // Flipping gives each switch the opposite of its default whatever that default is. This holds
    // only while the globals still have their defaults; a second call would flip the switches
    // back.
    for (bool *value : {&g_PreserveTimeDown, &g_PreserveTimeUp, &g_DelCompleted, &g_UseMultiConnections,
                        &g_UseMultipartDownload, &g_AutoResume, &g_HidePassword, &g_HighlightLog, &g_Reanimate,
                        &g_MonitorClipboard, &g_TransferOnlyNewFiles, &g_UseInternalViewer, &g_EnabledDragDirs,
                        &g_DelNonEmptyFolder, &g_ReadFullOnConnect, &g_DontPlaySounds, &g_PassiveDefault,
                        &g_UseSlashOnConnect, &g_HTMLHighlighting, &g_SimpleLog, &g_ShowSFTPInfo, &g_DialupDial,
                        &g_DialupHangUp, &g_UsePortRange, &g_RememberCommandLine, &g_DoXCRC,
                        &g_LimitTransferSpeed, &g_SingleConnection, &g_DeleteToRecycle, &g_HidePasswordInprompt,
                        &g_RememberDontSavePw, &g_HC_Spaces, &g_HC_Returns, &g_HC_Tabs, &g_DisplayNumerical,
                        &g_NoExtASCII, &g_DotFileASCII})
        *value = !*value;
    g_QuickViewFolder = quickView;
    g_DefEmail = QStringLiteral("me@example.org");
    g_DefaultPort = QStringLiteral("2121");
    g_HttpProxyServer = QStringLiteral("http.proxy");
    g_HttpProxyPort = QStringLiteral("3128");
    g_HttpProxyUser = QStringLiteral("web user");
    g_HttpProxyPassword = QStringLiteral("web secret");
    g_FTPProxyServer = QStringLiteral("ftp.proxy");
    g_FTPProxyPort = QStringLiteral("2100");
    g_FTPProxyUser = QStringLiteral("ftp user");
    g_FTPProxyPassword = QStringLiteral("ftp secret");
    // The blank in ".my ext" and the comma in ".a,b" force the stored list to quote those items,
    // while ".txt" can stand bare.
    g_ASCIIExtensions = {QStringLiteral(".txt"), QStringLiteral(".my ext"), QStringLiteral(".a,b")};
    g_KnownOptimizeExtensions = {QStringLiteral(".htm")};
    // An empty list has to come back empty; a load that took the empty text for a missing value
    // would bring back DefaultOptimizeExtensions().
    g_OptimizeExtensions = {};
    g_Theme = QStringLiteral("Dark \"Night\"");
    g_LastExpDir = QStringLiteral("/home/user/");
    // Both sizes are too big for a signed 32-bit number: 3 << 30 is 3221225472 and 5 << 40 is
    // 5497558138880. A store that cut them to 32 bits would change them.
    g_FilterLocal = {false, QStringLiteral("*.txt;*.md"), QStringLiteral("*.bak"), 45000, 45100,
                     Q_INT64_C(3) << 30, Q_INT64_C(5) << 40, true};
    g_FilterRemote = {true, QStringLiteral("a?c"), QString(), 0, 46000, 1, 0, true};
    // Unlike the proxy passwords, which are plain text in memory and enciphered by the save, this
    // global holds the enciphered text itself. That is why the check after the load runs
    // DecryptText on it.
    g_EncPW = EncryptText(QStringLiteral("file pass phrase"));
    g_TasksFile = QStringLiteral("/home/user/queue.bin");
    g_LastFTP = QStringLiteral("\\\\ovp\\Work\\Server");
}

} // namespace

// With nothing stored, the load keeps the defaults but still fills in the quick view folder: it
// picks one under the user's folder and creates it on disk.
TEST_F(Options, AnEmptyRegistryKeepsTheDefaultsAndMakesTheQuickViewFolder)
{
    LoadOptions();
    EXPECT_EQ(ActiveLanguage, 1);
    EXPECT_EQ(g_MaxThreadsCount, 3);
    EXPECT_EQ(g_SimultTransf, 5);
    EXPECT_EQ(g_RetryAmount, 5);
    EXPECT_EQ(g_NumOfTransf, 3);
    EXPECT_EQ(g_TimeOut, 30);
    EXPECT_EQ(g_DefaultPort, QStringLiteral("21"));
    EXPECT_EQ(g_Theme, QStringLiteral("Default"));
    EXPECT_EQ(g_ASCIIExtensions.size(), 48);
    EXPECT_EQ(g_OptimizeExtensions, DefaultOptimizeExtensions());
    EXPECT_EQ(g_FilterLocal, TFilesFilter());
    EXPECT_EQ(g_QuickViewFolder, path(QStringLiteral("user/QuickView/")));
    EXPECT_TRUE(QFileInfo(g_QuickViewFolder).isDir());
}

TEST_F(Options, EveryValueIsWrittenAsAStringAndReadBack)
{
    // The folder has to exist before the load, because a stored quick view folder that is not on
    // disk is replaced by the default one.
    const QString quickView = path(QStringLiteral("quick")) + QLatin1Char('/');
    QDir().mkpath(quickView);
    setEverySetting(quickView);
    SaveOptions();

    // Every value is a string value; the update-check values are not written.
    TRegistry registry;
    for (const QString &key : {kSettingsKey, kLastValuesKey}) {
        ASSERT_TRUE(registry.OpenKeyReadOnly(key));
        for (const QString &name : registry.GetValueNames())
            EXPECT_EQ(registry.GetDataType(name), rdString) << name.toStdString();
    }
    ASSERT_TRUE(registry.OpenKeyReadOnly(kSettingsKey));
    // The exact counts here and for the Last Values key make the test fail when a setting is added
    // to or dropped from the save, so a new setting means a new count and a line in
    // setEverySetting.
    EXPECT_EQ(registry.GetValueNames().size(), 74);
    EXPECT_FALSE(registry.ValueExists(QStringLiteral("g_LastCheck")));
    ASSERT_TRUE(registry.OpenKeyReadOnly(kLastValuesKey));
    EXPECT_EQ(registry.GetValueNames().size(), 25);

    EXPECT_EQ(userValue(OptionsRegistryKey, QStringLiteral("ActiveLanguage")), QStringLiteral("4"));
    EXPECT_EQ(userValue(kSettingsKey, QStringLiteral("g_PreserveTimeDown")), QStringLiteral("0"));
    EXPECT_EQ(userValue(kSettingsKey, QStringLiteral("g_MaxThreadsCount")), QStringLiteral("101"));
    EXPECT_EQ(userValue(kSettingsKey, QStringLiteral("g_ASCIIExtensions")), QStringLiteral(".txt,\".my ext\",\".a,b\""));
    // Since a missing value would read as "<missing>", this shows that the empty list was written
    // as an empty string.
    EXPECT_EQ(userValue(kSettingsKey, QStringLiteral("g_OptimizeExtensions")), QString());
    EXPECT_EQ(DecryptText(userValue(kSettingsKey, QStringLiteral("g_FTPProxyPassword"))), QStringLiteral("ftp secret"));
    EXPECT_EQ(DecryptText(userValue(kSettingsKey, QStringLiteral("g_HttpProxyPassword"))), QStringLiteral("web secret"));
    // Sizes keep all 64 bits, dates the whole day.
    EXPECT_EQ(userValue(kLastValuesKey, QStringLiteral("g_FilterLocal.BiggerThan")), QStringLiteral("3221225472"));
    EXPECT_EQ(userValue(kLastValuesKey, QStringLiteral("g_FilterLocal.LessThan")), QStringLiteral("5497558138880"));
    EXPECT_EQ(userValue(kLastValuesKey, QStringLiteral("g_FilterLocal.ModifiedAfter")), QStringLiteral("45000"));

    // Reads the hive file as raw bytes, past the registry classes, so that a password left in
    // plain text anywhere in it would be found. The same bytes serve as the reference for the
    // second save.
    const QByteArray saved = readFile(RegistryHive::FileNameOf(HKEY_CURRENT_USER));
    EXPECT_FALSE(saved.contains("ftp secret"));
    EXPECT_FALSE(saved.contains("web secret"));

    // Clears the globals but leaves the registry as it was, so the values checked below can come
    // only from the load.
    ResetSettingsToDefaults();
    LoadOptions();
    EXPECT_EQ(ActiveLanguage, 4);
    EXPECT_EQ(g_MaxThreadsCount, 101);
    EXPECT_FALSE(g_PreserveTimeDown);
    EXPECT_EQ(g_DefaultCompression, 4);
    EXPECT_EQ(g_TransferMode, 2);
    EXPECT_EQ(g_QuickViewFolder, quickView);
    EXPECT_EQ(g_FTPProxyPassword, QStringLiteral("ftp secret"));
    EXPECT_EQ(g_ASCIIExtensions, QStringList({".txt", ".my ext", ".a,b"}));
    EXPECT_EQ(g_OptimizeExtensions, QStringList());
    EXPECT_EQ(g_Theme, QStringLiteral("Dark \"Night\""));
    EXPECT_EQ(g_FilterLocal, (TFilesFilter{false, QStringLiteral("*.txt;*.md"), QStringLiteral("*.bak"), 45000, 45100,
                                           Q_INT64_C(3) << 30, Q_INT64_C(5) << 40, true}));
    EXPECT_EQ(g_FilterRemote, (TFilesFilter{true, QStringLiteral("a?c"), QString(), 0, 46000, 1, 0, true}));
    EXPECT_EQ(DecryptText(g_EncPW), QStringLiteral("file pass phrase"));
    EXPECT_EQ(g_LastFTP, QStringLiteral("\\\\ovp\\Work\\Server"));

    // Loading and saving again changes nothing: every value came back as it was written.
    SaveOptions();
    // Comparing whole files also covers the settings that have no check of their own above. It
    // relies on EncryptText giving the same text for the same password each time; a random part
    // would make the two files differ.
    EXPECT_EQ(readFile(RegistryHive::FileNameOf(HKEY_CURRENT_USER)), saved);
}

// The machine's language is taken first and the user's then replaces it: "3" for the machine and
// "2" for the user give 2, while "3" alone stays 3. A text that is no number, such as "German" or
// "x", gives the default 1. A nullptr stands for a hive without the value.
TEST_F(Options, TheUsersLanguageOverridesTheMachinesOne)
{
    const struct
    {
        const char *machine;
        const char *user;
        int expected;
    } cases[] = {
        {"3", nullptr, 3},
        {"3", "2", 2},
        {nullptr, "4", 4},
        {nullptr, "German", 1},
        {"x", nullptr, 1},
        {nullptr, nullptr, 1},
    };
    for (const auto &c : cases) {
        // Without this the language loaded for the previous row would still be there when a row
        // stores none.
        ActiveLanguage = 1;
        const auto body = [](const char *value) {
            return value ? "[Software\\Keltrix\\ORVO-FTP 10]\n\"ActiveLanguage\"=\"" + QByteArray(value) + "\"\n"
                         : QByteArray();
        };
        writeHive(HKEY_LOCAL_MACHINE, body(c.machine));
        writeHive(HKEY_CURRENT_USER, body(c.user));
        LoadOptions();
        EXPECT_EQ(ActiveLanguage, c.expected) << (c.machine ? c.machine : "-") << " " << (c.user ? c.user : "-");
    }
}

// A value that is not a string stops LoadOptions without an exception reaching the caller. What
// was read before it is kept, and what comes after it keeps its default. Here g_TimeOut holds the
// dword 0x3c, which is 60, yet stays at 30, and g_DefEmail, though stored properly, is never
// reached.
TEST_F(Options, AValueOfAnotherTypeEndsTheLoad)
{
    writeHive(HKEY_CURRENT_USER,
              "[Software\\Keltrix\\ORVO-FTP 10]\n\"ActiveLanguage\"=\"2\"\n"
              "[Software\\Keltrix\\ORVO-FTP 10\\Settings]\n"
              "\"g_MaxThreadsCount\"=\"7\"\n"
              "\"g_TimeOut\"=dword:0000003c\n"
              "\"g_DefEmail\"=\"late@example.org\"\n");
    LoadOptions();
    EXPECT_EQ(ActiveLanguage, 2);
    EXPECT_EQ(g_MaxThreadsCount, 7);
    EXPECT_EQ(g_TimeOut, 30);
    EXPECT_EQ(g_DefEmail, QStringLiteral("guest@orvo-ftp.com"));
    EXPECT_EQ(g_QuickViewFolder, QString()); // read after the failure

    // A mistyped machine-wide language stops everything before it starts.
    ResetSettingsToDefaults();
    // The user's hive from the first half is still in place, with language 2 and 7 threads. That
    // the load ends with 1 and 3 shows that the machine's value is read first and that its failure
    // keeps the user's hive from being read.
    writeHive(HKEY_LOCAL_MACHINE, "[Software\\Keltrix\\ORVO-FTP 10]\n\"ActiveLanguage\"=dword:00000003\n");
    LoadOptions();
    EXPECT_EQ(ActiveLanguage, 1);
    EXPECT_EQ(g_MaxThreadsCount, 3);
    EXPECT_EQ(g_QuickViewFolder, QString());
}

TEST_F(Options, StoredValuesThatNeedMending)
{
    const QString quickView = path(QStringLiteral("gone/"));
    for (const char *iconSize : {"7", "-1"}) {
        // The icon sizes lie on either side of the accepted range. The size -1073741824 is what
        // 3221225472 becomes in a signed 32-bit number (3221225472 - 4294967296); the load keeps
        // it negative and does not turn it back into the large size.
        writeHive(HKEY_CURRENT_USER,
                  "[Software\\Keltrix\\ORVO-FTP 10\\Settings]\n"
                  "\"g_IconSize\"=\"" + QByteArray(iconSize) + "\"\n"
                  "\"g_QuickViewFolder\"=\"" + quickView.toUtf8() + "\"\n"
                  "\"g_HttpProxyPassword\"=\"plain old\"\n"
                  "\"g_MaxThreadsCount\"=\"many\"\n"
                  "[Software\\Keltrix\\ORVO-FTP 10\\Last Values]\n"
                  "\"g_FilterLocal.BiggerThan\"=\"-1073741824\"\n");
        ResetSettingsToDefaults();
        LoadOptions();
        EXPECT_EQ(g_IconSize, 1) << iconSize;
        EXPECT_EQ(g_QuickViewFolder, path(QStringLiteral("user/QuickView/")));
        // The load falls back to the default folder and does not create the stored one that is
        // gone.
        EXPECT_FALSE(QFileInfo::exists(quickView));
        // A password stored before passwords were enciphered reads as it was.
        EXPECT_EQ(g_HttpProxyPassword, QStringLiteral("plain old"));
        EXPECT_EQ(g_MaxThreadsCount, 3);
        // An older 32-bit value reads as the number it holds.
        EXPECT_EQ(g_FilterLocal.BiggerThan, -1073741824);
    }
}

TEST_F(Options, ADateIsStoredAsItsWholeDay)
{
    // The half day tells cutting from rounding: 45123.5 has to be stored as 45123, where rounding
    // would give 45124.
    g_FilterRemote.ModifiedBefore = 45123.5; // noon
    SaveOptions();
    EXPECT_EQ(userValue(kLastValuesKey, QStringLiteral("g_FilterRemote.ModifiedBefore")), QStringLiteral("45123"));
    // Clears the date in memory, so the 45123 checked below must have been read from the registry.
    g_FilterRemote.ModifiedBefore = 0;
    LoadOptions();
    EXPECT_EQ(g_FilterRemote.ModifiedBefore, 45123.0);
}

TEST_F(Options, SavingToARegistryThatCannotBeWrittenRaises)
{
    // A plain file stands where the hive's folder is needed, so the folder cannot be created. This
    // fails for root as well, which taking away write permission would not.
    writeFile(path(QStringLiteral("blocker")), "a file where the hive's folder should be");
    qputenv("ORVO_REGISTRY_HKCU", QFile::encodeName(path(QStringLiteral("blocker/hkcu"))));
    EXPECT_THROW(SaveOptions(), ERegistryException);
}

TEST(CommaText, ListsSurviveTheirText)
{
    // Each row is checked in both directions. A quote inside an item is doubled, so e"f becomes
    // "e""f". An empty list gives an empty text, while a list of one empty item gives a pair of
    // quotes; without the pair the two would read back alike.
    const struct
    {
        QStringList items;
        const char *text;
    } cases[] = {
        {{}, ""},
        {{".txt", ".htm"}, ".txt,.htm"},
        {{"a b", "c,d", "e\"f"}, "\"a b\",\"c,d\",\"e\"\"f\""},
        {{""}, "\"\""},
        {{"a", "", "b"}, "a,\"\",b"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(CommaTextOf(c.items), QString::fromUtf8(c.text));
        EXPECT_EQ(CommaTextToList(QString::fromUtf8(c.text)), c.items) << c.text;
    }
    // Blanks outside quotes separate items too; a comma at the end leaves an empty item.
    EXPECT_EQ(CommaTextToList(QStringLiteral(" a b , c,")), QStringList({"a", "b", "c", ""}));
    // The reader also takes a bare gap between two commas as an empty item, although CommaTextOf
    // writes that item as a pair of quotes.
    EXPECT_EQ(CommaTextToList(QStringLiteral("a,,b")), QStringList({"a", "", "b"}));
}
