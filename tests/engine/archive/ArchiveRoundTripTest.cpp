// Packing then unpacking gives the same files back, for every kind; progress, stops and the
// private folder a pack works in.
#include "engine/archive/ovArchiveManager.h"

#include "engine/globals/ovTempFiles.h"
#include "engine/globals/ovWaitDlgCancel.h"
#include "tests/engine/archive/ArchiveTestSupport.h"

#include <QDateTime>
#include <QTemporaryDir>

#include <sys/stat.h>

using namespace archive_test;

namespace {

// Every process of this program packs into a temporary folder of its own, so that what a run
// leaves behind can be counted.
class PrivateTempFolder : public testing::Environment
{
public:
    void SetUp() override { qputenv("TMPDIR", FFolder.path().toUtf8()); }

private:
    QTemporaryDir FFolder;
};
const testing::Environment *const kTempFolder = testing::AddGlobalTestEnvironment(new PrivateTempFolder);

QStringList packFolders()
{
    return QDir(GetTempDirectory()).entryList({QStringLiteral("orvo-pack-*")}, QDir::Dirs | QDir::Hidden);
}

class RecordingProgress : public TArchiveProgress
{
public:
    void ArchiveItemProgress(const QString &itemName, const QString &, int progress, bool &abort) override
    {
        Items.append(QStringLiteral("%1 %2").arg(itemName).arg(progress));
        abort = ++Calls > AbortAfter;
    }
    void ArchiveProgress(int progress, bool &abort) override
    {
        Overall.append(progress);
        abort = Calls > AbortAfter;
    }
    void CabWriterStarted() override { CabStarted = true; }
    void CabWriterProgress(bool &abort) override { abort = ++Calls > AbortAfter; }

    QStringList Items;
    QList<int> Overall;
    bool CabStarted = false;
    int Calls = 0;
    int AbortAfter = 1 << 30;
};

class ArchiveRoundTrip : public testing::Test
{
protected:
    void SetUp() override
    {
        WaitDialogCancelled = false;
        makeSampleTree(source() + QStringLiteral("/tree"));
    }
    void TearDown() override { WaitDialogCancelled = false; }

    QString source() const { return FSource.path(); }
    QString download() const { return FDownload.path(); }

    // Copies an archive into the download folder (as a transfer would) and unpacks it there.
    QString unpackCopy(const QString &archive)
    {
        const QString copy = download() + QLatin1Char('/') + QFileInfo(archive).fileName();
        EXPECT_TRUE(QFile::copy(archive, copy));
        UnpackArchive(copy, download());
        return copy;
    }

    QTemporaryDir FSource;
    QTemporaryDir FDownload;
};

struct KindCase
{
    int Kind;
    const char *Extension;
};

const KindCase kFolderKinds[] = {{akZip, ".zip"}, {akTar, ".tar"}, {akTarGzip, ".tar.gz"}, {akCab, ".cab"}};
const KindCase kAllKinds[] = {{akZip, ".zip"}, {akGzip, ".gz"}, {akTar, ".tar"}, {akTarGzip, ".tar.gz"}, {akCab, ".cab"}};

} // namespace

