// FTP transfer threads against vsftpd (plain, explicit and implicit TLS) and pyftpdlib (plain):
// the messages a download and an upload send, the reuse of a parked thread for the same login
// and its end without work, token counts, segmented downloads, decryption and unpacking, file
// times, cancelling. The fixtures' certificates pass because the user "trusted" them.
#include "engine/archive/ovArchiveManager.h"
#include "engine/ciphers/hashtools.h"
#include "engine/globals/OrvoGlobalsTransferMode.h"
#include "engine/options/OrvoGlobalsSettings.h"
#include "engine/threads/ovPartFile.h"
#include "engine/threads/ovTransferHandOver.h"
#include "engine/threads/ovTransferLogin.h"
#include "tests/engine/threads/TransferItems.h"
#include "tests/engine/threads/TransferRecorder.h"
#include "tests/fixtures/AnyFtpServer.h"
#include "tests/support/TestBytes.h"
#include "tests/support/TestText.h"
#include "tests/support/TrustedTestCertificate.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

TRemoteConnectionProtocol ProtocolFor(FtpTls ATls)
{
    const TRemoteConnectionProtocol::TEnumeration protocols[] = {
        TRemoteConnectionProtocol::rcpFTP, TRemoteConnectionProtocol::rcpFTPES, TRemoteConnectionProtocol::rcpFTPS};
    return protocols[static_cast<int>(ATls)];
}

class FtpWorkerTest : public ::testing::TestWithParam<TServerCase>
{
protected:
    void SetUp() override
    {
        ResetSettingsToDefaults();
        g_TimeOutOnError = 0;
        TransferTokenPools().Reset();
        TransferTokenPools().Create(TTokenFamily::tfFTP, 3);
        Server = std::make_unique<TAnyServer>(GetParam());
        ASSERT_TRUE(Server->Start()) << Server->Diagnostics();
        Items.MakeSite(ProtocolFor(GetParam().Tls), Server->Port(), Server->User(), Server->Password());
        if (GetParam().Tls != FtpTls::None)
            TrustForThisRun(Server->CertificatePath(), Server->Port());
    }
    void TearDown() override
    {
        EXPECT_TRUE(Recorder.WaitAllFinished());
        EXPECT_EQ(RunningThreadCount(), 0);
        EXPECT_EQ(IdleThreads().Count(), 0);
        TrustedCertificates().Clear();
        TransferTokenPools().Reset();
        ResetSettingsToDefaults();
    }

    /// Takes a token as the scheduler does, then starts the worker.
    TCustomRemoteFileStorageThread *Start(TTaskInfo *AItem)
    {
        EXPECT_TRUE(TransferTokenPools().TryAcquire(TTokenFamily::tfFTP));
        return Recorder.Start(AItem);
    }
    int FreeTokens() const { return TransferTokenPools().Pool(TTokenFamily::tfFTP)->Available(); }
    /// Serves "big.bin" (a little over 5 MiB) and turns segmented downloads in four parts on.
    QByteArray ServeForParts(quint32 ASeed)
    {
        const QByteArray content = PseudoRandomBytes(5 * 1048576 + 12345, ASeed);
        EXPECT_TRUE(Server->WriteFile(Q("big.bin"), content));
        g_UseMultipartDownload = true;
        g_MultipartSize = 1;
        g_MultipartCount = 4;
        return content;
    }

    std::unique_ptr<TAnyServer> Server;
    TTransferItems Items;
    TTransferRecorder Recorder;
    QTemporaryDir Local;
};

// A download, then an upload handed to the parked thread of the same login, which ends 3 s later.
TEST_P(FtpWorkerTest, DownloadThenUploadOnTheParkedThread)
{
    const QByteArray content = PseudoRandomBytes(300000, 7);
    ASSERT_TRUE(Server->WriteFile(Q("in/d.bin"), content));
    ASSERT_TRUE(WriteLocal(Local.filePath(Q("u.bin")), content.left(123457)));
    g_PreserveTimeDown = true;
    const QDateTime remoteTime(QDate(2021, 3, 4), QTime(5, 6, 7));

    TTaskInfo *download = Items.MakeItem(ttGet, Q("/in/d.bin"), Local.filePath(Q("d.bin")), content.size());
    download->FileDate = QDateTimeToDateTime(remoteTime);
    TTaskInfo *upload = Items.MakeItem(ttPut, Q("/in/u.bin"), Local.filePath(Q("u.bin")), 123457);
    upload->DoDeleteSource = true;
    const bool mfmt = GetParam().Kind == TServerKind::Pyftpdlib;
    upload->PreserveUploadTime = mfmt;
    upload->UploadTimeOffset = -QDateTime::currentDateTime().offsetFromUtc() / 86400.0;
    const QDateTime uploadTime = QFileInfo(Local.filePath(Q("u.bin"))).lastModified();

    TCustomRemoteFileStorageThread *restarted = nullptr;
    Recorder.OnParked = [&](TCustomRemoteFileStorageThread *AThread) {
        if (restarted)
            return;
        EXPECT_EQ(FreeTokens(), 3) << "the parked thread gave its token back";
        EXPECT_TRUE(AThread->Ready());
        restarted = IdleThreads().TakeFor(*upload);
        ASSERT_EQ(restarted, AThread);
        EXPECT_FALSE(AThread->TryClaim()) << "taken once";
        ASSERT_TRUE(TransferTokenPools().TryAcquire(TTokenFamily::tfFTP));
        EXPECT_TRUE(restarted->Restart(&Recorder.Receiver, nullptr, upload, 0));
    };
    TCustomRemoteFileStorageThread *thread = Start(download);
    ASSERT_TRUE(Recorder.WaitAllFinished());

    EXPECT_EQ(restarted, thread);
    EXPECT_EQ(ReadLocal(Local.filePath(Q("d.bin"))), content);
    EXPECT_EQ(QFileInfo(Local.filePath(Q("d.bin"))).lastModified(), remoteTime);
    EXPECT_EQ(ReadLocal(Server->FilePath(Q("in/u.bin"))), content.left(123457));
    EXPECT_FALSE(QFile::exists(Local.filePath(Q("u.bin")))) << "moved: the source goes after the 226";
    if (mfmt) {
        EXPECT_EQ(QFileInfo(Server->FilePath(Q("in/u.bin"))).lastModified().toSecsSinceEpoch(),
                  uploadTime.toSecsSinceEpoch());
    }

    EXPECT_EQ(Recorder.Numbers(download), (std::vector<int>{WM_TRANSFER_STATUS, WM_DIALUP_REQUEST, WM_TRANSFER_DONE,
                                                             WM_TRANSFER_COMPLETED}));
    EXPECT_EQ(Recorder.Numbers(upload),
              (std::vector<int>{WM_TRANSFER_STATUS, WM_TRANSFER_DONE, WM_TRANSFER_COMPLETED}))
        << "no new login on the parked thread";
    const std::vector<int> all = Recorder.Numbers();
    const std::vector<int> tail(all.end() - 3, all.end());
    EXPECT_EQ(tail, (std::vector<int>{WM_TRANSFER_COMPLETED, WM_PUMP_AND_START_NEXT, WM_TRANSFER_THREAD_FINISHED}))
        << "the idle end posts no WM_TRANSFER_TERMINATED";
    EXPECT_EQ(Recorder.Count(WM_TRANSFER_TERMINATED), 0);
    EXPECT_EQ(Recorder.Count(WM_TRANSFER_FAILED), 0);
    // Once an item is handed back, no message names it: the main window may let it go.
    for (const TRecordedMessage &message : Recorder.Messages) {
        if (message.Number == WM_PUMP_AND_START_NEXT || message.Number == WM_TRANSFER_THREAD_FINISHED) {
            EXPECT_EQ(message.Item, nullptr) << message.Number;
        }
    }
    EXPECT_EQ(FreeTokens(), 3);
    EXPECT_EQ(Recorder.LogLines.filter(QRegularExpression(Q("^> USER "))).size(), 1);
    EXPECT_TRUE(Recorder.SimpleLogLines.contains(Q("Downloaded d.bin to ") + Local.filePath(Q("d.bin"))))
        << Recorder.SimpleLogLines.join(u'\n').toStdString();
    for (const QString &id : Recorder.LogServerIDs)
        EXPECT_EQ(id, Items.Site->ServerID);
    {
        QReadLocker lock(&ChangedDirectoriesLock());
        EXPECT_TRUE(ChangedDirectories().contains(Q("127.0.0.1/in/")));
    }
}

