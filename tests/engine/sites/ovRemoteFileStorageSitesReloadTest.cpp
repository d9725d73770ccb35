// Moving entries between levels and replacing a list's entries by reloaded ones.
#include "tests/engine/sites/SiteSamples.h"

#include "engine/sites/ovRemoteFileStorageSitesLists.h"
#include "engine/sites/ovRemoteFileStorageSitesReload.h"

TEST(SiteTree, AdoptedItemsReferToTheirNewLevelAndRoot)
{
    TServers from, to;
    buildSampleTree(from);
    TRemoteServerInfo *work = from.FTPServers().Items(1);
    const QString workID = work->ServerID;
    const QString siteID = work->Servers().Items(0)->ServerID;

    // Extract hands over ownership and Adopt takes it, so the object itself moves and is not
    // copied. Pointers to it stay valid and its id is kept.
    TRemoteServerInfo *adopted = to.FTPServers().Adopt(from.FTPServers().Extract(work));
    ASSERT_EQ(adopted, work);
    EXPECT_EQ(from.FTPServers().Count(), 2);
    ASSERT_EQ(to.FTPServers().Count(), 1);
    EXPECT_EQ(adopted->Collection(), &to.FTPServers());
    EXPECT_EQ(adopted->ServerID, workID);
    // Looks two levels below the adopted folder, because the new root has to reach the whole
    // branch. A level missed on the way would still refer to the old list.
    const TRemoteServerInfo &deepSite = *adopted->Servers().Items(1)->Servers().Items(0);
    EXPECT_EQ(deepSite.Collection()->Owner(), &to);
    EXPECT_EQ(deepSite.ServerStatistics().TopOwner(), &to);
    EXPECT_EQ(to.FindServerByID(siteID), adopted->Servers().Items(0));
    EXPECT_EQ(from.FindServerByID(siteID), nullptr);

    // An item joins the end of a level.
    TRemoteServerInfo *siteA = to.FTPServers().Adopt(from.FTPServers().Extract(from.FTPServers().Items(0)));
    // The folder adopted before is at index 0, so this one comes second.
    EXPECT_EQ(to.FTPServers().IndexOf(siteA), 1);
}

TEST(SiteTree, AFolderIsNeverAdoptedIntoItself)
{
    TServers servers;
    buildSampleTree(servers);
    TRemoteServerInfo *work = servers.FTPServers().Items(1);
    // Taken before the folder is extracted. It remains valid, as extraction moves ownership of the
    // folder and leaves the objects below it where they are.
    TRemoteServers &deepLevel = work->Servers().Items(1)->Servers();
    std::unique_ptr<TRemoteServerInfo> extracted = servers.FTPServers().Extract(work);
    // Tries the folder's own level and one further down. Accepting either would make the folder
    // own itself, with nothing outside left to free it.
    for (TRemoteServers *inside : {&extracted->Servers(), &deepLevel}) {
        // std::move alone does not empty the pointer. It is still set after a refusal because
        // Adopt does not take it over; otherwise the item would be lost here and the second round
        // would have nothing to offer.
        EXPECT_EQ(inside->Adopt(std::move(extracted)), nullptr);
        ASSERT_NE(extracted, nullptr) << "a refused item stays with the caller";
    }
    EXPECT_EQ(servers.FTPServers().Adopt(std::move(extracted)), work);
    EXPECT_EQ(servers.FTPServers().Adopt(nullptr), nullptr);
}

TEST(SiteLists, ExistOnlyBetweenCreateAndFreeAndHideTheCommonOneByTag)
{
    // The two lists are global, so this test relies on no other having left them behind, and it
    // frees them itself at the end.
    EXPECT_EQ(PersonalServers(), nullptr);
    EXPECT_FALSE(SharedServersHidden());
    CreateSiteLists();
    ASSERT_NE(PersonalServers(), nullptr);
    ASSERT_NE(SharedServers(), nullptr);
    EXPECT_EQ(PersonalServers()->Name, QStringLiteral("Servers1"));
    EXPECT_EQ(SharedServers()->Name, QStringLiteral("Servers2"));
    EXPECT_FALSE(SharedServersHidden());
    HideSharedServers();
    // Hiding is nothing more than a tag of -1 on the common list; the list and its entries stay.
    EXPECT_EQ(SharedServers()->Tag, -1);
    EXPECT_TRUE(SharedServersHidden());
    EXPECT_EQ(PersonalServers()->Tag, 0);
    FreeSiteLists();
    EXPECT_EQ(SharedServers(), nullptr);
    // The mark went away with the list, so without lists the answer is false and not a remembered
    // true.
    EXPECT_FALSE(SharedServersHidden());
}

