/*
 * Checks the storage base class and the factory that picks a storage class and a worker for a
 * protocol. A storage takes its event handlers from an owner that implements the events interface;
 * with any other owner they stay empty, and the base class answers with neutral values. The
 * factory maps the protocol byte to a family, and the family to a class or a worker function.
 * Worker functions are registered for the whole program, so the test that registers its own clears
 * them again at the end.
 */
#include "engine/dropbox/ovRemoteDropBoxStorageThread.h"
#include "engine/sites/ovRemoteFileStorageSitesProfile.h"
#include "engine/storage/ovRemoteFileStorageFactory.h"
#include "engine/storage/ovRemoteFileStorageFileList.h"
#include "engine/translations/ovLangDispatcher.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// A main form that hands out its handlers and records what reaches them.
class TFakeMainForm : public QObject, public IMainRemoteFileStorageEvents
{
public:
    // One line for each event in order of arrival, so a single comparison checks values and order
    // together.
    QStringList Calls;

    TFtpDisplay StorageDisplay() const override
    {
        // The handlers capture the form itself, so they may be called only while the form exists.
        return [this](QObject *, QString &msg) { record("display " + msg); };
    }
    THostFingerprintEvent StorageHostFingerprint() const override { return {}; }
    TFtpProgress64 StorageProgress() const override
    {
        return [this](QObject *, qint64 count, bool &) { record(QString("progress %1").arg(count)); };
    }
    TORequestDone StorageRequestDone() const override
    {
        return [this](QObject *, quint16 error) { record(QString("done %1").arg(error)); };
    }
    TSessionClosed StorageSessionClosed() const override
    {
        return [this](QObject *, quint16 error) { record(QString("closed %1").arg(error)); };
    }
    TSessionConnected StorageSessionConnected() const override
    {
        return [this](QObject *, quint16 error) { record(QString("connected %1").arg(error)); };
    }
    TSslVerifyPeerEvent StorageSslVerifyPeer() const override { return {}; }

private:
    // The interface's methods are const, so their handlers see a const form; the cast is needed to
    // append to Calls.
    void record(const QString &call) const { const_cast<TFakeMainForm *>(this)->Calls.append(call); }
};

// Inherits the constructors and gives the tests a public way to GetMainLang.
class TProbeStorage : public TCustomRemoteFileStorage
{
public:
    using TCustomRemoteFileStorage::TCustomRemoteFileStorage;
    static TTranslations *MainLang() { return GetMainLang(); }
};

