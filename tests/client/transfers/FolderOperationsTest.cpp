// The main window's folder transfers against real servers with the real workers: whole trees
// queued for download and upload under one id, only files the target lacks or holds older while
// "transfer only new files" is on, Cancel of the walk, remote folders that cannot be made,
// names for the root folder, links that lead back up, the recorder's lines, and a hostile
// listing from the scripted server.
#include "tests/client/transfers/TransferItemsTesting.h"

#include "client/browsing/ovRemoteLookups.h"
#include "client/browsing/ovRemoteRefresh.h"
#include "client/folders/ovFolderOperations.h"
#include "client/panes/ovRemoteDirTree.h"
#include "client/panes/ovRemoteExplorer.h"
#include "client/transfers/ovTransferBatch.h"
#include "client/transfers/ovTransferViewModel.h"
#include "client/transfers/ovUploadList.h"
#include "dialogs/transfers/ovDirDownSplash.h"
#include "engine/options/OrvoGlobalsSettings.h"
#include "tests/fixtures/AnyFtpServer.h"
#include "tests/fixtures/FakeFtpServer.h"
#include "tests/support/TestBytes.h"
#include "tests/support/TestText.h"

#include <QAction>
#include <QDateTime>
#include <QDirIterator>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardItemModel>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>

#include <map>

namespace {

/// Relative path -> SHA-256 of every file below ARoot (links not followed).
std::map<QString, QByteArray> TreeHashes(const QString &ARoot)
{
    std::map<QString, QByteArray> hashes;
    // Hidden files count, and without the FollowSymlinks flag the iterator does not descend into
    // linked folders. Folders without files leave no entry, so two equal maps say nothing about
    // empty folders; a missing ARoot gives an empty map.
    QDirIterator it(ARoot, QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        hashes[QDir(ARoot).relativeFilePath(path)] = FileSha256(path);
    }
    return hashes;
}

bool Write(const QString &APath, const QByteArray &AContent)
{
    // QFile does not create folders, so the parents are made first. The file closes when the
    // function returns, so a caller that reads it next, or sets its date, finds the whole content
    // written.
    QDir().mkpath(QFileInfo(APath).path());
    QFile file(APath);
    return file.open(QIODevice::WriteOnly) && file.write(AContent) == AContent.size();
}

bool SetDate(const QString &APath, const QDateTime &ADate)
{
    // Changing the time needs an open file, and ReadWrite opens it without cutting its content,
    // which WriteOnly alone would do. Call it after the content is written, since a later write
    // gives the file a new modification time.
    QFile file(APath);
    return file.open(QIODevice::ReadWrite) && file.setFileTime(ADate, QFileDevice::FileModificationTime);
}

// Runs each test once per server kind. SetUp leaves a window connected to a fresh server whose
// root is the shown folder; the tests then put files straight on the server's disk or in Local,
// run one folder operation, wait for the workers and compare both sides by hashes.
class FolderOperationsTest : public TransferWindowTest, public ::testing::WithParamInterface<TServerCase>
{
protected:
    void SetUp() override
    {
        TransferWindowTest::SetUp();
        // A failed ASSERT in the base SetUp returns only from that function, so without this check
        // the code below would go on with a half prepared fixture.
        if (HasFatalFailure())
            return;
        g_DelCompleted = false; // the finished rows stay to be read
        Ftp = std::make_unique<TAnyServer>(GetParam());
        ASSERT_TRUE(Ftp->Start()) << Ftp->Diagnostics();
        TRemoteServerInfo *site = AddSite(Q("folders"), Ftp->Port(), Ftp->User(), Ftp->Password());
        site->HostDirName = Q("/");
        MakeConnectWindow();
        Pane().OnCreateNewConnection(site);
        ASSERT_NE(Pane().FileStorage(), nullptr);
        ASSERT_TRUE(Pane().FileStorage()->Connected());
    }
    void TearDown() override
    {
        // The flag is global and the Cancel test leaves it true; reset here, it cannot reach the
        // next case in the same process.
        GeneratingListCancelled = false;
        TransferWindowTest::TearDown();
    }

