// The remote pane's folder transfers against vsftpd with the real workers: whole trees both ways
// checked by SHA-256, the answers about existing targets, odd names and links, and the packed and
// encrypted uploads.
#include "tests/client/transfers/TransferItemsTesting.h"

#include "client/browsing/ovRemoteRefresh.h"
#include "client/folders/ovFolderTransfers.h"
#include "client/program/ovCommandLine.h"
#include "engine/archive/ovArchiveManager.h"
#include "engine/ciphers/hashtools.h"
#include "engine/globals/ovTempFiles.h"
#include "engine/options/OrvoGlobalsSettings.h"
#include "engine/sites/ovSiteStore.h"
#include "tests/support/TestBytes.h"

#include "client/panes/ovLocalExplorer.h"
#include "client/panes/ovLocalFileListModel.h"
#include "client/panes/ovRemoteExplorerPage.h"
#include "client/panes/ovRemoteFileListModel.h"
#include "client/panes/ovSortListView.h"
#include "tests/support/TestText.h"

#include "engine/ui/ovWaitDlg.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <QDirIterator>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

namespace {


// Fixture for tests that write files straight onto the server's disk and the local folder, start a
// transfer through the window, wait until it is idle and then compare the bytes on disk. Questions
// the transfer will ask are answered beforehand: Dialogs.Expect queues one answer per question, in
// the order the dialogs come up. Paths are built by appending relative names to ServerRoot and
// LocalRoot(), which both end with a slash.
class FolderTransfersTest : public TransferItemsTest
{
protected:
    void SetUp() override
    {
        // The globals are set after the base set-up, so the values below hold whatever the base
        // class did.
        TransferItemsTest::SetUp();
        // Zero is the "ask" setting, with which conflicts bring up ConflictDialog. The reset
        // matters because the table test leaves crSkip | crApplyAll in both globals.
        g_DefaultDownload = 0;
        g_DefaultUpload = 0;
        // Done() waits for an empty transfer list, which needs finished rows to be removed.
        g_DelCompleted = true;
        g_EncMethod = 0;
        // The path of a made-up file is taken and its name cut off, which leaves the server's
        // folder. The slash at the end is relied on by Write and by the tests.
        ServerRoot = QFileInfo(Server->Folder().FilePath(Q("x"))).path() + u'/';
        // The suite shares one server folder.
        for (const QString &name : QDir(ServerRoot).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
            // The first call removes files and fails on folders, which then go with their content.
            // Hidden entries are listed as well, so dot files of an earlier test do not stay
            // either.
            if (!QFile::remove(ServerRoot + name))
                QDir(ServerRoot + name).removeRecursively();
        }
    }
    QString LocalRoot() const { return Local.path() + u'/'; }
    // Waits until no worker and no thread is left, no transfer is started and the list is empty. A
    // row that stays in the list keeps the condition false, so a test with g_DelCompleted off
    // needs a wait of its own without the row count.
    bool Done()
    {
        return TTransferRecorder::PumpUntil([this] {
            return Window->Transfers().Workers().Count() == 0 && RunningThreadCount() == 0
                   && !Window->Transfers().TransferStarted()
                   && Window->Transfers().TransferView()->Model().NodeCount() == 0;
        });
    }
    /// Writes a file; the server's files and folders belong to the server's account.
    bool Write(const QString &APath, const QByteArray &AData)
    {
        // The prefix decides the side: ServerRoot + "tree/top.txt" is handed to the server's
        // folder as "tree/top.txt", because WriteFile takes relative paths.
        if (APath.startsWith(ServerRoot))
            return Server->Folder().WriteFile(APath.mid(ServerRoot.size()), AData);
        // QFile does not create missing folders on open, so the parents are made first.
        QDir().mkpath(QFileInfo(APath).path());
        QFile file(APath);
        // A short write counts as a failure. The file is closed on return, so the data is on disk
        // before the caller goes on.
        return file.open(QIODevice::WriteOnly) && file.write(AData) == AData.size();
    }
    // Unlike in Write, the path is relative to the server's folder and has no ServerRoot in front.
    bool MakeServerFolder(const QString &APath) { return Server->Folder().MakeFolder(APath); }
    /// Writes the same small tree below ARoot: top.txt, sub/a.bin, sub/deeper/b.bin.
    bool WriteTree(const QString &ARoot, int ASeed)
    {
        // The three files use ASeed, ASeed + 1 and ASeed + 2, so a mix-up between them shows in
        // the content. With seed 5, a.bin can be recomputed as PseudoRandomBytes(70000, 6).
        return Write(ARoot + Q("tree/top.txt"), PseudoRandomBytes(100, ASeed))
               && Write(ARoot + Q("tree/sub/a.bin"), PseudoRandomBytes(70000, ASeed + 1))
               && Write(ARoot + Q("tree/sub/deeper/b.bin"), PseudoRandomBytes(3000, ASeed + 2));
    }
    QString ServerRoot;
};

// The tree goes down, then up again into another folder, and each leg is compared by digest with
// its source. The recorded script is checked last, as it covers both legs.
TEST_F(FolderTransfersTest, TreesGoBothWaysAndColonsStayInTheNames)
{
    ASSERT_TRUE(WriteTree(ServerRoot, 1));
    ASSERT_TRUE(Write(ServerRoot + Q("tree/a:b.txt"), "colon"));
    ASSERT_TRUE(Write(ServerRoot + Q("solo.txt"), "solo"));
    // Lies next to the chosen entries and must not turn up among the recorded calls.
    ASSERT_TRUE(Write(ServerRoot + Q("left.txt"), "not chosen"));
    const QString down = LocalRoot() + Q("down/");
    ASSERT_TRUE(QDir().mkpath(down));

    // Has to be on before the first transfer, or the download calls would be missing from the
    // script.
    Window->SetRecordingStarted(true);
    DownloadRemoteDirectoryContent(*Window, Q("/"), down, {Q("tree"), Q("solo.txt")});
    ASSERT_TRUE(Done());
    EXPECT_EQ(TreeDigest(down + Q("tree")), TreeDigest(ServerRoot + Q("tree")));

    // Back up under another name of the parent folder.
    ASSERT_TRUE(MakeServerFolder(Q("up")));
    // The folder "up" was made on the disk, past the client, so the pane is refreshed before the
    // upload uses it.
    RefreshSmart(*Window);
    UploadLocalDirectoryContent(*Window, down, Q("/up"), {Q("tree"), Q("solo.txt")});
    ASSERT_TRUE(Done());
    EXPECT_EQ(TreeDigest(ServerRoot + Q("up/tree")), TreeDigest(down + Q("tree"))) << Lines.join(u'\n').toStdString();
    EXPECT_EQ(ReadLocal(ServerRoot + Q("up/solo.txt")), "solo");
    // The recorder has a call for each chosen entry, as a script repeats it: the walk of a
    // folder is one line, a file its own; nothing of the levels below, no unchosen neighbour.
    QStringList calls = Window->RecordingScript()->filter(QRegularExpression(Q("^OrvoFTP\\.")));
    // Sorting makes the comparison independent of the order of recording. The expected list below
    // is in alphabetical order for the same reason: DownloadDirWait, DownloadFileWait,
    // UploadDirWait, UploadFileWait.
    calls.sort();
    // %1 is the command, %2 the local path and %3 the remote one. Note the difference in the last
    // argument: a folder upload names the parent "/up/", while a file upload names the full target
    // "/up/solo.txt".
    const QString site = Q("OrvoFTP.%1 \"\\\\ovp\\items\\\", \"\", \"\", \"\", \"\", \"%2\", \"%3\"");
    EXPECT_EQ(calls.join(u'\n').toStdString(),
              QStringList({site.arg(Q("DownloadDirWait"), down + Q("tree/"), Q("/tree/")),
                           site.arg(Q("DownloadFileWait"), down + Q("solo.txt"), Q("/solo.txt")),
                           site.arg(Q("UploadDirWait"), down + Q("tree/"), Q("/up/")),
                           site.arg(Q("UploadFileWait"), down + Q("solo.txt"), Q("/up/solo.txt"))})
                  .join(u'\n')
                  .toStdString());
    Window->RecordingScript()->clear();
}

// Runs the 17 cases in both directions, 34 transfers in all. Each starts from the same pair of
// files, queues exactly the answers the case should need, and checks the conflicting file as well
// as any unique names made beside it.
TEST_F(FolderTransfersTest, AnswersAboutExistingTargetsAsOneTable)
{
    // One conflicting file (the source newer and longer) in one conflicting folder.
    enum TFile { Target, Source, Resumed };
    // The values index the array of expected contents further down, so both must keep the same
    // order.
    const struct
    {
        const char *Name;
        int Default;
        // A single entry means that the folder's answer settles the matter and no question about
        // the file follows. The "all" cases have none, since the default already decides.
        std::vector<TModalResult> Asked; // folder answer first, then the file answer
        TFile File;                      // what the conflicting file holds afterwards
        bool Unique;                     // a unique name holds the source file
        bool FolderUnique;               // a unique folder holds the source tree
    } cases[] = {
        {"ask: overwrite", 0, {crOverwrite, crOverwrite}, Source, false, false},
        {"ask: newer", 0, {crOverwrite, crOverwriteNewer}, Source, false, false},
        {"ask: size", 0, {crOverwrite, crOverwriteSize}, Source, false, false},
        {"ask: size or newer", 0, {crOverwrite, crOverwriteSizeDate}, Source, false, false},
        {"ask: resume", 0, {crOverwrite, crResume}, Resumed, false, false},
        {"ask: unique file", 0, {crOverwrite, crStoreUnique}, Target, true, false},
        {"ask: skip", 0, {crOverwrite, crSkip}, Target, false, false},
        {"ask: unique folder", 0, {crStoreUnique}, Target, false, true},
        {"ask: skip folder", 0, {crSkip}, Target, false, false},
        {"ask: cancel", 0, {mrCancel}, Target, false, false},
        {"all: overwrite", crOverwrite | crApplyAll, {}, Source, false, false},
        {"all: newer", crOverwriteNewer | crApplyAll, {}, Source, false, false},
        {"all: size", crOverwriteSize | crApplyAll, {}, Source, false, false},
        {"all: size or newer", crOverwriteSizeDate | crApplyAll, {}, Source, false, false},
        {"all: resume", crResume | crApplyAll, {}, Resumed, false, false},
        {"all: unique", crStoreUnique | crApplyAll, {}, Target, false, true},
        {"all: skip", crSkip | crApplyAll, {}, Target, false, false},
    };
    // The source is longer (5000 against 100 bytes) and, after the target is dated back to 2001,
    // also newer. That is why the newer, size and combined answers all end in an overwrite here.
    // The different seeds make the first 100 bytes differ, which the resume case depends on.
    const QByteArray source = PseudoRandomBytes(5000, 7), target = PseudoRandomBytes(100, 8);
    const QDateTime old(QDate(2001, 1, 1), QTime(12, 0));
    for (const bool download : {true, false}) {
        for (const auto &test : cases) {
            SCOPED_TRACE(std::string(download ? "download " : "upload ") + test.Name);
            // Both sides are cleared, so what one case or direction left in "c" cannot influence
            // the next.
            QDir(ServerRoot + Q("c")).removeRecursively();
            QDir(LocalRoot() + Q("c")).removeRecursively();
            const QString from = download ? ServerRoot : LocalRoot();
            const QString to = download ? LocalRoot() : ServerRoot;
            ASSERT_TRUE(Write(from + Q("c/f.bin"), source));
            ASSERT_TRUE(Write(to + Q("c/f.bin"), target));
            {
                // The time is set after the content, because writing would make it current again.
                // The block closes the file before the transfer touches it.
                QFile file(to + Q("c/f.bin"));
                ASSERT_TRUE(file.open(QIODevice::ReadWrite));
                ASSERT_TRUE(file.setFileTime(old, QFileDevice::FileModificationTime));
            }
            // The files were replaced on disk, past the client, so the listing is renewed before
            // the transfer compares sizes and times.
            RefreshSmart(*Window);
            g_DefaultDownload = g_DefaultUpload = test.Default;
            // The queue order is the order of the questions: the folder "c" first, then f.bin
            // inside it.
            for (const TModalResult answer : test.Asked)
                Dialogs.Expect(Q("ConflictDialog"), answer);

            if (download)
                DownloadRemoteDirectoryContent(*Window, Q("/"), LocalRoot(), {Q("c")});
            else
                UploadLocalDirectoryContent(*Window, LocalRoot(), Q("/"), {Q("c")});
            ASSERT_TRUE(Done());

            // A resumed file keeps the target's 100 bytes and gains the source's last 4900. The
            // result has the source's length but not its start, which proves that only the rest
            // was transferred.
            const QByteArray expected[] = {target, source, target + source.mid(target.size())};
            EXPECT_EQ(ReadLocal(to + Q("c/f.bin")), expected[test.File]);
            // A unique file name adds an underscore part before the extension; f.bin itself does
            // not match the pattern.
            const QStringList files = QDir(to + Q("c")).entryList({Q("f_*.bin")}, QDir::Files);
            EXPECT_EQ(files.size(), test.Unique ? 1 : 0) << files.join(u' ').toStdString();
            const QStringList folders = QDir(to).entryList({Q("c_*")}, QDir::Dirs);
            EXPECT_EQ(folders.size(), test.FolderUnique ? 1 : 0);
            // The expectation above does not stop the test, so the size is checked again before
            // first() is used on the list.
            if (test.FolderUnique && folders.size() == 1) {
                EXPECT_EQ(ReadLocal(to + folders.first() + Q("/f.bin")), source);
            }
            // The clean-up at the top of the loop removes only "c". A unique folder left here
            // would be counted in the next case.
            for (const QString &folder : folders)
                QDir(to + folder).removeRecursively();
        }
    }
}

// Two operations, each with two conflicting files but only one file answer queued: the second file
// has to follow the first answer without a question.
TEST_F(FolderTransfersTest, ResumeAndNewerGivenOnceHoldForTheRestOfTheOperation)
{
    const QByteArray full = PseudoRandomBytes(9000, 3);
    ASSERT_TRUE(Write(ServerRoot + Q("r/one.bin"), full));
    ASSERT_TRUE(Write(ServerRoot + Q("r/two.bin"), full));
    // The local files are true beginnings of the full content, 4000 and 2000 of 9000 bytes, so a
    // correct resume of either one yields exactly the full file.
    ASSERT_TRUE(Write(LocalRoot() + Q("r/one.bin"), full.left(4000)));
    ASSERT_TRUE(Write(LocalRoot() + Q("r/two.bin"), full.left(2000)));
    Dialogs.Expect(Q("ConflictDialog"), crOverwrite);
    Dialogs.Expect(Q("ConflictDialog"), crResume); // without "for all": holds for two.bin too
    // Finished rows stay in the list so that their ResumeTransfer flags can be read. The wait
    // below therefore leaves out the row count that Done() includes.
    g_DelCompleted = false;
    DownloadRemoteDirectoryContent(*Window, Q("/"), LocalRoot(), {Q("r")});
    ASSERT_TRUE(TTransferRecorder::PumpUntil([this] {
        return Window->Transfers().Workers().Count() == 0 && RunningThreadCount() == 0
               && !Window->Transfers().TransferStarted();
    }));
    const TTransferViewModel &rows = Window->Transfers().TransferView()->Model();
    // An assertion rather than an expectation, since the next lines access rows 0 and 1.
    ASSERT_EQ(rows.NodeCount(), 2);
    EXPECT_TRUE(rows.ItemAt(0)->ResumeTransfer);
    EXPECT_TRUE(rows.ItemAt(1)->ResumeTransfer);
    // A shared TaskID ties both rows to one operation, the span for which the answer holds.
    EXPECT_EQ(rows.ItemAt(0)->TaskID, rows.ItemAt(1)->TaskID);
    EXPECT_EQ(ReadLocal(LocalRoot() + Q("r/one.bin")), full);
    EXPECT_EQ(ReadLocal(LocalRoot() + Q("r/two.bin")), full);

    // "Newer" given once: the older of two later conflicts stays without a further question.
    g_DelCompleted = true;
    // Rows of the first operation may still be listed, so the second wait also does without the
    // row count.
    ASSERT_TRUE(Write(ServerRoot + Q("n/older.bin"), "server old"));
    ASSERT_TRUE(Write(ServerRoot + Q("n/newer.bin"), "server new"));
    ASSERT_TRUE(Write(LocalRoot() + Q("n/older.bin"), "local"));
    ASSERT_TRUE(Write(LocalRoot() + Q("n/newer.bin"), "local"));
    // For older.bin the server has 2001 against 2010 locally, so the local file stays. For
    // newer.bin it has 2020 against 2010, so the server's file replaces it. Whichever is asked
    // about first, the other gets the same rule.
    for (const auto &[path, year] : {std::pair{ServerRoot + Q("n/older.bin"), 2001}, std::pair{LocalRoot() + Q("n/older.bin"), 2010},
                                     std::pair{ServerRoot + Q("n/newer.bin"), 2020}, std::pair{LocalRoot() + Q("n/newer.bin"), 2010}}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(QDateTime(QDate(year, 6, 1), QTime(12, 0)), QFileDevice::FileModificationTime));
    }
    Dialogs.Expect(Q("ConflictDialog"), crOverwrite);      // the folder
    Dialogs.Expect(Q("ConflictDialog"), crOverwriteNewer); // the first file, not for all
    DownloadRemoteDirectoryContent(*Window, Q("/"), LocalRoot(), {Q("n")});
    ASSERT_TRUE(TTransferRecorder::PumpUntil([this] {
        return Window->Transfers().Workers().Count() == 0 && RunningThreadCount() == 0
               && !Window->Transfers().TransferStarted();
    }));
    EXPECT_EQ(ReadLocal(LocalRoot() + Q("n/older.bin")), QByteArray("local"));
    EXPECT_EQ(ReadLocal(LocalRoot() + Q("n/newer.bin")), QByteArray("server new"));
}

