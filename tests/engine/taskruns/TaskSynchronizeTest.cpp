// Synchronisation against vsftpd, pyftpdlib and sshd, checked on the trees both sides hold
// afterwards: by name, date and size with recursion (the default), by size alone without it,
// stamps of the same second, and the order of a folder's work.
#include "tests/engine/taskruns/TaskRunSupport.h"
#include "tests/support/TestText.h"
#include "tests/support/ZoneScope.h"

#include <gtest/gtest.h>

namespace {

class TaskSynchronizeTest : public TTaskServerTest
{
protected:
    std::shared_ptr<TOrvoFTPTask> Synchronize(TSynchroOptions AOptions)
    {
        const auto task = Make(ttSynchronize, L("loc"), QStringLiteral("/sync"));
        task->SynchroOptions = AOptions;
        EXPECT_TRUE(Owner.Run(task));
        return task;
    }
};

TEST_P(TaskSynchronizeTest, ByNameDateAndSizeBothWaysWithSubFolders)
{
    ASSERT_TRUE(WriteBytes(L("loc/both.txt"), "local newer"));
    ASSERT_TRUE(WriteBytes(L("loc/only-local.txt"), "L"));
    ASSERT_TRUE(WriteBytes(L("loc/Case.txt"), "local case"));
    ASSERT_TRUE(WriteBytes(L("loc/sub/local-sub.txt"), "ls"));
    ASSERT_TRUE(WriteBytes(L("loc/localdir/x.txt"), "x"));
    ASSERT_TRUE(QFile::link(Q("sub"), L("loc/lnk"))); // a folder link is never entered
    ASSERT_TRUE(Server->Write(Q("sync/both.txt"), "remote older"));
    ASSERT_TRUE(Server->Write(Q("sync/only-remote.txt"), "R"));
    ASSERT_TRUE(Server->Write(Q("sync/case.txt"), "remote case"));
    ASSERT_TRUE(Server->Write(Q("sync/sub/remote-sub.txt"), "rs"));
    ASSERT_TRUE(Server->Write(Q("sync/remotedir/y.txt"), "y"));
    ASSERT_TRUE(SetTime(L("loc/both.txt"), QDate(2024, 1, 2)));
    ASSERT_TRUE(SetTime(R("sync/both.txt"), QDate(2020, 1, 1)));

    const auto task = Synchronize(AllSynchroOptions);
    EXPECT_EQ(task->Status(), TTaskStatus::tsCompleted) << Log().toStdString();
    QFile::remove(L("loc/lnk"));

    // By name the other letter case is another file; by date the newer local copy goes up.
    const QStringList expected = {Q("Case.txt=local case"), Q("both.txt=local newer"), Q("case.txt=remote case"),
                                  Q("localdir/"),           Q("localdir/x.txt=x"),     Q("only-local.txt=L"),
                                  Q("only-remote.txt=R"),   Q("remotedir/"),           Q("remotedir/y.txt=y"),
                                  Q("sub/"),                Q("sub/local-sub.txt=ls"), Q("sub/remote-sub.txt=rs")};
    EXPECT_EQ(TreeOf(L("loc")), expected) << Log().toStdString();
    EXPECT_EQ(TreeOf(R("sync")), expected);
    EXPECT_EQ(task->FilesCompleted(), 9);
    // remotedir here, localdir there; some servers also call an existing folder made.
    EXPECT_GE(task->FoldersCreated(), 2);

    // Per folder: downloads, then uploads, then the sub-folders.
    const QStringList lines = task->CurrentLog();
    const auto at = [&](const char *AName) {
        for (int i = 0; i < lines.size(); ++i) {
            if (lines[i].endsWith(Q(AName) + Q(" - OK")))
                return i;
        }
        return -1;
    };
    EXPECT_LT(at("/case.txt"), at("/only-local.txt")) << lines.join(u'\n').toStdString();
    EXPECT_LT(at("/only-remote.txt"), at("/Case.txt"));
    EXPECT_LT(at("/only-local.txt"), at("/remote-sub.txt"));
    EXPECT_LT(at("/remote-sub.txt"), at("/local-sub.txt"));
    EXPECT_LT(at("/Case.txt"), at("/remotedir/y.txt"));
    EXPECT_LT(at("/remotedir/y.txt"), at("/localdir/x.txt")) << "the remote side's folders first";
    EXPECT_EQ(lines.size(), 9);
}

TEST_P(TaskSynchronizeTest, BySizeAloneWithoutSubFolders)
{
    ASSERT_TRUE(WriteBytes(L("loc/a.bin"), "0123456789"));
    ASSERT_TRUE(WriteBytes(L("loc/b.bin"), "abc"));
    ASSERT_TRUE(WriteBytes(L("loc/lsub/l.txt"), "l"));
    ASSERT_TRUE(Server->Write(Q("sync/a.bin"), "01234"));
    ASSERT_TRUE(Server->Write(Q("sync/b.bin"), "abcdefgh"));
    ASSERT_TRUE(Server->Write(Q("sync/rsub/r.txt"), "r"));
    // Dates play no part: the larger local a.bin is the older one.
    ASSERT_TRUE(SetTime(L("loc/a.bin"), QDate(2019, 1, 1)));

    const auto task = Synchronize(1 << soBySize);
    EXPECT_EQ(task->Status(), TTaskStatus::tsCompleted) << Log().toStdString();
    EXPECT_EQ(TreeOf(L("loc")), (QStringList{Q("a.bin=0123456789"), Q("b.bin=abcdefgh"), Q("lsub/"), Q("lsub/l.txt=l")}))
        << Log().toStdString();
    EXPECT_EQ(TreeOf(R("sync")), (QStringList{Q("a.bin=0123456789"), Q("b.bin=abcdefgh"), Q("rsub/"), Q("rsub/r.txt=r")}));
    EXPECT_EQ(task->FilesCompleted(), 2);
}

TEST_P(TaskSynchronizeTest, StampsOfTheSameSecondAreUpToDate)
{
    // vsftpd lists in UTC; a stamp within the last half year shows its minute.
    const ZoneScope zone("UTC");
    QDateTime stamp = QDateTime::currentDateTimeUtc().addSecs(-3600);
    stamp.setTime(QTime(stamp.time().hour(), stamp.time().minute()));
    ASSERT_TRUE(WriteBytes(L("loc/f.txt"), "local"));
    ASSERT_TRUE(Server->Write(Q("sync/f.txt"), "remote"));
    // The listings give no milliseconds: the local copy is newer by them alone.
    ASSERT_TRUE(SetTime(L("loc/f.txt"), stamp.addMSecs(400)));
    ASSERT_TRUE(SetTime(R("sync/f.txt"), stamp));

    const auto task = Synchronize(1 << soByDate);
    EXPECT_EQ(task->Status(), TTaskStatus::tsCompleted) << Log().toStdString();
    EXPECT_EQ(task->FilesCompleted(), 0) << Log().toStdString();
    EXPECT_EQ(ReadBytes(L("loc/f.txt")), "local");
    EXPECT_EQ(ReadBytes(R("sync/f.txt")), "remote");
}

INSTANTIATE_TEST_SUITE_P(Servers, TaskSynchronizeTest,
                         ::testing::Values(TTaskServerKind::Vsftpd, TTaskServerKind::Pyftpdlib, TTaskServerKind::Sshd),
                         [](const auto &AInfo) { return std::string(TaskServerName(AInfo.param)); });

} // namespace
