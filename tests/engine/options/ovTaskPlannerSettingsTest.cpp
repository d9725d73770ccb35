/*
 * Checks how the Task Planner's settings move between global variables and the [Options] section
 * of its ini file. LoadTaskPlannerSettings sets the ini path and fills the globals,
 * SaveTaskPlannerSettings writes them back with the password enciphered, and
 * ReadTaskPlannerSettingsText reads a text into a separate record that reaches the globals only
 * through ApplyTaskPlannerSettings. The globals are shared by the tests, so the fixture puts them
 * back after each one.
 */
#include "engine/options/ovTaskPlannerSettings.h"

#include "SettingsTestFolders.h"
#include "engine/ciphers/CipherPassPhrases.h"
#include "engine/ciphers/LbCipherPiDigest.h"
#include "engine/ciphers/LbString.h"
#include "platform/core/Exception.h"
#include "platform/ini/IniFile.h"
#include "platform/registry/RegistryHive.h"

#include <QFileInfo>
#include <sys/stat.h>

namespace {

class TaskPlannerSettings : public SettingsTestFolders
{
protected:
    void SetUp() override
    {
        // The base fixture goes first, because GetTaskPlannerFolder below has to name a place
        // within the test's own folders.
        SettingsTestFolders::SetUp();
        ReloadCipherPassPhrases();
        FIniFile = GetTaskPlannerFolder() + QStringLiteral("taskplanner.ini");
    }

    void TearDown() override
    {
        // These are not the defaults of a load: SaveLog goes back to false and
        // g_AuthenticationType to 0, while loading without a file gives true and 1. A load that
        // left the two alone would therefore be noticed.
        SaveLog = false;
        MaxLogSize = 10485760;
        DefaultTaskType = DefaultSchedule = 0;
        DefaultDeleteCompleted = false;
        g_AdminEMail = g_ProgramEMail = g_SMTPServer = g_SMTPAccount = g_SMTPPassword = g_SMTPCertificate = QString();
        g_SMTPPort = 25;
        g_AuthenticationType = 0;
        SettingsTestFolders::TearDown();
        ReloadCipherPassPhrases();
    }

    void writeOptions(const QByteArray &body) { writeFile(FIniFile, "[Options]\n" + body); }

    QString FIniFile;
};

} // namespace

TEST_F(TaskPlannerSettings, AMissingFileGivesTheDefaultsOfTheLoad)
{
    LoadTaskPlannerSettings();
    EXPECT_EQ(TaskPlannerIniFile, FIniFile);
    EXPECT_EQ(ActiveLanguage, 1);
    EXPECT_TRUE(SaveLog);
    EXPECT_EQ(MaxLogSize, 10485760);
    EXPECT_EQ(DefaultTaskType, 0);
    EXPECT_EQ(DefaultSchedule, 0);
    EXPECT_FALSE(DefaultDeleteCompleted);
    EXPECT_EQ(g_SMTPPort, 25);
    EXPECT_EQ(g_SMTPPassword, QString());
    EXPECT_EQ(g_AuthenticationType, 1);
}