// The chosen folder is entered although the filter hides folders, while the folders inside it are
// passed over. The mask includes *.bin, so a.bin in "sub" would arrive if "sub" were entered.
TEST_F(FolderTransfersTest, AMaskHidingFoldersStillEntersTheSelectedFolderOnly)
{
    ASSERT_TRUE(WriteTree(ServerRoot, 4));
    TFilesFilter mask;
    mask.ShowFolders = false;
    mask.IncludeMask = Q("*.txt;*.bin");
    mask.Active = true;
    // Expect returns the queued answer by reference; the filter put into it is what the dialog
    // hands back.
    Dialogs.Expect(Q("ExecuteFilterDialog"), mrOk).Filter = mask;
    DownloadRemoteDirectoryContent(*Window, Q("/"), LocalRoot(), {Q("tree")}, false, true, false, false);
    ASSERT_TRUE(Done());
    EXPECT_TRUE(QFileInfo::exists(LocalRoot() + Q("tree/top.txt")));
    EXPECT_FALSE(QFileInfo::exists(LocalRoot() + Q("tree/sub")));
    // The filter applies to this one download and must not stay active in the window.
    EXPECT_FALSE(Window->TempFilter().Active);
}

// Both name questions are confirmed with OK, the second with an empty text. The exact list at the
// end shows that b.txt arrives neither under its own name nor under another.
TEST_F(FolderTransfersTest, AnEmptyNewNamePassesTheEntryOver)
{
    ASSERT_TRUE(Write(LocalRoot() + Q("n/a.txt"), "a"));
    ASSERT_TRUE(Write(LocalRoot() + Q("n/b.txt"), "b"));
    Dialogs.Expect(Q("InputQuery"), mrOk).Text = Q("renamed.txt");
    Dialogs.Expect(Q("InputQuery"), mrOk).Text = QString();
    UploadLocalDirectoryContent(*Window, LocalRoot() + Q("n"), Q("/"), {Q("a.txt"), Q("b.txt")}, true, false, false,
                                false, false);
    ASSERT_TRUE(Done());
    EXPECT_EQ(QDir(ServerRoot).entryList(QDir::Files), QStringList{Q("renamed.txt")});
}

