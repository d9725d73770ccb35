// Uploading a list of local files into the selected remote folder: one request for the list's
// files, folders as operations of their own, and the answers about names the folder already holds.
#include "tests/client/transfers/TransferItemsTesting.h"

#include "client/browsing/ovRemoteRefresh.h"
#include "client/transfers/ovUploadList.h"
#include "engine/options/OrvoGlobalsSettings.h"
#include "tests/support/TestBytes.h"
#include "tests/support/TestText.h"

#include <QDateTime>

namespace {

class UploadListTest : public TransferItemsTest
{
protected:
    /// The server holds "old.bin" (older and shorter than the local one, its start differing)
    /// and "same.bin" (as long as the local one but dated later); "new.bin" is only local.
    void PrepareConflicts()
    {
        ASSERT_TRUE(Server->Folder().WriteFile(Q("old.bin"), RemoteOld()));
        ASSERT_TRUE(Server->Folder().WriteFile(Q("same.bin"), RemoteSame()));
        SetDate(Server->Folder().FilePath(Q("old.bin")), QDateTime(QDate(2001, 1, 1), QTime(12, 0)));
        SetDate(Server->Folder().FilePath(Q("same.bin")), QDateTime(QDate(2099, 1, 1), QTime(12, 0)));
        ASSERT_TRUE(WriteLocal(LocalPath(Q("new.bin")), PseudoRandomBytes(30, 3)));
        ASSERT_TRUE(WriteLocal(LocalPath(Q("old.bin")), LocalOld()));
        ASSERT_TRUE(WriteLocal(LocalPath(Q("same.bin")), PseudoRandomBytes(50, 4)));
        RefreshSmart(*Window);
        ASSERT_EQ(Pane().SelectedDirectory()->SubItems()->Count(), 2);
    }
    static QByteArray LocalOld() { return PseudoRandomBytes(200, 1); }
    static QByteArray RemoteOld() { return PseudoRandomBytes(100, 2); }
    static QByteArray RemoteSame() { return PseudoRandomBytes(50, 5); }
    static void SetDate(const QString &APath, const QDateTime &ADate)
    {
        QFile file(APath);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(ADate, QFileDevice::FileModificationTime));
    }
    QStringList List() const
    {
        return {LocalPath(Q("new.bin")), LocalPath(Q("old.bin")), LocalPath(Q("same.bin"))};
    }
    QByteArray RemoteContent(const QString &AName) const { return ReadLocal(Server->Folder().FilePath(AName)); }
    /// The names in the server's folder that start with a number and "_".
    QStringList UniqueNames() const
    {
        return QDir(Server->Folder().FilePath(Q(""))).entryList({Q("*_*.bin")}, QDir::Files, QDir::Name);
    }
};

TEST_F(UploadListTest, FilesGoToTheSelectedFolderAsOneRequest)
{
    g_DelCompleted = false; // the finished rows stay to be read
    ASSERT_TRUE(WriteLocal(LocalPath(Q("a.bin")), PseudoRandomBytes(70000, 1)));
    ASSERT_TRUE(WriteLocal(LocalPath(Q("b.bin")), PseudoRandomBytes(1000, 2)));
    ASSERT_TRUE(QDir(Local.path()).mkdir(Q("sub")));

    UploadList(*Window, {LocalPath(Q("a.bin")), LocalPath(Q("sub")), LocalPath(Q("b.bin"))});
    ASSERT_TRUE(WaitForRunEnd());

    EXPECT_EQ(RemoteContent(Q("a.bin")), PseudoRandomBytes(70000, 1));
    EXPECT_EQ(RemoteContent(Q("b.bin")), PseudoRandomBytes(1000, 2));
    EXPECT_TRUE(QFileInfo(Server->Folder().FilePath(Q("sub"))).isDir()) << "an empty folder is made";
    QDir(Server->Folder().FilePath(Q("sub"))).removeRecursively(); // the suite shares the server
    const TTransferViewModel &rows = Window->Transfers().TransferView()->Model();
    ASSERT_EQ(rows.NodeCount(), 2);
    EXPECT_NE(rows.ItemAt(0)->TaskID, 0u);
    EXPECT_EQ(rows.ItemAt(0)->TaskID, rows.ItemAt(1)->TaskID) << "one request, one id";
    EXPECT_TRUE(IsTaskFinished(rows.ItemAt(0)->TaskID, 2));
}

TEST_F(UploadListTest, AnswersAboutExistingNamesDecideWhatIsUploaded)
{
    const QByteArray localOld = LocalOld(), localSame = PseudoRandomBytes(50, 4);
    const struct
    {
        const char *Name;
        int Default;                     // g_DefaultUpload
        std::vector<TModalResult> Asked; // the dialog's answers, in order
        QByteArray Old;                  // the server's old.bin and same.bin afterwards
        QByteArray Same;
        int Unique;                      // files stored under a unique name
    } cases[] = {
        {"asks for every conflict while no answer is for all", 0, {crOverwrite, crSkip}, localOld, RemoteSame(), 0},
        {"an answer for all asks no more", 0, {crSkip | crApplyAll}, RemoteOld(), RemoteSame(), 0},
        {"overwrite all", crOverwrite | crApplyAll, {}, localOld, localSame, 0},
        {"only newer", crOverwriteNewer | crApplyAll, {}, localOld, RemoteSame(), 0},
        {"only when the size differs", crOverwriteSize | crApplyAll, {}, localOld, RemoteSame(), 0},
        {"newer or the size differs", crOverwriteSizeDate | crApplyAll, {}, localOld, RemoteSame(), 0},
        // A resume adds what the server's file lacks; same.bin lacks nothing.
        {"resume", crResume | crApplyAll, {}, RemoteOld() + localOld.mid(100), RemoteSame(), 0},
        {"unique names", crStoreUnique | crApplyAll, {}, RemoteOld(), RemoteSame(), 2},
        {"skip all", crSkip | crApplyAll, {}, RemoteOld(), RemoteSame(), 0},
        {"cancel ends the list", 0, {mrCancel}, RemoteOld(), RemoteSame(), 0},
    };
    for (const auto &test : cases) {
        SCOPED_TRACE(test.Name);
        for (const QString &name : QDir(Server->Folder().FilePath(Q(""))).entryList(QDir::Files))
            QFile::remove(Server->Folder().FilePath(name));
        PrepareConflicts();
        g_DefaultUpload = test.Default;
        for (const TModalResult answer : test.Asked)
            Dialogs.Expect(Q("ConflictDialog"), answer);

        UploadList(*Window, List());
        // Finished rows leave; the parked workers serve the next case.
        ASSERT_TRUE(TTransferRecorder::PumpUntil(
            [this] { return Window->Transfers().TransferView()->Model().NodeCount() == 0; }));

        EXPECT_EQ(RemoteContent(Q("new.bin")), PseudoRandomBytes(30, 3));
        EXPECT_EQ(RemoteContent(Q("old.bin")), test.Old);
        EXPECT_EQ(RemoteContent(Q("same.bin")), test.Same);
        const QStringList unique = UniqueNames();
        EXPECT_EQ(unique.size(), test.Unique) << unique.join(u' ').toStdString();
        for (const QString &name : unique)
            EXPECT_TRUE(name.endsWith(Q("_old.bin")) || name.endsWith(Q("_same.bin"))) << name.toStdString();
    }
}

} // namespace