TEST_F(TaskPlannerSettings, EveryValueSurvivesASaveAndALoad)
{
    LoadTaskPlannerSettings();
    ActiveLanguage = 3;
    SaveLog = false;
    MaxLogSize = Q_INT64_C(5) << 30; // does not fit 32 bits
    DefaultTaskType = 2;
    DefaultSchedule = 4;
    DefaultDeleteCompleted = true;
    g_AdminEMail = QStringLiteral("admin@example.org");
    g_ProgramEMail = QStringLiteral("planner@example.org");
    g_SMTPServer = QStringLiteral("mail.example.org");
    g_SMTPPort = 587;
    g_SMTPAccount = QStringLiteral("planner");
    g_SMTPPassword = QStringLiteral("s3cr\u00e9t pass");
    g_AuthenticationType = 2;
    g_SMTPCertificate = QStringLiteral("AB:CD:EF");
    SaveTaskPlannerSettings();

    const QByteArray text = readFile(FIniFile);
    // Looks for just the ASCII start of the password, because the accented letter after it has
    // different bytes in different encodings and a search for the whole text could miss it.
    EXPECT_FALSE(text.contains("s3cr"));
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(FIniFile).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    // The stored password is the string cipher's text under the Task Planner key.
    const TIniFile ini(FIniFile);
    // Deciphers the stored text with a key derived here from the built-in pass phrase, so a change
    // of key or cipher is caught even when save and load still agree with each other. The false
    // argument deciphers; true enciphers.
    const QByteArray key = DeriveCipherKey(16, BuiltInCipherPassPhrase(TCipherPassPhrase::cppTaskPlanner));
    EXPECT_EQ(CipherStringRijndael(ini.ReadString(QStringLiteral("Options"), QStringLiteral("g_SMTPPassword"), QString()),
                                   key, false),
              QStringLiteral("s3cr\u00e9t pass"));
    // 5 << 30 is 5 * 1073741824 = 5368709120, above the largest unsigned 32-bit number,
    // 4294967295.
    EXPECT_EQ(ini.ReadString(QStringLiteral("Options"), QStringLiteral("MaxLogSize"), QString()),
              QStringLiteral("5368709120"));

    // Running the fixture's own steps here puts the globals back in the middle of the test, while
    // the ini file stays on disk. The values below then have to come from the file.
    TearDown();
    SetUp();
    LoadTaskPlannerSettings();
    EXPECT_EQ(ActiveLanguage, 3);
    EXPECT_FALSE(SaveLog);
    EXPECT_EQ(MaxLogSize, Q_INT64_C(5) << 30);
    EXPECT_EQ(DefaultTaskType, 2);
    EXPECT_EQ(DefaultSchedule, 4);
    EXPECT_TRUE(DefaultDeleteCompleted);
    EXPECT_EQ(g_AdminEMail, QStringLiteral("admin@example.org"));
    EXPECT_EQ(g_ProgramEMail, QStringLiteral("planner@example.org"));
    EXPECT_EQ(g_SMTPServer, QStringLiteral("mail.example.org"));
    EXPECT_EQ(g_SMTPPort, 587);
    EXPECT_EQ(g_SMTPAccount, QStringLiteral("planner"));
    EXPECT_EQ(g_SMTPPassword, QStringLiteral("s3cr\u00e9t pass"));
    EXPECT_EQ(g_AuthenticationType, 2);
    EXPECT_EQ(g_SMTPCertificate, QStringLiteral("AB:CD:EF"));
}

TEST_F(TaskPlannerSettings, StoredValuesOutsideTheirRangeAreMended)
{
    const struct
    {
        const char *body;
        int language;
        // The limit 4294967296 is 2^32, the first number that needs more than 32 bits, and is
        // kept. The twenty-digit one is beyond qint64, whose largest value is 9223372036854775807,
        // so the default 10485760 is used.
        qint64 maxLogSize;
    } cases[] = {
        {"Language=9\n", 1, 10485760},
        {"Language=0\n", 1, 10485760},
        {"Language=4\nMaxLogSize=4294967296\n", 4, Q_INT64_C(4294967296)},
        {"Language=two\nMaxLogSize=lots\n", 1, 10485760},
        {"MaxLogSize=99999999999999999999\n", 1, 10485760},
    };
    for (const auto &c : cases) {
        ActiveLanguage = 1;
        MaxLogSize = 10485760;
        writeOptions(c.body);
        LoadTaskPlannerSettings();
        EXPECT_EQ(ActiveLanguage, c.language) << c.body;
        EXPECT_EQ(MaxLogSize, c.maxLogSize) << c.body;
    }
}

