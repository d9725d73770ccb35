/*
 * Holds the transfer queue's items and their stored form, and keeps one count of pending items for
 * the whole process. State changes here go through SetTaskState or TakePending, which both adjust
 * that count. Each class describes its stored properties in a static table returned by Published,
 * and the container reads and writes its items through these tables. The parts of a multipart
 * transfer report bytes and endings to their collection, which sums the bytes and wakes waiting
 * threads.
 */
#include "engine/queue/ovRemoteFileStorageTaskInfo.h"

#include "engine/options/ovDataFolders.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/Exception.h"

#include <algorithm>

namespace {

// Shared by the items of every container and changed from any thread, so it is atomic.
std::atomic<int> g_PendingTaskCount = 0;

// Both states count as waiting, so a move from one to the other leaves the counter alone.
bool isPendingState(quint8 state)
{
    return state == TTaskInfo::tsPending || state == TTaskInfo::tsPendingSecondLeg;
}

// Adds delta but stops at zero: an item that leaves its pending state after ResetPendingTaskCount
// would otherwise push the count to -1.
void addPending(int delta)
{
    int old = g_PendingTaskCount.load();
    // A failed exchange loads the current count into old, so the sum and its lower limit are
    // worked out afresh on each round.
    while (!g_PendingTaskCount.compare_exchange_weak(old, std::max(0, old + delta))) {
    }
}

// A secret kept plain in memory goes into the stream enciphered under a name of its own, written
// only when set; older files carry it plain under its published name, which is still read.
template <class T, class G>
void addSecret(PersistentClass<T> &published, const QString &name, G field)
{
    // One accessor returning a mutable reference serves both directions; the const_cast is there
    // for the writer and the test for empty, which do no more than read through it.
    published.Defined(
        name, [field](const T &object, ComponentWriter &writer) { writer.WriteString(EncryptText(field(const_cast<T &>(object)))); },
        [field](T &object, ComponentReader &reader) { field(object) = DecryptText(reader.ReadString()); },
        [field](const T &object) { return !field(const_cast<T &>(object)).isEmpty(); });
}

} // namespace

int PendingTaskCount()
{
    return g_PendingTaskCount.load();
}

// Sets the number without touching any item. Items still pending are no longer counted, and their
// later change of state is absorbed by the lower limit in addPending.
void ResetPendingTaskCount()
{
    g_PendingTaskCount.store(0);
}

// The two passwords are marked NeverStored here because the table of TTaskInfo writes them
// enciphered, as EncPasswordFrom and EncPasswordTo. KeyPasswordTo has no entry here at all;
// EncKeyPasswordTo is its one stored form.
const PersistentClass<TServer2ServerInfo> &TServer2ServerInfo::Published()
{
    using C = TServer2ServerInfo;
    static const PersistentClass<C> published = PersistentClass<C>("TServer2ServerInfo")
        .Boolean("Activated", &C::Activated, Default(false))
        .String("ServerFrom", &C::ServerFrom)
        .String("PortFrom", &C::PortFrom)
        .String("UserFrom", &C::UserFrom)
        .String("PasswordFrom", &C::PasswordFrom, NeverStored)
        .String("FileFrom", &C::FileFrom)
        .String("ServerTo", &C::ServerTo)
        .String("PortTo", &C::PortTo)
        .String("UserTo", &C::UserTo)
        .String("PasswordTo", &C::PasswordTo, NeverStored)
        .String("FileTo", &C::FileTo)
        .Integer("AuthenticationTo", &C::AuthenticationTo, Default(-1))
        .String("PrivateKeyTo", &C::PrivateKeyTo);
    return published;
}

// Keeps the collection's total in step by adding the difference, not the value: a part going from
// 1000 to 1500 bytes adds 500, and one set back to 0 takes its bytes off again. A part without a
// collection just keeps its own number.
void TMultipartDetails::SetBytesDownloaded(qint64 Value)
{
    // The exchange returns the value that was really replaced, so concurrent calls for one part
    // still add up to the right total.
    const qint64 old = FBytesDownloaded.exchange(Value);
    if (FCollection)
        FCollection->TotalDownloaded.fetch_add(Value - old);
}

// Records how the part ended and wakes the threads in WaitWhileActive.
void TMultipartDetails::SetEnded(bool ACompleted)
{
    // The result is set before the part turns inactive, so a thread that finds no part active can
    // already rely on AllCompletedOK.
    PartCompleted = ACompleted;
    PartActive = false;
    if (FCollection)
        FCollection->PartEnded();
}

