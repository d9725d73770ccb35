/*
 * Writes files through WriteFileAtomically, reads them back through ReadWholeFile, and checks the
 * content, the permission bits and what else is left in the folder. Failed writes must report an
 * error and leave no stray file, and a read must tell a missing file from one that cannot be read.
 */
#include "platform/core/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// The mask drops the file type bits. A failed stat gives 0, which matches no expected mode.
unsigned modeOf(const QString &fileName)
{
    struct stat info {};
    return ::stat(QFile::encodeName(fileName).constData(), &info) == 0 ? info.st_mode & 0777 : 0;
}

} // namespace

TEST(AtomicFile, ReplacesTheFileWithTheRequestedMode)
{
    QTemporaryDir temp;
    const QString name = temp.filePath(QStringLiteral("file.txt"));
    // modeBefore 0: no file yet.
    struct Case { QByteArray data; bool secret; unsigned modeBefore; unsigned mode; };
    // A secret file ends as 0600 even over an existing 0644. Otherwise an existing mode is kept,
    // as 0755 is here, and a new file gets 0644.
    const Case cases[] = {
        {"first", true, 0, 0600},
        {QByteArray("second\0with NUL", 15), false, 0, 0644},
        {"kept", false, 0755, 0755},
        {"kept private", false, 0600, 0600},
        {"secret", true, 0644, 0600},
        {QByteArray(), true, 0, 0600},
    };
    for (const Case &c : cases) {
        QFile::remove(name);
        if (c.modeBefore) {
            ASSERT_TRUE(WriteFileAtomically(name, "old", false));
            ASSERT_EQ(::chmod(QFile::encodeName(name).constData(), c.modeBefore), 0);
        }
        QString error;
        ASSERT_TRUE(WriteFileAtomically(name, c.data, c.secret, &error)) << error.toStdString();
        QByteArray read;
        bool exists = false;
        ASSERT_TRUE(ReadWholeFile(name, read, exists));
        EXPECT_TRUE(exists);
        EXPECT_EQ(read, c.data);
        EXPECT_EQ(modeOf(name), c.mode) << c.data.constData();
    }
    // Hidden files are listed too, so a temporary file with a leading dot would show up.
    EXPECT_EQ(QDir(temp.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("file.txt")});
}

TEST(AtomicFile, FailuresLeaveNothingBehind)
{
    QTemporaryDir temp;
    QString error;
    EXPECT_FALSE(WriteFileAtomically(temp.filePath(QStringLiteral("missing/file.txt")), "x", true, &error));
    EXPECT_FALSE(error.isEmpty());

    // A folder stands where the file should go: the rename fails, the folder stays.
    const QString folder = temp.filePath(QStringLiteral("folder"));
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/inside")));
    error.clear();
    EXPECT_FALSE(WriteFileAtomically(folder, "x", true, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(QFileInfo(folder + QStringLiteral("/inside")).isDir());
    EXPECT_EQ(QDir(temp.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

TEST(AtomicFile, ReadingTellsMissingFromUnreadable)
{
    QTemporaryDir temp;
    // Both outputs start with wrong values, so the test sees that a missing file resets them.
    QByteArray data = "stale";
    bool exists = true;
    EXPECT_TRUE(ReadWholeFile(temp.filePath(QStringLiteral("none")), data, exists));
    EXPECT_FALSE(exists);
    EXPECT_TRUE(data.isEmpty());

    QString error;
    // A folder exists but has no bytes to read, so this is a failure, unlike the missing file
    // above.
    EXPECT_FALSE(ReadWholeFile(temp.path(), data, exists, &error));
    EXPECT_FALSE(error.isEmpty());
}
