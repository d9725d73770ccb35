// SFTP transfer threads against OpenSSH's sshd: a worker has nobody to ask about the host key,
// so only a key stored for the host passes; downloads and uploads by password or by a key with
// a pass phrase, the mode of a replaced file kept, a download resumed behind the part already
// there, the sync of a moved download only, items the window offers taken one after another (the
// next upload's file opened ahead), progress reported while a transfer runs, a key file that does
// not load (no dialog from the worker), and the server killed in the middle of a transfer.
#include "engine/globals/ovUserPrompts.h"
#include "engine/options/OrvoGlobalsSettings.h"
#include "engine/sftpstorage/ovHostFingerprints.h"
#include "engine/threads/ovPartFile.h"
#include "engine/threads/ovTransferHandOver.h"
#include "tests/engine/threads/TransferItems.h"
#include "tests/engine/threads/TransferRecorder.h"
#include "tests/fixtures/SmallFolder.h"
#include "tests/fixtures/SshdServer.h"
#include "tests/support/PartFiles.h"
#include "tests/support/TestBytes.h"
#include "tests/support/TestText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <set>

namespace {

// The window's prompts: a worker must never reach them.
class RecordingPrompts : public IUserPrompts
{
public:
    QStringList Calls;
    bool InputPassword(const QString &ACaption, const QString &, const QString &, QString &, bool &, bool) override
    {
        Calls << ACaption;
        return false;
    }
    TModalResult MessageDlgWithCheck(const QString &AMsg, TMsgDlgType, TMsgDlgButtons, bool &, const QString &, int) override
    {
        Calls << AMsg;
        return mrNo;
    }
    void ErrorTaskDialog(const QString &ATitle, const QString &AText) override { Calls << ATitle + u'|' + AText; }
};

class SftpWorkerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetSettingsToDefaults();
        g_TimeOutOnError = 0;
        g_TimeOut = 30;
        TransferTokenPools().Reset();
        TransferTokenPools().Create(TTokenFamily::tfSFTP, 2);
        ASSERT_TRUE(Server.Start()) << Server.Diagnostics();
        Items.MakeSite(TRemoteConnectionProtocol::rcpSFTP, Server.Port(), Server.User(), Server.Password());
        QFile::remove(HostFingerprintsFileName());
    }
    void TearDown() override
    {
        EXPECT_TRUE(Recorder.WaitAllFinished());
        EXPECT_EQ(RunningThreadCount(), 0);
        SetUserPrompts(nullptr);
        QFile::remove(HostFingerprintsFileName());
        TransferTokenPools().Reset();
        ResetSettingsToDefaults();
    }

    void StoreHostKey(const QString &AFingerprint)
    {
        StoreHostFingerprint(SshdServer::Host(), Server.Port(), AFingerprint);
    }
    QString RsaFingerprint() const { return SshdServer::Fingerprint(Server.RsaHostPublicKey()); }
    QString Remote(const char *AName) const { return Server.Root() + u'/' + Q(AName); }

    /// Runs one item on a worker and waits for all its threads.
    void Run(TTaskInfo *AItem)
    {
        ASSERT_TRUE(TransferTokenPools().TryAcquire(TTokenFamily::tfSFTP));
        Recorder.Start(AItem);
        ASSERT_TRUE(Recorder.WaitAllFinished());
    }
    bool Completed(const TTaskInfo *AItem) const
    {
        const std::vector<int> numbers = Recorder.Numbers(AItem);
        return std::count(numbers.begin(), numbers.end(), WM_TRANSFER_COMPLETED) == 1
               && std::count(numbers.begin(), numbers.end(), WM_TRANSFER_FAILED) == 0;
    }
    QString Log() const { return Recorder.LogLines.join(u'\n'); }

    SshdServer Server;
    TTransferItems Items;
    TTransferRecorder Recorder;
    QTemporaryDir Local;
};