const PersistentClass<TMultipartDetails> &TMultipartDetails::Published()
{
    using C = TMultipartDetails;
    // BytesDownloaded is read back through its setter, so loading the parts also rebuilds the
    // collection's total. The active and completed flags are not stored.
    static const PersistentClass<C> published = PersistentClass<C>("TMultipartDetails")
        .Int64("BytesDownloaded", ReadWrite(&C::BytesDownloaded, &C::SetBytesDownloaded))
        .Int64("BeginPartSize", &C::BeginPartSize)
        .Int64("EndPartSize", &C::EndPartSize)
        .String("PartFileName", &C::PartFileName);
    return published;
}

// The collection owns the part. Each part is allocated on its own, so the returned pointer stays
// valid when the vector grows.
TMultipartDetails *TMultipartInformation::Add()
{
    FItems.push_back(std::make_unique<TMultipartDetails>(this));
    return FItems.back().get();
}

// True for an empty list as well, so this alone does not prove that anything was transferred.
bool TMultipartInformation::AllCompletedOK() const
{
    return std::all_of(FItems.begin(), FItems.end(), [](const auto &part) { return part->PartCompleted.load(); });
}

// False for an empty list, so waiting on a collection without parts returns at once.
bool TMultipartInformation::StillActive() const
{
    return std::any_of(FItems.begin(), FItems.end(), [](const auto &part) { return part->PartActive.load(); });
}

// Returns when no part is active or when the time is up, without saying which; a caller that needs
// to know must ask StillActive afterwards.
void TMultipartInformation::WaitWhileActive(int AMilliseconds) const
{
    std::unique_lock lock(FEndMutex);
    // The condition is tested before the wait and after each wake, so a chance wake or the end of
    // one part among several does not end the wait early.
    FPartEnded.wait_for(lock, std::chrono::milliseconds(AMilliseconds), [this] { return !StillActive(); });
}

void TMultipartInformation::PartEnded()
{
    // Taken and left, so that a join between its check and its wait cannot miss the wake.
    { std::lock_guard lock(FEndMutex); }
    // All waiters are woken, and each tests StillActive for itself: with three parts running, the
    // first two endings send them back to waiting.
    FPartEnded.notify_all();
}

// Goes through SetTaskState instead of writing the field, so that a change into the pending state
// is counted in one place.
TTaskInfo::TTaskInfo(TTaskInfoItems *Collection) : FCollection(Collection)
{
    SetTaskState(tsPending);
}

// Changes the state whatever it was, and moves the counter when the change crosses between pending
// and not pending. To claim an item that other threads may want too, use TakePending.
void TTaskInfo::SetTaskState(quint8 Value)
{
    // Taking the old state and setting the new one is a single step, so two threads cannot both
    // count the same change.
    const quint8 old = FTaskState.exchange(Value);
    if (old == Value)
        return;
    if (!isPendingState(old) && isPendingState(Value))
        addPending(1);
    else if (isPendingState(old) && !isPendingState(Value))
        addPending(-1);
}

// Claims a pending item by moving it to AValue; false when it is no longer pending. When AValue is
// not a pending state, one of several threads trying for the same item wins and the others get
// false.
bool TTaskInfo::TakePending(quint8 AValue)
{
    // A failed exchange loads the current state into old, so the pending test is repeated before
    // the next attempt and a state set by another thread is not overwritten.
    quint8 old = FTaskState.load();
    do {
        if (!isPendingState(old))
            return false;
    } while (!FTaskState.compare_exchange_weak(old, AValue));
    // Counted after the state has changed, so PendingTaskCount may for a moment still include the
    // claimed item.
    if (!isPendingState(AValue))
        addPending(-1);
    return true;
}