    // The path on this machine's disk of a file the server offers, so that a test can read, date
    // or link it without going through FTP.
    QString ServerPath(const QString &APath) const { return Ftp->FilePath(APath); }
    QTreeWidgetItem *Root() { return Pane().Dirs()->topLevelItem(0); }
    /// The node of a remote folder, listed afresh.
    QTreeWidgetItem *Node(const QString &APath)
    {
        // The tests write to the server after SetUp has connected, so the tree may not know their
        // folders yet; the refresh of the root comes first for that reason. The result can be
        // null, and an item taken before the call should be fetched again rather than reused.
        RefreshSmart(*Window, Root());
        return FindOrLoadNodeByPath(*Window, APath);
    }
    bool WaitForRunEnd()
    {
        // The folder operations return once the items are queued, while the workers may still be
        // copying. The run counts as ended only when no worker is listed, no thread runs and the
        // transfer state is off, so files, rows and server content are to be read after this
        // returns true.
        return TTransferRecorder::PumpUntil([this] {
            return Window->Transfers().Workers().Count() == 0 && RunningThreadCount() == 0
                   && !Window->Transfers().TransferStarted();
        });
    }
    /// The task ids of the transfer list's rows.
    QList<quint32> RowIDs() const
    {
        // Finished rows stay in the list because SetUp turns their removal off, so the ids pile up
        // over several operations in one test. A test that runs more than one notes the size
        // before each.
        QList<quint32> ids;
        const TTransferViewModel &rows = Window->Transfers().TransferView()->Model();
        for (int i = 0; i < rows.NodeCount(); ++i)
            ids << rows.ItemAt(i)->TaskID;
        return ids;
    }
    /// Three files in three levels below ARoot/top; the contents by relative path below "top".
    static std::map<QString, QByteArray> MakeTree(const std::function<bool(const QString &, const QByteArray &)> &AWrite)
    {
        // AWrite decides which side gets the tree and is called with "top/sub/b.bin", while the
        // returned key is "sub/b.bin", the form TreeHashes gives for the copied folder. Each file
        // has its own size and seed, so contents that were swapped or cut show up as other hashes.
        const std::map<QString, QByteArray> files = {{Q("a.bin"), PseudoRandomBytes(70000, 1)},
                                                     {Q("sub/b.bin"), PseudoRandomBytes(1000, 2)},
                                                     {Q("sub/deeper/c.bin"), PseudoRandomBytes(10, 3)}};
        for (const auto &[path, content] : files)
            EXPECT_TRUE(AWrite(Q("top/") + path, content));
        return files;
    }
    static std::map<QString, QByteArray> Hashes(const std::map<QString, QByteArray> &AFiles)
    {
        std::map<QString, QByteArray> hashes;
        for (const auto &[path, content] : AFiles)
            hashes[path] = QCryptographicHash::hash(content, QCryptographicHash::Sha256);
        return hashes;
    }

