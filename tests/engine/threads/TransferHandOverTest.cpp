// The offers a window lays out for its running workers: a worker takes only the window's first
// offer and only for its own login, an item no longer pending is never started, and a taken item
// counts as held until the window acknowledges it. A worker may look at the download it is likely
// to take next without taking it.
#include "engine/queue/ovRemoteFileStorageTaskInfo.h"
#include "engine/threads/ovTransferHandOver.h"
#include "platform/messaging/Message.h"
#include "platform/messaging/MessageReceiver.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The tests play both sides of the hand-over on a single thread: they lay out offers for a window,
// then ask for work as a worker of some login would, so the order of offers, takes and state
// changes is fixed. Items live in the fixture's container, while the offers sit in the object
// TransferHandOver() returns, which keeps its state from one call to the next. The two receivers
// only tell one window's offers from another's; the message handlers they carry just return 0.
class TransferHandOverTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // Offers point to items in Container, which is destroyed after this runs, so offers left
        // behind would dangle into the next test.
        TransferHandOver().Forget(&Window);
        TransferHandOver().Forget(&Other);
    }
    /// Pending items of the hosts named, in order.
    std::vector<TTaskInfo *> Items(std::initializer_list<const char *> AHosts)
    {
        std::vector<TTaskInfo *> items;
        for (const char *host : AHosts) {
            TTaskInfo *item = Container.TaskInfoItems().Add();
            item->Hostname = QString::fromLatin1(host);
            // The index is read before the push, so even positions download and odd ones upload:
            // {"a", "a", "b"} gives ttGet, ttPut, ttGet.
            item->TaskType = items.size() % 2 ? ttPut : ttGet;
            // The number is the position in the whole list, not per host: the third item, of host
            // b, gets "/b/2".
            item->RemoteURL = QStringLiteral("/%1/%2").arg(QString::fromLatin1(host)).arg(items.size());
            items.push_back(item);
        }
        return items;
    }
    void Offer(const TMessageReceiver &AWindow, const std::vector<TTaskInfo *> &AItems)
    {
        std::vector<TTransferHandOver::TOffer> offers;
        for (TTaskInfo *item : AItems)
            offers.push_back(TTransferHandOver::TOffer::Of(item, nullptr));
        TransferHandOver().Offer(&AWindow, std::move(offers), nullptr);
    }
    // Matches the offers because Items() also sets nothing of the login but the host; a user name
    // set there would have to be set here too.
    static TTransferLogin Login(const char *AHost)
    {
        TTaskInfo item;
        item.Hostname = QString::fromLatin1(AHost);
        return TTransferLogin::Of(item);
    }
    // Null means that nothing was handed over.
    TTaskInfo *Take(const TMessageReceiver &AWindow, const char *AHost)
    {
        const auto handed = TransferHandOver().Take(&AWindow, Login(AHost));
        return handed ? handed->Item : nullptr;
    }

    TTaskInfoContainer Container;
    TMessageReceiver Window{[](const TMessage &) { return qint64(0); }};
    TMessageReceiver Other{[](const TMessage &) { return qint64(0); }};
};

TEST_F(TransferHandOverTest, AWorkerTakesTheFirstOfferOnlyWhenItIsOfItsLogin)
{
    const std::vector<TTaskInfo *> items = Items({"a", "a", "b", "a"});
    Offer(Window, items);
    EXPECT_EQ(Take(Window, "b"), nullptr) << "the first offer is for another login";
    EXPECT_EQ(Take(Window, "a"), items[0]);
    EXPECT_EQ(Take(Window, "a"), items[1]);
    EXPECT_EQ(Take(Window, "a"), nullptr) << "the item of b goes first; a worker of a parks";
    EXPECT_EQ(Take(Other, "b"), nullptr) << "another window's workers take none";
    EXPECT_EQ(Take(Window, "b"), items[2]);
    EXPECT_EQ(Take(Window, "a"), items[3]);
    EXPECT_EQ(TransferHandOver().OfferCount(&Window), 0);

    // Take itself sets the state and the start time, and picks the state by direction: item 0 is a
    // download, item 1 an upload.
    EXPECT_EQ(items[0]->TaskState(), TTaskInfo::tsDownloading);
    EXPECT_EQ(items[1]->TaskState(), TTaskInfo::tsUploading);
    EXPECT_NE(items[0]->StartTime.load(), 0.0);
}

