// Transfer items made by the FTP storage: the site's connection settings, speed limits, unique
// local names, link targets, decryption, transfer type and the local file's size and date.
#include "engine/ftpstorage/ovRemoteFTPStorage.h"
#include "engine/ftpstorage/ovRemoteFTPStorageFileList.h"
#include "engine/options/OrvoGlobalsSettings.h"
#include "engine/queue/ovRemoteFileStorageTaskInfo.h"
#include "engine/sites/ovRemoteFileStorageSitesProfile.h"
#include "tests/support/TestText.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Builds download and upload tasks through a TFTPFileStorage and compares their fields with what
// went in: the site, the list item, the call's arguments and the global settings. Nothing is
// connected; the tasks are only made and read. SetUp gives the site recognisable values, a test
// changes the site, the item or the globals as it needs, and the tasks gather in Container. Speed
// limits and time options are globals, so they are set before the call that is checked and reset
// around each test.
class FtpStorageTasks : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetSettingsToDefaults();
        Site = Sites.NewItem();
        Site->ServerType = TRemoteConnectionProtocol::rcpFTPES;
        Site->ProfileName = Q("Home");
        Site->Hostname = Q("ftp.example.org");
        Site->Port = Q("2121");
        Site->Username = Q("bob");
        Site->Password = Q("pw");
        Site->Passive = true;
        // Off, so that the proxy values set below are the ones a task is expected to carry.
        Site->SetUseGlobalProxy(false);
        Site->ProxyName = Q("socks");
        Site->ProxyPort = Q("1080");
        Site->ProxyType = quint8(TOFtpConnectionType::ftpSocks5);
        Site->ProxyUser = Q("pu");
        Site->ProxyPassword = Q("pp");
        Site->SSLConnectionInfo().CertificateFileName = Q("/c.pem");
        Item = std::make_unique<TFTPFileListItem>(Site);
        Item->SetFileName(Q("big.iso"));
        // 5 GiB, above what 32 bits hold: a size cut to 32 bits would come out as 1073741824 and
        // fail the comparison.
        Item->SetSize(5368709120LL);
        // Dates count days with the time as a fraction, so .5 is noon.
        Item->SetModifiedDate(45000.5);
    }
    void TearDown() override { ResetSettingsToDefaults(); }

    // The flags fixed here are the two true ones, which the first test finds again as
    // ResumeTransfer and DoDeleteSource, and the false one before AMethod, which is IsVMS. ATaskID
    // is not 0 by default, because 0 makes the storage choose a number itself.
    TTaskInfo *Download(TFTPFileStorage &AStorage, const QString &ARemote, const QString &ALocal, bool AUnique = false,
                        bool ADoDecrypt = false, bool AUnpack = false, int AMethod = 0, const QString &APassword = {},
                        quint32 ATaskID = 7)
    {
        return AStorage.CreateDownloadTask(&Container, Item.get(), ARemote, ALocal, true, AUnique, ADoDecrypt, AUnpack,
                                           true, false, AMethod, APassword, ATaskID);
    }

    // Declared first and so destroyed last: Item is built with a pointer to a site that comes from
    // here.
    TRemoteServers Sites{nullptr};
    TRemoteServerInfo *Site = nullptr;
    std::unique_ptr<TFTPFileListItem> Item;
    TTaskInfoContainer Container;
};

TEST_F(FtpStorageTasks, DownloadCarriesTheSiteAndTheOptions)
{
    TFTPFileStorage storage(nullptr, Site);
    TTaskInfo *task = Download(storage, Q("/pub/big.iso"), Q("/dl/big.iso"));
    // Fatal on failure, since the next line reads entry 0.
    ASSERT_EQ(Container.TaskInfoItems().Count(), 1);
    EXPECT_EQ(task, Container.TaskInfoItems().Items(0));
    EXPECT_EQ(task->TaskState(), TTaskInfo::tsPending);
    EXPECT_EQ(task->ProfileName, "Home");
    // The same site object is expected here, while the host, user and proxy fields are compared by
    // their text.
    EXPECT_EQ(task->ServerInfo, Site);
    EXPECT_EQ(task->SSLConnectionInfo().CertificateFileName, "/c.pem");
    EXPECT_EQ(task->TaskType, ttGet);
    EXPECT_EQ(task->Filesize(), 5368709120LL);
    EXPECT_EQ(task->LocalFile, "/dl/big.iso");
    EXPECT_EQ(task->RemoteURL, "/pub/big.iso");
    EXPECT_EQ(task->Hostname, "ftp.example.org");
    EXPECT_EQ(task->Port, "2121");
    EXPECT_EQ(task->Username, "bob");
    EXPECT_EQ(task->Password, "pw");
    EXPECT_TRUE(task->Passive);
    EXPECT_EQ(task->ProxyName, "socks");
    EXPECT_EQ(task->ProxyPort, "1080");
    EXPECT_EQ(task->ProxyType, TOFtpConnectionType::ftpSocks5);
    EXPECT_EQ(task->ProxyUser, "pu");
    EXPECT_EQ(task->ProxyPassword, "pp");
    EXPECT_EQ(task->Protocol, TRemoteConnectionProtocol::rcpFTPES);
    EXPECT_EQ(task->Authentication, 1u);
    EXPECT_DOUBLE_EQ(task->FileDate, 45000.5);
    EXPECT_TRUE(task->ResumeTransfer);
    EXPECT_TRUE(task->DoDeleteSource);
    EXPECT_FALSE(task->DoCwd);
    EXPECT_EQ(task->TaskID, 7u);
    EXPECT_EQ(task->MaxTransferSpeed, -1);
}