    std::unique_ptr<TAnyServer> Ftp;
};

TEST_P(FolderOperationsTest, DownloadTakesTheTreeOrOnlyTheTopFolderUnderOneID)
{
    const auto files = MakeTree([this](const QString &APath, const QByteArray &AContent) {
        return Ftp->WriteFile(APath, AContent);
    });
    for (const bool recurse : {false, true}) {
        SCOPED_TRACE(recurse ? "recurse" : "top only");
        const QString target = Local.filePath(recurse ? Q("deep") : Q("flat"));
        QTreeWidgetItem *top = Node(Q("/top"));
        ASSERT_NE(top, nullptr);
        // The selection is put on a node other than the one downloaded; otherwise the check at the
        // end could not tell a restored selection from one the walk left on its folder.
        Pane().Dirs()->setCurrentItem(Root());
        const qsizetype before = RowIDs().size();
        quint32 id = 0;
        int count = -1;
        MakeDownloadFolder(*Window, top, target, id, count, recurse);
        ASSERT_TRUE(WaitForRunEnd());

        std::map<QString, QByteArray> expected = Hashes(files);
        // The braces copy the found entry into a new list before the map is overwritten, so the
        // iterator into the old map does no harm. The top only round then expects one file, the
        // recursive round three.
        if (!recurse)
            expected = {*expected.find(Q("a.bin"))};
        EXPECT_EQ(TreeHashes(target), expected);
        EXPECT_EQ(count, int(expected.size()));
        EXPECT_NE(id, 0u);
        // Only the rows added in this round are compared. The recursive round finds one row more
        // in the list than the first did and must add three rows that all carry the one returned
        // id.
        EXPECT_EQ(RowIDs().mid(before), QList<quint32>(count, id));
        EXPECT_EQ(Pane().Dirs()->currentItem(), Root()) << "the selection is restored";
        EXPECT_TRUE(Window->isEnabled());
        EXPECT_FALSE(PreparingTransfer);
    }
}

TEST_P(FolderOperationsTest, OnlyNewFilesLeavesWhatTheTargetHoldsAtTheSameTimeOrLater)
{
    const auto files = MakeTree([this](const QString &APath, const QByteArray &AContent) {
        return Ftp->WriteFile(APath, AContent);
    });
    for (const bool onlyNew : {true, false}) {
        SCOPED_TRACE(onlyNew ? "only new" : "every file");
        g_TransferOnlyNewFiles = onlyNew;
        const QString target = Local.filePath(onlyNew ? Q("new") : Q("all"));
        // a.bin as on the server with its time; sub/b.bin older than the server's. The listing
        // shows a recent time to the minute only (read as hh:mm:00.999); a time in the first
        // second of its minute is the same time stamp all the same.
        const QTime now = QTime::currentTime();
        // At 10:37:25 this gives 10:27:00.500: the seconds are dropped, then ten minutes taken off
        // and half a second added. The listing's 10:27:00.999 is later by milliseconds but equal
        // to the second, so a.bin must not count as newer. Working on a QDateTime keeps this right
        // just after midnight, when the result falls on the day before.
        const QDateTime stamp =
            QDateTime(QDate::currentDate(), QTime(now.hour(), now.minute())).addSecs(-600).addMSecs(500);
        ASSERT_TRUE(SetDate(ServerPath(Q("top/a.bin")), stamp));
        ASSERT_TRUE(Write(target + Q("/a.bin"), files.at(Q("a.bin"))));
        ASSERT_TRUE(SetDate(target + Q("/a.bin"), stamp));
        ASSERT_TRUE(Write(target + Q("/sub/b.bin"), Q("old").toUtf8()));
        ASSERT_TRUE(SetDate(target + Q("/sub/b.bin"), QDateTime(QDate(2001, 1, 1), QTime(12, 0))));
        // Read back from the disk instead of taken from stamp, so the later comparison does not
        // depend on how finely the file system stores times.
        const QDateTime kept = QFileInfo(target + Q("/a.bin")).lastModified();

        const qsizetype before = RowIDs().size();
        quint32 id = 0;
        int count = -1;
        MakeDownloadFolder(*Window, Node(Q("/top")), target, id, count, true);
        ASSERT_TRUE(WaitForRunEnd());
        // With the option on, a.bin is left out, the old sub/b.bin is replaced and the missing
        // sub/deeper/c.bin is fetched, which makes two; with it off all three are taken.
        EXPECT_EQ(count, onlyNew ? 2 : 3);
        EXPECT_EQ(RowIDs().size() - before, count);
        // Holds in both rounds, as the a.bin already there has the server's content. The hashes
        // therefore cannot show whether it was fetched again; the count and the unchanged time do.
        EXPECT_EQ(TreeHashes(target), Hashes(files));
        if (onlyNew) {
            EXPECT_EQ(QFileInfo(target + Q("/a.bin")).lastModified(), kept) << "not downloaded again";
        }
    }
}

TEST_P(FolderOperationsTest, CancelDuringTheDownloadWalkStopsEveryLevel)
{
    QString path = Q("top");
    // Eight nested folders, top, top/l, top/l/l and so on, with one file in each, so a walk that
    // is not stopped would count eight.
    for (int level = 0; level < 8; ++level) {
        ASSERT_TRUE(Ftp->WriteFile(path + Q("/f.bin"), PseudoRandomBytes(100, quint32(level))));
        path += Q("/l");
    }
    bool cancelEnabled = false;
    QTimer watch;
    // MakeDownloadFolder does not return before its walk is over, so the click has to come from
    // inside it: the timer fires while the walk handles events. The window pointer is tested at
    // each tick because the timer starts before the walk has opened its window.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (GeneratingListWindow && GeneratingListWindow->Folders() >= 2) {
            cancelEnabled = GeneratingListWindow->isVisible() && GeneratingListWindow->btnCancel->isEnabled();
            GeneratingListWindow->btnCancel->click();
        }
    });
    QTreeWidgetItem *top = Node(Q("/top"));
    ASSERT_NE(top, nullptr);
    Pane().Dirs()->setCurrentItem(top);
    watch.start(0);
    quint32 id = 0;
    int count = 0;
    MakeDownloadFolder(*Window, top, Local.filePath(Q("dl")), id, count, true);
    watch.stop();
    ASSERT_TRUE(WaitForRunEnd());

    EXPECT_TRUE(cancelEnabled);
    EXPECT_TRUE(GeneratingListCancelled);
    // The click comes once two folders are counted, and the walk may get a little further before
    // it sees it. Fewer than five of the eight files leaves room for that, yet fails if an outer
    // or inner level carries on after the cancel.
    EXPECT_LT(count, 5);
    EXPECT_LT(TreeHashes(Local.filePath(Q("dl"))).size(), size_t(5));
    EXPECT_EQ(Pane().Dirs()->currentItem(), Node(Q("/top")));
    EXPECT_TRUE(Window->isEnabled());
    EXPECT_FALSE(PreparingTransfer);
}