// A stray part file of the download's name (not the start of the server's file) is no start of
// the download: the file comes whole, and replaces the target exactly.
TEST_P(FtpWorkerTest, AStrayPartFileIsNotResumed)
{
    if (GetParam().Tls != FtpTls::None && !Server->DataOverTlsDependable())
        GTEST_SKIP() << "pyftpdlib's protected data connections are not dependable";
    g_AutoResume = true;
    const QByteArray content = PseudoRandomBytes(71680, 21);
    ASSERT_TRUE(Server->WriteFile(Q("in/data.bin"), content));
    const QString local = Local.filePath(Q("data.bin"));
    ASSERT_TRUE(WriteLocal(local, "old"));
    ASSERT_TRUE(WriteLocal(TPartFile::NameFor(local), PseudoRandomBytes(40960, 22)));
    TTaskInfo *item = Items.MakeItem(ttGet, Q("/in/data.bin"), local, content.size());
    item->FileDate = QDateTimeToDateTime(QDateTime(QDate(2024, 5, 6), QTime(7, 8)));
    Start(item);
    ASSERT_TRUE(Recorder.WaitAllFinished());
    EXPECT_EQ(Recorder.Count(WM_TRANSFER_COMPLETED), 1);
    EXPECT_EQ(Sha256Of(local), QCryptographicHash::hash(content, QCryptographicHash::Sha256).toHex());
    EXPECT_TRUE(Recorder.LogLines.filter(QRegularExpression(Q("^> REST "))).isEmpty());
    EXPECT_FALSE(QFile::exists(TPartFile::NameFor(local)));
}

// A download cut short by the server's death goes on in a later call behind the part's bytes,
// with REST and the part's size: the first call knew neither the file's size nor its time (as an
// automation call), the second knows both from a listing that gives the minute.
TEST_P(FtpWorkerTest, ADownloadCutByTheServersEndGoesOnInALaterCall)
{
    if (GetParam().Tls != FtpTls::None)
        GTEST_SKIP() << "a resume goes the same way over TLS";
    // Sparse, and slowed down so that the transfer still runs when the server dies.
    constexpr qint64 size = 16LL << 20;
    {
        ASSERT_TRUE(Server->WriteFile(Q("in/big.bin"), {}));
        QFile remote(Server->FilePath(Q("in/big.bin")));
        ASSERT_TRUE(remote.open(QIODevice::ReadWrite) && remote.resize(size));
    }
    const QString local = Local.filePath(Q("big.bin"));
    const QString part = TPartFile::NameFor(local);
    g_RetryAmount = 1;
    Recorder.OnMessage = [this](const TRecordedMessage &AMessage) {
        if (AMessage.Number == WM_TRANSFER_PROGRESS && AMessage.Item->TransferProgress > 0 && Server->IsRunning())
            Server->Stop();
    };
    TTaskInfo *first = Items.MakeItem(ttGet, Q("/in/big.bin"), local, 0);
    first->MaxTransferSpeed = 1000000;
    Start(first);
    ASSERT_TRUE(Recorder.WaitAllFinished());
    Recorder.OnMessage = nullptr;
    ASSERT_FALSE(Server->IsRunning());
    ASSERT_EQ(Recorder.Count(WM_TRANSFER_COMPLETED), 0);
    const qint64 kept = TPartFile::PlainFileSize(part);
    ASSERT_GT(kept, 0);
    ASSERT_LT(kept, size);
    // Bytes only a resume keeps.
    {
        QFile marked(part);
        ASSERT_TRUE(marked.open(QIODevice::ReadWrite) && marked.write("MARK") == 4);
    }

    ASSERT_TRUE(Server->Start()) << Server->Diagnostics();
    Items.Site->Port = QString::number(Server->Port());
    const QDateTime modified = QFileInfo(Server->FilePath(Q("in/big.bin"))).lastModified();
    TTaskInfo *second = Items.MakeItem(ttGet, Q("/in/big.bin"), local, size);
    second->FileDate = QDateTimeToDateTime(QDateTime(modified.date(), QTime(modified.time().hour(), modified.time().minute())));
    Recorder.LogLines.clear();
    Start(second);
    ASSERT_TRUE(Recorder.WaitAllFinished());
    EXPECT_EQ(Recorder.Count(WM_TRANSFER_COMPLETED), 1) << Recorder.LogLines.join(u'\n').toStdString();
    EXPECT_EQ(Recorder.LogLines.filter(QRegularExpression(Q("^> REST "))), QStringList{Q("> REST %1").arg(kept)});
    EXPECT_EQ(QFileInfo(local).size(), size);
    QFile result(local);
    ASSERT_TRUE(result.open(QIODevice::ReadOnly));
    EXPECT_EQ(result.read(4), "MARK");
    EXPECT_FALSE(QFile::exists(part));
}

