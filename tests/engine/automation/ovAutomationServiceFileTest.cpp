// The user's activation file of the automation's bus name, with activation folders of the test's
// own: the user's data folder (every case has a fresh one) and the system's, XDG_DATA_DIRS.
#include "engine/automation/ovAutomationServiceFile.h"
#include "tests/support/TestText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QString ReadText(const QString &AFileName)
{
    QFile file(AFileName);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

bool WriteText(const QString &AFileName, const QString &AText)
{
    QDir().mkpath(QFileInfo(AFileName).absolutePath());
    QFile file(AFileName);
    return file.open(QIODevice::WriteOnly) && file.write(AText.toUtf8()) == AText.toUtf8().size();
}

// XDG_DATA_DIRS as two folders of the test's own, "first" and "second", for the test's life.
class AutomationServiceFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FSystem.isValid());
        FSavedDirs = qgetenv("XDG_DATA_DIRS");
        FHadDirs = qEnvironmentVariableIsSet("XDG_DATA_DIRS");
        qputenv("XDG_DATA_DIRS", QFile::encodeName(FSystem.filePath(Q("first")) + u':' + FSystem.filePath(Q("second"))));
        // The user's folder is the test's own.
        ASSERT_TRUE(qEnvironmentVariableIsSet("XDG_DATA_HOME"));
        QFile::remove(AutomationServiceFileName());
    }
    void TearDown() override
    {
        QFile::remove(AutomationServiceFileName());
        if (FHadDirs)
            qputenv("XDG_DATA_DIRS", FSavedDirs);
        else
            qunsetenv("XDG_DATA_DIRS");
    }
    /// The system's activation file in the folder AFolder of XDG_DATA_DIRS, naming AProgram.
    void WriteSystemFile(const char *AFolder, const QString &AProgram)
    {
        ASSERT_TRUE(WriteText(FSystem.filePath(QLatin1String(AFolder)) + Q("/dbus-1/services/com.keltrix.OrvoFtp10.service"),
                              AutomationServiceFileText(AProgram)));
    }
    /// An executable file standing in for an installed program.
    QString MakeProgram(const char *AName)
    {
        const QString program = FSystem.filePath(QLatin1String(AName));
        EXPECT_TRUE(WriteText(program, Q("#!/bin/sh\n")));
        EXPECT_TRUE(QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        return program;
    }

    QTemporaryDir FSystem;

private:
    QByteArray FSavedDirs;
    bool FHadDirs = false;
};

TEST_F(AutomationServiceFileTest, NamesTheProgramHidden)
{
    const QString file = AutomationServiceFileName();
    const struct
    {
        const char *Name;
        QString Program;
        QString Exec;
    } cases[] = {
        {"plain", Q("/opt/orvo/OrvoFtp10"), Q("Exec=\"/opt/orvo/OrvoFtp10\" /ns")},
        {"another program", Q("/opt/my \"orvo\"/$OrvoFtp10"), Q("Exec=\"/opt/my \\\"orvo\\\"/\\$OrvoFtp10\" /ns")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        ASSERT_TRUE(WriteAutomationServiceFile(c.Program));
        const QStringList lines = ReadText(file).split(u'\n');
        EXPECT_EQ(lines.value(0), Q("[D-BUS Service]"));
        // Written out: the name that other programs call stays as it is.
        EXPECT_EQ(lines.value(1), Q("Name=com.keltrix.OrvoFtp10"));
        EXPECT_EQ(lines.value(2), c.Exec);
    }
}

TEST_F(AutomationServiceFileTest, TheUsersFileOnlyWhileNoSystemFileNamesAnExistingProgram)
{
    const QString user = AutomationServiceFileName();
    const QString running = Q("/opt/build/bin/OrvoFtp10");
    // A stale file of the user's, naming a copy that is gone, is rewritten.
    ASSERT_TRUE(WriteText(user, AutomationServiceFileText(Q("/gone/OrvoFtp10"))));
    ASSERT_TRUE(WriteAutomationServiceFile(running));
    EXPECT_EQ(ReadText(user), AutomationServiceFileText(running));

    // A system file left by a removed package names nothing that runs.
    WriteSystemFile("first", FSystem.filePath(Q("removed/OrvoFtp10")));
    ASSERT_TRUE(WriteAutomationServiceFile(running));
    EXPECT_EQ(ReadText(user), AutomationServiceFileText(running));

    // The installed program's file, in a later folder with a blank in the program's path: the
    // user's file, which would shadow it, goes and stays away whichever copy runs.
    const QString installed = MakeProgram("installed here");
    WriteSystemFile("second", installed);
    for (const QString &program : {running, installed}) {
        ASSERT_TRUE(WriteAutomationServiceFile(program));
        EXPECT_FALSE(QFileInfo::exists(user)) << program.toStdString();
    }

    // The program removed again: the user's file comes back.
    ASSERT_TRUE(QFile::remove(installed));
    ASSERT_TRUE(WriteAutomationServiceFile(running));
    EXPECT_EQ(ReadText(user), AutomationServiceFileText(running));
}

} // namespace