TEST_P(FolderOperationsTest, DownloadEntersLinksToOtherFoldersButNoneThatLeadBackUp)
{
    ASSERT_TRUE(Ftp->WriteFile(Q("loop/h.txt"), "data"));
    ASSERT_TRUE(Ftp->WriteFile(Q("other/o.txt"), "other"));
    // The targets are relative and resolve from "loop": "./" is the folder itself, "../" the
    // server's root, and "../other/" a neighbour that is not above it. Only the last may be
    // entered.
    ASSERT_TRUE(QFile::link(Q("./"), ServerPath(Q("loop/self"))));
    ASSERT_TRUE(QFile::link(Q("../"), ServerPath(Q("loop/up"))));
    ASSERT_TRUE(QFile::link(Q("../other/"), ServerPath(Q("loop/twin"))));
    quint32 id = 0;
    int count = -1;
    MakeDownloadFolder(*Window, Node(Q("/loop")), Local.filePath(Q("dl")), id, count, true);
    ASSERT_TRUE(WaitForRunEnd());
    const auto sha = [](const QByteArray &AData) { return QCryptographicHash::hash(AData, QCryptographicHash::Sha256); };
    // The linked folder is stored under the link's name, so other/o.txt arrives as twin/o.txt.
    EXPECT_EQ(TreeHashes(Local.filePath(Q("dl"))),
              (std::map<QString, QByteArray>{{Q("h.txt"), sha("data")}, {Q("twin/o.txt"), sha("other")}}));
    EXPECT_EQ(count, 2);
    EXPECT_EQ(Lines.filter(Q("was not entered")),
              (QStringList{Q("S ! Folder \"/loop/self\" was not entered: it leads back up or lies too deep."),
                           Q("S ! Folder \"/loop/up\" was not entered: it leads back up or lies too deep.")}));
}

TEST_P(FolderOperationsTest, TheRecorderGetsOneCallPerFolderOperationAndNoneForItsFiles)
{
    MakeTree([this](const QString &APath, const QByteArray &AContent) { return Ftp->WriteFile(APath, AContent); });
    Window->findChild<QAction *>(Q("aStartRecord"))->trigger();
    ASSERT_TRUE(Window->RecordingStarted());
    // Taken after the recording has started, so whatever the start itself puts into the script is
    // not counted below.
    const qsizetype start = Window->RecordingScript()->size();
    const QString target = Local.filePath(Q("dl"));

    quint32 id = 0;
    int count = 0;
    MakeDownloadFolder(*Window, Node(Q("/top")), target, id, count, true);
    ASSERT_TRUE(WaitForRunEnd());
    MakeUploadFolder(*Window, target + u'/', Q("/"), id, count);
    ASSERT_TRUE(WaitForRunEnd());
    EXPECT_EQ(count, 3);

    const QStringList added = Window->RecordingScript()->mid(start);
    // Two operations give two lines each, a comment and one call. Each moves three files, so a
    // recorder that also noted single files would exceed four. The size is asserted because the
    // lines are then read by index.
    ASSERT_EQ(added.size(), 4) << added.join(u'\n').toStdString();
    EXPECT_EQ(added[0], Q("' Downloading \"/top\" to \"") + target + Q("\" directory..."));
    EXPECT_TRUE(added[1].contains(Q("DownloadDirWait"))) << added[1].toStdString();
    EXPECT_EQ(added[2], Q("' Uploading directory \"") + target + Q("/\" to \"/\"..."));
    EXPECT_TRUE(added[3].contains(Q("UploadDirWait"))) << added[3].toStdString();
    EXPECT_TRUE(Window->RecordingStarted());
}

TEST_P(FolderOperationsTest, UploadListTakesFoldersWholeAndALinkBackUpIsPassedOver)
{
    auto files = MakeTree([this](const QString &APath, const QByteArray &AContent) {
        return Write(Local.filePath(APath), AContent);
    });
    // Hidden entries are uploaded too.
    files[Q("sub/.hidden")] = PseudoRandomBytes(20, 4);
    ASSERT_TRUE(Write(Local.filePath(Q("top/sub/.hidden")), files[Q("sub/.hidden")]));
    // The link leads from top/sub/deeper to top/sub; followed without a check, the walk would go
    // round through deeper/up/deeper/up without end.
    ASSERT_TRUE(QFile::link(Q(".."), Local.filePath(Q("top/sub/deeper/up"))));
    ASSERT_TRUE(Write(Local.filePath(Q("single.bin")), PseudoRandomBytes(500, 9)));
    // UploadList is given no remote folder. The root is selected first, the uploads are looked for
    // there, and the same selection is expected at the end.
    Pane().Dirs()->setCurrentItem(Root());

    UploadList(*Window, {Local.filePath(Q("single.bin")), Local.filePath(Q("top"))});
    ASSERT_TRUE(WaitForRunEnd());

    EXPECT_EQ(TreeHashes(ServerPath(Q("top"))), Hashes(files));
    EXPECT_EQ(FileSha256(ServerPath(Q("single.bin"))), FileSha256(Local.filePath(Q("single.bin"))));
    // TreeHashes skips links, so the comparison above would not notice one on the server; this
    // asks for the entry by name.
    EXPECT_FALSE(QFileInfo::exists(ServerPath(Q("top/sub/deeper/up"))));
    EXPECT_EQ(Lines.filter(Q("was passed over: it was uploaded already")).size(), 1) << Lines.join(u'\n').toStdString();
    // The list's files and the folder are two operations.
    const QList<quint32> ids = RowIDs();
    // One row for single.bin and four for the tree with its hidden file. The loose file comes
    // first, so the first id appears once and the last id four times.
    ASSERT_EQ(ids.size(), 5);
    EXPECT_EQ(ids.count(ids.first()), 1);
    EXPECT_EQ(ids.count(ids.last()), 4);
    EXPECT_EQ(Pane().Dirs()->currentItem(), Root());
}