// A link that leads to a folder above itself would make the walk endless, so it is logged and
// skipped. A link to a sibling has an end and is walked like a folder. Both directions are tested.
TEST_F(FolderTransfersTest, LinksBackUpEndWithOneLogLineEachAndOtherLinksAreEntered)
{
    ASSERT_TRUE(WriteTree(ServerRoot, 5));
    // Link targets are relative to the folder holding the link: "tree/up" leads to the server's
    // root and "tree/sub/top" back to "tree". "tree/twin" leads to its sibling "sub".
    ASSERT_TRUE(QFile::link(Q("../"), ServerRoot + Q("tree/up")));
    ASSERT_TRUE(QFile::link(Q("../../tree/"), ServerRoot + Q("tree/sub/top")));
    ASSERT_TRUE(QFile::link(Q("sub/"), ServerRoot + Q("tree/twin")));
    DownloadRemoteDirectoryContent(*Window, Q("/"), LocalRoot(), {Q("tree")});
    ASSERT_TRUE(Done());
    // Three lines for two such links: "twin" shows the content of "sub", so "top" is met a second
    // time as /tree/twin/top.
    EXPECT_EQ(Lines.filter(Q("\" was not entered")).size(), 3) << Lines.join(u'\n').toStdString();
    for (const QString &link : {Q("/tree/up"), Q("/tree/sub/top"), Q("/tree/twin/top")})
        EXPECT_EQ(Lines.filter(link + Q("\" was not entered")).size(), 1) << link.toStdString();
    EXPECT_FALSE(QFileInfo::exists(LocalRoot() + Q("tree/up")));
    EXPECT_FALSE(QFileInfo::exists(LocalRoot() + Q("tree/sub/top")));
    // The link to a sibling is a folder of its own here, with the sibling's files.
    for (const QString &file : {Q("a.bin"), Q("deeper/b.bin")})
        EXPECT_EQ(FileSha256(LocalRoot() + Q("tree/twin/") + file), FileSha256(ServerRoot + Q("tree/sub/") + file))
            << file.toStdString();
    // The download makes a real folder with copies, not a link.
    EXPECT_FALSE(QFileInfo(LocalRoot() + Q("tree/twin")).isSymLink());

    // With the server's tree gone the upload meets no existing targets, so no conflict answers
    // need to be queued.
    QDir(ServerRoot + Q("tree")).removeRecursively();
    // An absolute link this time, to the folder that contains "tree" and so above the link itself.
    ASSERT_TRUE(QFile::link(LocalRoot(), LocalRoot() + Q("tree/sub/parent")));
    RefreshSmart(*Window);
    UploadLocalDirectoryContent(*Window, LocalRoot(), Q("/"), {Q("tree")});
    ASSERT_TRUE(Done());
    EXPECT_EQ(Lines.filter(Q("tree/sub/parent\" was not entered")).size(), 1) << Lines.join(u'\n').toStdString();
    EXPECT_TRUE(QFileInfo::exists(ServerRoot + Q("tree/sub/deeper/b.bin")));
}

