/*
 * Exercises the transfer queue's items in memory and in the stream they are saved as. Items share
 * one process-wide count of pending tasks, which is why the tests that create items reset it
 * before they end. The in-memory tests change states and part sizes, from several threads too, and
 * compare the count and the totals with worked sums. The stream tests fill items, save them
 * through a container, load them into a second one and compare the two field by field, or compare
 * the bytes with a stream written by hand. What a stream leaves out must come back as the value of
 * a new item.
 */
#include "engine/queue/ovRemoteFileStorageTaskInfo.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <thread>

namespace {

// One state change and what it must add to the pending count. The rows show that 'K' and 'P' count
// as pending and the other states do not: 'K' to 'P' gives 0, 'K' to 'L' gives -1, 'M' to 'P'
// gives 1.
struct StateCase
{
    quint8 from;
    quint8 to;
    int delta;
};

TEST(TaskInfo, PendingTaskCountFollowsTheState)
{
    ResetPendingTaskCount();
    // A new item is pending from its construction, so the count is 1 before a state is set.
    TTaskInfo item;
    EXPECT_EQ(PendingTaskCount(), 1);
    const StateCase cases[] = {
        {'K', 'K', 0}, {'K', 'P', 0}, {'P', 'K', 0}, {'K', 'L', -1}, {'L', 'M', 0}, {'M', 'P', 1},
        {'P', 'Q', -1}, {'Q', 'O', 0}, {'O', 'K', 1}, {'K', 'J', -1}, {'J', 12, 0}, {12, '@', 0}, {'@', 'P', 1},
    };
    for (const StateCase &c : cases) {
        // Entering the start state may itself move the count, so the count is read after it. Each
        // row starts where the row above ended, but this line keeps a row right when rows are
        // moved or added.
        item.SetTaskState(c.from);
        const int before = PendingTaskCount();
        item.SetTaskState(c.to);
        EXPECT_EQ(PendingTaskCount() - before, c.delta) << int(c.from) << " -> " << int(c.to);
    }
    ResetPendingTaskCount();
}

// The count must stop at 0 and must not remember how far it would have fallen. Two items make 2,
// the reset makes 0, and both items then leave the pending state. With a plain subtraction the
// count would be -2 here, and the return of b to pending would give -1 instead of 1.
TEST(TaskInfo, PendingTaskCountNeverFallsBelowZero)
{
    ResetPendingTaskCount();
    TTaskInfo a;
    TTaskInfo b;
    ResetPendingTaskCount(); // the main window empties its list while items are still pending
    a.SetTaskState(TTaskInfo::tsUploading);
    b.SetTaskState(TTaskInfo::tsCompleted);
    EXPECT_EQ(PendingTaskCount(), 0);
    b.SetTaskState(TTaskInfo::tsPending);
    EXPECT_EQ(PendingTaskCount(), 1);
    ResetPendingTaskCount();
}

TEST(TaskInfo, PendingTaskCountIsAtomicAcrossThreads)
{
    ResetPendingTaskCount();
    TTaskInfoItems items;
    for (int i = 0; i < 400; ++i)
        items.Add();
    EXPECT_EQ(PendingTaskCount(), 400);
    std::vector<std::thread> threads;
    // Thread t takes the items t, t + 4, t + 8 and so on, 100 each, so no item is touched by two
    // threads and the count is the one thing they contend for. A lost decrement would leave it
    // above 0. The index t is captured by value because the loop changes it while the threads run.
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&items, t] {
            for (int i = t; i < items.Count(); i += 4)
                items.GetItem(i)->SetTaskState(TTaskInfo::tsDownloading);
        });
    for (std::thread &thread : threads)
        thread.join();
    EXPECT_EQ(PendingTaskCount(), 0);
}