// Each folder the upload makes is looked for in its parent, which is listed for it, unless
// that parent was itself made by the upload: nobody has listed it, and nothing is in it but
// what the upload puts there.
TEST_P(FolderOperationsTest, AnUploadListsNoFolderItHasMade)
{
    const auto files = MakeTree([this](const QString &APath, const QByteArray &AContent) {
        return Write(Local.filePath(APath), AContent);
    });
    // Drops the commands of the connection, which has listed the root already; only those of the
    // upload are counted.
    Lines.clear();
    quint32 id = 0;
    int count = 0;
    MakeUploadFolder(*Window, Local.filePath(Q("top")) + u'/', Q("/"), id, count);
    ASSERT_TRUE(WaitForRunEnd());
    EXPECT_EQ(TreeHashes(ServerPath(Q("top"))), Hashes(files));
    EXPECT_EQ(count, 3);
    // The root: to find "top" in it (with its hidden entries: by MLSD where the server offers it),
    // and to show it afresh at the end.
    EXPECT_EQ(Lines.filter(QRegularExpression(Q("^P > (LIST( -a)?|MLSD)$"))).size(), 2)
        << Lines.join(u'\n').toStdString();
}

TEST_P(FolderOperationsTest, OnlyNewFilesUploadsWhatTheServerLacksOrHoldsOlder)
{
    // Dates long past, which every listing gives with the year.
    const QDateTime early(QDate(2001, 1, 1), QTime(12, 0)), late(QDate(2010, 1, 1), QTime(12, 0));
    ASSERT_TRUE(Write(Local.filePath(Q("up/old.bin")), PseudoRandomBytes(300, 1)));
    ASSERT_TRUE(Write(Local.filePath(Q("up/kept.bin")), PseudoRandomBytes(300, 2)));
    ASSERT_TRUE(Write(Local.filePath(Q("up/new.bin")), PseudoRandomBytes(300, 3)));
    // The local old.bin is of 2010 against 2001 on the server and goes up; kept.bin has the dates
    // the other way round and stays; new.bin has no counterpart and goes up. That makes the count
    // of two. All contents differ between the sides, so the hashes show which one survived.
    ASSERT_TRUE(SetDate(Local.filePath(Q("up/old.bin")), late));
    ASSERT_TRUE(SetDate(Local.filePath(Q("up/kept.bin")), early));
    ASSERT_TRUE(Ftp->WriteFile(Q("up/old.bin"), "old"));
    ASSERT_TRUE(Ftp->WriteFile(Q("up/kept.bin"), "kept"));
    ASSERT_TRUE(SetDate(ServerPath(Q("up/old.bin")), early));
    ASSERT_TRUE(SetDate(ServerPath(Q("up/kept.bin")), late));
    g_TransferOnlyNewFiles = true;

    quint32 id = 0;
    int count = -1;
    MakeUploadFolder(*Window, Local.filePath(Q("up")) + u'/', Q("/"), id, count);
    ASSERT_TRUE(WaitForRunEnd());
    EXPECT_EQ(count, 2);
    EXPECT_NE(id, 0u);
    EXPECT_EQ(FileSha256(ServerPath(Q("up/old.bin"))), FileSha256(Local.filePath(Q("up/old.bin"))));
    EXPECT_EQ(FileSha256(ServerPath(Q("up/new.bin"))), FileSha256(Local.filePath(Q("up/new.bin"))));
    EXPECT_EQ(FileSha256(ServerPath(Q("up/kept.bin"))), QCryptographicHash::hash("kept", QCryptographicHash::Sha256));
}

