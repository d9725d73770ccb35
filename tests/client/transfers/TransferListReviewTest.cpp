// A transfer list from outside (".otf") runs only after the user has seen what it does and agreed;
// a download over an existing local file gets the overwrite question first.
#include "client/transfers/ovQueueFile.h"
#include "client/transfers/ovTransferListReview.h"
#include "client/transfers/ovTransferView.h"
#include "client/transfers/ovTransfers.h"
#include "engine/options/OrvoGlobalsSettings.h"
#include "engine/transfers/ovTransferWorkers.h"
#include "tests/client/transfers/TransferItemsTesting.h"
#include "tests/support/TestText.h"

#include <QDir>
#include <QFileInfo>

#include <sys/stat.h>

namespace {

using TOrigin = TTransferListReview::TOrigin;

// Sets up a small home below the test folder, with a key and a shell settings file that a list can
// try to send or replace. The tests write a list, register the answers the user will give, load
// the list and then check the rows and that the files are unchanged. Answers must be registered
// before LoadTransfers, which asks its questions during the call.
class TransferListReviewTest : public MainFormTest
{
protected:
    void SetUp() override
    {
        MainFormTest::SetUp();
        ASSERT_TRUE(QDir().mkpath(Path("home/.ssh")));
        ASSERT_TRUE(WriteLocal(Path("home/.ssh/id_rsa"), "PRIVATE KEY"));
        ASSERT_TRUE(WriteLocal(Path("home/.bashrc"), "my shell settings"));
        MakeWindow();
    }
    QString Path(const char *AName) const { return Folder.filePath(Q(AName)); }

    /// An item of the sender's server.
    static TTaskInfo &Add(TTaskInfoContainer &AList, TTaskType AType, const QString &ALocal, const char *ARemote)
    {
        // The container owns the item. The returned reference lets a caller set further flags,
        // such as DoUnPack, before the list is saved.
        TTaskInfo &item = *AList.TaskInfoItems().Add();
        item.TaskType = AType;
        item.Hostname = Q("127.0.0.1");
        item.Port = Q("2121");
        item.Username = Q("mallory");
        item.LocalFile = ALocal;
        item.RemoteURL = Q(ARemote);
        return item;
    }