// With the defaults a file without an extension goes as text; a program of that name (bytes no
// text holds, CR LF among them) arrives unchanged both ways all the same.
TEST_P(FtpWorkerTest, AutomaticTextModeLeavesBinariesAsTheyAre)
{
    if (GetParam().Tls != FtpTls::None && !Server->DataOverTlsDependable())
        GTEST_SKIP() << "pyftpdlib's protected data connections are not dependable";
    static const char head[] = "\x7f" "ELF\x02\x01\x01\0\0\0\r\n\r\n\0\r\n";
    const QByteArray program = QByteArray(head, sizeof head - 1) + PseudoRandomBytes(20000, 23);
    ASSERT_TRUE(Server->WriteFile(Q("in/tool"), program));
    ASSERT_TRUE(QDir(Local.path()).mkdir(Q("upload")));
    ASSERT_TRUE(WriteLocal(Local.filePath(Q("upload/tool")), program));
    TTaskInfo *download = Items.MakeItem(ttGet, Q("/in/tool"), Local.filePath(Q("tool")), program.size());
    TTaskInfo *upload = Items.MakeItem(ttPut, Q("/in/tool2"), Local.filePath(Q("upload/tool")), program.size());
    for (TTaskInfo *item : {download, upload}) {
        item->Binary = UseBinaryMode(item->LocalFile);
        EXPECT_FALSE(item->Binary) << "the name rule sends it as text";
        Start(item);
        ASSERT_TRUE(Recorder.WaitAllFinished());
    }
    EXPECT_EQ(Recorder.Count(WM_TRANSFER_COMPLETED), 2);
    EXPECT_EQ(ReadLocal(Local.filePath(Q("tool"))), program);
    EXPECT_EQ(ReadLocal(Server->FilePath(Q("in/tool2"))), program);
}

// A worker's connection asks no FEAT or SYST at its login. Before its first name beyond ASCII it
// asks FEAT, so that a name the code page could hold goes as UTF-8 to a server that takes UTF-8
// (vsftpd stored it in Latin-1 bytes beside the UTF-8 names); before its first text by the name
// rule it asks SYST, so that a Unix server gets the file's own LF line ends.
TEST_P(FtpWorkerTest, AWorkerSendsNamesAsUtf8AndTextWithItsOwnLineEnds)
{
    if (GetParam().Tls != FtpTls::None && !Server->DataOverTlsDependable())
        GTEST_SKIP() << "pyftpdlib's protected data connections are not dependable";
    const QByteArray text = "first line\nadded line\n";
    const QString name = QString::fromUtf8("Straße café.txt");
    ASSERT_TRUE(Server->WriteFile(Q("in/seen.txt"), "x"));
    ASSERT_TRUE(WriteLocal(Local.filePath(name), text));
    TTaskInfo *upload = Items.MakeItem(ttPut, Q("/in/") + name, Local.filePath(name), text.size());
    upload->Binary = UseBinaryMode(upload->LocalFile);
    EXPECT_FALSE(upload->Binary) << "the name rule sends it as text";
    Start(upload);
    ASSERT_TRUE(Recorder.WaitAllFinished());
    EXPECT_EQ(Recorder.Count(WM_TRANSFER_COMPLETED), 1) << Recorder.LogLines.join(u'\n').toStdString();
    EXPECT_TRUE(QFileInfo::exists(Server->FilePath(Q("in/") + name))) << "stored under its UTF-8 bytes";
    EXPECT_EQ(ReadLocal(Server->FilePath(Q("in/") + name)), text);
}