TEST_P(FolderOperationsTest, AFolderNeitherMadeNorFoundEndsTheLevelsAbove)
{
    // The server holds a file where the upload needs the folder "top/mid/blocked".
    ASSERT_TRUE(Ftp->WriteFile(Q("top/mid/blocked"), "a file"));
    ASSERT_TRUE(Write(Local.filePath(Q("top/t.bin")), PseudoRandomBytes(100, 1)));
    ASSERT_TRUE(Write(Local.filePath(Q("top/mid/m.bin")), PseudoRandomBytes(100, 2)));
    ASSERT_TRUE(Write(Local.filePath(Q("top/mid/blocked/x.bin")), PseudoRandomBytes(100, 3)));
    Dialogs.Expect(Q("MessageDlg"), mrOk, Q("Directory \"blocked\" could not be created on the server."));

    quint32 id = 0;
    int count = 0;
    bool result = true;
    {
        // DoUploadFolder is called directly because its result is checked here. The braces end the
        // batch before the wait for the workers begins.
        const TTransferBatch batch(Pane());
        result = DoUploadFolder(*Window, Local.filePath(Q("top")), Q("top"), Q("/"), Q("top"), id, count);
    }
    ASSERT_TRUE(WaitForRunEnd());
    EXPECT_FALSE(result);
    // t.bin and m.bin are counted and still arrive although the levels they belong to end with
    // false; only x.bin, below the folder that could not be made, is missing.
    EXPECT_EQ(count, 2);
    EXPECT_TRUE(QFileInfo(ServerPath(Q("top/t.bin"))).isFile());
    EXPECT_TRUE(QFileInfo(ServerPath(Q("top/mid/m.bin"))).isFile());
    EXPECT_TRUE(QFileInfo(ServerPath(Q("top/mid/blocked"))).isFile());
}

// The server's name becomes part of the test name, so it must be unique and consist of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Servers, FolderOperationsTest,
                         ::testing::Values(TServerCase{"vsftpd", TServerKind::Vsftpd, FtpTls::None},
                                           TServerCase{"pyftpdlib", TServerKind::Pyftpdlib, FtpTls::None}),
                         [](const auto &AInfo) { return std::string(AInfo.param.Name); });

/// A listing of names that are no file names of a folder: none of them gets an item or reaches
/// the file system.
class HostileListingTest : public TransferWindowTest
{
protected:
    /// Connects to a scripted server whose root holds the folder "top" listed with ATopLines,
    /// and walks "top" into Target with the items waiting on the queue. The walk's item count
    /// goes to Count.
    void WalkTop(const QString &ATopLines)
    {
        const QString pasv = Q("expect PASV\npasv-listen\nsend 227 Entering Passive Mode ({pasv})\n");
        // One folder change and listing as the client is expected to ask for it. ALines must carry
        // its line ends as the written characters \r\n: a real line break would end the script
        // line in the middle of the data.
        const auto list = [&](const char *AFolder, const QString &ALines) {
            return Q("expect CWD ") + Q(AFolder) + Q("\nsend 250 ok\nexpect PWD\nsend 257 \"") + Q(AFolder)
                   + Q("\" is current\n") + pasv + Q("expect-re LIST( -a)?\ndata-accept\nsend 150 go\ndata-send ") + ALines
                   + Q("\ndata-close\nsend 226 done\n");
        };
        // The script allows for one listing of the root and one of "top", in that order. A walk
        // that went into any other folder would find no answer for it.
        const QString script = Q("send 220 hi\nexpect USER bob\nsend 331 pw\nexpect PASS pw\nsend 230 in\n"
                                 "expect FEAT\nsend 211 no features\nexpect SYST\nsend 215 UNIX Type: L8\n")
                               + list("/", Q("drwxr-xr-x 2 u g 4096 Jan 01 2020 top\\r\\n")) + list("/top", ATopLines)
                               + Q("silence\n");
        ASSERT_TRUE(Server.Start(script));
        TRemoteServerInfo *site = AddSite(Q("fake"), Server.Port(), Q("bob"), Q("pw"));
        site->HostDirName = Q("/");
        MakeConnectWindow();
        Pane().OnCreateNewConnection(site);
        ASSERT_TRUE(Pane().FileStorage() && Pane().FileStorage()->Connected()) << Lines.join(u'\n').toStdString();
        // Taken from the tree as the connection filled it, without a refresh, since the script has
        // no second listing of the root.
        QTreeWidgetItem *top = FindTreeNode(Pane().Dirs()->topLevelItem(0), Q("top"));
        ASSERT_NE(top, nullptr);
        // The items wait on the queue: what counts is what the walk makes of the names.
        Window->TransferPages()->setCurrentWidget(Window->Transfers().QueueView());
        // Two levels below Local, so that a name such as "../up.bin" would land in "in" and still
        // be seen by a check of the whole Local folder.
        Target = Local.filePath(Q("in/dl"));
        quint32 id = 0;
        MakeDownloadFolder(*Window, top, Target, id, Count, true);
    }