TEST(TaskInfo, MultipartTotalsAndFlags)
{
    TMultipartInformation parts;
    // With no parts, "all completed" holds and "still active" does not, so a caller must check the
    // number of parts itself if an empty list matters.
    EXPECT_TRUE(parts.AllCompletedOK());
    EXPECT_FALSE(parts.StillActive());
    for (int i = 0; i < 4; ++i)
        parts.Add();
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&parts, t] {
            // The call sets a part's position, it does not add to it. The shared total must
            // therefore grow by the difference from the part's old value: each part ends at 1000 *
            // 2^32, and the four make 17179869184000. Steps of 2^32 have 32 low zero bits, so
            // arithmetic cut to 32 bits would give 0.
            for (qint64 n = 1; n <= 1000; ++n)
                parts.GetItems(t)->SetBytesDownloaded(n * 0x100000000LL);
        });
    for (std::thread &thread : threads)
        thread.join();
    EXPECT_EQ(parts.TotalDownloaded.load(), 4 * 1000 * 0x100000000LL);
    // One active part is enough for StillActive, while one completed part out of four is not
    // enough for AllCompletedOK.
    parts.GetItems(1)->PartActive = true;
    parts.GetItems(0)->PartCompleted = true;
    EXPECT_TRUE(parts.StillActive());
    EXPECT_FALSE(parts.AllCompletedOK());
    // The total is kept apart from the parts, so clearing the list has to reset it too.
    parts.Clear();
    EXPECT_EQ(parts.TotalDownloaded.load(), 0);
}