// Both uploads produce a file called report.txt.enc and are started without a wait in between. If
// they shared one working folder, the second could overwrite the first before it was sent.
TEST_F(FolderTransfersTest, EncryptedUploadsOfTheSameNameKeepTheirOwnContent)
{
    ASSERT_TRUE(Write(LocalRoot() + Q("one/report.txt"), "first"));
    ASSERT_TRUE(Write(LocalRoot() + Q("two/report.txt"), "second"));
    ASSERT_TRUE(QDir().mkpath(LocalRoot() + Q("one/folder")));
    ASSERT_TRUE(MakeServerFolder(Q("a")));
    ASSERT_TRUE(MakeServerFolder(Q("b")));
    RefreshSmart(*Window);
    // Each upload call asks for its own settings, hence two answers.
    for (int i = 0; i < 2; ++i) {
        auto &answer = Dialogs.Expect(Q("EncryptionSettings"), mrOk, Q("Upload in encrypted state"));
        answer.Number = int(TEncryptionMethod::tmRijnDael256);
        answer.Text = Q("secret");
    }
    const auto privateFolders = [] { return QDir(GetTempDirectory()).entryList({Q("kelup-*")}, QDir::Dirs); };
    // Taken before the uploads, so that folders already there are not counted as left over at the
    // end.
    const QStringList before = privateFolders();
    UploadLocalDirectoryContentEncrypted(*Window, LocalRoot() + Q("one"), Q("/a"), {Q("report.txt"), Q("folder")});
    UploadLocalDirectoryContentEncrypted(*Window, LocalRoot() + Q("two"), Q("/b"), {Q("report.txt")});
    ASSERT_TRUE(Done());
    // The chosen "folder" is not uploaded: only the encrypted file arrives in "a".
    EXPECT_EQ(QDir(ServerRoot + Q("a")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{Q("report.txt.enc")});
    const QString plain = LocalRoot() + Q("plain.txt");
    for (const auto &[folder, content] : {std::pair{"a", "first"}, std::pair{"b", "second"}}) {
        // Without the removal, the first round's text could still be there when the second is
        // read.
        QFile::remove(plain);
        ASSERT_TRUE(DecryptLocalFile(ServerRoot + Q(folder) + Q("/report.txt.enc"), plain, Q("secret"), {},
                                     TEncryptionMethod::tmRijnDael256));
        EXPECT_EQ(ReadLocal(plain), QByteArray(content));
    }
    // The private folders go once their files are uploaded and deleted.
    EXPECT_TRUE(TTransferRecorder::PumpUntil([&] {
        const QStringList after = privateFolders();
        return std::all_of(after.begin(), after.end(), [&](const QString &AName) { return before.contains(AName); });
    }));
}

// Each chosen folder becomes an archive of its own, named after it. The source folders must still
// be there afterwards.
TEST_F(FolderTransfersTest, APackedUploadOfTwoFoldersUploadsTwoArchivesAndRemovesThem)
{
    ASSERT_TRUE(Write(LocalRoot() + Q("p/x/1.txt"), "1"));
    ASSERT_TRUE(Write(LocalRoot() + Q("p/y/2.txt"), "2"));
    g_DefaultCompression = akZip;
    UploadLocalDirectoryContentCompressed(*Window, LocalRoot() + Q("p"), Q("/"), {Q("x"), Q("y")});
    ASSERT_TRUE(Done());
    QStringList names = QDir(ServerRoot).entryList(QDir::Files);
    names.sort();
    EXPECT_EQ(names, (QStringList{Q("x.zip"), Q("y.zip")}));
    EXPECT_TRUE(QFileInfo::exists(LocalRoot() + Q("p/x/1.txt")));
}

// With the window shown the wait dialog names each folder as its packing starts, and the overall
// bar moves on with every folder packed.
TEST_F(FolderTransfersTest, APackedUploadShowsEachNameAndMovesTheOverallBar)
{
    ASSERT_TRUE(Write(LocalRoot() + Q("p/x/1.txt"), "1"));
    ASSERT_TRUE(Write(LocalRoot() + Q("p/y/2.txt"), "2"));
    ASSERT_TRUE(Write(LocalRoot() + Q("p/z/3.txt"), "3"));
    g_DefaultCompression = akZip;
    ShowWindow();
    QStringList shown;
    int overall = 0;
    QTimer sampler;
    // A timer with interval 0 fires on each pass of the event loop. The packing runs inside the
    // upload call, so samples are taken whenever that call processes events.
    sampler.setInterval(0);
    QObject::connect(&sampler, &QTimer::timeout, [&] {
        // Looked up on every tick, since the dialog may not exist yet or may already be hidden.
        const auto *dialog = Window->findChild<TfrmWaitDialog *>();
        if (!dialog || !dialog->isVisible())
            return;
        shown << dialog->lblText->text();
        // The highest value is kept, so a bar that is reset later does no harm.
        overall = std::max(overall, dialog->ProgressBar2->value());
    });
    sampler.start();
    UploadLocalDirectoryContentCompressed(*Window, LocalRoot() + Q("p"), Q("/"), {Q("x"), Q("y"), Q("z")});
    sampler.stop();
    ASSERT_TRUE(Done());
    // Each packed folder counts 100: with x and y done the bar stands at 200. The full 300 is not
    // demanded, as the last step need not be sampled.
    EXPECT_GE(overall, 200) << "two folders packed before the third reports";
    // The path is shortened in its middle when it is too long for the line.
    for (const char *name : {"/p/y", "/p/z"})
        EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [&](const QString &AText) { return AText.endsWith(Q(name)); }))
            << name << ": " << shown.join(u',').toStdString();
}