TEST_F(TaskPlannerSettings, TheMachineLanguageIsTheDefaultOfTheFilesLanguage)
{
    writeHive(HKEY_LOCAL_MACHINE, "[Software\\Keltrix\\ORVO-FTP 10]\n\"ActiveLanguage\"=\"3\"\n");
    LoadTaskPlannerSettings();
    EXPECT_EQ(ActiveLanguage, 3);
    writeOptions("Language=2\n");
    LoadTaskPlannerSettings();
    EXPECT_EQ(ActiveLanguage, 2);

    // The file still says Language=2, yet the load raises: the machine's language is read even
    // when the file has one of its own. LoadOptions, in contrast, ends quietly on the same
    // mistyped value.
    writeHive(HKEY_LOCAL_MACHINE, "[Software\\Keltrix\\ORVO-FTP 10]\n\"ActiveLanguage\"=dword:00000003\n");
    EXPECT_THROW(LoadTaskPlannerSettings(), ERegistryException);
}

TEST_F(TaskPlannerSettings, PasswordClearedOrDamagedInTheFile)
{
    // An empty value in the file has to clear a password already in memory, not leave the old one
    // in use.
    g_SMTPPassword = QStringLiteral("old");
    writeOptions("g_SMTPPassword=\n");
    LoadTaskPlannerSettings();
    EXPECT_EQ(g_SMTPPassword, QString());

    // The "*" is not a Base64 character, so a damaged password raises and is not taken for an
    // empty one.
    writeOptions("g_SMTPPassword=not*base64\n");
    EXPECT_THROW(LoadTaskPlannerSettings(), Exception);
}

TEST_F(TaskPlannerSettings, AFileThatCannotBeWrittenRaises)
{
    LoadTaskPlannerSettings();
    // Set after the load, which would otherwise put the usual path back. The save does not create
    // missing folders, so it has nowhere to write.
    TaskPlannerIniFile = path(QStringLiteral("missing/folder/taskplanner.ini"));
    EXPECT_THROW(SaveTaskPlannerSettings(), Exception);
}

// The record takes the values its text lacks from the current globals, which is why the row with
// only SaveLog reads old.example.org as the server. A damaged password or a line without "=" makes
// the read answer false with an error text.
TEST_F(TaskPlannerSettings, ATextIsReadApartFromTheGlobals)
{
    LoadTaskPlannerSettings();
    g_SMTPServer = QStringLiteral("old.example.org");
    const QString password =
        CipherStringRijndael(QStringLiteral("s3cret"), TaskPlannerCipherKey(), true);
    struct Case
    {
        const char *Name;
        QByteArray Text;
        bool Reads;
        const char *Server;
    };
    const Case cases[] = {
        {"a whole text", "[Options]\r\ng_SMTPServer=new.example.org\r\ng_SMTPPassword=" + password.toUtf8() + "\r\n", true,
         "new.example.org"},
        {"values it lacks keep theirs", "[Options]\nSaveLog=0\n", true, "old.example.org"},
        {"a damaged password", "[Options]\ng_SMTPServer=new.example.org\ng_SMTPPassword=not*base64\n", false, ""},
        {"a damaged line", "[Options]\ng_SMTPServer=new.example.org\nno value here\n", false, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        TTaskPlannerSettings read;
        QString error;
        EXPECT_EQ(ReadTaskPlannerSettingsText(c.Text, read, error), c.Reads) << error.toStdString();
        EXPECT_EQ(error.isEmpty(), c.Reads);
        // Holds for the failing rows too: their new server name stands before the damaged part and
        // still must not reach the globals.
        EXPECT_EQ(g_SMTPServer, QStringLiteral("old.example.org"));
        if (c.Reads) {
            EXPECT_EQ(read.SMTPServer, QString::fromLatin1(c.Server));
        }
    }
    TTaskPlannerSettings read;
    QString error;
    ASSERT_TRUE(ReadTaskPlannerSettingsText(cases[0].Text, read, error));
    EXPECT_EQ(read.SMTPPassword, QStringLiteral("s3cret"));
    ApplyTaskPlannerSettings(read);
    EXPECT_EQ(g_SMTPServer, QStringLiteral("new.example.org"));
    EXPECT_EQ(g_SMTPPassword, QStringLiteral("s3cret"));
    EXPECT_FALSE(QFile::exists(FIniFile)) << "reading a text writes no file";
}