TEST_F(SftpWorkerTest, UnknownOrChangedHostKeyFailsTheTransfer)
{
    const QByteArray content = PseudoRandomBytes(1000, 3);
    ASSERT_TRUE(Server.Folder().WriteFile(Q("d.bin"), content));
    for (const bool stored : {false, true}) {
        SCOPED_TRACE(stored ? "another key stored" : "nothing stored");
        if (stored)
            StoreHostKey(SshdServer::Fingerprint(Server.HostPublicKey()));
        TTaskInfo *item = Items.MakeItem(ttGet, Remote("d.bin"), Local.filePath(Q("d.bin")), content.size());
        Run(item);
        EXPECT_FALSE(Completed(item));
        EXPECT_EQ(Recorder.Count(WM_TRANSFER_FAILED), stored ? 2 : 1);
        EXPECT_FALSE(QFile::exists(Local.filePath(Q("d.bin"))));
        EXPECT_TRUE(Log().contains(Q("not among the keys accepted before"))) << Log().toStdString();
    }
}

TEST_F(SftpWorkerTest, DownloadAndUploadWithTheStoredHostKey)
{
    StoreHostKey(RsaFingerprint());
    const QByteArray content = PseudoRandomBytes(2 * 1024 * 1024 + 77, 5);
    ASSERT_TRUE(Server.Folder().WriteFile(Q("d.bin"), content));
    ASSERT_TRUE(WriteLocal(Local.filePath(Q("u.bin")), content));
    const struct
    {
        const char *Name;
        quint32 Authentication; // 1 password, 2 key
        bool RightPassPhrase;
    } cases[] = {
        {"password", 1, true},
        {"key with its pass phrase", 2, true},
        {"key with a wrong pass phrase", 2, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        QFile::remove(Local.filePath(Q("d.bin")));
        QFile::remove(Remote("u.bin"));
        TTaskInfo *download = Items.MakeItem(ttGet, Remote("d.bin"), Local.filePath(Q("d.bin")), content.size());
        TTaskInfo *upload = Items.MakeItem(ttPut, Remote("u.bin"), Local.filePath(Q("u.bin")), content.size());
        for (TTaskInfo *item : {download, upload}) {
            item->Authentication = c.Authentication;
            item->PrivateKey = Server.PassPhraseKeyPath();
            item->KeyPassword = c.RightPassPhrase ? SshdServer::PassPhrase() : Q("not the phrase");
            Run(item);
            EXPECT_EQ(Completed(item), c.RightPassPhrase) << Log().toStdString();
        }
        if (c.RightPassPhrase) {
            EXPECT_EQ(ReadLocal(Local.filePath(Q("d.bin"))), content);
            EXPECT_EQ(ReadLocal(Remote("u.bin")), content);
        } else {
            EXPECT_FALSE(QFile::exists(Local.filePath(Q("d.bin"))));
            EXPECT_FALSE(QFile::exists(Remote("u.bin")));
        }
    }
}

TEST_F(SftpWorkerTest, DownloadResumesBehindThePartThere)
{
    StoreHostKey(RsaFingerprint());
    const QByteArray content = PseudoRandomBytes(3 * 1024 * 1024 + 5, 9);
    ASSERT_TRUE(Server.Folder().WriteFile(Q("d.bin"), content));
    ASSERT_TRUE(WriteLocal(Local.filePath(Q("d.bin")), content.left(1024 * 1024 + 3)));
    TTaskInfo *item = Items.MakeItem(ttGet, Remote("d.bin"), Local.filePath(Q("d.bin")), content.size());
    item->ResumeTransfer = true;
    Run(item);
    EXPECT_TRUE(Completed(item)) << Log().toStdString();
    EXPECT_EQ(Sha256Of(Local.filePath(Q("d.bin"))), Sha256Of(Remote("d.bin")));
}

// A download that replaces a file keeps that file's mode, a read-only one too (it became 0644).
TEST_F(SftpWorkerTest, ADownloadKeepsTheModeOfTheFileItReplaces)
{
    StoreHostKey(RsaFingerprint());
    const QByteArray content = PseudoRandomBytes(70000, 4);
    ASSERT_TRUE(Server.Folder().WriteFile(Q("m.bin"), content));
    const QString local = Local.filePath(Q("m.bin"));
    for (const mode_t mode : {0444, 0640, 0600, 0755}) {
        SCOPED_TRACE(mode);
        QFile::remove(local);
        ASSERT_TRUE(WriteLocal(local, "old"));
        ASSERT_EQ(::chmod(QFile::encodeName(local).constData(), mode), 0);
        TTaskInfo *item = Items.MakeItem(ttGet, Remote("m.bin"), local, content.size());
        Run(item);
        EXPECT_TRUE(Completed(item)) << Log().toStdString();
        EXPECT_EQ(ReadLocal(local), content);
        struct stat st{};
        ASSERT_EQ(::stat(QFile::encodeName(local).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, mode);
        Recorder.Messages.clear();
    }
}

// A resumed download that fails starts over only when its part outgrew the server's file; any
// other failure (the file is gone or unreadable for now) keeps the part's bytes for the next try,
// and its reason is the failure's text, not that of the size check that followed it.
TEST_F(SftpWorkerTest, AFailedResumeStartsOverOnlyWhenThePartOutgrewTheFile)
{
    StoreHostKey(RsaFingerprint());
    g_RetryAmount = 1;
    const QByteArray content = PseudoRandomBytes(200000, 5);
    const struct
    {
        const char *Name;
        bool OnServer;
        mode_t Mode;
        QByteArray Part;
        bool Done;
        const char *Reason; // the failure line's text after " failed: "
    } cases[] = {
        {"gone", false, 0, content.left(70000), false, "No such file"},
        {"unreadable", true, 0, content.left(70000), false, "Permission denied"},
        {"outgrown", true, 0644, content + "tail", true, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        QFile::remove(Remote("r.bin"));
        if (c.OnServer) {
            ASSERT_TRUE(Server.Folder().WriteFile(Q("r.bin"), content));
            ASSERT_EQ(::chmod(QFile::encodeName(Remote("r.bin")).constData(), c.Mode), 0);
        }
        const QString local = Local.filePath(Q("r.bin"));
        ASSERT_TRUE(WritePartFile(local, c.Part, {content.size(), 0}));
        TTaskInfo *item = Items.MakeItem(ttGet, Remote("r.bin"), local, content.size());
        item->ResumeTransfer = true;
        Run(item);
        EXPECT_EQ(Completed(item), c.Done) << Log().toStdString();
        const QString kept = c.Done ? local : TPartFile::NameFor(local);
        EXPECT_EQ(ReadLocal(kept), c.Done ? content : c.Part) << "the bytes stay for a resume";
        const QStringList failures = Recorder.SimpleLogLines.filter(Q(" failed: ")) + Log().split(u'\n').filter(Q("!! Transfer of"));
        EXPECT_EQ(failures.size(), c.Done ? 0 : 2) << Log().toStdString();
        for (const QString &line : failures)
            EXPECT_TRUE(line.contains(Q(c.Reason), Qt::CaseInsensitive)) << line.toStdString();
        Recorder.Messages.clear();
        Recorder.SimpleLogLines.clear();
        Recorder.LogLines.clear();
    }
}

// A part file goes on only as the start of the item's file, as its listing gave its size and time:
// a stray part file or one of another version of the file is no start of it.
TEST_F(SftpWorkerTest, OnlyAPartFileOfTheItemsFileIsResumed)
{
    StoreHostKey(RsaFingerprint());
    g_AutoResume = true;
    const QByteArray content = PseudoRandomBytes(71680, 4);
    ASSERT_TRUE(Server.Folder().WriteFile(Q("data.bin"), content));
    const TDateTime listed = EncodeDate(2024, 5, 6) + EncodeTime(7, 8, 0, 999);
    const struct
    {
        const char *Name;
        QByteArray Part;
        TPartSource PartOf;
    } cases[] = {
        {"its own file", content.left(40960), {71680, listed}},
        {"stray", QByteArray(40960, 's'), {}},
        {"another version", QByteArray(40960, 'v'), {71680, listed - 1}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        const QString local = Local.filePath(Q("data.bin"));
        ASSERT_TRUE(WriteLocal(local, "old"));
        ASSERT_TRUE(WritePartFile(local, c.Part, c.PartOf));
        TTaskInfo *item = Items.MakeItem(ttGet, Remote("data.bin"), local, content.size());
        item->FileDate = listed;
        Run(item);
        EXPECT_TRUE(Completed(item)) << Log().toStdString();
        EXPECT_EQ(ReadLocal(local), content);
        EXPECT_FALSE(QFile::exists(TPartFile::NameFor(local)));
        Recorder.Messages.clear();
    }
}

// A download cut short by the server's death goes on in a later call behind the part's bytes:
// the first call knew neither the file's size nor its time (as an automation call), the second
// knows both from a listing.
TEST_F(SftpWorkerTest, ADownloadCutByTheServersEndGoesOnInALaterCall)
{
    StoreHostKey(RsaFingerprint());
    g_RetryAmount = 1;
    // Sparse, large enough that the transfer still runs when the server dies.
    constexpr qint64 size = 256LL << 20;
    {
        QFile remote(Remote("big.bin"));
        ASSERT_TRUE(remote.open(QIODevice::WriteOnly) && remote.resize(size));
    }
    const QString local = Local.filePath(Q("big.bin"));
    const QString part = TPartFile::NameFor(local);
    Recorder.OnMessage = [this](const TRecordedMessage &AMessage) {
        if (AMessage.Number == WM_TRANSFER_PROGRESS && AMessage.Item->TransferProgress > 0 && Server.IsRunning())
            Server.Stop();
    };
    TTaskInfo *first = Items.MakeItem(ttGet, Remote("big.bin"), local, 0);
    Run(first);
    Recorder.OnMessage = nullptr;
    ASSERT_FALSE(Server.IsRunning());
    ASSERT_FALSE(Completed(first));
    const qint64 kept = TPartFile::PlainFileSize(part);
    ASSERT_GT(kept, 0);
    ASSERT_LT(kept, size);
    // Bytes only a resume keeps.
    {
        QFile marked(part);
        ASSERT_TRUE(marked.open(QIODevice::ReadWrite) && marked.write("MARK") == 4);
    }

    ASSERT_TRUE(Server.Start()) << Server.Diagnostics();
    Items.Site->Port = QString::number(Server.Port());
    StoreHostKey(RsaFingerprint());
    TTaskInfo *second = Items.MakeItem(ttGet, Remote("big.bin"), local, size);
    second->FileDate = QDateTimeToDateTime(QFileInfo(Remote("big.bin")).lastModified());
    Run(second);
    EXPECT_TRUE(Completed(second)) << Log().toStdString();
    EXPECT_EQ(QFileInfo(local).size(), size);
    QFile result(local);
    ASSERT_TRUE(result.open(QIODevice::ReadOnly));
    EXPECT_EQ(result.read(4), "MARK");
    EXPECT_FALSE(QFile::exists(part));
}

// A download of a file that stays on the server is not synced to the disk (a small file would
// pay more for the sync than for its transfer); one whose source goes next is, before the delete.
TEST_F(SftpWorkerTest, OnlyAMovedDownloadIsSyncedBeforeItsSourceGoes)
{
    StoreHostKey(RsaFingerprint());
    const QByteArray content = PseudoRandomBytes(5000, 11);
    for (const bool move : {false, true}) {
        SCOPED_TRACE(move ? "moved" : "copied");
        ASSERT_TRUE(Server.Folder().WriteFile(Q("m.bin"), content));
        const QString local = Local.filePath(move ? Q("moved.bin") : Q("copied.bin"));
        TTaskInfo *item = Items.MakeItem(ttGet, Remote("m.bin"), local, content.size());
        item->DoDeleteSource = move;
        const quint64 syncs = TPartFile::SyncsForTests();
        Run(item);
        EXPECT_TRUE(Completed(item)) << Log().toStdString();
        EXPECT_EQ(ReadLocal(local), content);
        EXPECT_EQ(TPartFile::SyncsForTests() - syncs, move ? 1u : 0u);
        EXPECT_EQ(QFile::exists(Remote("m.bin")), !move);
    }
}

// Files of one login run one after another on the parked thread, over one SSH login; an item
// with another key file is not handed to that thread.
TEST_F(SftpWorkerTest, SeveralFilesOverOneLogin)
{
    StoreHostKey(RsaFingerprint());
    std::vector<TTaskInfo *> items;
    std::vector<QByteArray> contents;
    for (int i = 0; i < 3; ++i) {
        contents.push_back(PseudoRandomBytes(100000 + i, 20 + i));
        const QString name = QStringLiteral("d%1.bin").arg(i);
        ASSERT_TRUE(Server.Folder().WriteFile(name, contents.back()));
        items.push_back(Items.MakeItem(ttGet, Server.Root() + u'/' + name, Local.filePath(name), contents.back().size()));
    }
    ASSERT_TRUE(WriteLocal(Local.filePath(Q("u.bin")), contents.front()));
    items.push_back(Items.MakeItem(ttPut, Remote("u.bin"), Local.filePath(Q("u.bin")), contents.front().size()));
    TTaskInfo *otherKey = Items.MakeItem(ttGet, Remote("d0.bin"), Local.filePath(Q("other.bin")), 100000);
    otherKey->Authentication = 2;
    otherKey->PrivateKey = Server.PrivateKeyPath();

    size_t next = 1;
    std::set<TCustomRemoteFileStorageThread *> threads;
    Recorder.OnParked = [&](TCustomRemoteFileStorageThread *AThread) {
        threads.insert(AThread);
        EXPECT_EQ(IdleThreads().TakeFor(*otherKey), nullptr);
        if (next == items.size())
            return;
        TCustomRemoteFileStorageThread *parked = IdleThreads().TakeFor(*items[next]);
        ASSERT_EQ(parked, AThread);
        ASSERT_TRUE(TransferTokenPools().TryAcquire(TTokenFamily::tfSFTP));
        EXPECT_TRUE(parked->Restart(&Recorder.Receiver, nullptr, items[next], 0));
        ++next;
    };
    Run(items.front());
    EXPECT_EQ(next, items.size());
    EXPECT_EQ(threads.size(), 1u);
    for (size_t i = 0; i < items.size(); ++i)
        EXPECT_TRUE(Completed(items[i])) << i << Log().toStdString();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(ReadLocal(Local.filePath(QStringLiteral("d%1.bin").arg(i))), contents[size_t(i)]);
    EXPECT_EQ(ReadLocal(Remote("u.bin")), contents.front());
    EXPECT_EQ(Recorder.LogLines.filter(Q("> Connect to:")).size(), 1) << Log().toStdString();
    EXPECT_EQ(Server.Process().Output().count(Q("Accepted password for")), 1) << Server.Diagnostics();
    EXPECT_EQ(IdleThreads().Count(), 0);
}

// A worker that logs in ahead, by password or by a key alone, parks with no token; the first item
// of its login runs on it without a login of its own.
TEST_F(SftpWorkerTest, ALoginAheadServesTheFirstItemOfItsLogin)
{
    StoreHostKey(RsaFingerprint());
    const QByteArray content = PseudoRandomBytes(90000, 31);
    ASSERT_TRUE(Server.Folder().WriteFile(Q("ahead.bin"), content));
    const struct
    {
        const char *Name;
        quint8 Authentication;
        const char *Accepted;
    } cases[] = {
        {"password", 1, "Accepted password for"},
        {"key", 2, "Accepted publickey for"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        Recorder.Messages.clear();
        Recorder.LogLines.clear();
        const auto withLogin = [&](TTaskInfo &AItem) {
            AItem.Authentication = c.Authentication;
            if (c.Authentication == 2) {
                AItem.Password.clear();
                AItem.PrivateKey = Server.PrivateKeyPath();
            }
        };
        const QString local = Local.filePath(QString::fromLatin1(c.Name));
        TTaskInfo *download = Items.MakeItem(ttGet, Remote("ahead.bin"), local, content.size());
        withLogin(*download);
        std::unique_ptr<TTaskInfoContainer> login = Items.MakeLogin();
        withLogin(*login->TaskInfoItems().Items(0));
        const qsizetype acceptedBefore = Server.Process().Output().count(QLatin1String(c.Accepted));
        TCustomRemoteFileStorageThread *taken = nullptr;
        Recorder.OnParked = [&](TCustomRemoteFileStorageThread *AThread) {
            if (taken)
                return;
            EXPECT_FALSE(AThread->LogsInAhead());
            EXPECT_EQ(TransferTokenPools().Pool(TTokenFamily::tfSFTP)->Available(), 2) << "it holds no token";
            taken = IdleThreads().TakeFor(*download);
            ASSERT_EQ(taken, AThread);
            ASSERT_TRUE(TransferTokenPools().TryAcquire(TTokenFamily::tfSFTP));
            EXPECT_TRUE(taken->Restart(&Recorder.Receiver, nullptr, download, 0));
        };
        TCustomRemoteFileStorageThread *thread =
            TCustomRemoteFileStorageThread::LogInAhead(&Recorder.Receiver, std::move(login));
        ASSERT_NE(thread, nullptr);
        Recorder.Live.insert(thread);
        ASSERT_TRUE(Recorder.WaitAllFinished());
        EXPECT_EQ(taken, thread);
        EXPECT_TRUE(Completed(download)) << Log().toStdString();
        EXPECT_EQ(ReadLocal(local), content);
        EXPECT_EQ(Recorder.LogLines.filter(Q("> Connect to:")).size(), 1) << Log().toStdString();
        EXPECT_EQ(Server.Process().Output().count(QLatin1String(c.Accepted)) - acceptedBefore, 1)
            << Server.Diagnostics();
    }
}

// Items the window offers go to the worker one after another; the open of each next download goes
// out behind the download before it, past an upload in between.
TEST_F(SftpWorkerTest, OfferedItemsRunOneAfterAnotherOnTheWorker)
{
    StoreHostKey(RsaFingerprint());
    const qint64 sizes[] = {5000, 0, 1, 70000, 200000, 3000};
    std::vector<TTaskInfo *> items;
    std::vector<QByteArray> contents;
    for (size_t i = 0; i < std::size(sizes); ++i) {
        contents.push_back(PseudoRandomBytes(sizes[i], 60 + quint32(i)));
        const QString name = QStringLiteral("h%1.bin").arg(i);
        const bool upload = i == 4;
        ASSERT_TRUE(upload ? WriteLocal(Local.filePath(name), contents.back())
                           : Server.Folder().WriteFile(name, contents.back()));
        items.push_back(Items.MakeItem(upload ? ttPut : ttGet, Server.Root() + u'/' + name, Local.filePath(name),
                                       sizes[i]));
    }
    std::vector<TTransferHandOver::TOffer> offers;
    for (size_t i = 1; i < items.size(); ++i)
        offers.push_back(TTransferHandOver::TOffer::Of(items[i], nullptr));
    TransferHandOver().Offer(&Recorder.Receiver, std::move(offers), TSettingsValue::FromGlobals());
    Run(items.front());
    TransferHandOver().Forget(&Recorder.Receiver);
    for (size_t i = 0; i < items.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(Completed(items[i])) << Log().toStdString();
        const QString name = QStringLiteral("h%1.bin").arg(i);
        EXPECT_EQ(ReadLocal(items[i]->TaskType == ttPut ? Server.Root() + u'/' + name : Local.filePath(name)),
                  contents[i]);
    }
    EXPECT_EQ(Recorder.LogLines.filter(Q("> Connect to:")).size(), 1) << Log().toStdString();
}

// Offered uploads run one after another, the file of each taken one opened behind the close of
// the one before: every file whole, a resumed one continued behind what the server holds, an item
// cancelled before it started never opened on the server, and an upload whose writes the server
// refuses failing alone while the item taken behind it goes on.
TEST_F(SftpWorkerTest, OfferedUploadsOpenTheNextFileAhead)
{
    StoreHostKey(RsaFingerprint());
    g_RetryAmount = 1;
    const TSmallFolder small(Server, Q("small"), 1);
    const struct
    {
        const char *Name;
        qint64 Size;
        bool Resume = false;    // half of the file on the server already
        bool Cancelled = false; // before the worker started
        bool Refused = false;   // into the small folder, and larger than it
    } files[] = {
        {"first", 5000},
        {"empty", 0},
        {"cancelled before it started", 7000, false, true},
        {"larger than a write", 600000},
        {"resumed", 90000, true},
        {"refused", 2 << 20, false, false, true},
        {"behind the refused one", 3000},
        {"last", 1},
    };
    struct TUpload
    {
        TTaskInfo *Item;
        QString Remote;
        QByteArray Content;
        const char *Name;
    };
    std::vector<TUpload> uploads;
    for (const auto &file : files) {
        if (file.Refused && !small.Mounted())
            continue; // mounting a tmpfs needs root
        const QString name = QStringLiteral("u%1.bin").arg(uploads.size());
        const QByteArray content = PseudoRandomBytes(file.Size, 80 + quint32(uploads.size()));
        const QString remote = Server.Root() + (file.Refused ? Q("/small/") : Q("/")) + name;
        ASSERT_TRUE(WriteLocal(Local.filePath(name), content));
        if (file.Resume) {
            ASSERT_TRUE(Server.Folder().WriteFile(name, content.left(content.size() / 2)));
        }
        TTaskInfo *item = Items.MakeItem(ttPut, remote, Local.filePath(name), file.Size);
        item->ResumeTransfer = file.Resume;
        if (file.Cancelled)
            item->SetTaskState(TTaskInfo::tsCancelled);
        uploads.push_back({item, remote, content, file.Name});
    }
    std::vector<TTransferHandOver::TOffer> offers;
    for (size_t i = 1; i < uploads.size(); ++i)
        offers.push_back(TTransferHandOver::TOffer::Of(uploads[i].Item, nullptr));
    TransferHandOver().Offer(&Recorder.Receiver, std::move(offers), TSettingsValue::FromGlobals());
    Run(uploads.front().Item);
    TransferHandOver().Forget(&Recorder.Receiver);
    for (size_t i = 0; i < uploads.size(); ++i) {
        const TUpload &upload = uploads[i];
        SCOPED_TRACE(upload.Name);
        const auto &file = *std::find_if(std::begin(files), std::end(files),
                                         [&](const auto &AFile) { return AFile.Name == upload.Name; });
        EXPECT_EQ(Completed(upload.Item), !file.Cancelled && !file.Refused) << Log().toStdString();
        if (file.Cancelled) {
            EXPECT_FALSE(QFile::exists(upload.Remote)) << "never opened on the server";
        } else if (!file.Refused) {
            EXPECT_EQ(ReadLocal(upload.Remote), upload.Content);
        }
    }
    EXPECT_EQ(Recorder.Count(WM_TRANSFER_FAILED), small.Mounted() ? 1 : 0) << Log().toStdString();
}

// A worker's reports wait to wake the window together, but never for the end of a transfer: its
// waits for the server run its event loop, where the reports of a long transfer go out on time.
TEST_F(SftpWorkerTest, ProgressReachesTheWindowWhileTheTransferRuns)
{
    StoreHostKey(RsaFingerprint());
    // Sparse on the server, and large enough that the transfer runs for a while.
    constexpr qint64 bigSize = 256LL << 20;
    QFile big(Remote("big.bin"));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly) && big.resize(bigSize));
    big.close();
    TTaskInfo *item = Items.MakeItem(ttGet, Remote("big.bin"), Local.filePath(Q("big.bin")), bigSize);
    bool seenRunning = false;
    Recorder.OnMessage = [&](const TRecordedMessage &AMessage) {
        if (AMessage.Number == WM_TRANSFER_PROGRESS && AMessage.Item == item && item->TransferProgress > 0
            && item->TransferProgress < bigSize)
            seenRunning = seenRunning || item->TaskState() != TTaskInfo::tsCompleted;
    };
    Run(item);
    EXPECT_TRUE(Completed(item)) << Log().toStdString();
    EXPECT_TRUE(seenRunning);
    EXPECT_EQ(QFileInfo(Local.filePath(Q("big.bin"))).size(), bigSize);
}

// A retry asks for exactly the path of the first attempt: a file missing at its path fails on
// every attempt, even when the site's start folder holds a file of the same name.
TEST_F(SftpWorkerTest, RetryAsksForThePathOfTheFirstAttempt)
{
    StoreHostKey(RsaFingerprint());
    g_RetryAmount = 2;
    ASSERT_TRUE(Server.Folder().WriteFile(Q("x.bin"), "the start folder's file"));
    ASSERT_TRUE(Server.Folder().MakeFolder(Q("sub")));
    Items.Site->HostDirName = Server.Root();
    const struct
    {
        const char *Name;
        QString Path;
    } cases[] = {
        {"a folder that is not there", Q("/real/x.bin")},
        {"a sub-folder without the file", Remote("sub/x.bin")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        Recorder.SimpleLogLines.clear();
        QFile::remove(Local.filePath(Q("x.bin")));
        // The size is known, so that every attempt asks for the file itself.
        TTaskInfo *item = Items.MakeItem(ttGet, c.Path, Local.filePath(Q("x.bin")), 23);
        Run(item);
        EXPECT_FALSE(Completed(item)) << Log().toStdString();
        EXPECT_FALSE(QFile::exists(Local.filePath(Q("x.bin"))));
        int attempts = 0;
        int failures = 0;
        for (const QString &line : Recorder.SimpleLogLines) {
            if (!line.startsWith(Q("Downloading ")))
                continue;
            // The last line says that the download failed for good.
            (line.contains(Q(" failed: ")) ? failures : attempts) += 1;
            EXPECT_TRUE(line.startsWith(Q("Downloading ") + c.Path + Q(" to "))) << line.toStdString();
        }
        EXPECT_EQ(attempts, g_RetryAmount) << Recorder.SimpleLogLines.join(u'\n').toStdString();
        EXPECT_EQ(failures, 1) << Recorder.SimpleLogLines.join(u'\n').toStdString();
    }
}

TEST_F(SftpWorkerTest, KeyFileThatDoesNotLoadFailsTheItemWithoutADialog)
{
    StoreHostKey(RsaFingerprint());
    RecordingPrompts prompts;
    SetUserPrompts(&prompts);
    ASSERT_TRUE(WriteLocal(Local.filePath(Q("empty.key")), {}));
    ASSERT_TRUE(Local.isValid() && QDir(Local.path()).mkdir(Q("folder.key")));
    const struct
    {
        const char *Name;
        QString KeyFile;
    } cases[] = {
        {"empty key file", Local.filePath(Q("empty.key"))},
        {"missing key file", Local.filePath(Q("missing.key"))},
        {"a folder for a key file", Local.filePath(Q("folder.key"))},
    };
    ASSERT_TRUE(Server.Folder().WriteFile(Q("d.bin"), "data"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        Items.Site->Authentication = 2;
        Items.Site->PrivateKey = c.KeyFile;
        TTaskInfo *item = Items.MakeItem(ttGet, Remote("d.bin"), Local.filePath(Q("d.bin")), 4);
        item->PrivateKey = c.KeyFile;
        const int failedBefore = Recorder.Count(WM_TRANSFER_FAILED);
        Run(item);
        EXPECT_FALSE(Completed(item));
        EXPECT_GT(Recorder.Count(WM_TRANSFER_FAILED), failedBefore);
        EXPECT_FALSE(QFile::exists(Local.filePath(Q("d.bin"))));
        // The key problem reaches the window as the item's failure in the worker's log, not as a dialog.
        EXPECT_TRUE(Log().contains(c.KeyFile)) << Log().toStdString();
        EXPECT_TRUE(prompts.Calls.isEmpty()) << prompts.Calls.join(u'\n').toStdString();
        Recorder.LogLines.clear();
    }
}

TEST_F(SftpWorkerTest, ServerKilledDuringATransferFailsTheItem)
{
    // Sparse files, large enough that the transfer still runs when the server dies.
    constexpr qint64 size = 256LL << 20;
    const auto makeSparse = [](const QString &APath) {
        QFile file(APath);
        return file.open(QIODevice::WriteOnly) && file.resize(size);
    };
    Recorder.OnMessage = [this](const TRecordedMessage &AMessage) {
        if (AMessage.Number == WM_TRANSFER_PROGRESS && AMessage.Item->TransferProgress > 0 && Server.IsRunning())
            Server.Stop();
    };
    for (const TTaskType direction : {ttPut, ttGet}) {
        SCOPED_TRACE(direction == ttPut ? "upload" : "download");
        if (!Server.IsRunning()) {
            ASSERT_TRUE(Server.Start()) << Server.Diagnostics();
            Items.Site->Port = QString::number(Server.Port());
        }
        StoreHostKey(RsaFingerprint());
        QFile::remove(Remote("big.bin"));
        QFile::remove(Local.filePath(Q("big.bin")));
        ASSERT_TRUE(makeSparse(direction == ttPut ? Local.filePath(Q("big.bin")) : Remote("big.bin")));
        TTaskInfo *item = Items.MakeItem(direction, Remote("big.bin"), Local.filePath(Q("big.bin")), size);
        Run(item);
        EXPECT_FALSE(Server.IsRunning());
        EXPECT_FALSE(Completed(item)) << Log().toStdString();
        const std::vector<int> numbers = Recorder.Numbers(item);
        EXPECT_EQ(std::count(numbers.begin(), numbers.end(), WM_TRANSFER_FAILED), 1) << Log().toStdString();
    }
}

} // namespace