TEST_F(ArchiveRoundTrip, FoldersComeBackWithTheirTree)
{
    const QStringList original = listTree(source() + QStringLiteral("/tree"));
    for (const KindCase &kind : kFolderKinds) {
        SCOPED_TRACE(kind.Extension);
        // A trailing "/" changes nothing: entries start with the folder's own name.
        const QString archive = PackFolder(source() + QStringLiteral("/tree/"), kind.Kind);
        ASSERT_FALSE(archive.isEmpty());
        EXPECT_EQ(QFileInfo(archive).fileName(), QStringLiteral("tree") + QLatin1String(kind.Extension));
        // The archive sits alone in a folder of its own that only the user can enter.
        struct stat info{};
        ASSERT_EQ(::stat(QFile::encodeName(QFileInfo(archive).absolutePath()).constData(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0700u);
        EXPECT_EQ(QDir(QFileInfo(archive).absolutePath()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).size(), 1);

        QDir(download()).removeRecursively();
        QDir().mkpath(download());
        unpackCopy(archive);
        const QStringList unpacked = listTree(download() + QStringLiteral("/tree"));
        EXPECT_EQ(unpacked, kind.Kind == akCab ? withoutEmptyFolders(original) : original);
    }
}

TEST_F(ArchiveRoundTrip, SingleFilesComeBackForEveryKind)
{
    const QString file = source() + QStringLiteral("/tree/sub/blocks.bin");
    for (const KindCase &kind : kAllKinds) {
        SCOPED_TRACE(kind.Extension);
        const QString archive = PackFiles(file, kind.Kind);
        ASSERT_FALSE(archive.isEmpty());
        // The file's own extension stays; the archive's is appended.
        EXPECT_EQ(QFileInfo(archive).fileName(), QStringLiteral("blocks.bin") + QLatin1String(kind.Extension));
        QDir(download()).removeRecursively();
        QDir().mkpath(download());
        unpackCopy(archive);
        EXPECT_EQ(readFile(download() + QStringLiteral("/blocks.bin")), readFile(file));
        // Nothing else: no tar in between, no temporary file.
        EXPECT_EQ(QDir(download()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                  QStringList({QStringLiteral("blocks.bin"), QFileInfo(archive).fileName()}));
    }
}

TEST_F(ArchiveRoundTrip, ZipAndCabKeepTheFileDates)
{
    const QString file = source() + QStringLiteral("/tree/top.txt");
    // Cabinets keep local time to two seconds: an even second survives both.
    const QDateTime stamp(QDate(2021, 3, 4), QTime(5, 6, 8));
    {
        QFile touched(file);
        ASSERT_TRUE(touched.open(QIODevice::ReadWrite));
        ASSERT_TRUE(touched.setFileTime(stamp, QFileDevice::FileModificationTime));
    }
    for (const KindCase &kind : {KindCase{akZip, ".zip"}, KindCase{akCab, ".cab"}}) {
        SCOPED_TRACE(kind.Extension);
        QDir(download()).removeRecursively();
        QDir().mkpath(download());
        unpackCopy(PackFiles(file, kind.Kind));
        EXPECT_EQ(QFileInfo(download() + QStringLiteral("/top.txt")).lastModified(), stamp);
    }
}

TEST_F(ArchiveRoundTrip, KindsThatCannotBeMadeGiveNothing)
{
    const QStringList before = packFolders();
    EXPECT_EQ(PackFolder(source() + QStringLiteral("/tree"), akGzip), QString());
    EXPECT_EQ(PackFolder(source() + QStringLiteral("/tree"), 5), QString());
    EXPECT_EQ(PackFiles(source() + QStringLiteral("/tree/top.txt"), 5), QString());
    EXPECT_EQ(PackFiles(source() + QStringLiteral("/missing.txt"), akZip), QString());
    EXPECT_EQ(packFolders(), before);
}

TEST_F(ArchiveRoundTrip, ZipProgressReachesTheEndOfEveryItem)
{
    RecordingProgress progress;
    ASSERT_FALSE(PackFolder(source() + QStringLiteral("/tree"), akZip, &progress).isEmpty());
    // 200 KiB in 64 KiB blocks: four reports for that item, the last one at 100.
    EXPECT_EQ(progress.Items.filter(QStringLiteral("tree/sub/blocks.bin")),
              QStringList({QStringLiteral("tree/sub/blocks.bin 32"), QStringLiteral("tree/sub/blocks.bin 64"),
                           QStringLiteral("tree/sub/blocks.bin 96"), QStringLiteral("tree/sub/blocks.bin 100")}));
    EXPECT_TRUE(progress.Items.contains(QStringLiteral("tree/sub/empty.txt 100")));
    EXPECT_TRUE(std::is_sorted(progress.Overall.begin(), progress.Overall.end()));
    EXPECT_EQ(progress.Overall.last(), 100);
}

TEST_F(ArchiveRoundTrip, AStoppedOrCancelledPackLeavesNothing)
{
    const QStringList before = packFolders();
    for (const int kind : {int(akZip), int(akCab)}) {
        SCOPED_TRACE(kind);
        RecordingProgress progress;
        progress.AbortAfter = 1;
        EXPECT_EQ(PackFolder(source() + QStringLiteral("/tree"), kind, &progress), QString());
        EXPECT_EQ(progress.CabStarted, kind == akCab);
        RecordingProgress fileProgress;
        fileProgress.AbortAfter = 0;
        EXPECT_EQ(PackFiles(source() + QStringLiteral("/tree/sub/blocks.bin"), kind, &fileProgress), QString());
    }
    // Cancel pressed while a tar, which reports nothing, was written.
    WaitDialogCancelled = true;
    EXPECT_EQ(PackFolder(source() + QStringLiteral("/tree"), akTar), QString());
    EXPECT_EQ(packFolders(), before);
}

TEST_F(ArchiveRoundTrip, PackingATarGzNeverTouchesAFileBesideTheFolder)
{
    // The tar in between used to go beside the folder, replacing and then deleting this file.
    writeFile(source() + QStringLiteral("/tree.tar"), "the user's own tar");
    const QString archive = PackFolder(source() + QStringLiteral("/tree"), akTarGzip);
    ASSERT_FALSE(archive.isEmpty());
    EXPECT_EQ(readFile(source() + QStringLiteral("/tree.tar")), QByteArray("the user's own tar"));
    EXPECT_EQ(QDir(QFileInfo(archive).absolutePath()).entryList(QDir::Files | QDir::Hidden), QStringList({QStringLiteral("tree.tar.gz")}));
}
