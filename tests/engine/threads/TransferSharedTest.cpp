// The objects the transfer threads share with the scheduler: token families, the changed-folder
// list, the trusted certificates, and the second leg of a server-to-server copy.
#include "engine/queue/ovRemoteFileStorageTaskInfo.h"
#include "engine/threads/ovRemoteFileStorageThread.h"
#include "engine/threads/ovRemoteFileStorageThreadShared.h"
#include "tests/support/TestText.h"

#include <gtest/gtest.h>

namespace {

TEST(TransferShared, TokenFamilies)
{
    // The three FTP protocols share one family, while the plain numbers 5 and 255 stand for
    // protocols without a family and must give nullopt.
    const struct
    {
        // A raw number rather than the enum, so the table can hold such values; it is cast for the
        // call and printed as int, because a quint8 would stream as a character.
        quint8 Protocol;
        std::optional<TTokenFamily> Family;
    } cases[] = {
        {TRemoteConnectionProtocol::rcpFTP, TTokenFamily::tfFTP},   {TRemoteConnectionProtocol::rcpFTPS, TTokenFamily::tfFTP},
        {TRemoteConnectionProtocol::rcpFTPES, TTokenFamily::tfFTP}, {TRemoteConnectionProtocol::rcpSFTP, TTokenFamily::tfSFTP},
        {TRemoteConnectionProtocol::rcpDropbox, TTokenFamily::tfDropbox}, {5, std::nullopt}, {255, std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TokenFamilyOf(TRemoteConnectionProtocol(c.Protocol)), c.Family) << int(c.Protocol);
}

TEST(TransferShared, ChangedDirectoriesStaySortedWithoutDuplicates)
{
    {
        // The list is shared state that outlives a test, so it is emptied first. The inner block
        // gives the write lock back before the same thread takes the read lock below.
        QWriteLocker lock(&ChangedDirectoriesLock());
        ChangedDirectories().clear();
    }
    // Four calls leave three entries: the second "host/b/" is dropped, but "Host/a/" and "host/a/"
    // differ in case and both stay. Capital H sorts before small h, so "Host/a/" comes first.
    for (const char *folder : {"host/b/", "host/a/", "host/b/", "Host/a/"})
        AddChangedDirectory(Q(folder));
    QReadLocker lock(&ChangedDirectoriesLock());
    EXPECT_EQ(ChangedDirectories(), (QStringList{Q("Host/a/"), Q("host/a/"), Q("host/b/")}));
}

TEST(TransferShared, SecondLegIsAppliedByTheMainWindow)
{
    // The test sets neither type nor state on the item or the message, so ttPut and the pending
    // state must come from ApplySecondLeg itself.
    TTaskInfo item;
    TSecondLegMessage leg;
    leg.RemoteURL = Q("/to/file");
    leg.Hostname = Q("target");
    leg.Username = Q("u2");
    leg.Port = Q("2121");
    leg.Password = Q("p2");
    leg.Filesize = 77;
    ApplySecondLeg(item, leg);
    EXPECT_EQ(item.TaskType, ttPut);
    EXPECT_EQ(item.TaskState(), TTaskInfo::tsPendingSecondLeg);
    EXPECT_EQ(item.RemoteURL, "/to/file");
    EXPECT_EQ(item.Hostname, "target");
    EXPECT_EQ(item.Username, "u2");
    EXPECT_EQ(item.Port, "2121");
    EXPECT_EQ(item.Password, "p2");
    EXPECT_EQ(item.Filesize(), 77);
}

// The upload leg's SFTP login replaces the download leg's; a leg without one (lists of older
// versions) keeps it.
TEST(TransferShared, SecondLegBringsItsOwnLoginWhenItHasOne)
{
    const struct
    {
        // Signed, because -1 means that the leg brings no login.
        qint32 Authentication;
        quint32 Kind;
        const char *Key;
        const char *Phrase;
    } cases[] = {{2, 2, "/keys/to", "to-phrase"}, {1, 1, "/keys/to", "to-phrase"}, {-1, 0, "/keys/from", "from-phrase"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Authentication);
        TTaskInfo item;
        item.Authentication = 0;
        item.PrivateKey = Q("/keys/from");
        item.KeyPassword = Q("from-phrase");
        TSecondLegMessage leg;
        leg.Authentication = c.Authentication;
        // The key and phrase are filled in for every case, also for -1. There the item must still
        // keep "/keys/from", so Authentication alone decides whether they are taken over.
        leg.PrivateKey = Q("/keys/to");
        leg.KeyPassword = Q("to-phrase");
        ApplySecondLeg(item, leg);
        EXPECT_EQ(item.Authentication, c.Kind);
        EXPECT_EQ(item.PrivateKey, Q(c.Key));
        EXPECT_EQ(item.KeyPassword, Q(c.Phrase));
    }
}

} // namespace