// A task's limit is in bytes per second and the settings are in units of 1024: 100 becomes 102400.
// UseGlobal picks which setting counts, and the other one is no fallback: with the global limit
// off, a site limit of 50 still gives -1. A chosen limit of 0 gives -1 too. 3000000 * 1024 is
// 3072000000, more than an int holds, so the largest int is expected.
TEST_F(FtpStorageTasks, SpeedLimits)
{
    const struct
    {
        bool GlobalOn;
        int Global;
        bool UseGlobal;
        int SiteLimit;
        int Expected;
    } cases[] = {
        {true, 100, true, 50, 102400},  {true, 100, false, 0, -1},     {true, 100, false, 50, 51200},
        {false, 100, true, 50, -1},     {true, 0, true, 50, -1},       {false, 0, false, 1, 1024},
        {true, 3000000, true, -1, 2147483647}, // no overflow
    };
    for (const auto &c : cases) {
        // The globals and the site are set before the storage is made, so the case holds whether
        // they are read then or when the task is created.
        g_LimitTransferSpeed = c.GlobalOn;
        g_DownloadSpeedLimit = c.Global;
        g_UploadSpeedLimit = c.Global;
        Site->UseGlobalLimits = c.UseGlobal;
        Site->DownloadLimit = c.SiteLimit;
        Site->UploadLimit = c.SiteLimit;
        TFTPFileStorage storage(nullptr, Site);
        EXPECT_EQ(Download(storage, Q("/a"), Q("/dl/a"))->MaxTransferSpeed, c.Expected) << c.Global << " " << c.SiteLimit;
        // The local file need not exist for a task to be made, and the upload must come to the
        // same limit as the download.
        EXPECT_EQ(storage.CreateUploadTask(&Container, Q("/nothing"), Q("/a"), false, false, false, false, false, false, 0)
                      ->MaxTransferSpeed,
                  c.Expected);
    }
    // Without a site the item keeps no limit.
    g_LimitTransferSpeed = true;
    g_DownloadSpeedLimit = 10;
    TFTPFileStorage bare(nullptr, TRemoteConnectionProtocol::rcpFTP);
    EXPECT_EQ(Download(bare, Q("/a"), Q("/dl/a"))->MaxTransferSpeed, -1);
}