TEST(RemoteFileStorage, OwnerWithTheEventsInterfaceWiresItsHandlers)
{
    TFakeMainForm form;
    auto *storage = new TCustomRemoteFileStorage(&form, TRemoteConnectionProtocol::rcpFTPES);
    // An ASSERT, because the handlers are called below and an empty one must not be reached.
    ASSERT_TRUE(storage->OnDisplay() && storage->OnProgress() && storage->OnRequestDone &&
                storage->OnSessionClosed() && storage->OnSessionConnected());
    // The events interface offers no error handler, so this one stays unset even with a form as
    // owner.
    EXPECT_FALSE(storage->OnError);
    QString line = "< 220 ready";
    bool abort = false;
    storage->OnDisplay()(storage, line);
    // Five thousand million does not fit into 32 bits, so the recorded text shows whether the
    // count came through whole.
    storage->OnProgress()(storage, 5'000'000'000LL, abort);
    storage->OnRequestDone(storage, 550);
    storage->OnSessionClosed()(storage, 1);
    storage->OnSessionConnected()(storage, 0);
    EXPECT_EQ(form.Calls, QStringList({"display < 220 ready", "progress 5000000000", "done 550", "closed 1", "connected 0"}));
    EXPECT_EQ(storage->parent(), &form); // the owner frees it
}

TEST(RemoteFileStorage, BaseStorageAnswersNeutrally)
{
    // A QObject without the events interface; the storage must accept it and leave its handlers
    // empty.
    QObject plainOwner;
    // 7 lies above the protocols that have a family of their own, and the byte must be kept as
    // given.
    TProbeStorage storage(&plainOwner, TRemoteConnectionProtocol(quint8(7)));
    EXPECT_FALSE(storage.OnDisplay() || storage.OnProgress() || storage.OnRequestDone || storage.OnSessionClosed() ||
                 storage.OnSessionConnected());
    EXPECT_EQ(storage.Protocol().ToByte(), 7);
    EXPECT_EQ(storage.StatusCode(), -1);
    // These four answer true although nothing is connected; the operations in the next check all
    // answer false.
    EXPECT_TRUE(storage.Cwd() && storage.Pwd() && storage.TypeSet() && storage.CheckAndAskPassword());
    EXPECT_FALSE(storage.Connect() || storage.Disconnect() || storage.Abort() || storage.Size() || storage.MDTM() ||
                 storage.RestGet() || storage.RequestDirectoryContent() || storage.GotoHostDirectory() ||
                 storage.DeleteFile("a") || storage.DownloadFile("a", "b") || storage.UploadFile("a", "b") ||
                 storage.MakeDirectory("d") || storage.RemoveDirectory("d") || storage.RenameFile("a", "b") ||
                 storage.CheckSupportRenameEmptyDirectoryOnMove() || storage.Connected() || storage.IsConnecting());
    EXPECT_EQ(storage.AskRetryConnect(), 4);
    EXPECT_EQ(storage.CreateUploadTask(nullptr, "l", "r", false, false, false, false, true, false, 1), nullptr);
    // The base class ignores host and proxy and goes on answering with empty strings, while the
    // resume position and the directory below are stored.
    storage.SetHostName("ignored");
    storage.SetProxyServer("ignored");
    EXPECT_TRUE(storage.HostName().isEmpty());
    EXPECT_TRUE(storage.ProxyServer().isEmpty());
    // 4294967296 is the first value beyond 32 bits; cut to 32 bits it would read back as 0.
    storage.SetResumeAt(0x1'0000'0000LL);
    EXPECT_EQ(storage.ResumeAt(), 0x1'0000'0000LL);
    storage.GotoDirectory("/pub");
    EXPECT_EQ(storage.HostDirName(), "/pub");
    EXPECT_EQ(TProbeStorage::MainLang(), &ProgramLang()); // no main form: the program's own
    EXPECT_EQ(ServerInfoOf(nullptr), nullptr);
}

TEST(RemoteFileStorage, FactoryMapsProtocolsToFamilies)
{
    // Runs through every value of the byte: 1 is SFTP, 4 is Dropbox, all above 4 are Base, and 0,
    // 2 and 3 remain for FTP.
    for (int value = 0; value < 256; ++value) {
        const TRemoteConnectionProtocol protocol{quint8(value)};
        const TRemoteStorageFamily expected = value == 1  ? TRemoteStorageFamily::SFTP
                                              : value == 4 ? TRemoteStorageFamily::Dropbox
                                              : value > 4  ? TRemoteStorageFamily::Base
                                                           : TRemoteStorageFamily::FTP;
        EXPECT_EQ(RemoteStorageFamily(protocol), expected) << value;
    }
}

TEST(RemoteFileStorage, FactoryGivesTheBaseClassAboveDropbox)
{
    TRemoteServers sites(nullptr);
    TRemoteServerInfo *site = sites.NewItem();
    // The site's server type becomes its protocol, and 5 is the first value above Dropbox.
    site->ServerType = 5;
    const TRemoteFileStorageClass *storageClass = GetRemoteFileStorageClass(site->Protocol());
    ASSERT_NE(storageClass, nullptr);
    // Created without an owner, so the test has to free the storage itself.
    std::unique_ptr<TCustomRemoteFileStorage> storage(storageClass->Create(nullptr, site));
    EXPECT_EQ(storage->ServerInfo(), site);
    EXPECT_EQ(storage->Protocol().ToByte(), 5);
    EXPECT_FALSE(storage->Connect(site));
    // The root belongs to no list and is freed here, whereas the child below reports the list it
    // was created for.
    std::unique_ptr<TCustomRemoteFileListItem> root(storage->CreateRootFileListItem());
    EXPECT_EQ(root->RemoteServerInfo(), site);
    EXPECT_EQ(root->OwnerList(), nullptr);
    TCustomRemoteFileListItem *child = storage->CreateFileListItem(root->SubItems());
    EXPECT_EQ(child->OwnerList(), root->SubItems());
}

// A worker that a family registers; it records what its constructor got.
class TRecordingThread : public TCustomRemoteFileStorageThread
{
public:
    // Has the four parameters that CreateRemoteFileStorageThread passes on, and keeps the two that
    // the test compares.
    TRecordingThread(TMessageReceiver *AParentWnd, PVirtualNode AItem, TTaskInfo *ATaskInfo, int ASubPart)
        : TCustomRemoteFileStorageThread(AParentWnd, AItem, ATaskInfo, ASubPart), Item(AItem), SubPart(ASubPart)
    {
    }
    PVirtualNode Item;
    int SubPart;
};

TEST(RemoteFileStorage, FactoryGivesTheWorkerOfTheFamily)
{
    const TRemoteConnectionProtocol above{quint8(5)};
    std::unique_ptr<TCustomRemoteFileStorageThread> base(
        GetRemoteFileStorageThreadClass(above)(nullptr, nullptr, nullptr, 0));
    ASSERT_NE(base, nullptr);
    EXPECT_FALSE(base->isRunning()) << "the base worker starts nothing";

    for (const TRemoteStorageFamily family : {TRemoteStorageFamily::FTP, TRemoteStorageFamily::SFTP})
        RegisterRemoteFileStorageThreadClass(family, &CreateRemoteFileStorageThread<TRecordingThread>);
    for (const quint8 value : {0, 1, 2, 3}) {
        // An invented address, different for each protocol, that serves only for comparison and
        // must not be followed.
        const auto node = reinterpret_cast<PVirtualNode>(quintptr(0x40 + value));
        std::unique_ptr<TCustomRemoteFileStorageThread> worker(
            GetRemoteFileStorageThreadClass(TRemoteConnectionProtocol{value})(nullptr, node, nullptr, 2));
        const auto *recording = dynamic_cast<TRecordingThread *>(worker.get());
        // Stops before the recorded fields are read through a null pointer.
        ASSERT_NE(recording, nullptr) << int(value);
        EXPECT_EQ(recording->Item, node);
        EXPECT_EQ(recording->SubPart, 2);
    }
    // Compares the function pointers, so no Dropbox worker has to be created.
    EXPECT_EQ(GetRemoteFileStorageThreadClass(TRemoteConnectionProtocol{quint8(4)}),
              &CreateRemoteFileStorageThread<TDropBoxStorageThread>);
    // Takes the recording worker out again, so that later tests in the same program do not receive
    // it.
    for (const TRemoteStorageFamily family : {TRemoteStorageFamily::FTP, TRemoteStorageFamily::SFTP})
        RegisterRemoteFileStorageThreadClass(family, nullptr);
}

} // namespace
