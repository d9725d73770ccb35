/*
 * Damages a file's place several times over and checks that KeepDamagedFile moves each one aside
 * under a new name, with its bytes intact and a message that names the reason and the new place.
 * When the move is impossible, the result says so and the message promises that the data is not
 * overwritten.
 */
#include "platform/core/AtomicFile.h"
#include "platform/core/DamagedFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

TEST(DamagedFile, EachDamageIsKeptUnderANameOfItsOwn)
{
    QTemporaryDir temp;
    const QString name = temp.filePath(QStringLiteral("orvoftp_queue.bin"));
    QStringList kept;
    // Each round can write to the same name because the round before moved its file away.
    for (const QByteArray &data : {QByteArray("first damage"), QByteArray("second damage"), QByteArray("third")}) {
        ASSERT_TRUE(WriteFileAtomically(name, data, true));
        const TKeptFile file = KeepDamagedFile(name, QStringLiteral("cut short"));
        ASSERT_TRUE(file.Kept());
        EXPECT_TRUE(file.KeptAs.startsWith(name + QStringLiteral(".damaged-")));
        EXPECT_TRUE(file.Message.contains(QStringLiteral("cut short")));
        EXPECT_TRUE(file.Message.contains(file.KeptAs));
        EXPECT_FALSE(QFile::exists(name)) << "the name is free for new data";
        EXPECT_FALSE(kept.contains(file.KeptAs)) << "a later damage never replaces an earlier one";
        kept << file.KeptAs;
        QFile copy(file.KeptAs);
        ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
        EXPECT_EQ(copy.readAll(), data);
    }
}

TEST(DamagedFile, AnUnreadableFileMovesTooAndOneThatCannotMoveStays)
{
    QTemporaryDir temp;
    const QString name = temp.filePath(QStringLiteral("sites.config"));
    ASSERT_TRUE(WriteFileAtomically(name, "x", true));
    // Mode 0 blocks reading the content, but a rename needs rights on the folder, not on the file,
    // so the move still succeeds.
    ASSERT_EQ(::chmod(QFile::encodeName(name).constData(), 0), 0);
    EXPECT_TRUE(KeepDamagedFile(name, QStringLiteral("Permission denied")).Kept());

    const TKeptFile missing = KeepDamagedFile(temp.filePath(QStringLiteral("missing")), QStringLiteral("gone"));
    EXPECT_FALSE(missing.Kept());
    EXPECT_TRUE(missing.Message.contains(QStringLiteral("nothing is saved over it"))) << missing.Message.toStdString();
}