// A download in four parts by four threads: byte-exact, no part file left, one token. An item
// queued before its size was known (size 0, as DownloadFileWait queues it) is split as well.
// A part that is done ends its thread at once, parking nowhere, and the joined file waits for
// the disk only where a whole download would: when it replaces a file.
TEST_P(FtpWorkerTest, SegmentedDownloadInFourParts)
{
    if (GetParam().Tls != FtpTls::None && !Server->DataOverTlsDependable())
        GTEST_SKIP() << "pyftpdlib's protected data connections are not dependable";
    const QByteArray content = ServeForParts(11);
    const struct
    {
        const char *Name;
        qint64 QueuedSize;
        bool Replaces;
        quint64 Syncs;
    } cases[] = {{"size known", content.size(), true, 1}, {"size learned by the worker", 0, false, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        Recorder.Messages.clear();
        Recorder.LogLines.clear();
        // An older file of the same name is replaced only by the joined whole.
        QFile::remove(Local.filePath(Q("big.bin")));
        if (c.Replaces)
            ASSERT_TRUE(WriteLocal(Local.filePath(Q("big.bin")), "old"));
        TTaskInfo *item = Items.MakeItem(ttGet, Q("/big.bin"), Local.filePath(Q("big.bin")), c.QueuedSize);
        ASSERT_TRUE(TransferTokenPools().TryAcquire(TTokenFamily::tfFTP)) << "a token somebody else holds";
        const quint64 syncs = TPartFile::SyncsForTests();
        TCustomRemoteFileStorageThread *first = Start(item);
        ASSERT_TRUE(Recorder.WaitAllFinished());

        EXPECT_EQ(Sha256Of(Local.filePath(Q("big.bin"))),
                  QCryptographicHash::hash(content, QCryptographicHash::Sha256).toHex());
        EXPECT_EQ(QDir(Local.path()).entryList(QDir::Files), QStringList{Q("big.bin")});
        EXPECT_EQ(TPartFile::SyncsForTests() - syncs, c.Syncs);
        for (const TRecordedMessage &message : Recorder.Messages) {
            if (message.Number == WM_PUMP_AND_START_NEXT)
                EXPECT_EQ(message.Thread, first) << "a part thread parked";
        }
        EXPECT_EQ(Recorder.Count(WM_TRANSFER_TERMINATED), 0);
        EXPECT_EQ(Recorder.Count(WM_TRANSFER_THREAD_FINISHED), 4);
        // One RETR a part. A loaded machine's pyftpdlib has left a part's RETR unserved (150, then
        // nothing until the stall time): the retry of that part is the only other RETR and the
        // only repaint.
        const qsizetype retrieves = Recorder.LogLines.filter(QRegularExpression(Q("^> RETR "))).size();
        EXPECT_GE(retrieves, 4);
        EXPECT_EQ(Recorder.Count(WM_TRANSFER_COMPLETED), 1);
        EXPECT_EQ(Recorder.Count(WM_TRANSFER_FAILED), 0);
        EXPECT_EQ(Recorder.Count(WM_TRANSFER_REPAINT), retrieves - 4) << Recorder.LogLines.join(u'\n').toStdString();
        EXPECT_EQ(item->Filesize(), content.size());
        EXPECT_EQ(FreeTokens(), 2) << "the parts gave back no token they did not take";
        TransferTokenPools().Release(TTokenFamily::tfFTP);
    }
}

// A segmented download that does not complete (the server has less than the item says, or the
// user cancels it while the parts run) leaves an older target as it was and no file of its own.
TEST_P(FtpWorkerTest, UnfinishedSegmentedDownloadLeavesTheTarget)
{
    if (GetParam().Tls != FtpTls::None && !Server->DataOverTlsDependable())
        GTEST_SKIP() << "pyftpdlib's protected data connections are not dependable";
    const QByteArray content = ServeForParts(12);
    g_RetryAmount = 1;
    const QByteArray old = PseudoRandomBytes(70000, 13);
    ASSERT_TRUE(WriteLocal(Local.filePath(Q("big.bin")), old));
    const struct
    {
        const char *Name;
        qint64 Missing;   // bytes the item claims beyond the server's file
        bool Cancel;      // cancelled once the parts are moving (slowly, so that they are)
    } cases[] = {{"short", 100000, false}, {"cancelled", 0, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        Recorder.Messages.clear();
        TTaskInfo *item = Items.MakeItem(ttGet, Q("/big.bin"), Local.filePath(Q("big.bin")), content.size() + c.Missing);
        if (c.Cancel) {
            item->MaxTransferSpeed = 500000;
            Recorder.OnMessage = [item](const TRecordedMessage &AMessage) {
                if (AMessage.Number == WM_TRANSFER_PROGRESS && item->TransferProgress > 0)
                    item->SetTaskState(TTaskInfo::tsCancelled);
            };
        }
        Start(item);
        ASSERT_TRUE(Recorder.WaitAllFinished());
        Recorder.OnMessage = nullptr;

        EXPECT_EQ(ReadLocal(Local.filePath(Q("big.bin"))), old);
        EXPECT_EQ(QDir(Local.path()).entryList(QDir::Files), QStringList{Q("big.bin")});
        EXPECT_EQ(Recorder.Count(WM_TRANSFER_COMPLETED), 0);
        EXPECT_EQ(Recorder.Count(WM_TRANSFER_FAILED), c.Cancel ? 0 : 1);
        EXPECT_EQ(FreeTokens(), 3);
    }
}

// A split download that a saved list brings back goes on from the bytes each part holds in its
// shared file: only the missing ranges are fetched, each from where its part stands, byte-exact,
// and no file is left but the target. Parts that cannot go on start over without a stray file;
// a file of a name the program never gives its parts is left as it was.
TEST_P(FtpWorkerTest, SplitDownloadOfALoadedListGoesOnFromItsParts)
{
    if (GetParam().Tls != FtpTls::None && !Server->DataOverTlsDependable())
        GTEST_SKIP() << "pyftpdlib's protected data connections are not dependable";
    const QByteArray content = ServeForParts(14);
    const qint64 size = content.size();
    const qint64 quarter = size / 4;
    const qint64 held[] = {quarter, quarter / 2, 0, quarter - 1000}; // the first part is whole
    const struct
    {
        const char *Name;
        const char *SharedName;
        bool Present;
        bool AutoResume;
        bool GoesOn;
    } cases[] = {
        {"parts go on", "big.bin.k3x9.part", true, true, true},
        {"shared file gone", "big.bin.k3x9.part", false, true, false},
        {"automatic resume off", "big.bin.k3x9.part", true, false, false},
        {"a name the program never gives", "notes.txt", true, true, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        Recorder.Messages.clear();
        Recorder.LogLines.clear();
        for (const QString &name : QDir(Local.path()).entryList(QDir::Files))
            QFile::remove(Local.filePath(name));
        g_AutoResume = c.AutoResume;
        const QString shared = Local.filePath(Q(c.SharedName));
        TTaskInfo *item = Items.MakeItem(ttGet, Q("/big.bin"), Local.filePath(Q("big.bin")), size);
        item->MultipartActive = true;
        QByteArray bytes(3 * quarter + held[3], '\0');
        QStringList expectedRest;
        for (int i = 0; i < 4; ++i) {
            TMultipartDetails *part = item->MultipartInformation().Add();
            part->BeginPartSize = i * quarter;
            part->EndPartSize = i == 3 ? size : (i + 1) * quarter;
            part->PartFileName = shared;
            part->SetBytesDownloaded(held[i]);
            bytes.replace(i * quarter, held[i], content.mid(i * quarter, held[i]));
            if (held[i] < quarter)
                expectedRest << Q("> REST ") + QString::number(i * quarter + held[i]);
        }
        const bool own = QString::fromLatin1(c.SharedName).endsWith(Q(".part"));
        if (c.Present) {
            ASSERT_TRUE(WriteLocal(shared, own ? bytes : QByteArray("my notes")));
        }
        Start(item);
        ASSERT_TRUE(Recorder.WaitAllFinished());

        EXPECT_EQ(Sha256Of(Local.filePath(Q("big.bin"))),
                  QCryptographicHash::hash(content, QCryptographicHash::Sha256).toHex());
        QStringList files{Q("big.bin")};
        if (!own)
            files << Q("notes.txt");
        EXPECT_EQ(QDir(Local.path()).entryList(QDir::Files), files);
        if (!own) {
            EXPECT_EQ(ReadLocal(shared), "my notes");
        }
        QStringList rest = Recorder.LogLines.filter(QRegularExpression(Q("^> REST ")));
        rest.sort();
        expectedRest.sort();
        if (c.GoesOn) {
            EXPECT_EQ(rest, expectedRest);
        }
        EXPECT_EQ(Recorder.LogLines.filter(QRegularExpression(Q("^> RETR "))).size(), c.GoesOn ? 3 : 4);
        EXPECT_EQ(Recorder.Count(WM_TRANSFER_THREAD_FINISHED), 4);
        EXPECT_EQ(Recorder.Count(WM_TRANSFER_COMPLETED), 1);
        EXPECT_EQ(Recorder.Count(WM_TRANSFER_FAILED), 0);
    }
}

// A download whose target an older version left partial (it wrote into the target itself, and
// the list loaded back marks the item to resume) goes on where the target ends: one REST, the
// whole file byte-exact, no part file left.
TEST_P(FtpWorkerTest, ResumesFromATargetAnOlderVersionLeftPartial)
{
    if (GetParam().Tls != FtpTls::None && !Server->DataOverTlsDependable())
        GTEST_SKIP() << "pyftpdlib's protected data connections are not dependable";
    const QByteArray content = PseudoRandomBytes(300000, 31);
    ASSERT_TRUE(Server->WriteFile(Q("r.bin"), content));
    ASSERT_TRUE(WriteLocal(Local.filePath(Q("r.bin")), content.left(100000)));
    TTaskInfo *item = Items.MakeItem(ttGet, Q("/r.bin"), Local.filePath(Q("r.bin")), content.size());
    item->ResumeTransfer = true;
    Start(item);
    ASSERT_TRUE(Recorder.WaitAllFinished());

    EXPECT_EQ(ReadLocal(Local.filePath(Q("r.bin"))), content);
    EXPECT_EQ(QDir(Local.path()).entryList(QDir::Files), QStringList{Q("r.bin")});
    EXPECT_EQ(Recorder.LogLines.filter(QRegularExpression(Q("^> REST "))), QStringList{Q("> REST 100000")});
    EXPECT_EQ(Recorder.Count(WM_TRANSFER_COMPLETED), 1);
}

// Decryption and unpacking after a download.
TEST_P(FtpWorkerTest, DecryptAndUnpackAfterDownload)
{
    if (GetParam().Tls != FtpTls::None && !Server->DataOverTlsDependable())
        GTEST_SKIP() << "pyftpdlib's protected data connections are not dependable";
    const QByteArray plain = PseudoRandomBytes(70000, 3);
    QTemporaryDir work;
    ASSERT_TRUE(WriteLocal(work.filePath(Q("notes.txt")), plain));
    ASSERT_TRUE(EncryptLocalFile(work.filePath(Q("notes.txt")), work.filePath(Q("notes.txt.enc")), Q("secret phrase"),
                                 {}, TEncryptionMethod::tmRijnDael256));
    const QString archive = PackFiles(work.filePath(Q("notes.txt")), akZip);
    ASSERT_FALSE(archive.isEmpty());
    ASSERT_TRUE(Server->WriteFile(Q("notes.txt.enc"), ReadLocal(work.filePath(Q("notes.txt.enc")))));
    ASSERT_TRUE(Server->WriteFile(Q("notes.zip"), ReadLocal(archive)));
    QDir().mkpath(Local.filePath(Q("unpacked")));

    TTaskInfo *decrypt = Items.MakeItem(ttGet, Q("/notes.txt.enc"), Local.filePath(Q("notes.txt.enc")));
    decrypt->DoDecrypt = true;
    decrypt->EncDecPassword = Q("secret phrase");
    decrypt->EncryptionMethod = TEncryptionMethod::tmRijnDael256;
    TTaskInfo *unpack = Items.MakeItem(ttGet, Q("/notes.zip"), Local.filePath(Q("unpacked/notes.zip")));
    unpack->DoUnPack = true;
    Start(decrypt);
    Start(unpack);
    ASSERT_TRUE(Recorder.WaitAllFinished());

    EXPECT_EQ(ReadLocal(Local.filePath(Q("notes.txt"))), plain);
    EXPECT_FALSE(QFile::exists(Local.filePath(Q("notes.txt.enc"))));
    EXPECT_EQ(ReadLocal(Local.filePath(Q("unpacked/notes.txt"))), plain);
    EXPECT_EQ(Recorder.Count(WM_TRANSFER_COMPLETED), 2);
    QDir(QFileInfo(archive).path()).removeRecursively(); // the packing run's own folder
}

// A file that cannot be decrypted or unpacked fails its item with the reason; a name the archive
// meets taken asks the window, and stays as it answers.
TEST_P(FtpWorkerTest, FailedDecryptOrUnpackFailsTheItemAndTakenNamesAskTheWindow)
{
    if (GetParam().Tls != FtpTls::None && !Server->DataOverTlsDependable())
        GTEST_SKIP() << "pyftpdlib's protected data connections are not dependable";
    QTemporaryDir work;
    ASSERT_TRUE(WriteLocal(work.filePath(Q("notes.txt")), "from the archive"));
    ASSERT_TRUE(EncryptLocalFile(work.filePath(Q("notes.txt")), work.filePath(Q("notes.txt.enc")), Q("other phrase"),
                                 {}, TEncryptionMethod::tmRijnDael256));
    const QString archive = PackFiles(work.filePath(Q("notes.txt")), akZip);
    ASSERT_FALSE(archive.isEmpty());
    ASSERT_TRUE(Server->WriteFile(Q("notes.txt.enc"), ReadLocal(work.filePath(Q("notes.txt.enc")))));
    ASSERT_TRUE(Server->WriteFile(Q("notes.zip"), ReadLocal(archive)));
    ASSERT_TRUE(Server->WriteFile(Q("broken.zip"), "no archive at all"));
    QDir(QFileInfo(archive).path()).removeRecursively(); // the packing run's own folder
    for (const QString &folder : {Q("skip"), Q("replace"), Q("broken")})
        QDir().mkpath(Local.filePath(folder));
    ASSERT_TRUE(WriteLocal(Local.filePath(Q("skip/notes.txt")), "mine"));
    ASSERT_TRUE(WriteLocal(Local.filePath(Q("replace/notes.txt")), "mine"));

    TTaskInfo *decrypt = Items.MakeItem(ttGet, Q("/notes.txt.enc"), Local.filePath(Q("notes.txt.enc")));
    decrypt->DoDecrypt = true;
    decrypt->EncDecPassword = Q("secret phrase");
    decrypt->EncryptionMethod = TEncryptionMethod::tmRijnDael256;
    TTaskInfo *broken = Items.MakeItem(ttGet, Q("/broken.zip"), Local.filePath(Q("broken/broken.zip")));
    TTaskInfo *skip = Items.MakeItem(ttGet, Q("/notes.zip"), Local.filePath(Q("skip/notes.zip")));
    TTaskInfo *replace = Items.MakeItem(ttGet, Q("/notes.zip"), Local.filePath(Q("replace/notes.zip")));
    for (TTaskInfo *item : {broken, skip, replace})
        item->DoUnPack = true;
    QStringList asked;
    Recorder.OnUnpackName = [&](const TUnpackNameMessage &AQuestion) {
        asked << AQuestion.TakenPath.mid(Local.path().size() + 1);
        const bool replacing = AQuestion.Transfer.Item == replace;
        return static_cast<qint64>(replacing ? TUnpackCollision::Replace : TUnpackCollision::Skip);
    };
    for (TTaskInfo *item : {decrypt, broken, skip, replace}) {
        Start(item);
        ASSERT_TRUE(Recorder.WaitAllFinished());
    }

    EXPECT_EQ(asked, QStringList({Q("skip/notes.txt"), Q("replace/notes.txt")}));
    EXPECT_EQ(ReadLocal(Local.filePath(Q("skip/notes.txt"))), QByteArray("mine"));
    EXPECT_EQ(ReadLocal(Local.filePath(Q("replace/notes.txt"))), QByteArray("from the archive"));
    const QString log = Recorder.LogLines.join(u'\n');
    EXPECT_EQ(Recorder.Count(WM_TRANSFER_COMPLETED), 2) << log.toStdString();
    EXPECT_EQ(Recorder.Count(WM_TRANSFER_FAILED), 2);
    EXPECT_TRUE(log.contains(Q("Unable to decrypt file!"))) << log.toStdString();
    EXPECT_TRUE(log.contains(Q("Unknown archive format!"))) << log.toStdString();
}

// A parked thread claimed by the scheduler does not end after its 3 s; it runs the item it is
// then given. Another login never gets it: another password, protocol, TLS setting or proxy.
TEST_P(FtpWorkerTest, ClaimedThreadOutlivesItsIdleEnd)
{
    ASSERT_TRUE(Server->WriteFile(Q("a.bin"), "first"));
    ASSERT_TRUE(Server->WriteFile(Q("b.bin"), "second"));
    TTaskInfo *first = Items.MakeItem(ttGet, Q("/a.bin"), Local.filePath(Q("a.bin")));
    TTaskInfo *second = Items.MakeItem(ttGet, Q("/b.bin"), Local.filePath(Q("b.bin")));
    const struct
    {
        const char *Name;
        std::function<void(TTaskInfo &)> Change;
    } strangers[] = {
        {"password", [](TTaskInfo &AItem) { AItem.Password = Q("other"); }},
        {"protocol",
         [](TTaskInfo &AItem) {
             AItem.Protocol = AItem.Protocol == TRemoteConnectionProtocol::rcpFTP ? TRemoteConnectionProtocol::rcpFTPES
                                                                                  : TRemoteConnectionProtocol::rcpFTP;
         }},
        {"other TLS mode",
         [](TTaskInfo &AItem) {
             AItem.Protocol = AItem.Protocol == TRemoteConnectionProtocol::rcpFTPS ? TRemoteConnectionProtocol::rcpFTPES
                                                                                   : TRemoteConnectionProtocol::rcpFTPS;
         }},
        {"AUTH SSL", [](TTaskInfo &AItem) { AItem.SSLConnectionInfo().SSLAuthType = sslatSSL; }},
        {"data in clear", [](TTaskInfo &AItem) { AItem.SSLConnectionInfo().EncryptChannel = false; }},
        {"client certificate", [](TTaskInfo &AItem) { AItem.SSLConnectionInfo().CertificateFileName = Q("/tmp/c.pem"); }},
        {"proxy",
         [](TTaskInfo &AItem) {
             AItem.ProxyName = Q("127.0.0.1");
             AItem.ProxyType = TOFtpConnectionType::ftpSocks5;
             AItem.ProxyPort = Q("1080");
         }},
    };
    std::vector<TTaskInfo *> strangerItems;
    for (const auto &stranger : strangers) {
        TTaskInfo *item = Items.MakeItem(ttGet, Q("/b.bin"), Local.filePath(Q("c.bin")));
        stranger.Change(*item);
        strangerItems.push_back(item);
    }
    // Proxy values without a proxy name change nothing: the connection is direct either way.
    TTaskInfo *direct = Items.MakeItem(ttGet, Q("/b.bin"), Local.filePath(Q("b.bin")));
    direct->ProxyType = TOFtpConnectionType::ftpSocks5;
    direct->ProxyPort = Q("1080");
    EXPECT_EQ(TTransferLogin::Of(*direct), TTransferLogin::Of(*second));
    TCustomRemoteFileStorageThread *claimed = nullptr;
    Recorder.OnParked = [&](TCustomRemoteFileStorageThread *) {
        if (claimed)
            return;
        for (size_t i = 0; i < strangerItems.size(); ++i)
            EXPECT_EQ(IdleThreads().TakeFor(*strangerItems[i]), nullptr) << strangers[i].Name;
        claimed = IdleThreads().TakeFor(*second);
    };
    Start(first);
    ASSERT_TRUE(TTransferRecorder::PumpUntil([&] { return claimed != nullptr; }));
    TTransferRecorder::PumpUntil([] { return false; }, 4000);
    EXPECT_EQ(Recorder.Finished, 0) << "the claimed thread is still there";
    ASSERT_TRUE(TransferTokenPools().TryAcquire(TTokenFamily::tfFTP));
    ASSERT_TRUE(claimed->Restart(&Recorder.Receiver, nullptr, second, 0));
    ASSERT_TRUE(Recorder.WaitAllFinished());
    EXPECT_EQ(ReadLocal(Local.filePath(Q("b.bin"))), "second");
    EXPECT_EQ(Recorder.Count(WM_TRANSFER_COMPLETED), 2);
    EXPECT_EQ(Recorder.Finished, 1);
    EXPECT_EQ(FreeTokens(), 3);
}

// An upload into a missing folder fails with 550, creates the folder and succeeds next time.
TEST_P(FtpWorkerTest, UploadCreatesTheMissingFolder)
{
    g_RetryAmount = 2;
    ASSERT_TRUE(WriteLocal(Local.filePath(Q("up.txt")), "content"));
    TTaskInfo *item = Items.MakeItem(ttPut, Q("/newdir/up.txt"), Local.filePath(Q("up.txt")), 7);
    Start(item);
    ASSERT_TRUE(Recorder.WaitAllFinished());
    EXPECT_EQ(ReadLocal(Server->FilePath(Q("newdir/up.txt"))), "content");
    EXPECT_EQ(Recorder.Count(WM_TRANSFER_REPAINT), 1);
    EXPECT_EQ(Recorder.Count(WM_TRANSFER_COMPLETED), 1);
    EXPECT_EQ(item->Retry(), 2);
}

// Files handed one after the other to the parked thread: TYPE and CWD go only where the type or
// the folder changes (also after a folder that a failed attempt made), a whole upload sends no
// "REST 0", and every file arrives whole.
TEST_P(FtpWorkerTest, ParkedThreadSetsTypeAndFolderOnlyWhenTheyChange)
{
    g_RetryAmount = 2;
    // Text by choice: the name rule's text would go binary to these Unix servers.
    g_TransferMode = 2;
    const QByteArray content = PseudoRandomBytes(20000, 21);
    ASSERT_TRUE(Server->WriteFile(Q("a/1.bin"), content));
    ASSERT_TRUE(Server->WriteFile(Q("a/2.bin"), content.left(3000)));
    ASSERT_TRUE(Server->WriteFile(Q("a/3.txt"), "line one\r\nline two\r\n"));
    ASSERT_TRUE(WriteLocal(Local.filePath(Q("4.bin")), content.left(5000)));
    ASSERT_TRUE(WriteLocal(Local.filePath(Q("5.bin")), content.left(7000)));
    const struct
    {
        TTaskType Direction;
        const char *Remote;
        const char *Local;
        bool Binary;
    } files[] = {
        {ttGet, "/a/1.bin", "1.bin", true},    {ttGet, "/a/2.bin", "2.bin", true},
        {ttGet, "/a/3.txt", "3.txt", false},   {ttPut, "/a/4.bin", "4.bin", true},
        {ttPut, "/new/5.bin", "5.bin", true},  {ttGet, "/a/2.bin", "2-again.bin", true},
    };
    std::vector<TTaskInfo *> items;
    for (const auto &file : files) {
        TTaskInfo *item = Items.MakeItem(file.Direction, Q(file.Remote), Local.filePath(Q(file.Local)));
        item->Binary = file.Binary;
        if (file.Direction == ttPut)
            item->SetFilesize(QFileInfo(item->LocalFile).size());
        items.push_back(item);
    }
    size_t next = 1;
    Recorder.OnParked = [&](TCustomRemoteFileStorageThread *AThread) {
        if (next == items.size())
            return;
        ASSERT_EQ(IdleThreads().TakeFor(*items[next]), AThread);
        ASSERT_TRUE(TransferTokenPools().TryAcquire(TTokenFamily::tfFTP));
        ASSERT_TRUE(AThread->Restart(&Recorder.Receiver, nullptr, items[next++], 0));
    };
    Start(items[0]);
    ASSERT_TRUE(Recorder.WaitAllFinished());
    ASSERT_EQ(next, items.size());

    EXPECT_EQ(ReadLocal(Local.filePath(Q("1.bin"))), content);
    EXPECT_EQ(ReadLocal(Local.filePath(Q("2.bin"))), content.left(3000));
    EXPECT_EQ(ReadLocal(Local.filePath(Q("2-again.bin"))), content.left(3000));
    EXPECT_TRUE(ReadLocal(Local.filePath(Q("3.txt"))).startsWith("line one"));
    EXPECT_EQ(ReadLocal(Server->FilePath(Q("a/4.bin"))), content.left(5000));
    EXPECT_EQ(ReadLocal(Server->FilePath(Q("new/5.bin"))), content.left(7000));
    EXPECT_EQ(Recorder.Count(WM_TRANSFER_COMPLETED), 6);
    EXPECT_EQ(Recorder.Count(WM_TRANSFER_REPAINT), 1) << "the upload into the missing folder, once";
    EXPECT_EQ(Recorder.Count(WM_TRANSFER_FAILED), 0);
    for (TTaskInfo *item : {items[1], items[2], items[3], items[5]})
        EXPECT_EQ(Recorder.Numbers(item), (std::vector<int>{WM_TRANSFER_STATUS, WM_TRANSFER_DONE, WM_TRANSFER_COMPLETED}));

    const QString commands = Recorder.LogLines.filter(QRegularExpression(Q("^> "))).join(u'\n');
    EXPECT_EQ(Recorder.LogLines.filter(QRegularExpression(Q("^> TYPE "))),
              (QStringList{Q("> TYPE I"), Q("> TYPE A"), Q("> TYPE I")}))
        << commands.toStdString();
    EXPECT_EQ(Recorder.LogLines.filter(QRegularExpression(Q("^> CWD "))),
              (QStringList{Q("> CWD /a/"), Q("> CWD /new/"), Q("> CWD /new/"), Q("> CWD /a/")}))
        << commands.toStdString();
    EXPECT_EQ(Recorder.LogLines.filter(QRegularExpression(Q("^> REST "))), QStringList()) << commands.toStdString();
}

// Items the window offers run one after another on the worker. The passive command of a file in
// the folder of the one before goes out as soon as that one's transfer has ended, and for a
// download over a plain connection its RETR as soon as the passive reply is in; a file in
// another folder asks after its CWD, a download of unknown size after its SIZE. No passive
// command is sent for nothing.
TEST_P(FtpWorkerTest, OfferedFilesOfOneFolderAskForTheirDataPortAhead)
{
    const struct
    {
        TTaskType Direction;
        const char *Remote;
        const char *Local;
        int Size;
    } files[] = {
        {ttGet, "/a/1.bin", "1.bin", 20000}, {ttGet, "/a/2.bin", "2.bin", 0},     {ttPut, "/a/3.bin", "3.bin", 7000},
        {ttGet, "/b/4.bin", "4.bin", 3000},  {ttGet, "/a/5.bin", "5.bin", 50000}, {ttGet, "/a/6.bin", "6.bin", 9000},
        {ttGet, "/a/7.bin", "7.bin", 1},     {ttGet, "/a/8.bin", "8.bin", 300000},
    };
    std::vector<TTaskInfo *> items;
    std::vector<QByteArray> contents;
    for (const auto &file : files) {
        contents.push_back(PseudoRandomBytes(file.Size, 70 + quint32(items.size())));
        const QString local = Local.filePath(Q(file.Local));
        ASSERT_TRUE(file.Direction == ttPut ? WriteLocal(local, contents.back())
                                            : Server->WriteFile(Q(file.Remote).mid(1), contents.back()));
        items.push_back(Items.MakeItem(file.Direction, Q(file.Remote), local, file.Size));
    }
    std::vector<TTransferHandOver::TOffer> offers;
    for (size_t i = 1; i < items.size(); ++i)
        offers.push_back(TTransferHandOver::TOffer::Of(items[i], nullptr));
    TransferHandOver().Offer(&Recorder.Receiver, std::move(offers), TSettingsValue::FromGlobals());
    Start(items.front());
    ASSERT_TRUE(Recorder.WaitAllFinished());
    TransferHandOver().Forget(&Recorder.Receiver);

    const QString log = Recorder.LogLines.join(u'\n');
    for (size_t i = 0; i < items.size(); ++i) {
        SCOPED_TRACE(files[i].Remote);
        const bool upload = files[i].Direction == ttPut;
        EXPECT_EQ(ReadLocal(upload ? Server->FilePath(Q(files[i].Remote).mid(1)) : items[i]->LocalFile), contents[i]);
    }
    EXPECT_EQ(Recorder.Count(WM_TRANSFER_COMPLETED), int(items.size())) << log.toStdString();
    EXPECT_EQ(Recorder.LogLines.filter(QRegularExpression(Q("^> (PASV|EPSV)$"))).size(), items.size()) << log.toStdString();
    // Over a plain connection the downloads 6 to 8 have had their RETR sent ahead too; over TLS
    // only their passive command.
    const bool plain = GetParam().Tls == FtpTls::None;
    EXPECT_EQ(Recorder.LogLines.filter(Q("! The passive command sent ahead serves this transfer")).size(),
              plain ? 1 : 4)
        << log.toStdString();
    EXPECT_EQ(Recorder.LogLines.filter(Q("! The RETR sent ahead serves this transfer")).size(), plain ? 3 : 0)
        << log.toStdString();
    EXPECT_EQ(Recorder.LogLines.filter(Q("> USER ")).size(), 1) << log.toStdString();
}

// A worker that logs in ahead parks ready with no token and no item; the first item of its
// login runs on it without a login of its own. One whose login is refused ends and leaves the
// parked ones, so that the items go to a worker of their own.
TEST_P(FtpWorkerTest, ALoginAheadServesTheFirstItemOfItsLogin)
{
    const QByteArray content = PseudoRandomBytes(70000, 29);
    ASSERT_TRUE(Server->WriteFile(Q("ahead.bin"), content));
    TTaskInfo *download = Items.MakeItem(ttGet, Q("/ahead.bin"), Local.filePath(Q("ahead.bin")), content.size());
    const struct
    {
        const char *Name;
        QString Password; // empty: the site's
        bool Parks;
    } cases[] = {
        {"logged in", QString(), true},
        {"refused", Q("not the password"), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        Recorder.Messages.clear();
        TCustomRemoteFileStorageThread *taken = nullptr;
        Recorder.OnParked = [&](TCustomRemoteFileStorageThread *AThread) {
            if (taken)
                return;
            EXPECT_TRUE(AThread->Ready());
            EXPECT_FALSE(AThread->LogsInAhead());
            EXPECT_FALSE(IdleThreads().AwaitsLoginFor(*download));
            EXPECT_EQ(FreeTokens(), 3) << "it holds no token";
            taken = IdleThreads().TakeFor(*download);
            ASSERT_EQ(taken, AThread);
            ASSERT_TRUE(TransferTokenPools().TryAcquire(TTokenFamily::tfFTP));
            EXPECT_TRUE(taken->Restart(&Recorder.Receiver, nullptr, download, 0));
        };
        TCustomRemoteFileStorageThread *thread =
            TCustomRemoteFileStorageThread::LogInAhead(&Recorder.Receiver, Items.MakeLogin(c.Password));
        ASSERT_NE(thread, nullptr);
        Recorder.Live.insert(thread);
        const bool sameLogin = c.Password.isEmpty();
        EXPECT_EQ(IdleThreads().HasThreadFor(*download), sameLogin);
        ASSERT_TRUE(Recorder.WaitAllFinished());

        EXPECT_EQ(taken == thread, c.Parks);
        EXPECT_EQ(ReadLocal(download->LocalFile) == content, c.Parks);
        EXPECT_EQ(Recorder.Count(WM_DIALUP_REQUEST), 1) << "one login in all";
        EXPECT_EQ(Recorder.Count(WM_TRANSFER_FAILED), 0);
        EXPECT_EQ(Recorder.Count(WM_TRANSFER_THREAD_FINISHED), 1);
        if (c.Parks) {
            EXPECT_EQ(Recorder.Numbers(download),
                      (std::vector<int>{WM_TRANSFER_STATUS, WM_TRANSFER_DONE, WM_TRANSFER_COMPLETED}));
        } else {
            EXPECT_TRUE(Recorder.Numbers(download).empty()) << "no message names an item";
        }
        EXPECT_FALSE(IdleThreads().AwaitsLoginFor(*download));
        EXPECT_EQ(FreeTokens(), 3);
        QFile::remove(download->LocalFile);
        download->SetTaskState(TTaskInfo::tsPending);
    }
}

// Without the user's trust the fixture's self-signed certificate fails the transfer.
TEST_P(FtpWorkerTest, UntrustedCertificateFails)
{
    if (GetParam().Tls == FtpTls::None)
        GTEST_SKIP() << "no certificate on a plain connection";
    TrustedCertificates().Clear();
    ASSERT_TRUE(Server->WriteFile(Q("a.bin"), "data"));
    TTaskInfo *item = Items.MakeItem(ttGet, Q("/a.bin"), Local.filePath(Q("a.bin")));
    Start(item);
    ASSERT_TRUE(Recorder.WaitAllFinished());
    EXPECT_EQ(Recorder.Count(WM_TRANSFER_FAILED), 1);
    EXPECT_EQ(Recorder.Count(WM_TRANSFER_COMPLETED), 0);
    EXPECT_FALSE(QFile::exists(Local.filePath(Q("a.bin"))));
    EXPECT_EQ(FreeTokens(), 3);
}

const TServerCase Cases[] = {
    {"VsftpdPlain", TServerKind::Vsftpd, FtpTls::None},
    {"VsftpdExplicitTls", TServerKind::Vsftpd, FtpTls::Explicit},
    {"VsftpdImplicitTls", TServerKind::Vsftpd, FtpTls::Implicit},
    {"PyftpdlibPlain", TServerKind::Pyftpdlib, FtpTls::None},
};

INSTANTIATE_TEST_SUITE_P(Servers, FtpWorkerTest, ::testing::ValuesIn(Cases),
                         [](const ::testing::TestParamInfo<TServerCase> &AInfo) { return std::string(AInfo.param.Name); });

} // namespace
