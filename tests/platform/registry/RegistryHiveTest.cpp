/*
 * Tests RegistryHive as a file on disk: where it lies, who may read it, how changes of several
 * writers come together and what becomes of a damaged file. A hive holds its changes in memory
 * until Commit merges them into what the file holds by then, so the tests open several hives on
 * one file and use a fresh one to see what was really written. Damage does not stop a load: what
 * was read before it stays, LoadError tells of it and the damaged bytes are kept in a copy. The
 * last test starts this same program again as two writers that run at the same time.
 */
#include "RegistryTestFolders.h"

#include "platform/registry/RegIniFile.h"
#include "tests/support/FileAccessChecksScope.h"
#include "tests/support/FileDamages.h"

#include <QCoreApplication>
#include <QProcess>

#include <sys/stat.h>

namespace {

class RegistryHiveFiles : public RegistryTestFolders
{
};

// Sets only the name and the text; whatever else RegistryValue holds keeps its default.
RegistryValue stringValue(const QString &name, const QString &text)
{
    RegistryValue value;
    value.Name = name;
    value.Text = text;
    return value;
}

// A missing key and a missing value both give the marker, so neither can be mistaken for a value
// with empty text.
QString textOf(const RegistryHive &hive, const QStringList &path, const QString &name)
{
    const RegistryKey *key = hive.FindKey(path);
    const RegistryValue *value = key ? key->FindValue(name) : nullptr;
    return value ? value->Text : QStringLiteral("<missing>");
}

// The same key as [Software\Test] in the damaged file below and as the Software\Test the child
// writers open.
const QStringList TestKey = {QStringLiteral("Software"), QStringLiteral("Test")};
// Shared by the child, which writes this many rounds, and the parent, which looks for each of
// them.
const int WriterRounds = 40;

} // namespace

// The variable for the root in question wins over the config folder, and an empty one counts as
// not set. Without it the user hive goes below XDG_CONFIG_HOME, while the machine hive goes to
// /etc whatever that variable says.
TEST(RegistryHive, FileNamesComeFromTheEnvironment)
{
    struct Case { HKEY root; const char *hkcu; const char *hklm; const char *config; QString expected; };
    const QString home = QDir::homePath();
    // "relative" and "" both lead to ~/.config: the XDG rules accept absolute paths only.
    const Case cases[] = {
        {HKEY_CURRENT_USER, "/tmp/u", "/tmp/m", "/cfg", QStringLiteral("/tmp/u/registry.reg")},
        {HKEY_LOCAL_MACHINE, "/tmp/u", "/tmp/m", "/cfg", QStringLiteral("/tmp/m/registry.reg")},
        {HKEY_CURRENT_USER, "", "", "/cfg", QStringLiteral("/cfg/Keltrix/ORVO-FTP 10/registry.reg")},
        {HKEY_CURRENT_USER, "", "", "relative", home + QStringLiteral("/.config/Keltrix/ORVO-FTP 10/registry.reg")},
        {HKEY_CURRENT_USER, "", "", "", home + QStringLiteral("/.config/Keltrix/ORVO-FTP 10/registry.reg")},
        {HKEY_LOCAL_MACHINE, "", "", "/cfg", QStringLiteral("/etc/Keltrix/ORVO-FTP 10/registry.reg")},
    };
    const QByteArray savedConfig = qgetenv("XDG_CONFIG_HOME");
    for (const Case &c : cases) {
        qputenv("ORVO_REGISTRY_HKCU", c.hkcu);
        qputenv("ORVO_REGISTRY_HKLM", c.hklm);
        qputenv("XDG_CONFIG_HOME", c.config);
        EXPECT_EQ(RegistryHive::FileNameOf(c.root), c.expected);
    }
    qunsetenv("ORVO_REGISTRY_HKCU");
    qunsetenv("ORVO_REGISTRY_HKLM");
    // A null array means that the variable was not set at all, which differs from set but empty,
    // so each state is put back as it was.
    if (savedConfig.isNull())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", savedConfig);
}