TEST_F(TransferHandOverTest, AnItemNoLongerPendingIsDroppedNeverStarted)
{
    // Taken tells which item must be handed over: the first one when true, otherwise the second,
    // which is always left pending.
    const struct
    {
        const char *Name;
        quint8 State;
        bool Taken;
    } cases[] = {
        {"cancelled", TTaskInfo::tsCancelled, false},
        {"failed", TTaskInfo::tsFailed, false},
        {"started by the window", TTaskInfo::tsDownloading, false},
        {"pending", TTaskInfo::tsPending, true},
        {"second leg pending", TTaskInfo::tsPendingSecondLeg, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        const std::vector<TTaskInfo *> items = Items({"a", "a"});
        Offer(Window, items);
        // The state changes after the offer was laid out, so Take has to look at the item as it is
        // now.
        items[0]->SetTaskState(c.State);
        const TTransferLogin login = TTransferLogin::Of(*items[0]);
        // Read after the state change, so only Take moves it. Items of earlier rounds stay in
        // Container, which is why the difference is checked and not the total. Either way exactly
        // one pending item starts.
        const int pending = PendingTaskCount();
        const auto handed = TransferHandOver().Take(&Window, login);
        ASSERT_TRUE(handed);
        EXPECT_EQ(handed->Item, c.Taken ? items[0] : items[1]);
        EXPECT_EQ(items[0]->TaskState(), c.Taken ? quint8(TTaskInfo::tsDownloading) : c.State);
        EXPECT_EQ(PendingTaskCount(), pending - 1);
        TransferHandOver().Forget(&Window);
    }
}

TEST_F(TransferHandOverTest, ATakenItemIsHeldUntilTheWindowAcknowledgesIt)
{
    const std::vector<TTaskInfo *> items = Items({"a", "a", "a"});
    Offer(Window, items);
    ASSERT_EQ(Take(Window, "a"), items[0]);
    EXPECT_TRUE(TransferHandOver().Taken(items[0]));
    EXPECT_TRUE(TransferHandOver().Withdraw(items[0])) << "a worker holds it";
    // The false answer also removes the offer, so the next take skips items[1] and gets items[2].
    EXPECT_FALSE(TransferHandOver().Withdraw(items[1])) << "nobody holds it, and nobody can take it now";
    EXPECT_EQ(Take(Window, "a"), items[2]);
    TransferHandOver().Acknowledge(items[0]);
    EXPECT_FALSE(TransferHandOver().Taken(items[0]));
    EXPECT_TRUE(TransferHandOver().Taken(items[2]));

    // A new layout replaces the offers; what was taken stays taken.
    Offer(Window, Items({"a"}));
    // Only the new item counts: of the old three, two were taken and one withdrawn.
    EXPECT_EQ(TransferHandOver().OfferCount(&Window), 1);
    // Clears what is still on offer but not what a worker already holds, as the last check shows.
    TransferHandOver().WithdrawAll(&Window);
    EXPECT_EQ(Take(Window, "a"), nullptr);
    EXPECT_TRUE(TransferHandOver().Taken(items[2]));
}

} // namespace

TEST_F(TransferHandOverTest, TheNextDownloadIsTheFirstPendingOfferOfTheLoginAndStaysOffered)
{
    // By position: a download, a upload, b download, a upload, b download.
    const std::vector<TTaskInfo *> items = Items({"a", "a", "b", "a", "b"});
    Offer(Window, items);
    EXPECT_EQ(TransferHandOver().NextDownload(&Window, Login("a")), QStringLiteral("/a/0"));
    EXPECT_EQ(TransferHandOver().NextDownload(&Window, Login("b")), QString())
        << "the first offer is for another login";
    EXPECT_EQ(TransferHandOver().NextDownload(&Other, Login("a")), QString()) << "another window's offers";
    EXPECT_EQ(Take(Window, "a"), items[0]) << "looking took nothing";
    EXPECT_EQ(TransferHandOver().NextDownload(&Window, Login("a")), QString()) << "an upload comes next";
    EXPECT_EQ(Take(Window, "a"), items[1]);
    EXPECT_EQ(TransferHandOver().NextDownload(&Window, Login("b")), QStringLiteral("/b/2"));
    items[2]->SetTaskState(TTaskInfo::tsCancelled);
    // This item belongs to a, so while pending it would stand before "/b/4" and block the login of
    // b.
    items[3]->SetTaskState(TTaskInfo::tsCancelled);
    EXPECT_EQ(TransferHandOver().NextDownload(&Window, Login("b")), QStringLiteral("/b/4"))
        << "items no longer pending are passed over";
    // Five offers less the two taken. The cancelled items 2 and 3 still count, since looking past
    // them does not remove them.
    EXPECT_EQ(TransferHandOver().OfferCount(&Window), 3);
}

TEST_F(TransferHandOverTest, TheNextOfferIsACopyOfTheFirstPendingOneOfTheLogin)
{
    const std::vector<TTaskInfo *> items = Items({"a", "a", "b"});
    // These fields are set before Offer() so that the offer made from the item can carry them.
    items[0]->Binary = false;
    items[0]->SetFilesize(1234);
    // Replaces the ttGet that position 2 would have; the item keeps its RemoteURL "/b/2".
    items[2]->TaskType = ttSynchronize;
    Offer(Window, items);
    std::optional<TTransferHandOver::TOffer> next = TransferHandOver().NextOffer(&Window, Login("a"));
    ASSERT_TRUE(next);
    EXPECT_EQ(next->RemoteFile, QStringLiteral("/a/0"));
    EXPECT_TRUE(next->Download);
    EXPECT_FALSE(next->Binary);
    EXPECT_EQ(next->Size, 1234);
    EXPECT_EQ(Take(Window, "a"), items[0]) << "looking took nothing";
    next = TransferHandOver().NextOffer(&Window, Login("a"));
    ASSERT_TRUE(next);
    EXPECT_EQ(next->RemoteFile, QStringLiteral("/a/1")) << "an upload";
    EXPECT_FALSE(next->Download);
    EXPECT_FALSE(TransferHandOver().NextOffer(&Window, Login("b"))) << "the first offer is for another login";
    EXPECT_EQ(Take(Window, "a"), items[1]);
    next = TransferHandOver().NextOffer(&Window, Login("b"));
    ASSERT_TRUE(next);
    // An offer is still returned here, so an empty RemoteFile is not the same as no offer,
    // although the item itself has a URL.
    EXPECT_EQ(next->RemoteFile, QString()) << "an item that moves no file";
}