// A file or a folder named on the command line: the Connect command asks for the site, then the
// file or the whole folder goes up into the site's folder.
TEST_F(FolderTransfersTest, WhatTheCommandLineNamesIsUploadedAfterTheConnect)
{
    ASSERT_TRUE(Write(LocalRoot() + Q("cl/one.txt"), "one"));
    ASSERT_TRUE(WriteTree(LocalRoot() + Q("cl/"), 5));
    Window->LocalExplorer()->SetStartupLocked(false);
    Dialogs.Expect(Q("SiteManager"), mrOk).Text = TSiteStore::FullPathToProfile(Site);
    UploadFromCommandLine(*Window, LocalRoot() + Q("cl/one.txt"));
    ASSERT_TRUE(Done());
    EXPECT_EQ(ReadLocal(ServerRoot + Q("one.txt")), QByteArray("one"));
    // Naming a file takes that file alone; "tree" lies next to it locally and must stay behind.
    EXPECT_FALSE(QFileInfo::exists(ServerRoot + Q("tree")));

    // The second call asks for the site again, so it needs an answer of its own.
    Dialogs.Expect(Q("SiteManager"), mrOk).Text = TSiteStore::FullPathToProfile(Site);
    UploadFromCommandLine(*Window, LocalRoot() + Q("cl/tree"));
    ASSERT_TRUE(Done());
    EXPECT_EQ(ReadLocal(ServerRoot + Q("tree/sub/a.bin")), PseudoRandomBytes(70000, 6));
}