TEST_F(RegistryHiveFiles, TheUserHiveIsPrivate)
{
    RegistryHive hive(HKEY_CURRENT_USER);
    hive.SetValue(TestKey, stringValue(QStringLiteral("Password"), QStringLiteral("enciphered")));
    hive.Commit();
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(userHive()).constData(), &info), 0);
    // The mask drops the file type bits; what is left has to be exactly read and write for the
    // owner.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(QFile::encodeName(userHive() + QStringLiteral(".lock")).constData(), &info), 0);
    // Only the bits of group and others are checked on the lock file.
    EXPECT_EQ(info.st_mode & 0077, 0u);
    // Nothing but the hive and its lock is left in the folder.
    EXPECT_EQ(QDir(QFileInfo(userHive()).absolutePath()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

// Both hives are made before either commits, so neither starts out with the other's values. If
// Commit wrote out its own copy as a whole, the second would wipe out "A".
TEST_F(RegistryHiveFiles, ChangesOfTwoWritersAreMerged)
{
    RegistryHive first(HKEY_CURRENT_USER);
    RegistryHive second(HKEY_CURRENT_USER);
    first.SetValue(TestKey, stringValue(QStringLiteral("A"), QStringLiteral("first")));
    first.SetValue(TestKey, stringValue(QStringLiteral("Both"), QStringLiteral("first")));
    second.SetValue(TestKey, stringValue(QStringLiteral("B"), QStringLiteral("second")));
    // Both writers set this value, so the order of the commits decides: the second one's text
    // stays.
    second.SetValue(TestKey, stringValue(QStringLiteral("Both"), QStringLiteral("second")));
    first.Commit();
    second.Commit();
    EXPECT_FALSE(second.Modified());

    // The later commit sees the earlier one's values too.
    EXPECT_EQ(textOf(second, TestKey, QStringLiteral("A")), QStringLiteral("first"));
    RegistryHive read(HKEY_CURRENT_USER);
    EXPECT_EQ(textOf(read, TestKey, QStringLiteral("A")), QStringLiteral("first"));
    EXPECT_EQ(textOf(read, TestKey, QStringLiteral("B")), QStringLiteral("second"));
    EXPECT_EQ(textOf(read, TestKey, QStringLiteral("Both")), QStringLiteral("second"));

    // A deletion merges like any change.
    RegistryHive third(HKEY_CURRENT_USER);
    // Made while "A" is still in the file, so its commit would bring "A" back if it wrote more
    // than its own change.
    RegistryHive fourth(HKEY_CURRENT_USER);
    EXPECT_TRUE(third.DeleteValue(TestKey, QStringLiteral("A")));
    fourth.SetValue(TestKey, stringValue(QStringLiteral("C"), QStringLiteral("fourth")));
    third.Commit();
    fourth.Commit();
    RegistryHive last(HKEY_CURRENT_USER);
    EXPECT_EQ(last.FindKey(TestKey)->ValueNames(),
              (QStringList{QStringLiteral("B"), QStringLiteral("Both"), QStringLiteral("C")}));
}

// Setting a value to what it already holds is no change, and a commit without changes leaves the
// file alone.
TEST_F(RegistryHiveFiles, OnlyAChangedValueWritesTheFile)
{
    {
        RegistryHive hive(HKEY_CURRENT_USER);
        hive.SetValue(TestKey, stringValue(QStringLiteral("Kept"), QStringLiteral("same")));
        hive.Commit();
    }
    // Asks the disk anew at each call; 0 stands for a failed stat, which the ASSERT_NE below rules
    // out for the start.
    const auto inode = [this] {
        struct stat info {};
        return ::stat(QFile::encodeName(userHive()).constData(), &info) == 0 ? info.st_ino : ino_t(0);
    };
    const ino_t written = inode();
    ASSERT_NE(written, ino_t(0));
    // The rows run in order on one file, so each builds on the one before: the third turns "same"
    // into "other". In the second, "KEPT" finds "Kept" and the text is equal, so nothing is
    // written.
    struct Case
    {
        const char *Name;
        RegistryValue Value;
        bool Writes;
    } cases[] = {
        {"the same text", stringValue(QStringLiteral("Kept"), QStringLiteral("same")), false},
        {"the name in other case", stringValue(QStringLiteral("KEPT"), QStringLiteral("same")), false},
        {"another text", stringValue(QStringLiteral("Kept"), QStringLiteral("other")), true},
        {"a new value", stringValue(QStringLiteral("New"), QStringLiteral("same")), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        const ino_t before = inode();
        RegistryHive hive(HKEY_CURRENT_USER);
        hive.SetValue(TestKey, c.Value);
        // SetValue itself tells whether there is a change, before Commit is called.
        EXPECT_EQ(hive.Modified(), c.Writes);
        hive.Commit();
        // The file is replaced as a whole when written: a new inode.
        EXPECT_EQ(inode() != before, c.Writes);
        // A fresh hive finds the text whether or not this row wrote it, and under the row's own
        // spelling of the name.
        RegistryHive read(HKEY_CURRENT_USER);
        EXPECT_EQ(textOf(read, TestKey, c.Value.Name), c.Value.Text);
    }
}

// Loading stops at the first bad line. The values before it stay usable, and the file is kept
// aside unchanged before a commit writes a new one.
TEST_F(RegistryHiveFiles, DamageKeepsWhatWasReadAndTheDamagedFile)
{
    const QByteArray damaged = "ORVO-FTP Registry 1\n"
                               "[Software\\Test]\n"
                               "\"Before\"=\"kept\"\n"
                               "\"Broken\"=\"no end\n"
                               "\"After\"=\"lost\"\n";
    writeHive(userHive(), damaged);

    RegistryHive hive(HKEY_CURRENT_USER);
    EXPECT_TRUE(hive.LoadError().contains(QStringLiteral("line 4"))) << hive.LoadError().toStdString();
    EXPECT_EQ(textOf(hive, TestKey, QStringLiteral("Before")), QStringLiteral("kept"));
    EXPECT_EQ(textOf(hive, TestKey, QStringLiteral("After")), QStringLiteral("<missing>"));

    const QStringList kept = KeptCopies(userHive());
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(readFile(kept[0]), damaged);
    EXPECT_TRUE(RegistryHive::TakeKeptDamage().contains(kept[0])) << "the user is told where it went";
    // The first call took the message and cleared it.
    EXPECT_EQ(RegistryHive::TakeKeptDamage(), QString()) << "once";

    hive.SetValue(TestKey, stringValue(QStringLiteral("New"), QStringLiteral("written")));
    // This commit may replace the file because the damaged bytes are already in the copy; it makes
    // no second copy, and "Before" is carried over.
    hive.Commit();
    EXPECT_EQ(KeptCopies(userHive()), kept);
    RegistryHive read(HKEY_CURRENT_USER);
    EXPECT_EQ(read.LoadError(), QString());
    EXPECT_EQ(textOf(read, TestKey, QStringLiteral("Before")), QStringLiteral("kept"));
    EXPECT_EQ(textOf(read, TestKey, QStringLiteral("New")), QStringLiteral("written"));
}

// Runs each kind of damage from FileDamageCases on the same file, so the kept copies pile up and
// each load has to add exactly one.
TEST_F(RegistryHiveFiles, EachDamageIsKeptAsideAndWhatWasReadStays)
{
    RegistryHive good(HKEY_CURRENT_USER);
    for (const TFileDamageCase &c : FileDamageCases) {
        SCOPED_TRACE(c.Name);
        // Long enough that the middle of the file falls inside it.
        good.SetValue(TestKey, stringValue(QStringLiteral("Main"), QString(400, u'x')));
        good.Commit();
        const QByteArray damaged = DamageFile(userHive(), c.Damage);
        // Counted after the damage but before the load, so the one extra copy can come only from
        // the load.
        const QStringList keptBefore = KeptCopies(userHive());
        {
            // Covers just the load in this block; the copies are listed and read after it has
            // ended.
            FileAccessChecksScope asAUser;
            RegistryHive hive(HKEY_CURRENT_USER);
            EXPECT_FALSE(hive.LoadError().isEmpty());
        }
        const QStringList kept = KeptCopies(userHive());
        ASSERT_EQ(kept.size(), keptBefore.size() + 1) << "an earlier damaged file is never replaced";
        EXPECT_EQ(BytesOf(kept.last()), damaged);
        // Taking the message here also empties it, so the next case finds only its own.
        EXPECT_TRUE(RegistryHive::TakeKeptDamage().contains(kept.last()));
        // No commit lies between the two loads, so the one that met the damage must itself have
        // left a file that reads without error.
        RegistryHive after(HKEY_CURRENT_USER);
        EXPECT_EQ(after.LoadError(), QString()) << "the damage is met once";
    }
}

// Unlike damage, a file that cannot be read at all leaves unknown contents behind, so Commit has
// to refuse to write over it.
TEST_F(RegistryHiveFiles, AnUnreadableFileIsNeverReplaced)
{
    // A folder where the file should be cannot be read.
    QDir().mkpath(userHive());
    RegistryHive hive(HKEY_CURRENT_USER);
    EXPECT_FALSE(hive.LoadError().isEmpty());
    hive.SetValue(TestKey, stringValue(QStringLiteral("X"), QStringLiteral("1")));
    EXPECT_THROW(hive.Commit(), ERegistryException);
    // The failed commit keeps the change pending rather than dropping it.
    EXPECT_TRUE(hive.Modified());
    EXPECT_TRUE(QFileInfo(userHive()).isDir());
}

// Runs only as a child of ConcurrentProcessesNeverBreakTheFile.
TEST(RegistryHiveChild, DISABLED_Writer)
{
    const QString id = qEnvironmentVariable("ORVO_TEST_WRITER");
    // Without an id from the parent the child fails before it writes anything.
    ASSERT_FALSE(id.isEmpty());
    for (int round = 0; round < WriterRounds; ++round) {
        // A new object per round makes every round load, change and commit again, which gives the
        // two writers many chances to collide.
        TRegIniFile ini(QStringLiteral("Software\\Test"));
        ini.WriteInteger(QStringLiteral("Writer ") + id, QStringLiteral("Round %1").arg(round), round);
        // The one value both writers set, while the rounds go into a section of each writer's own.
        ini.WriteString(QStringLiteral("Shared"), QStringLiteral("Last"), id);
        ini.UpdateFile();
    }
}

TEST_F(RegistryHiveFiles, ConcurrentProcessesNeverBreakTheFile)
{
    std::vector<std::unique_ptr<QProcess>> writers;
    for (const char *id : {"1", "2"}) {
        auto process = std::make_unique<QProcess>();
        // The child gets a copy of the parent's environment, so the variables that decide the
        // hive's path are the same in both.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("ORVO_TEST_WRITER"), QLatin1String(id));
        process->setProcessEnvironment(environment);
        // Joins the error output to the normal one, so that readAll below shows both when a child
        // fails.
        process->setProcessChannelMode(QProcess::MergedChannels);
        process->start(QCoreApplication::applicationFilePath(),
                       {QStringLiteral("--gtest_filter=RegistryHiveChild.DISABLED_Writer"),
                        QStringLiteral("--gtest_also_run_disabled_tests")});
        ASSERT_TRUE(process->waitForStarted());
        writers.push_back(std::move(process));
    }
    // Readers that never lock see only whole files.
    const auto running = [&writers] {
        for (const auto &process : writers) {
            if (process->state() != QProcess::NotRunning)
                return true;
        }
        return false;
    };
    int reads = 0;
    while (running()) {
        RegistryHive hive(HKEY_CURRENT_USER);
        // The file is replaced as a whole, so a reader gets the old or the new one; a half-written
        // file would show up here as a load error.
        ASSERT_EQ(hive.LoadError(), QString());
        ++reads;
        // No event loop runs here, so QProcess learns of an exit only inside such waits; without
        // them state() would stay at running and the loop would not end.
        for (const auto &process : writers)
            process->waitForFinished(1);
    }
    for (const auto &process : writers) {
        process->waitForFinished(120000);
        ASSERT_EQ(process->state(), QProcess::NotRunning);
        // Tells a crash from a normal end; the exit code then tells whether the child's own checks
        // passed.
        EXPECT_EQ(process->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process->exitCode(), 0) << process->readAll().constData();
    }
    // Guards against a pass in which the writers were done before a single read took place.
    EXPECT_GT(reads, 0);

    RegistryHive hive(HKEY_CURRENT_USER);
    EXPECT_EQ(hive.LoadError(), QString());
    // Every round of both writers is kept: no update was lost.
    for (const char *id : {"1", "2"}) {
        const QStringList path = TestKey + QStringList{QStringLiteral("Writer %1").arg(QLatin1String(id))};
        // Two writers with 40 rounds each make 80 values. WriteInteger stores decimal text, so
        // round 7 is expected as "7".
        for (int round = 0; round < WriterRounds; ++round)
            EXPECT_EQ(textOf(hive, path, QStringLiteral("Round %1").arg(round)), QString::number(round)) << id;
    }
    const QString last = textOf(hive, TestKey + QStringList{QStringLiteral("Shared")}, QStringLiteral("Last"));
    // Which writer came last is up to chance, so both ids are right, but the marker for a missing
    // value is not.
    EXPECT_TRUE(last == QStringLiteral("1") || last == QStringLiteral("2")) << last.toStdString();
}