// A holder of an entry, as a connection is: the hook binds it to the new entry with the same id,
// or to a private copy when the site is gone.
struct Holder
{
    TServers *list;
    TRemoteServerInfo *entry;
    std::unique_ptr<TRemoteServerInfo> copy;

    // Meant to be called from a reload hook, when the list already holds the new entries but the
    // old ones are not yet freed. That is why the id and the settings can still be read through
    // the old pointer.
    void rebind()
    {
        // The old entry is still alive here.
        const QString id = entry->ServerID;
        if (TRemoteServerInfo *fresh = list->FindServerByID(id)) {
            entry = fresh;
            return;
        }
        // Built without a collection, so the copy belongs to this holder and to no list.
        copy = std::make_unique<TRemoteServerInfo>(nullptr);
        entry->AssignTo(*copy);
        // AssignTo leaves the id out, so it is carried over by hand. Without it a later rebind
        // could not find the site if it came back.
        copy->ServerID = id;
        entry = copy.get();
    }
};

TEST(SitesReload, HooksRunOnceWhileTheOldEntriesLiveAndHoldersEndOnNewEntries)
{
    TServers list;
    buildSampleTree(list);
    TServers fresh;
    // Giving the new entry the id of the first old one is what makes it count as the same site.
    // The other old entries have no counterpart and disappear with the reload.
    fresh.FTPServers().Add()->ServerID = list.FTPServers().Items(0)->ServerID;  // site A stays
    fresh.FTPServers().Items(0)->ProfileName = QStringLiteral("A again");

    TRemoteServerInfo *oldA = list.FTPServers().Items(0);
    TRemoteServerInfo *oldD = list.FTPServers().Items(2);
    Holder stays{&list, oldA, nullptr};
    Holder gone{&list, oldD, nullptr};
    // Copied now because the old entry no longer exists when the host is compared at the end.
    const QString goneHost = oldD->Hostname;
    int calls = 0;
    // The values do not matter: the addresses serve as keys under which the hooks are added and
    // removed.
    const int first = 0, second = 0;
    AddSitesReloadedHook(&first, [&] {
        ++calls;
        stays.rebind();
        gone.rebind();
    });
    AddSitesReloadedHook(&second, [&] { ++calls; });
    // Removed before the reload, so the count of 1 below also proves that this hook was not run.
    RemoveSitesReloadedHook(&second);
    {
        TServersReload reload;
        // The entries move over, which leaves the source list empty. The old ones are kept by the
        // reload object, and the hooks wait for Finish, so several steps can be done before
        // holders are told.
        reload.Replace(list, fresh);
        EXPECT_EQ(calls, 0);
        EXPECT_EQ(fresh.FTPServers().Count(), 0);
        ASSERT_EQ(list.FTPServers().Count(), 1);
        reload.Finish();
        EXPECT_EQ(calls, 1);
        reload.Finish();
        EXPECT_EQ(calls, 1) << "once per reload";
    }
    // The hook captures locals of this test by reference and must not stay registered after they
    // are gone.
    RemoveSitesReloadedHook(&first);
    EXPECT_EQ(stays.entry, list.FTPServers().Items(0));
    EXPECT_EQ(stays.entry->ProfileName, QStringLiteral("A again"));
    EXPECT_EQ(stays.entry->Collection()->Owner(), &list);
    ASSERT_NE(gone.copy, nullptr);
    EXPECT_EQ(gone.entry->Hostname, goneHost);
}

TEST(SitesReload, AnUnfinishedReloadStillRunsTheHooks)
{
    TServers list, fresh;
    buildSampleTree(list);
    int calls = 0;
    AddSitesReloadedHook(&calls, [&] { ++calls; });
    {
        TServersReload reload;
        // Finish without a preceding Replace has to stay quiet, and it must not use up the one
        // call that the later Replace is due.
        reload.Finish();
        EXPECT_EQ(calls, 0) << "nothing replaced, nothing to tell";
        // The block ends without Finish, so it is the destructor of the reload that has to run the
        // hook. Otherwise holders would keep pointers to freed entries when a reload is left
        // early.
        reload.Replace(list, fresh);
    }
    RemoveSitesReloadedHook(&calls);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(list.FTPServers().Count(), 0);
}