// Copies a chosen set of fields, TaskID and the plain passwords included. What is not named here,
// such as the multipart parts, the server-to-server data and Token, keeps the value Dest had, so a
// new field has to be added here to be copied.
void TTaskInfo::AssignTo(TTaskInfo &Dest) const
{
    if (&Dest == this)
        return;
    Dest.ProfileName = ProfileName;
    Dest.TaskType = TaskType;
    Dest.Protocol = Protocol;
    Dest.LocalFile = LocalFile;
    Dest.RemoteURL = RemoteURL;
    Dest.Hostname = Hostname;
    Dest.Port = Port;
    Dest.Username = Username;
    Dest.Password = Password;
    Dest.Passive = Passive;
    Dest.SetFilesize(Filesize());
    Dest.Binary = Binary;
    Dest.FileDate = FileDate;
    // The setter keeps the counter right: a pending source copied to a finished item adds one.
    Dest.SetTaskState(TaskState());
    // An atomic cannot be assigned from another, so the value is loaded and stored.
    Dest.DownloadStartTime.store(DownloadStartTime.load());
    Dest.ResumeTransfer = ResumeTransfer;
    Dest.TaskID = TaskID;
    Dest.ProxyName = ProxyName;
    Dest.ProxyPort = ProxyPort;
    Dest.ProxyType = ProxyType;
    Dest.ProxyUser = ProxyUser;
    Dest.ProxyPassword = ProxyPassword;
    Dest.StoreUnique = StoreUnique;
    Dest.Authentication = Authentication;
    Dest.PrivateKey = PrivateKey;
    Dest.KeyPassword = KeyPassword;
    Dest.DoPack = DoPack;
    Dest.DoUnPack = DoUnPack;
    Dest.DoDeleteSource = DoDeleteSource;
    Dest.DoXCRC = DoXCRC;
    Dest.MaxTransferSpeed = MaxTransferSpeed;
    FSSLConnectionInfo.AssignTo(Dest.FSSLConnectionInfo);
}

// TaskState and Filesize are read through their setters, so loading an item also adjusts the
// pending counter. Secrets marked NeverStored get an enciphered entry further down; marking a new
// one without adding that entry would lose it on saving.
const PersistentClass<TTaskInfo> &TTaskInfo::Published()
{
    using C = TTaskInfo;
    // Built in a function that runs once, on first use, because the entries after the chain are
    // added by separate statements.
    static const PersistentClass<C> published = [] {
        PersistentClass<C> p = PersistentClass<C>("TTaskInfo")
            .Enumeration("TaskType", &C::TaskType, {"ttGet", "ttPut", "ttSynchronize"}, AlwaysStored)
            .String("LocalFile", &C::LocalFile)
            .String("RemoteURL", &C::RemoteURL)
            .String("Hostname", &C::Hostname)
            .String("Port", &C::Port)
            .String("Username", &C::Username)
            .Boolean("Passive", &C::Passive, AlwaysStored)
            .Int64("Filesize", ReadWrite(&C::Filesize, &C::SetFilesize))
            .Boolean("Binary", &C::Binary, AlwaysStored)
            .Float("FileDate", &C::FileDate)
            .Integer("TaskState", ReadWrite(&C::TaskState, &C::SetTaskState), AlwaysStored)
            .Boolean("ResumeTransfer", &C::ResumeTransfer, AlwaysStored)
            .Integer("TaskID", &C::TaskID, AlwaysStored)
            .String("ProxyName", &C::ProxyName)
            .String("ProxyPort", &C::ProxyPort)
            .Enumeration("ProxyType", &C::ProxyType,
                         {"ftpDirect", "ftpWebStandard", "ftpProxy", "ftpSocks4", "ftpSocks4A", "ftpSocks5"}, AlwaysStored)
            .String("ProxyUser", &C::ProxyUser)
            .String("ProxyPassword", &C::ProxyPassword, NeverStored)
            .Boolean("StoreUnique", &C::StoreUnique, Default(false))
            .Object("Server2ServerInfo", &C::FServer2ServerInfo, &TServer2ServerInfo::Published)
            .Integer("Authentication", &C::Authentication, AlwaysStored)
            .String("PrivateKey", &C::PrivateKey)
            .String("KeyPassword", &C::KeyPassword, NeverStored)
            .Boolean("DoCwd", &C::DoCwd, AlwaysStored)
            .String("ProfileName", &C::ProfileName)
            .Boolean("DoPack", &C::DoPack, Default(false))
            .Boolean("DoUnPack", &C::DoUnPack, Default(false))
            .Boolean("DoDeleteSource", &C::DoDeleteSource, Default(false))
            .Boolean("DoXCRC", &C::DoXCRC, Default(false))
            .Integer("MaxTransferSpeed", &C::MaxTransferSpeed, Default(-1))
            .Boolean("DoDecrypt", &C::DoDecrypt, Default(false))
            .Enumeration("EncryptionMethod", &C::EncryptionMethod,
                         {"tmNone", "tmRijnDael128", "tmRijnDael192", "tmRijnDael256", "tmBlowFish", "tmTrippleDES"},
                         Default(0))
            .Object("SSLConnectionInfo", &C::FSSLConnectionInfo, &TSSLConnectionInfo::PublishedWithoutPassword)
            .Boolean("MultipartActive", &C::MultipartActive, AlwaysStored)
            .Collection("MultipartInformation", &C::FMultipartInformation, &TMultipartDetails::Published)
            .Boolean("IsVMS", &C::IsVMS, AlwaysStored)
            .Boolean("PreserveUploadTime", &C::PreserveUploadTime, AlwaysStored)
            .Float("UploadTimeOffset", &C::UploadTimeOffset)
            .Boolean("DoOptimize", &C::DoOptimize, AlwaysStored)
            .String("Token", &C::Token, NeverStored);
        // The login password, written for every item, also when empty.
        p.Defined(
            "Password", [](const C &item, ComponentWriter &writer) { writer.WriteString(EncryptText(item.Password)); },
            [](C &item, ComponentReader &reader) { item.Password = DecryptText(reader.ReadString()); });
        // These entries stand in the task's own table even where the value lives in the nested
        // server-to-server or SSL object, so the accessors reach into those objects.
        addSecret(p, "EncProxyPassword", [](C &item) -> QString & { return item.ProxyPassword; });
        addSecret(p, "EncKeyPassword", [](C &item) -> QString & { return item.KeyPassword; });
        addSecret(p, "EncToken", [](C &item) -> QString & { return item.Token; });
        addSecret(p, "EncPasswordFrom", [](C &item) -> QString & { return item.FServer2ServerInfo.PasswordFrom; });
        addSecret(p, "EncPasswordTo", [](C &item) -> QString & { return item.FServer2ServerInfo.PasswordTo; });
        addSecret(p, "EncKeyPasswordTo", [](C &item) -> QString & { return item.FServer2ServerInfo.KeyPasswordTo; });
        addSecret(p, "EncSSLPassword", [](C &item) -> QString & { return item.FSSLConnectionInfo.Password; });
        // Older files lack it: their items are FTP items.
        p.Defined(
            "Protocol", [](const C &item, ComponentWriter &writer) { writer.WriteInteger(qint32(item.Protocol.ToByte())); },
            [](C &item, ComponentReader &reader) { item.Protocol = TRemoteConnectionProtocol(quint8(reader.ReadInteger())); },
            [](const C &item) { return item.Protocol != TRemoteConnectionProtocol::rcpFTP; });
        return p;
    }();
    return published;
}