// Each part goes through the widgets' own events or signals rather than calling the transfer
// functions, so the wiring between pane and transfer is tested too.
TEST_F(FolderTransfersTest, DropsAndDoubleClicksOnFilesStartTheTransfers)
{
    g_DoubleClickAction = 0;
    ASSERT_TRUE(Write(LocalRoot() + Q("l/dropped.txt"), "dropped"));
    ASSERT_TRUE(Write(LocalRoot() + Q("l/clicked.txt"), "clicked"));
    ASSERT_TRUE(Write(ServerRoot + Q("remote.txt"), "remote"));
    RefreshSmart(*Window);
    TLocalExplorer &local = *Window->LocalExplorer();
    local.SetStartupLocked(false);
    // This folder is the source of the double-clicked upload and the target of the later download.
    local.SetSelectedFolder(LocalRoot() + Q("l"));
    ASSERT_EQ(local.SelectedLocalFolder(), LocalRoot() + Q("l/"));

    // Files of another program dropped on the remote list.
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(LocalRoot() + Q("l/dropped.txt"))});
    // Qt delivers an enter event before a drop, and an item view takes both through its viewport.
    // The test sends them in the same order to the same widget.
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Pane().Files()->viewport(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Pane().Files()->viewport(), &drop);
    EXPECT_TRUE(drop.isAccepted());
    ASSERT_TRUE(Done());
    EXPECT_EQ(ReadLocal(ServerRoot + Q("dropped.txt")), QByteArray("dropped"));

    // A double click on a local file uploads the selection.
    const auto &rows = local.FileRows()->Rows();
    // Found by name, as the position depends on the sorting. The place in Rows() is then used as
    // the model's row number.
    const auto row = std::find_if(rows.begin(), rows.end(), [](const TLocalFileRow &ARow) { return ARow.Name == Q("clicked.txt"); });
    ASSERT_NE(row, rows.end());
    const QModelIndex localIndex = local.Files()->model()->index(int(row - rows.begin()), 0);
    // The upload takes the selection, not the index the signal carries, so the row is selected
    // first.
    local.Files()->selectionModel()->select(localIndex, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    emit local.Files()->doubleClicked(localIndex);
    ASSERT_TRUE(Done());
    EXPECT_EQ(ReadLocal(ServerRoot + Q("clicked.txt")), QByteArray("clicked"));

    // A double click on a remote file downloads it into the local pane's folder.
    RefreshSmart(*Window);
    const auto &remoteRows = Pane().ActivePage()->FileRows()->Rows();
    // Stays -1 when the file is not listed, which the assertion below catches before an index is
    // made from it.
    int remoteRow = -1;
    for (size_t i = 0; i < remoteRows.size(); ++i) {
        if (remoteRows[i].Caption == Q("remote.txt"))
            remoteRow = int(i);
    }
    ASSERT_GE(remoteRow, 0);
    const QModelIndex remoteIndex = Pane().Files()->model()->index(remoteRow, 0);
    Pane().Files()->setCurrentIndex(remoteIndex);
    emit Pane().Files()->doubleClicked(remoteIndex);
    ASSERT_TRUE(Done());
    EXPECT_EQ(ReadLocal(LocalRoot() + Q("l/remote.txt")), QByteArray("remote"));
}