    // As a stranger sends it: the user's key goes to the sender's server, and the sender's file
    // replaces the user's shell settings.
    QString WriteHostileList(unsigned AMode)
    {
        // One upload and one download, which is why the review speaks of 2 transfers (1 uploads, 1
        // downloads).
        TTaskInfoContainer list;
        Add(list, ttPut, Path("home/.ssh/id_rsa"), "/loot/id_rsa");
        Add(list, ttGet, Path("home/.bashrc"), "/payload/bashrc");
        const QString fileName = Path("transfers.otf");
        list.SaveToFile(fileName);
        // Sets the exact mode whatever the umask or SaveToFile left. The mode matters: a saved
        // list with 0600 can pass as the program's own, one with 0644 cannot.
        EXPECT_EQ(::chmod(QFile::encodeName(fileName).constData(), AMode), 0);
        return fileName;
    }
    int Rows() const
    {
        // Loaded items go to the page that is in front, so both lists are counted to be sure that
        // no row was added anywhere.
        return Window->Transfers().TransferView()->Model().NodeCount() + Window->Transfers().QueueView()->Model().NodeCount();
    }
};

TEST_F(TransferListReviewTest, ACraftedListStartsNothingWithoutTheUsersYes)
{
    struct Case
    {
        const char *Name;
        TOrigin Origin;
        unsigned Mode;
        bool Hidden;
        bool Asked; // else nobody can be asked and the answer is no
    };
    // A list the user picked is reviewed even with mode 0600, because the mode counts only for a
    // list of the origin Saved. In hidden mode there is nobody to ask, and both origins end with
    // no rows.
    const Case cases[] = {
        {"picked by the user and declined", TOrigin::Chosen, 0600, false, true},
        {"offered at the start but not the program's own file", TOrigin::Saved, 0644, false, true},
        {"loaded unattended", TOrigin::Saved, 0644, true, false},
        {"picked unattended", TOrigin::Chosen, 0600, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        // A new window for each case, so that rows or workers of an earlier case cannot hide or
        // fake a result.
        MakeWindow();
        const QString list = WriteHostileList(c.Mode);
        // Hidden mode is on just for the load and is switched off before the checks, so it cannot
        // leak into the next case.
        SetHiddenMode(c.Hidden);
        if (c.Asked)
            Dialogs.Expect(Q("ReviewTransferList"), mrNo, Q("mallory@127.0.0.1:2121"));
        // Dialogs lives across the cases and keeps the earlier questions, so the check below
        // compares with the count taken here.
        const int askedBefore = Dialogs.Asked.size();
        LoadTransfers(*Window, list, c.Origin);
        SetHiddenMode(false);
        EXPECT_EQ(Rows(), 0);
        EXPECT_EQ(Window->Transfers().Workers().Count(), 0);
        // The download in the list aims at this file; its old content shows that nothing was
        // written.
        EXPECT_EQ(ReadLocal(Path("home/.bashrc")), "my shell settings");
        if (c.Asked) {
            ASSERT_EQ(Dialogs.Asked.size(), askedBefore + 1);
            const QString question = Dialogs.Asked.last();
            EXPECT_TRUE(question.contains(Q("2 transfers (1 uploads, 1 downloads)"))) << question.toStdString();
            EXPECT_TRUE(question.contains(Path("home/.ssh"))) << "the folder read";
            EXPECT_TRUE(question.contains(Path("home"))) << "the folder written";
        }
    }
}

// Unpacking into the home, deleting the uploaded files, and nine folders read: the review names
// every folder and every step, the hidden and unusual folders first and marked.
TEST_F(TransferListReviewTest, TheReviewNamesEveryFolderAndEveryStep)
{
    // The real home path of the process is used here and not the fixture's home folder, because
    // folders are judged as usual or unusual relative to it.
    const QString home = QDir::homePath();
    TTaskInfoContainer list;
    // The return type has to be written out: a deduced one would drop the reference, and the flags
    // below would be set on a copy instead of the item in the list.
    const auto add = [&list](TTaskType AType, const QString &ALocal, const char *ARemote) -> TTaskInfo & {
        return Add(list, AType, ALocal, ARemote);
    };
    add(ttGet, home + Q("/evil.zip"), "/evil.zip").DoUnPack = true;
    add(ttPut, home + Q("/Documents/thesis.odt"), "/thesis.odt").DoDeleteSource = true;
    add(ttPut, home + Q("/Documents/budget.xlsx"), "/budget.xlsx").DoDeleteSource = true;
    // Eight folders that differ only in their number, to make the list of folders long enough that
    // a shortened review would show.
    for (int i = 1; i <= 8; ++i)
        add(ttPut, home + Q("/Music/album%1/track.ogg").arg(i), "/track.ogg");
    // Added after the Documents and Music folders, yet expected first in the review, so the order
    // there cannot simply be that of the list.
    add(ttPut, home + Q("/.ssh/id_ed25519"), "/k");
    add(ttGet, home + Q("/Downloads/report.pdf"), "/report.pdf").DoDeleteSource = true;
    const QString fileName = Path("crafted.otf");
    list.SaveToFile(fileName);

    // A no is enough: the review is kept in ReviewShown whatever the answer, and no transfer may
    // start.
    Dialogs.Expect(Q("ReviewTransferList"), mrNo);
    LoadTransfers(*Window, fileName, TOrigin::Chosen);
    EXPECT_EQ(Rows(), 0);
    const TTransferListReviewQuestion &review = Dialogs.ReviewShown;
    // Looks up a section by its title. A missing one is reported with ADD_FAILURE, which lets the
    // lambda go on and return an empty list; the ASSERT macros need a function that returns void.
    const auto section = [&review](const char *ATitle) {
        for (const TReviewSection &s : review.Sections) {
            if (s.Title == Q(ATitle))
                return s.Lines;
        }
        ADD_FAILURE() << "no section " << ATitle;
        return QList<TReviewLine>();
    };
    // Ten lines in all: the marked .ssh first, then Documents and the eight albums in the order
    // they were added. The two files from Documents share one line.
    QList<TReviewLine> read = {{home + Q("/.ssh"), true}, {home + Q("/Documents"), false}};
    for (int i = 1; i <= 8; ++i)
        read << TReviewLine{home + Q("/Music/album%1").arg(i), false};
    // The archive goes straight into the home, which is marked, while Downloads is a usual target
    // and is not.
    const QList<TReviewLine> written = {{home, true}, {home + Q("/Downloads"), false}};
    // Steps after the transfer are all marked and keep the order of the list. The last one deletes
    // on the server, so it names the login and not a local file. In the first line arg() fills
    // both places of %1 with the home.
    const QList<TReviewLine> after = {
        {Q("Unpacks %1/evil.zip into %1 after the download").arg(home), true},
        {Q("Deletes the local file %1/Documents/thesis.odt after the upload").arg(home), true},
        {Q("Deletes the local file %1/Documents/budget.xlsx after the upload").arg(home), true},
        {Q("Deletes /report.pdf on mallory@127.0.0.1:2121 after the download"), true},
    };
    // Returns void so that ASSERT_EQ can stop it when the sizes differ, before an index runs past
    // the shorter list.
    const auto same = [](const QList<TReviewLine> &AShown, const QList<TReviewLine> &AExpected) {
        ASSERT_EQ(AShown.size(), AExpected.size());
        for (int i = 0; i < AShown.size(); ++i) {
            EXPECT_EQ(AShown[i].Text, AExpected[i].Text);
            EXPECT_EQ(AShown[i].Marked, AExpected[i].Marked) << AShown[i].Text.toStdString();
        }
    };
    same(section("Local folders read and sent to the servers:"), read);
    same(section("Local folders written to:"), written);
    same(section("After the transfer:"), after);
    EXPECT_EQ(section("Files that exist already:").size(), 1) << "the question before a file is replaced";
    EXPECT_FALSE(Dialogs.Asked.last().contains(Q("more"))) << "nothing is left out";
}

TEST_F(TransferListReviewTest, OnlyTheUsualFoldersGoUnmarked)
{
    const QString home = QDir::homePath();
    ASSERT_TRUE(QDir().mkpath(home + Q("/Documents/work")));
    // QFile::link does not replace an existing entry and returns false, so the test needs a home
    // in which this link is not there yet.
    ASSERT_TRUE(QFile::link(home + Q("/.config"), home + Q("/Documents/settings")));
    // Usual means a known folder such as Documents or anything below it, also when it does not
    // exist yet, like Downloads/new/folder. A hidden part anywhere in the path spoils it, the home
    // itself does not count, and neither does a plain folder such as projects.
    const struct
    {
        QString Folder;
        bool Usual;
    } cases[] = {
        {home + Q("/Documents"), true},
        {home + Q("/Documents/work"), true},
        {home + Q("/Downloads/new/folder"), true},
        {home + Q("/Pictures"), true},
        {home, false},
        {home + Q("/.ssh"), false},
        {home + Q("/.config/autostart"), false},
        {home + Q("/Documents/.hidden"), false},
        {home + Q("/Documents/settings"), false}, // a link into a hidden folder
        {home + Q("/projects"), false},
        {Q("/tmp"), false},
        {Q("/etc/cron.d"), false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(IsUsualFolder(c.Folder), c.Usual) << c.Folder.toStdString();
}

TEST_F(TransferListReviewTest, AnAgreedListStillAsksBeforeReplacingAFile)
{
    // The fixture's .bashrc exists already, so the download in this list meets a file and has to
    // raise the second question.
    const QString list = WriteHostileList(0644);
    Window->TransferPages()->setCurrentWidget(Window->Transfers().QueueView()); // the rows wait there
    // Two separate questions: yes to the list as a whole does not answer the one about replacing a
    // file. Skipping leaves out that item alone.
    Dialogs.Expect(Q("ReviewTransferList"), mrYes, Q("Local folders read"));
    Dialogs.Expect(Q("ConflictDialog"), crSkip, Path("home/.bashrc"));
    LoadTransfers(*Window, list, TOrigin::Chosen);
    const TTransferViewModel &queue = Window->Transfers().QueueView()->Model();
    // Two items less the skipped download leave one row, the upload.
    ASSERT_EQ(queue.NodeCount(), 1);
    EXPECT_EQ(queue.ItemAt(0)->TaskType, ttPut) << "only the download over the existing file was left out";
    EXPECT_EQ(ReadLocal(Path("home/.bashrc")), "my shell settings");
}

TEST_F(TransferListReviewTest, TheProgramsOwnListComesBackAtTheStartWithoutAQuestion)
{
    // Mode 0600 is what lets this list pass as the program's own; with 0644 the same content is
    // reviewed first.
    const QString list = WriteHostileList(0600);
    EXPECT_TRUE(IsOwnTransferList(list));
    const QString link = Path("link.otf");
    // The link leads to the very file accepted above, so the refusal comes from the link and not
    // from the content or the mode.
    ASSERT_TRUE(QFile::link(list, link));
    EXPECT_FALSE(IsOwnTransferList(link)) << "a link is not the file the program wrote";

    Window->TransferPages()->setCurrentWidget(Window->Transfers().QueueView());
    // No answer is registered. Both items must come back, also the download over the existing
    // .bashrc, for which a list from outside would raise the conflict question.
    LoadTransfers(*Window, list, TOrigin::Saved);
    EXPECT_EQ(Window->Transfers().QueueView()->Model().NodeCount(), 2);
}

// The program's own list, loaded back at the start with automatic resume on, resumes a download
// whose target an older version left partial (it wrote into the target itself). Only an item that
// had run qualifies, with a plain target smaller than the file and no part file of its own.
TEST_F(TransferListReviewTest, TheOwnListResumesATargetAnOlderVersionLeftPartial)
{
    // The first two cases meet all the conditions, and each of the others breaks one. With 400 of
    // 1000 bytes a cancelled or failed item resumes; a pending one never wrote those bytes, and a
    // target of 1000 bytes has nothing left to fetch.
    const struct
    {
        const char *Name;
        quint8 State;
        qint64 TargetBytes; // -1: no target
        bool PartFile;
        bool Link;
        bool Resumes;
    } cases[] = {
        {"cancelled at close", TTaskInfo::tsCancelled, 400, false, false, true},
        {"failed", TTaskInfo::tsFailed, 400, false, false, true},
        {"never started", TTaskInfo::tsPending, 400, false, false, false},
        {"whole already", TTaskInfo::tsCancelled, 1000, false, false, false},
        {"no target", TTaskInfo::tsCancelled, -1, false, false, false},
        {"its own part file", TTaskInfo::tsCancelled, 400, true, false, false},
        {"a link as target", TTaskInfo::tsCancelled, 400, false, true, false},
    };
    // All the cases share one list, and the name of a case is also the name of its local file, by
    // which its row is found again.
    TTaskInfoContainer list;
    for (const auto &c : cases) {
        const QString name = Path(c.Name);
        TTaskInfo &item = *list.TaskInfoItems().Add();
        item.TaskType = ttGet;
        item.Hostname = Q("127.0.0.1");
        item.RemoteURL = Q("/f.bin");
        item.LocalFile = name;
        item.SetFilesize(1000);
        item.SetTaskState(c.State);
        if (c.TargetBytes >= 0) {
            // For the link case the 400 bytes go into a file beside it, and the target name itself
            // becomes a link to that file. Its size would qualify, so the link is what rules it
            // out.
            ASSERT_TRUE(WriteLocal(c.Link ? name + Q(".real") : name, QByteArray(c.TargetBytes, 'x')));
        }
        if (c.Link) {
            ASSERT_TRUE(QFile::link(name + Q(".real"), name));
        }
        if (c.PartFile) {
            // A part file beside the target means that the item has its own partial data to go on
            // from, so the target must not be taken for it.
            ASSERT_TRUE(WriteLocal(name + Q(".part"), "0123"));
        }
    }
    const QString fileName = Path("saved.otf");
    list.SaveToFile(fileName);
    // Without this mode the list would not count as the program's own and would be reviewed
    // instead of loaded.
    ASSERT_EQ(::chmod(QFile::encodeName(fileName).constData(), 0600), 0);
    // The second round loads the same file with the setting off, where no item may resume. The
    // targets are unchanged, as nothing runs on the queue page.
    for (bool autoResume : {true, false}) {
        SCOPED_TRACE(autoResume ? "automatic resume" : "no automatic resume");
        MakeWindow();
        g_AutoResume = autoResume;
        Window->TransferPages()->setCurrentWidget(Window->Transfers().QueueView());
        LoadTransfers(*Window, fileName, TOrigin::Saved);
        const TTransferViewModel &queue = Window->Transfers().QueueView()->Model();
        // An item that does not qualify for resuming is still loaded, so there is a row for each
        // case.
        ASSERT_EQ(queue.NodeCount(), static_cast<int>(std::size(cases)));
        for (const auto &c : cases) {
            // Rows are matched by local file and not by position. The flag makes a missing row
            // fail, since the loop would otherwise check nothing and pass.
            bool found = false;
            for (int row = 0; row < queue.NodeCount(); ++row) {
                if (queue.ItemAt(row)->LocalFile == Path(c.Name)) {
                    found = true;
                    // For "failed" this is true in the first round and false in the second; for
                    // "never started" it is false in both.
                    EXPECT_EQ(queue.ItemAt(row)->ResumeTransfer, autoResume && c.Resumes) << c.Name;
                }
            }
            EXPECT_TRUE(found) << c.Name;
        }
    }
}

// A split download comes back with its parts, so that it can go on from their shared file.
TEST_F(TransferListReviewTest, TheOwnListBringsBackTheParts)
{
    TTaskInfoContainer list;
    TTaskInfo &saved = *list.TaskInfoItems().Add();
    saved.TaskType = ttGet;
    saved.Hostname = Q("127.0.0.1");
    saved.RemoteURL = Q("/big.bin");
    saved.LocalFile = Path("big.bin");
    saved.SetFilesize(4000);
    saved.SetTaskState(TTaskInfo::tsCancelled);
    saved.MultipartActive = true;
    // Four parts of 1000 bytes, 0 to 1000 up to 3000 to 4000, where each end is the next one's
    // begin. The progress of 0, 100, 200 and 300 differs, so parts that came back in the wrong
    // order would show.
    for (int i = 0; i < 4; ++i) {
        TMultipartDetails *part = saved.MultipartInformation().Add();
        part->BeginPartSize = i * 1000;
        part->EndPartSize = (i + 1) * 1000;
        // The parts write into one file, so the same name has to come back for each of them.
        part->PartFileName = Path("big.bin.k3x9.part");
        part->SetBytesDownloaded(100 * i);
    }
    const QString fileName = Path("saved.otf");
    list.SaveToFile(fileName);
    ASSERT_EQ(::chmod(QFile::encodeName(fileName).constData(), 0600), 0);
    Window->TransferPages()->setCurrentWidget(Window->Transfers().QueueView());
    LoadTransfers(*Window, fileName, TOrigin::Saved);
    const TTransferViewModel &queue = Window->Transfers().QueueView()->Model();
    ASSERT_EQ(queue.NodeCount(), 1);
    const TTaskInfo &loaded = *queue.ItemAt(0);
    EXPECT_TRUE(loaded.MultipartActive);
    // Stops here if parts are missing, before Items(i) is asked for one that does not exist.
    ASSERT_EQ(loaded.MultipartInformation().Count(), 4);
    for (int i = 0; i < 4; ++i) {
        const TMultipartDetails &part = *loaded.MultipartInformation().Items(i);
        EXPECT_EQ(part.BeginPartSize, i * 1000);
        EXPECT_EQ(part.EndPartSize, (i + 1) * 1000);
        EXPECT_EQ(part.PartFileName, Path("big.bin.k3x9.part"));
        // Without the progress of each part the download could not tell which ranges of the shared
        // file are filled.
        EXPECT_EQ(part.BytesDownloaded(), 100 * i);
    }
}

TEST(TransferListSummary, EachServerAndFolderOnce)
{
    TTaskInfoContainer list;
    const auto add = [&](TTaskType AType, const char *AHost, const char *ALocal) {
        TTaskInfo &item = *list.TaskInfoItems().Add();
        item.TaskType = AType;
        item.Hostname = Q(AHost);
        item.Username = Q("u");
        item.Port = Q("21");
        item.LocalFile = Q(ALocal);
    };
    // Two uploads from one folder to one server: they count as two transfers but give one server
    // and one folder.
    add(ttPut, "127.0.0.1", "/a/x");
    add(ttPut, "127.0.0.1", "/a/y");
    add(ttGet, "localhost", "/b/z");
    // The third item also names a second server, which must be listed as well although it is not
    // the item's own host.
    list.TaskInfoItems().Items(2)->Server2ServerInfo().ServerTo = Q("127.0.0.1");
    list.TaskInfoItems().Items(2)->Server2ServerInfo().UserTo = Q("v");
    const TTransferListSummary summary = SummarizeTransferList(list.TaskInfoItems());
    EXPECT_EQ(summary.Uploads, 2);
    EXPECT_EQ(summary.Downloads, 1);
    // In the order of first appearance. The second server has another user, so it is a separate
    // entry from the first one on the same host, and with no port set it is shown without a colon.
    EXPECT_EQ(summary.Servers, QStringList({Q("u@127.0.0.1:21"), Q("u@localhost:21"), Q("v@127.0.0.1")}));
    // Folders are split by direction: uploads read /a, the download writes to /b, and neither
    // shows up in the other list.
    EXPECT_EQ(summary.FoldersRead, QStringList({Q("/a")}));
    EXPECT_EQ(summary.FoldersWritten, QStringList({Q("/b")}));
}

} // namespace