TEST(TaskInfo, AssignCopiesTheDocumentedValuesOnly)
{
    TTaskInfo source;
    source.Protocol = TRemoteConnectionProtocol::rcpSFTP;
    source.Password = "secret";
    // Above 2^32 (4294967296), so a size cut to 32 bits on the way would show.
    source.SetFilesize(5'000'000'000LL);
    source.SetTaskState(TTaskInfo::tsRetrying);
    // 0 is a set value here, as a new item has -1; a copy that took 0 for "not set" would fail.
    source.MaxTransferSpeed = 0;
    source.SSLConnectionInfo().CertificateFileName = "c.pem";
    // From here to Token and IsVMS the values must stay behind: the copy keeps its own defaults
    // for them, as the last three checks demand.
    source.Server2ServerInfo().Activated = true;
    source.Token = "tok";
    source.IsVMS = true;
    TTaskInfo dest;
    source.AssignTo(dest);
    EXPECT_EQ(dest.Protocol, TRemoteConnectionProtocol::rcpSFTP);
    EXPECT_EQ(dest.Password, "secret");
    EXPECT_EQ(dest.Filesize(), 5'000'000'000LL);
    EXPECT_EQ(dest.TaskState(), TTaskInfo::tsRetrying);
    EXPECT_EQ(dest.MaxTransferSpeed, 0);
    EXPECT_EQ(dest.SSLConnectionInfo().CertificateFileName, "c.pem");
    EXPECT_FALSE(dest.Server2ServerInfo().Activated);
    EXPECT_TRUE(dest.Token.isEmpty());
    EXPECT_FALSE(dest.IsVMS);
}

// Gives an item values that depend on n, so that neighbours in a list differ and a mix-up of items
// or fields shows. Several values lie beyond 32 bits or outside Latin-1. A caller that needs a
// certain protocol or state sets it afterwards.
void fillItem(TTaskInfo &item, int n)
{
    item.TaskType = n % 2 ? ttPut : ttGet;
    item.Protocol = TRemoteConnectionProtocol(quint8(n % 5));
    item.LocalFile = QString("/home/u/file%1.bin").arg(n);
    item.RemoteURL = "/pub/[dir]/f";
    item.Hostname = "127.0.0.1";
    item.Port = "2121";
    item.Username = "user";
    item.Password = QString::fromUtf8("p\u00e4\u20acss%1").arg(n);
    item.Passive = true;
    item.SetFilesize(0x1'2345'6789LL * (n + 1));
    item.Binary = n % 3 == 0;
    // A quarter of a day is exact in binary, as is the -0.125 of UploadTimeOffset below, so both
    // can be compared for equality after the round trip.
    item.FileDate = 46000.25 + n;
    item.ResumeTransfer = true;
    // Starts 16 below the top of the range and wraps: n = 15 gives 0xFFFFFFFF, n = 16 gives 0. Ids
    // with the highest bit set must survive the stream's integers.
    item.TaskID = 0xFFFFFFF0u + quint32(n);
    item.ProxyName = "proxy";
    item.ProxyPort = "1080";
    item.ProxyType = TOFtpConnectionType(n % 6);
    item.ProxyUser = "pu";
    item.ProxyPassword = QString("proxy-secret%1").arg(n);
    item.StoreUnique = n % 2 == 0;
    item.Authentication = quint32(n % 3);
    item.PrivateKey = "/home/u/.ssh/id";
    item.KeyPassword = "key-secret";
    item.DoCwd = true;
    item.ProfileName = "\\ovp\\Sites\\One";
    item.DoPack = true;
    item.DoUnPack = true;
    item.DoDeleteSource = true;
    item.DoXCRC = true;
    item.MaxTransferSpeed = n == 0 ? 0 : 1000 * n;
    item.DoDecrypt = true;
    item.EncryptionMethod = TEncryptionMethod(n % 6);
    item.SSLConnectionInfo().Active = true;
    item.SSLConnectionInfo().SSLAuthType = sslatSSL;
    item.SSLConnectionInfo().CertificateFileName = "/c.pem";
    item.SSLConnectionInfo().Password = "tls-secret";
    item.SSLConnectionInfo().PrivateFileName = "/k.pem";
    item.MultipartActive = true;
    for (int p = 0; p < 3; ++p) {
        TMultipartDetails *part = item.MultipartInformation().Add();
        part->BeginPartSize = 0x1'0000'0000LL * p;
        part->EndPartSize = 0x1'0000'0000LL * (p + 1);
        // Just beyond a signed 32-bit number. The three parts add up to 6442450947, which the
        // loaded item has to reach again as its total.
        part->SetBytesDownloaded(0x8000'0000LL + p);
        part->PartFileName = QString("/tmp/part%1").arg(p);
        // Both flags describe a running transfer. They are set here so that the round trip can
        // show they come back as false.
        part->PartActive = true;
        part->PartCompleted = true;
    }
    item.IsVMS = true;
    item.PreserveUploadTime = true;
    item.UploadTimeOffset = -0.125;
    item.DoOptimize = true;
    item.Token = "dropbox-token";
    TServer2ServerInfo &s2s = item.Server2ServerInfo();
    s2s.Activated = true;
    s2s.ServerFrom = "from.example";
    s2s.PortFrom = "21";
    s2s.UserFrom = "uf";
    s2s.PasswordFrom = "from-secret";
    s2s.FileFrom = "/a";
    s2s.ServerTo = "to.example";
    s2s.PortTo = "990";
    s2s.UserTo = "ut";
    s2s.PasswordTo = "to-secret";
    s2s.FileTo = "/b";
    s2s.AuthenticationTo = 2;
    s2s.PrivateKeyTo = "/keys/to";
    s2s.KeyPasswordTo = "to-phrase";
    // The password and the three values after it belong to the running program and must not return
    // from a file.
    item.EncDecPassword = "never-saved";
    item.SetRetry(3);
    item.SetSpeed(77);
    item.TransferProgress = 12345;
}

// Compares the values that go through the stream. What must not be saved, such as EncDecPassword
// or the retry count, is left out and checked by the caller. A new streamed property needs a line
// here as well as in fillItem, or its loss may go unseen.
void expectSameStreamedValues(const TTaskInfo &a, const TTaskInfo &b)
{
    EXPECT_EQ(a.TaskType, b.TaskType);
    EXPECT_EQ(a.Protocol, b.Protocol);
    EXPECT_EQ(a.LocalFile, b.LocalFile);
    EXPECT_EQ(a.RemoteURL, b.RemoteURL);
    EXPECT_EQ(a.Hostname, b.Hostname);
    EXPECT_EQ(a.Port, b.Port);
    EXPECT_EQ(a.Username, b.Username);
    EXPECT_EQ(a.Password, b.Password);
    EXPECT_EQ(a.Passive, b.Passive);
    EXPECT_EQ(a.Filesize(), b.Filesize());
    EXPECT_EQ(a.Binary, b.Binary);
    EXPECT_EQ(a.FileDate, b.FileDate);
    EXPECT_EQ(a.TaskState(), b.TaskState());
    EXPECT_EQ(a.ResumeTransfer, b.ResumeTransfer);
    EXPECT_EQ(a.TaskID, b.TaskID);
    EXPECT_EQ(a.ProxyName, b.ProxyName);
    EXPECT_EQ(a.ProxyPort, b.ProxyPort);
    EXPECT_EQ(a.ProxyType, b.ProxyType);
    EXPECT_EQ(a.ProxyUser, b.ProxyUser);
    EXPECT_EQ(a.ProxyPassword, b.ProxyPassword);
    EXPECT_EQ(a.StoreUnique, b.StoreUnique);
    EXPECT_TRUE(a.Server2ServerInfo() == b.Server2ServerInfo());
    EXPECT_EQ(a.Authentication, b.Authentication);
    EXPECT_EQ(a.PrivateKey, b.PrivateKey);
    EXPECT_EQ(a.KeyPassword, b.KeyPassword);
    EXPECT_EQ(a.DoCwd, b.DoCwd);
    EXPECT_EQ(a.ProfileName, b.ProfileName);
    EXPECT_EQ(a.DoPack, b.DoPack);
    EXPECT_EQ(a.DoUnPack, b.DoUnPack);
    EXPECT_EQ(a.DoDeleteSource, b.DoDeleteSource);
    EXPECT_EQ(a.DoXCRC, b.DoXCRC);
    EXPECT_EQ(a.MaxTransferSpeed, b.MaxTransferSpeed);
    EXPECT_EQ(a.DoDecrypt, b.DoDecrypt);
    EXPECT_EQ(a.EncryptionMethod, b.EncryptionMethod);
    const TSSLConnectionInfo &sa = a.SSLConnectionInfo();
    const TSSLConnectionInfo &sb = b.SSLConnectionInfo();
    EXPECT_EQ(sa.Active, sb.Active);
    EXPECT_EQ(sa.SSLAuthType, sb.SSLAuthType);
    EXPECT_EQ(sa.CertificateFileName, sb.CertificateFileName);
    EXPECT_EQ(sa.Password, sb.Password);
    EXPECT_EQ(sa.PrivateFileName, sb.PrivateFileName);
    EXPECT_EQ(a.MultipartActive, b.MultipartActive);
    const TMultipartInformation &pa = a.MultipartInformation();
    const TMultipartInformation &pb = b.MultipartInformation();
    // The loop below indexes both lists by the count of the first. A failure here leaves this
    // helper alone, so the calling test goes on with its next check.
    ASSERT_EQ(pa.Count(), pb.Count());
    EXPECT_EQ(pa.TotalDownloaded.load(), pb.TotalDownloaded.load());
    for (int i = 0; i < pa.Count(); ++i) {
        EXPECT_EQ(pa.GetItems(i)->BytesDownloaded(), pb.GetItems(i)->BytesDownloaded());
        EXPECT_EQ(pa.GetItems(i)->BeginPartSize, pb.GetItems(i)->BeginPartSize);
        EXPECT_EQ(pa.GetItems(i)->EndPartSize, pb.GetItems(i)->EndPartSize);
        EXPECT_EQ(pa.GetItems(i)->PartFileName, pb.GetItems(i)->PartFileName);
    }
    EXPECT_EQ(a.IsVMS, b.IsVMS);
    EXPECT_EQ(a.PreserveUploadTime, b.PreserveUploadTime);
    EXPECT_EQ(a.UploadTimeOffset, b.UploadTimeOffset);
    EXPECT_EQ(a.DoOptimize, b.DoOptimize);
    EXPECT_EQ(a.Token, b.Token);
}

TEST(TaskInfoQueueFile, EveryProtocolAndStateComesBackEqual)
{
    const quint8 states[] = {'K', 'P', 'L', 'Q', 'M', 'O', 'J', 12, '@'};
    TTaskInfoContainer saved;
    int n = 0;
    for (quint8 state : states) {
        // n runs on across the states: 9 states times 5 protocols make 45 items, n = 0 to 44,
        // enough to take the remainders in fillItem through their full range.
        for (quint8 protocol = 0; protocol <= 4; ++protocol, ++n) {
            TTaskInfo *item = saved.TaskInfoItems().Add();
            fillItem(*item, n);
            // Replaces the protocol that fillItem derived from n, so that every pair of protocol
            // and state occurs.
            item->Protocol = TRemoteConnectionProtocol(protocol);
            item->SetTaskState(state);
        }
    }
    // An item with nothing set at all, and an empty password.
    saved.TaskInfoItems().Add();

    QTemporaryDir dir;
    const QString fileName = dir.filePath("orvoftp_queue.bin");
    saved.SaveToFile(fileName);
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(fileName).constData(), &info), 0);
    // The file holds logins, so its owner alone may read and write it. The mask drops the file
    // type bits from the mode.
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // Searches the raw bytes for the plain text. "never-saved" must be missing because it is not
    // written at all; the others come back equal further down, so they are stored in a changed
    // form. "proxy-secret" also matches the numbered passwords of fillItem.
    for (const char *secret : {"proxy-secret", "key-secret", "tls-secret", "from-secret", "to-secret",
                               "dropbox-token", "never-saved"})
        EXPECT_EQ(bytes.indexOf(secret), -1) << secret;

    TTaskInfoContainer loaded;
    loaded.LoadFromFile(fileName);
    ASSERT_EQ(loaded.TaskInfoItems().Count(), saved.TaskInfoItems().Count());
    for (int i = 0; i < saved.TaskInfoItems().Count(); ++i) {
        SCOPED_TRACE(i);
        const TTaskInfo &a = *saved.TaskInfoItems().GetItem(i);
        const TTaskInfo &b = *loaded.TaskInfoItems().GetItem(i);
        expectSameStreamedValues(a, b);
        EXPECT_TRUE(b.EncDecPassword.isEmpty());
        EXPECT_EQ(b.Retry(), 0);
        EXPECT_EQ(b.Speed(), 0u);
        EXPECT_EQ(b.TransferProgress.load(), 0);
        EXPECT_EQ(b.ServerInfo, nullptr);
        for (int p = 0; p < b.MultipartInformation().Count(); ++p) {
            EXPECT_FALSE(b.MultipartInformation().GetItems(p)->PartActive);
            EXPECT_FALSE(b.MultipartInformation().GetItems(p)->PartCompleted);
        }
    }
    // Saving the loaded items again must give the same bytes, which also covers a streamed value
    // that expectSameStreamedValues does not compare.
    EXPECT_EQ(loaded.SaveToStream(), saved.SaveToStream());
    ResetPendingTaskCount();
}

TEST(TaskInfoQueueFile, EncipheredPasswordsRoundTripEveryByteCharacter)
{
    // The cipher text is a string of byte characters; many passwords make it hit every byte.
    TTaskInfoContainer saved;
    // Both passwords change with i, which gives 600 different plain texts, from "pw-0-" and
    // "proxy0" up to "proxy2093".
    for (int i = 0; i < 300; ++i) {
        TTaskInfo *item = saved.TaskInfoItems().Add();
        item->Password = QString("pw-%1-\u00fc\u20ac").arg(i);
        item->ProxyPassword = QString("proxy%1").arg(i * 7);
    }
    TTaskInfoContainer loaded;
    loaded.LoadFromStream(saved.SaveToStream());
    ASSERT_EQ(loaded.TaskInfoItems().Count(), 300);
    for (int i = 0; i < 300; ++i) {
        EXPECT_EQ(loaded.TaskInfoItems().GetItem(i)->Password, saved.TaskInfoItems().GetItem(i)->Password);
        EXPECT_EQ(loaded.TaskInfoItems().GetItem(i)->ProxyPassword, saved.TaskInfoItems().GetItem(i)->ProxyPassword);
    }
    ResetPendingTaskCount();
}

// The properties of a new item, in stream order, as a hand-written stream.
void writeNewItem(ComponentWriter &w, quint8 state, int maxSpeed, const QString &password)
{
    w.WriteListBegin();
    w.WritePropName("TaskType");
    w.WriteIdent("ttGet");
    w.WritePropName("Passive");
    w.WriteBoolean(false);
    w.WritePropName("Binary");
    w.WriteBoolean(false);
    w.WritePropName("TaskState");
    // The state goes out as a number, not as a character or a name: 'K' is written as 75.
    w.WriteInteger(state);
    w.WritePropName("ResumeTransfer");
    w.WriteBoolean(false);
    w.WritePropName("TaskID");
    w.WriteInteger(0);
    w.WritePropName("ProxyType");
    w.WriteIdent("ftpDirect");
    w.WritePropName("Authentication");
    w.WriteInteger(0);
    w.WritePropName("DoCwd");
    w.WriteBoolean(false);
    // The default -1 is left out of the stream, whereas 0 is written. The argument -1 therefore
    // stands for a missing property.
    if (maxSpeed != -1) {
        w.WritePropName("MaxTransferSpeed");
        w.WriteInteger(maxSpeed);
    }
    w.WritePropName("SSLConnectionInfo.Active");
    w.WriteBoolean(false);
    w.WritePropName("SSLConnectionInfo.SSLAuthType");
    w.WriteIdent("sslatTLS");
    w.WritePropName("MultipartActive");
    w.WriteBoolean(false);
    w.WritePropName("MultipartInformation");
    // A list without parts still has its begin and its end in the stream.
    w.WriteCollectionBegin();
    w.WriteListEnd();
    w.WritePropName("IsVMS");
    w.WriteBoolean(false);
    w.WritePropName("PreserveUploadTime");
    w.WriteBoolean(false);
    w.WritePropName("DoOptimize");
    w.WriteBoolean(false);
    // Comes last and is written even when it is empty, unlike other empty strings of a new item,
    // which are absent.
    w.WritePropName("Password");
    w.WriteString(password);
    w.WriteListEnd();
}

TEST(TaskInfoQueueFile, StreamHasThePropertyOrderAndDefaults)
{
    TTaskInfoContainer container;
    container.TaskInfoItems().Add();
    TTaskInfo *second = container.TaskInfoItems().Add();
    // Differs from the default -1, so the second item must carry MaxTransferSpeed where the first
    // has none.
    second->MaxTransferSpeed = 0;
    second->SetTaskState(TTaskInfo::tsFailed);
    second->Password = "x";

    ComponentWriter w;
    w.WriteSignature();
    w.WriteComponentHeader("TTaskInfoContainer", QString());
    w.WritePropName("TaskInfoItems");
    w.WriteCollectionBegin();
    writeNewItem(w, 'K', -1, QString());
    // The byte comparison holds because EncryptText gives the same text for the same password on
    // each call.
    writeNewItem(w, 12, 0, EncryptText("x"));
    // The first end closes the collection, the other two close what the component header opened.
    w.WriteListEnd();
    w.WriteListEnd();
    w.WriteListEnd();
    EXPECT_EQ(container.SaveToStream().toHex(' '), w.Data().toHex(' '));
    ResetPendingTaskCount();
}

// A stream without a Protocol property must give FTP items, and secrets stored in the clear under
// their old names must be taken as they are. Password is the exception: it is enciphered in such a
// file too.
TEST(TaskInfoQueueFile, OlderFilesReadTheirPlainSecretsAsFtpItems)
{
    ComponentWriter w;
    w.WriteSignature();
    w.WriteComponentHeader("TTaskInfoContainer", QString());
    w.WritePropName("TaskInfoItems");
    w.WriteCollectionBegin();
    w.WriteListBegin();
    w.WritePropName("TaskState");
    w.WriteInteger('Q');
    w.WritePropName("ProxyPassword");
    w.WriteString("plain-proxy");
    w.WritePropName("Server2ServerInfo.PasswordTo");
    w.WriteString("plain-to");
    w.WritePropName("SSLConnectionInfo.Password");
    w.WriteString("plain-tls");
    w.WritePropName("Token");
    w.WriteString("plain-token");
    w.WritePropName("Password");
    w.WriteString(EncryptText("login"));
    w.WriteListEnd();
    w.WriteListEnd();
    w.WriteListEnd();
    w.WriteListEnd();

    TTaskInfoContainer container;
    // The container starts with an item of another protocol. Loading has to replace it: a leftover
    // would make the count 2 or show up as Dropbox.
    container.TaskInfoItems().Add()->Protocol = TRemoteConnectionProtocol::rcpDropbox;
    container.LoadFromStream(w.Data());
    ASSERT_EQ(container.TaskInfoItems().Count(), 1);
    const TTaskInfo &item = *container.TaskInfoItems().GetItem(0);
    EXPECT_EQ(item.Protocol, TRemoteConnectionProtocol::rcpFTP);
    EXPECT_EQ(item.TaskState(), 'Q');
    EXPECT_EQ(item.ProxyPassword, "plain-proxy");
    EXPECT_EQ(item.Server2ServerInfo().PasswordTo, "plain-to");
    EXPECT_EQ(item.Server2ServerInfo().AuthenticationTo, -1) << "the upload leg keeps the source's login";
    EXPECT_EQ(item.SSLConnectionInfo().Password, "plain-tls");
    EXPECT_EQ(item.Token, "plain-token");
    EXPECT_EQ(item.Password, "login");
    ResetPendingTaskCount();
}

TEST(TaskInfoQueueFile, MissingFileLeavesTheItemsAndDamageRaises)
{
    QTemporaryDir dir;
    TTaskInfoContainer container;
    container.TaskInfoItems().Add();
    // A missing file is no error and does not empty the list, unlike a load that succeeds.
    container.LoadFromFile(dir.filePath("none.bin"));
    EXPECT_EQ(container.TaskInfoItems().Count(), 1);

    QByteArray bytes = container.SaveToStream();
    // Without its last six bytes the stream ends while lists are still open, so the reader has to
    // raise instead of taking what it has.
    bytes.chop(6);
    TTaskInfoContainer damaged;
    EXPECT_THROW(damaged.LoadFromStream(bytes), Exception);
    // The container was empty before, so a failed load is not rolled back: a caller that catches
    // the exception holds a changed list.
    EXPECT_EQ(damaged.TaskInfoItems().Count(), 1); // the item read in part stays
    ResetPendingTaskCount();
}

} // namespace