TEST_F(FolderTransfersTest, ThePanesShowWhatTransfersChangedWithoutARefresh)
{
    constexpr int Size = 3000000;
    ASSERT_TRUE(Write(ServerRoot + Q("big.bin"), PseudoRandomBytes(Size, 7)));
    ASSERT_TRUE(Write(LocalRoot() + Q("ld/big.bin"), PseudoRandomBytes(1000, 8))); // seen first
    ASSERT_TRUE(WriteTree(LocalRoot() + Q("lt/"), 9));
    RefreshSmart(*Window);
    TLocalExplorer &local = *Window->LocalExplorer();
    local.SetStartupLocked(false);
    local.SetSelectedFolder(LocalRoot() + Q("ld"));
    // Reads the list's rows afresh on every call and gives -1 when the file is not shown, so it
    // can be polled.
    const auto localSize = [&local]() -> qint64 {
        for (const TLocalFileRow &row : local.FileRows()->Rows()) {
            if (row.Name == Q("big.bin"))
                return row.Size;
        }
        return -1;
    };
    ASSERT_EQ(localSize(), 1000);

    // A download over the shown file: the list shows the new size.
    g_LimitTransferSpeed = true;
    // 3000000 bytes at 1024 KB/s take nearly three seconds, long enough for the list to meet a
    // half-written file.
    g_DownloadSpeedLimit = 1024; // KB/s: the list sees the transfer under way
    quint32 id = 0;
    ASSERT_NE(Maker().Download(RemoteEntry(Q("big.bin"), Size), Q("/big.bin"), LocalRoot() + Q("ld/big.bin"), false,
                               id, false, false, false),
              nullptr);
    ASSERT_TRUE(Done());
    ASSERT_EQ(ReadLocal(LocalRoot() + Q("ld/big.bin")), PseudoRandomBytes(Size, 7));
    // The bytes on disk are already checked; the list may catch up a little later, so its size is
    // polled.
    EXPECT_TRUE(TTransferRecorder::PumpUntil([&] { return localSize() == Size; }, 10000)) << localSize();

    // A folder uploaded into the shown remote folder shows there.
    ASSERT_EQ(Pane().PathText(), Q("/"));
    UploadLocalDirectoryContent(*Window, LocalRoot() + Q("lt/"), Q("/"), {Q("tree")});
    ASSERT_TRUE(Done());
    ASSERT_EQ(TreeDigest(ServerRoot + Q("tree")), TreeDigest(LocalRoot() + Q("lt/tree")));
    QStringList shown;
    // The rows are read without a refresh after the upload, so "tree" can be there only if the
    // transfer itself brought the list up to date.
    for (const TRemoteFileRow &row : Pane().ActivePage()->FileRows()->Rows())
        shown << row.Caption;
    EXPECT_TRUE(shown.contains(Q("tree"))) << shown.join(u' ').toStdString();
}

} // namespace