TEST_F(FtpStorageTasks, UniqueNamesLinksDecryptionAndType)
{
    Site->ConvertFileName = 1; // upper case names
    TFTPFileStorage storage(nullptr, Site);
    // Only the file name is converted, the folder stays as given: /dl/a.txt becomes /dl/, some
    // digits, an underscore and A.TXT.
    TTaskInfo *unique = Download(storage, Q("/pub/a.txt"), Q("/dl/a.txt"), true);
    EXPECT_TRUE(QRegularExpression(Q("^/dl/\\d+_A\\.TXT$")).match(unique->LocalFile).hasMatch()) << unique->LocalFile.toStdString();
    EXPECT_TRUE(unique->StoreUnique);
    EXPECT_FALSE(unique->Binary) << "a text file goes as ASCII";

    Item->SetItemType(ditSymbolicLink);
    // The target is resolved against the folder of the link: /pub and ../rel/new.zip give
    // /rel/new.zip, and the link's own name is dropped.
    Item->SetLinkPath(Q("../rel/new.zip"));
    EXPECT_EQ(Download(storage, Q("/pub/latest"), Q("/dl/latest"))->RemoteURL, "/rel/new.zip");
    // Item is shared by the calls below, which would otherwise go on using the link target as
    // their remote file.
    Item->SetItemType(ditFile);

    // Every row after the first changes one value of it, and each such change alone is enough to
    // switch decryption off.
    const struct
    {
        bool DoDecrypt;
        int Method;
        const char *Password;
        bool Expected;
    } decrypt[] = {{true, 1, "k", true}, {true, 0, "k", false}, {true, 1, "", false}, {false, 1, "k", false}};
    for (const auto &c : decrypt) {
        TTaskInfo *task = Download(storage, Q("/a.zip"), Q("/dl/a.zip"), false, c.DoDecrypt, false, c.Method, Q(c.Password));
        EXPECT_EQ(task->DoDecrypt, c.Expected) << c.Method << c.Password;
        EXPECT_TRUE(task->Binary);
        // The method and password are compared only where decryption is expected.
        if (c.Expected) {
            EXPECT_EQ(task->EncryptionMethod, TEncryptionMethod(c.Method));
            EXPECT_EQ(task->EncDecPassword, "k");
        }
    }
    // The same kind of name went as ASCII above; the unpack flag overrides the choice by
    // extension.
    TTaskInfo *unpacked = Download(storage, Q("/a.txt"), Q("/dl/a.txt"), false, false, true);
    EXPECT_TRUE(unpacked->Binary) << "an archive to unpack goes as binary";
    EXPECT_TRUE(unpacked->DoUnPack);
    EXPECT_NE(Download(storage, Q("/a"), Q("/dl/a"), false, false, false, 0, {}, 0)->TaskID, 0u) << "the tick count";

    // Called directly because the helper keeps the VMS flag false. The remote name has no folder
    // here, and DoCwd is expected; the upload test sets the VMS flag with a full path and expects
    // none.
    TTaskInfo *vms = storage.CreateDownloadTask(&Container, Item.get(), Q("a"), Q("/dl/a"), false, false, false, false,
                                                false, true, 0, {}, 1);
    EXPECT_TRUE(vms->IsVMS);
    EXPECT_TRUE(vms->DoCwd);
}

TEST_F(FtpStorageTasks, UploadOfLocalFiles)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(Q("notes.txt"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("12345");
    file.close();
    // Three days back, so that the file's date cannot be mistaken for the current time, which a
    // missing file gets.
    const QDateTime stamp = QDateTime::currentDateTime().addDays(-3);
    // Opened again because setFileTime needs an open file, and only after the written data was
    // flushed by the first close, as a later write would move the time.
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(stamp, QFileDevice::FileModificationTime));
    file.close();

    g_PreserveTimeUp = true; // no MFMT from this (unconnected) engine
    Site->ConvertFileName = 2;
    TFTPFileStorage storage(nullptr, Site);
    TTaskInfo *task = storage.CreateUploadTask(&Container, path, Q("/In/Notes.TXT"), true, true, true, true, false, true, 9);
    EXPECT_EQ(task->TaskType, ttPut);
    EXPECT_EQ(task->Filesize(), 5);
    EXPECT_EQ(task->LocalFile, path);
    // ConvertFileName 2 lowers the name and leaves the folder: Notes.TXT changes, /In does not.
    // The local path above is untouched.
    EXPECT_EQ(task->RemoteURL, "/In/notes.txt");
    EXPECT_FALSE(task->Binary);
    // One second, as a fraction of a day.
    EXPECT_NEAR(task->FileDate, QDateTimeToDateTime(stamp), 1.0 / 86400);
    EXPECT_FALSE(task->PreserveUploadTime);
    EXPECT_TRUE(task->DoOptimize);
    EXPECT_TRUE(task->IsVMS);
    EXPECT_FALSE(task->DoCwd);
    EXPECT_TRUE(task->StoreUnique);
    EXPECT_EQ(task->TaskID, 9u);
    EXPECT_EQ(task->Hostname, "ftp.example.org");
    EXPECT_EQ(task->ProxyType, TOFtpConnectionType::ftpSocks5);

    // A missing local file still gives a task, with size -1 and the current time as its date,
    // compared to within an hour.
    TTaskInfo *missing = storage.CreateUploadTask(&Container, dir.filePath(Q("none.bin")), Q("/x"), false, false, false,
                                                  false, true, false, 0);
    EXPECT_EQ(missing->Filesize(), -1);
    EXPECT_NEAR(missing->FileDate, Now(), 1.0 / 24);
    EXPECT_TRUE(missing->Binary) << "binary asked for";
}

} // namespace