    FakeFtpServer Server;
    QString Target;
    int Count = -1;
};

TEST_F(HostileListingTest, NamesThatAreNoLocalNamesArePassedOver)
{
    ASSERT_NO_FATAL_FAILURE(WalkTop(Q("-rw-r--r-- 1 u g 4 Jan 01 2020 ok.bin\\r\\n"
                                      "-rw-r--r-- 1 u g 4 Jan 01 2020 ..\\r\\n"
                                      "-rw-r--r-- 1 u g 4 Jan 01 2020 .\\r\\n"
                                      "-rw-r--r-- 1 u g 4 Jan 01 2020 a/b\\r\\n"
                                      "-rw-r--r-- 1 u g 4 Jan 01 2020 ../up.bin\\r\\n"
                                      "drwxr-xr-x 2 u g 4096 Jan 01 2020 ..\\r\\n"
                                      "drwxr-xr-x 2 u g 4096 Jan 01 2020 x/..\\r\\n")));

    // Of the seven entries only ok.bin is taken. The plain "." and ".." entries are dropped
    // without a line in the log, the three names with a slash are each reported.
    EXPECT_EQ(Count, 1);
    const TTransferViewModel &queue = Window->Transfers().QueueView()->Model();
    ASSERT_EQ(queue.NodeCount(), 1);
    EXPECT_EQ(queue.ItemAt(0)->LocalFile, Target + Q("/ok.bin"));
    // Empty even for ok.bin, because its item only waits on the queue and nothing has been
    // downloaded.
    EXPECT_EQ(TreeHashes(Local.path()), (std::map<QString, QByteArray>{}));
    EXPECT_EQ(QDir(Local.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList{Q("in")});
    EXPECT_EQ(Lines.filter(Q("was passed over: its name cannot be a local file name.")),
              (QStringList{Q("S ! \"/top/a/b\" was passed over: its name cannot be a local file name."),
                           Q("S ! \"/top/../up.bin\" was passed over: its name cannot be a local file name."),
                           Q("S ! \"/top/x/..\" was passed over: its name cannot be a local file name.")}));
    EXPECT_TRUE(Server.Mismatches().isEmpty()) << Server.Mismatches().join(u'\n').toStdString();
}

/// Names that differ only in characters Linux allows in file names: each keeps its own name, so
/// none collides with another on one local name, and the walk counts exactly what it queued.
TEST_F(HostileListingTest, NamesWithCharactersLinuxAllowsKeepTheirOwnLocalNames)
{
    const QStringList names{Q("a:b"), Q("a?b"), Q("a*b"), Q("a\"b"), Q("a<b"), Q("a>b"), Q("a|b"), Q("a\\b"), Q("a_b")};
    QString lines;
    // The name is copied, as replace changes it. The backslash is doubled for the script, which
    // reads it as an escape: a\b is written as a\\b and listed as a\b again.
    for (QString name : names)
        lines += Q("-rw-r--r-- 1 u g 4 Jan 01 2020 ") + name.replace(u'\\', Q("\\\\")) + Q("\\r\\n");
    ASSERT_NO_FATAL_FAILURE(WalkTop(lines));

    const TTransferViewModel &queue = Window->Transfers().QueueView()->Model();
    QStringList queued;
    for (int i = 0; i < queue.NodeCount(); ++i)
        queued << queue.ItemAt(i)->LocalFile;
    QStringList expected;
    for (const QString &name : names)
        expected << Target + u'/' + name;
    // Had the special characters been replaced by an underscore, all nine names would have become
    // a_b, the last name of the list. The order of the listing is kept too.
    EXPECT_EQ(queued, expected);
    EXPECT_EQ(Count, queue.NodeCount());
    EXPECT_TRUE(Server.Mismatches().isEmpty()) << Server.Mismatches().join(u'\n').toStdString();
}

/// Paths whose last part is no usable name: the root asks for a remote name, the others are
/// refused; nothing reaches the server.
class UploadFolderNamesTest : public TransferItemsTest
{
};

TEST_F(UploadFolderNamesTest, TheRootNeedsAValidNameAndOtherPathsANamePart)
{
    const struct
    {
        const char *Name;
        const char *Path;
        std::vector<std::pair<const char *, TModalResult>> Asked; // kind and answer
        const char *Typed;                                        // the name typed
        const char *Shown;                                        // a text of the last question
    } cases[] = {
        {"root, not confirmed", "/", {{"MessageDlg", mrNo}}, "", "entire drive"},
        {"root, name cancelled", "//", {{"MessageDlg", mrYes}, {"InputQuery", mrCancel}}, "", "remote drive"},
        {"root, name with a dot", "/",
         {{"MessageDlg", mrYes}, {"InputQuery", mrOk}, {"MessageDlg", mrOk}}, "a.b", "Invalid directory name."},
        {"dot dot", "/tmp/..", {{"MessageDlg", mrOk}}, "", "Invalid directory name for upload."},
        {"empty", "", {}, "", ""},
    };
    const QStringList before = QDir(Server->Folder().FilePath(Q(""))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    for (const auto &test : cases) {
        SCOPED_TRACE(test.Name);
        // Only the last question is checked for its text; the earlier ones get an empty one. The
        // typed name is set on each, though only the input question has a use for it. For the
        // empty path the loop does not run, so no question is expected at all.
        for (size_t i = 0; i < test.Asked.size(); ++i) {
            const bool last = i + 1 == test.Asked.size();
            Dialogs.Expect(Q(test.Asked[i].first), test.Asked[i].second, last ? Q(test.Shown) : QString()).Text =
                Q(test.Typed);
        }
        // Both start at 1, so the zeros checked below must have been written by the refused call.
        quint32 id = 1;
        int count = 1;
        MakeUploadFolder(*Window, Q(test.Path), Q("/"), id, count);
        EXPECT_EQ(id, 0u);
        EXPECT_EQ(count, 0);
        EXPECT_EQ(Window->Transfers().TransferView()->Model().NodeCount(), 0);
    }
    EXPECT_EQ(QDir(Server->Folder().FilePath(Q(""))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
}

TEST(FolderOperationRoutines, RemoteFolderNames)
{
    for (const char *valid : {"a", "with blank", "Ünïcødé", "ÿ", "日本"})
        EXPECT_TRUE(IsValidRemoteFolderName(Q(valid))) << valid;
    // A dot is refused anywhere in the name, not just as "." or "..", which is why "a.b" typed for
    // the root fails above. This rule is stricter than the one for local names in a download,
    // where "a:b" is kept.
    for (const char *invalid : {"", "a.b", ".", "a/b", "a\\b", "a:b", "a*", "a?", "a\"b", "<a>", "a|b"})
        EXPECT_FALSE(IsValidRemoteFolderName(Q(invalid))) << invalid;
}

TEST(FolderOperationRoutines, DescendantNodesAndSelectedCaptions)
{
    QTreeWidget tree;
    auto *root = new QTreeWidgetItem(&tree, {Q("/")});
    auto *a = new QTreeWidgetItem(root, {Q("a")});
    auto *b = new QTreeWidgetItem(a, {Q("b")});
    auto *other = new QTreeWidgetItem(root, {Q("other")});
    EXPECT_TRUE(IsDescendantNode(b, root));
    EXPECT_TRUE(IsDescendantNode(b, a));
    EXPECT_FALSE(IsDescendantNode(a, b));
    // A node does not count as its own descendant, and a null node is below nothing.
    EXPECT_FALSE(IsDescendantNode(a, a));
    EXPECT_FALSE(IsDescendantNode(b, other));
    EXPECT_FALSE(IsDescendantNode(nullptr, root));

    QStandardItemModel model;
    for (const char *name : {"one", "two", "One"})
        model.appendRow(new QStandardItem(Q(name)));
    QTreeView list;
    list.setModel(&model);
    list.setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Select without Clear adds to the selection, so the second call leaves row 0 selected beside
    // row 2.
    list.selectionModel()->select(model.index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    list.selectionModel()->select(model.index(2, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    EXPECT_TRUE(IsSelectedListCaption(Q("one"), &list));
    EXPECT_TRUE(IsSelectedListCaption(Q("One"), &list));
    EXPECT_FALSE(IsSelectedListCaption(Q("two"), &list));
    // Part of a selected caption is not enough, and without a list the answer is false.
    EXPECT_FALSE(IsSelectedListCaption(Q("on"), &list));
    EXPECT_FALSE(IsSelectedListCaption(Q("one"), nullptr));
}

TEST_F(UploadFolderNamesTest, EmptyRemoteFolders)
{
    ASSERT_TRUE(QDir(Server->Folder().FilePath(Q(""))).mkpath(Q("empty")));
    ASSERT_TRUE(Server->Folder().WriteFile(Q("full/x"), "x"));
    EXPECT_TRUE(IsRemoteFolderEmpty(*Window, Q("/empty")));
    EXPECT_FALSE(IsRemoteFolderEmpty(*Window, Q("/full")));
    // A folder that does not exist is not reported as empty, so true means that the folder is
    // there and holds nothing.
    EXPECT_FALSE(IsRemoteFolderEmpty(*Window, Q("/missing")));
}

} // namespace