// The container's list owns the item, and the returned pointer survives growth of the list because
// each item is allocated separately.
TTaskInfo *TTaskInfoItems::Add()
{
    FItems.push_back(std::make_unique<TTaskInfo>(this));
    return FItems.back().get();
}

const PersistentClass<TTaskInfoContainer> &TTaskInfoContainer::Published()
{
    using C = TTaskInfoContainer;
    static const PersistentClass<C> published = PersistentClass<C>("TTaskInfoContainer")
        .Collection("TaskInfoItems", &C::FTaskInfoItems, &TTaskInfo::Published);
    return published;
}

// Raises an Exception when the file cannot be read. A file reported as not existing is no error
// and leaves the container as it was, which covers a first start without a queue.
void TTaskInfoContainer::LoadFromFile(const QString &AFileName)
{
    QByteArray data;
    bool exists = false;
    QString error;
    if (!ReadWholeFile(AFileName, data, exists, &error))
        throw Exception(error);
    if (exists)
        LoadFromStream(data);
}

// Fills this container from the bytes by its published table; a stream that cannot be read raises
// an Exception with the reader's message.
void TTaskInfoContainer::LoadFromStream(const QByteArray &AStream)
{
    const ComponentReadResult result = ReadComponent(AStream, *this, Published());
    if (!result)
        throw Exception(result.Error);
}

// The whole stream is built in memory before the file is touched, so an exception while building
// it leaves the old file alone. A failed write raises an Exception.
void TTaskInfoContainer::SaveToFile(const QString &AFileName) const
{
    QString error;
    if (!WriteFileAtomically(AFileName, SaveToStream(), true, &error))
        throw Exception(error);
}

QByteArray TTaskInfoContainer::SaveToStream() const
{
    return WriteComponent(*this, Published());
}

// No separator is put in between, so GetUserDataFolder has to end in one.
QString QueueFileName()
{
    return GetUserDataFolder() + QStringLiteral("orvoftp_queue.bin");
}
