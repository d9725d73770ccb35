// vsftpd lists a link as a link (LIST -a) and does not say what it leads to. A folder walk tells
// a link to a folder by entering it, walks it as a folder and leaves the links back up (also one
// reached through another link) with one log line each; the server is asked for files only.
#include "tests/client/transfers/TransferItemsTesting.h"

#include "client/browsing/ovRemoteLookups.h"
#include "client/folders/ovFolderOperations.h"
#include "client/folders/ovFolderTransfers.h"
#include "tests/support/TestBytes.h"
#include "tests/support/TestText.h"

#include <functional>

namespace {

class FolderLinksListed : public TransferItemsTest
{
protected:
    bool AllDone()
    {
        return TTransferRecorder::PumpUntil([this] {
            return Window->Transfers().Workers().Count() == 0 && RunningThreadCount() == 0
                   && !Window->Transfers().TransferStarted();
        });
    }
    /// What vsftpd logged from AFrom on.
    static QString ServerLog(qint64 AFrom)
    {
        QFile log(Server->LogPath());
        return log.open(QIODevice::ReadOnly) && log.seek(AFrom) ? QString::fromUtf8(log.readAll()) : QString();
    }
};

TEST_F(FolderLinksListed, LinksToFoldersAreWalkedAndLinksBackUpAreNotEntered)
{
    ASSERT_TRUE(Server->Folder().WriteFile(Q("links/file.bin"), PseudoRandomBytes(5000, 61)));
    ASSERT_TRUE(Server->Folder().WriteFile(Q("links/sub/a.bin"), PseudoRandomBytes(7000, 62)));
    const QString tree = Server->Folder().FilePath(Q("links/"));
    for (const auto &[target, link] : {std::pair{"file.bin", "flink"}, std::pair{"sub", "dlink"},
                                       std::pair{".", "self"}, std::pair{"..", "up"}, std::pair{"../dlink", "sub/back"}})
        ASSERT_TRUE(QFile::link(Q(target), tree + Q(link))) << link;
    const struct
    {
        const char *Name;
        std::function<void(const QString &)> Walk;
    } walks[] = {
        {"the pane's folder download",
         [this](const QString &ALocal) {
             ASSERT_TRUE(QDir().mkpath(ALocal));
             DownloadRemoteDirectoryContent(*Window, Q("/"), ALocal, {Q("links")});
         }},
        {"the automation's folder download",
         [this](const QString &ALocal) {
             quint32 id = 0;
             int count = 0;
             QStringList failures;
             MakeDownloadFolder(*Window, FindOrLoadNodeByPath(*Window, Q("/links")), ALocal + Q("/links"), id, count,
                                true, false, &failures);
             EXPECT_EQ(count, 4);
             EXPECT_EQ(failures, QStringList());
         }},
    };
    for (const auto &walk : walks) {
        SCOPED_TRACE(walk.Name);
        Lines.clear();
        const QString local = Local.filePath(Q(walk.Name).replace(u' ', u'_'));
        const qint64 before = QFileInfo(Server->LogPath()).size();
        walk.Walk(local);
        ASSERT_TRUE(AllDone());
        const QString copy = local + Q("/links/");
        const std::string log = Lines.join(u'\n').toStdString();
        for (const auto &[name, source] : {std::pair{"file.bin", "file.bin"}, std::pair{"flink", "file.bin"},
                                           std::pair{"sub/a.bin", "sub/a.bin"}, std::pair{"dlink/a.bin", "sub/a.bin"}})
            EXPECT_EQ(FileSha256(copy + Q(name)), FileSha256(tree + Q(source))) << name << '\n' << log;
        EXPECT_EQ(TreeDigest(copy).size(), 4) << TreeDigest(copy).join(u'\n').toStdString();
        for (const char *loop : {"/links/self", "/links/up", "/links/sub/back", "/links/dlink/back"})
            EXPECT_EQ(Lines.filter(Q(loop) + Q("\" was not entered")).size(), 1) << loop << '\n' << log;
        // Files asked for, no folder among them.
        const QString said = ServerLog(before);
        EXPECT_EQ(said.count(Q("\"RETR ")), said.count(Q("\"RETR file.bin\"")) + said.count(Q("\"RETR a.bin\"")))
            << said.toStdString();
    }
}

} // namespace
