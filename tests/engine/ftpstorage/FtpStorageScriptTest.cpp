// The FTP storage against the scripted server: the wire order of a site connect, what reaches
// the owner, the 522 rule, a refused PROT P, a dropped control connection, a 331 without a
// password, listings (empty ones too), keep-alive, file operations with their names restored,
// 64-bit sizes.
#include "engine/ftpstorage/ovRemoteFTPStorageFileList.h"
#include "engine/options/OrvoGlobalsSettings.h"
#include "engine/sites/ovRemoteFileStorageSitesProfile.h"
#include "engine/threads/ovPartFile.h"
#include "tests/engine/ftpstorage/FtpStorageOwner.h"
#include "tests/engine/ftpstorage/FtpStorageSiteTesting.h"
#include "tests/fixtures/FakeFtpServer.h"
#include "tests/fixtures/NoAttributesFolder.h"
#include "tests/fixtures/TestAccount.h"
#include "tests/fixtures/TestCertificate.h"
#include "tests/ftp/engine/FtpEngineHarness.h"
#include "platform/messaging/WorkerThread.h"
#include "tests/support/PartFiles.h"
#include "tests/support/TestText.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include <unistd.h>

namespace {

const QString Greeting = Q("send 220 hi\nexpect USER bob\nsend 331 pw\nexpect PASS pw\nsend 230 in\n");
const QString Login = Greeting + Q("expect FEAT\nsend 211 no features\nexpect SYST\nsend 215 UNIX Type: L8\n");
// A server whose text lines end in CR LF.
const QString WindowsLogin = Greeting + Q("expect FEAT\nsend 211 no features\nexpect SYST\nsend 215 Windows_NT\n");
const QString Pasv = Q("expect PASV\npasv-listen\nsend 227 Entering Passive Mode ({pasv})\n");

bool WriteLocalFile(const QString &APath, const QByteArray &AContent)
{
    QFile file(APath);
    return file.open(QIODevice::WriteOnly) && file.write(AContent) == AContent.size();
}

QByteArray ReadLocalFile(const QString &APath)
{
    QFile file(APath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString ListReply(const char *lines)
{
    return Pasv + Q("expect LIST\ndata-accept\nsend 150 go\n") + Q("data-send ") + Q(lines) + Q("\ndata-close\nsend 226 done\n");
}

class FtpStorageScript : public FtpStorageSiteTest
{
protected:
    /// Starts the server with the script and makes the storage for the site.
    bool Start(const QString &AScript)
    {
        if (!Server.Start(AScript))
            return false;
        Site->Port = QString::number(Server.Port());
        Storage = std::make_unique<TFTPFileStorage>(&Owner, Site);
        return true;
    }

    bool ConnectSite() { return Storage->Connect(Site); }

    FakeFtpServer Server;
    std::unique_ptr<TFTPFileStorage> Storage;
};

TEST_F(FtpStorageScript, SiteConnectWireOrderAndOwnerEvents)
{
    Site->UseUTF8 = true;
    ASSERT_TRUE(Start(Q("send 220 hi\nexpect USER bob\nsend 331 pw\nexpect PASS pw\nsend 230 in\n"
                        "expect FEAT\nsend 211-Features:\nsend  MDTM\nsend  MFMT\nsend 211 End\n"
                        "expect SYST\nsend 215 UNIX Type: L8\nexpect OPTS UTF8 ON\nsend 501 no\n"
                        "expect QUIT\nsend 221 bye\nclose\n")));
    EXPECT_TRUE(ConnectSite());
    EXPECT_FALSE(Storage->IsOffline);
    EXPECT_EQ(Storage->FTP()->CodePage(), 65001u) << "UTF-8 even though the server refused OPTS";
    EXPECT_TRUE(Storage->Disconnect());
    ASSERT_TRUE(Server.WaitForEnd());
    EXPECT_EQ(Server.Commands(), (QStringList{"USER bob", "PASS pw", "FEAT", "SYST", "OPTS UTF8 ON", "QUIT"}));
    EXPECT_TRUE(Server.Mismatches().isEmpty()) << Server.Mismatches().join('\n').toStdString();

    // The owner's handlers got the engine's events, with the storage as the sender's parent.
    EXPECT_TRUE(Owner.Display.contains(Q("> SYST")));
    ASSERT_FALSE(Owner.Senders.isEmpty());
    EXPECT_EQ(Owner.Senders.first()->parent(), Storage.get());
    EXPECT_EQ(Owner.Connected, QList<int>{0});
    EXPECT_GT(Owner.RequestsDone, 0);
    EXPECT_TRUE(Owner.Closed.isEmpty()) << "our own disconnect is no lost session";
}

TEST_F(FtpStorageScript, ReconnectSendsQuitFirst)
{
    ASSERT_TRUE(Start(Login + Q("expect QUIT\nsend 221 bye\nclose\n")));
    ASSERT_TRUE(ConnectSite());
    ASSERT_TRUE(ConnectSite());
    EXPECT_EQ(Server.Connections(), 2);
    EXPECT_TRUE(Storage->Disconnect());
    ASSERT_TRUE(Server.WaitForEnd());
    EXPECT_TRUE(Server.Mismatches().isEmpty()) << Server.Mismatches().join('\n').toStdString();
    EXPECT_EQ(Owner.Commands().count(Q("QUIT")), 2);
}

// A server that answers QUIT only seconds later keeps nobody: the connection closes without
// the answer, long before the storage's time-out, and the server sees it close.
TEST_F(FtpStorageScript, DisconnectDoesNotWaitLongForTheAnswerToQuit)
{
    ASSERT_TRUE(Start(Login + Q("expect QUIT\nsleep 3000\nsend 221 bye\nsilence\n")));
    ASSERT_TRUE(ConnectSite());
    Storage->SetTimeout(60);
    EXPECT_FALSE(Storage->Disconnect()) << "no answer was waited for";
    EXPECT_FALSE(Storage->Connected());
    ASSERT_TRUE(Server.WaitForEnd());
    EXPECT_EQ(Server.Commands().last(), Q("QUIT"));
}

// At the program's end the close waits less: an answer to QUIT that the usual close would wait
// for (0.3 s late, as vsftpd's after storing a large file) is not waited for, and QUIT still goes.
TEST_F(FtpStorageScript, AHastyCloseDoesNotWaitForALateAnswerToQuit)
{
    ASSERT_TRUE(Start(Login + Q("expect QUIT\nsleep 300\nsend 221 bye\nsilence\n")));
    ASSERT_TRUE(ConnectSite());
    Storage->SetHastyClose(true);
    EXPECT_FALSE(Storage->Disconnect()) << "no answer was waited for";
    EXPECT_FALSE(Storage->Connected());
    ASSERT_TRUE(Server.WaitForEnd());
    EXPECT_EQ(Server.Commands().last(), Q("QUIT"));
}

TEST_F(FtpStorageScript, EmptyPasswordStopsAt331)
{
    Site->Password.clear();
    ASSERT_TRUE(Start(Q("send 220 hi\nexpect USER bob\nsend 331 Password required\nsilence\n")));
    EXPECT_EQ(Storage->Password(), "") << "a named user does not log in with the e-mail address";
    EXPECT_FALSE(ConnectSite());
    EXPECT_TRUE(Storage->IsOffline);
    EXPECT_EQ(Storage->LastResponse(), "Password not specified!") << "neither the engine's words nor the 331";
    EXPECT_EQ(Owner.Commands(), QStringList{"USER bob"}) << "no PASS, FEAT or SYST";
    EXPECT_TRUE(Storage->Connected()) << "the control connection stays open for the prompt's answer";
}

TEST_F(FtpStorageScript, DroppedControlConnectionReachesTheOwner)
{
    ASSERT_TRUE(Start(Login + Q("sleep 100\nclose\n")));
    ASSERT_TRUE(ConnectSite());
    ASSERT_TRUE(TEngineHarness::PumpUntil([&] { return !Owner.Closed.isEmpty(); }));
    EXPECT_FALSE(Storage->Connected());
    EXPECT_FALSE(Storage->RequestDirectoryContent());
}

TEST_F(FtpStorageScript, ListingRetriesOnceWithProtPOnTheTlsText)
{
    ASSERT_TRUE(Start(Login + Pasv + Q("expect LIST\nsend 522 SSL/TLS required on the data channel\n"
                                        "expect PROT P\nsend 536 not here\n") +
                      ListReply("-rw-r--r--    1 0        0               5 Mar 01 12:00 a.txt\\r\\n") +
                      Pasv + Q("expect LIST\nsend 522 Data connections must be encrypted\nsilence\n")));
    ASSERT_TRUE(ConnectSite());
    EXPECT_TRUE(Storage->RequestDirectoryContent());
    EXPECT_EQ(Storage->FTP()->LocalStream(), nullptr) << "the listing stream is detached";
    EXPECT_FALSE(Storage->RequestDirectoryContent()) << "any other 522 gets no retry";
    EXPECT_EQ(Owner.Commands().count(Q("PROT P")), 1);
    EXPECT_EQ(Storage->StatusCode(), 522);
}

// An FTPES site whose server answers PBSZ and PROT P as the case says: a refused PROT P ends
// the connect with a line that says why, unless the site asks for data in clear.
TEST_F(FtpStorageScript, RefusedProtPFailsTheConnectUnlessTheSiteAllowsClearData)
{
    QTemporaryDir folder;
    TestCertificate certificate;
    ASSERT_TRUE(certificate.Create(folder.path())) << certificate.Error().toStdString();
    Owner.Trust(certificate.CertificatePath());
    const struct
    {
        const char *Name;
        bool EncryptChannel;
        const char *Pbsz;
        const char *Prot;
        bool Connected;
    } cases[] = {
        {"protected", true, "200 PBSZ=0", "200 PROT now Private", true},
        {"PBSZ refused, PROT accepted", true, "500 unknown", "200 PROT now Private", true},
        {"PROT refused", true, "200 PBSZ=0", "534 Request denied for policy reasons", false},
        {"PROT unknown", true, "200 PBSZ=0", "502 not implemented", false},
        {"PROT refused, clear data allowed", false, "200 PBSZ=0", "534 Request denied for policy reasons", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        Owner.Display.clear();
        Site->ServerType = TRemoteConnectionProtocol::rcpFTPES;
        Site->SSLConnectionInfo().EncryptChannel = c.EncryptChannel;
        const QString login = Q("send 220 hi\nexpect AUTH TLS\nsend 234 go ahead\ntls-wrap ") + certificate.CertificatePath()
                              + u' ' + certificate.KeyPath()
                              + Q("\nexpect USER bob\nsend 331 pw\nexpect PASS pw\nsend 230 in\nexpect PBSZ 0\nsend ") + Q(c.Pbsz)
                              + Q("\nexpect PROT P\nsend ") + Q(c.Prot) + u'\n';
        const QString after = c.Connected ? Q("expect FEAT\nsend 211 no features\nexpect SYST\nsend 215 UNIX Type: L8\n"
                                               "expect QUIT\nsend 221 bye\nclose\n")
                                          : Q("silence\n");
        FakeFtpServer server;
        ASSERT_TRUE(server.Start(login + after));
        Site->Port = QString::number(server.Port());
        TFTPFileStorage storage(&Owner, Site);
        EXPECT_EQ(storage.Connect(Site), c.Connected);
        const bool told = Owner.Display.filter(Q("! The server refused to protect the data channel (") + Q(c.Prot)).size() == 1;
        EXPECT_EQ(told, !c.Connected) << Owner.Display.join(u'\n').toStdString();
        if (c.Connected) {
            EXPECT_TRUE(storage.Disconnect());
        } else {
            EXPECT_FALSE(storage.Connected());
            EXPECT_TRUE(storage.IsOffline);
            EXPECT_TRUE(storage.LastResponse().startsWith(Q(c.Prot))) << storage.LastResponse().toStdString();
            EXPECT_FALSE(Owner.Commands().contains(Q("FEAT"))) << "nothing after the refusal";
        }
        ASSERT_TRUE(server.WaitForEnd());
        EXPECT_TRUE(server.Mismatches().isEmpty()) << server.Mismatches().join(u'\n').toStdString();
    }
}

// A refused AUTH TLS ends the connection at once: nothing at all goes in clear, not even QUIT.
TEST_F(FtpStorageScript, ARefusedAuthTlsSendsNothingInClear)
{
    Site->ServerType = TRemoteConnectionProtocol::rcpFTPES;
    ASSERT_TRUE(Start(Q("send 220 hi\nexpect AUTH TLS\nsend 534 no TLS here\nread\n")));
    EXPECT_FALSE(ConnectSite());
    EXPECT_FALSE(Storage->Connected());
    EXPECT_TRUE(Storage->LastResponse().startsWith(Q("534"))) << Storage->LastResponse().toStdString();
    ASSERT_TRUE(Server.WaitForEnd());
    EXPECT_EQ(Server.Commands(), QStringList{Q("AUTH TLS")});
}

TEST_F(FtpStorageScript, ListingIntoItems)
{
    Site->TimeOffset = -0.125;
    ASSERT_TRUE(Start(Login + ListReply("drwxr-xr-x    2 0        0            4096 Mar 01 12:00 .\\r\\n"
                                        "drwxr-xr-x    2 0        0            4096 Mar 01 12:00 ..\\r\\n"
                                        "-rw-r--r--    1 0        0         3221225472 Mar 01 12:00 big.iso\\r\\n"
                                        "lrwxrwxrwx    1 0        0               9 Mar 01 12:00 latest -> ../rel/new.zip\\r\\n"
                                        "drwxr-xr-x    2 0        0            4096 Mar 01 12:00 sub\\r\\n") +
                      Q("silence\n")));
    ASSERT_TRUE(ConnectSite());
    ASSERT_TRUE(Storage->RequestDirectoryContent());
    std::unique_ptr<TCustomRemoteFileListItem> root(Storage->CreateRootFileListItem());
    Storage->LoadRequestedDirectoryContent(root.get());
    EXPECT_TRUE(root->Active());
    EXPECT_EQ(Site->DirFormat, "Unix") << "the format is remembered";

    TIdFTPListItems parsed;
    ASSERT_TRUE(ParseListingByFormat(Storage->ListResult(), parsed, Q("Unix")));
    TCustomRemoteFileList *children = root->SubItems();
    ASSERT_EQ(children->Count(), 3) << "\".\" and \"..\" are skipped";
    EXPECT_EQ(children->Items(0)->FileName(), "big.iso");
    EXPECT_EQ(children->Items(0)->Size(), 3221225472LL);
    EXPECT_NE(dynamic_cast<TFTPFileListItem *>(children->Items(0)), nullptr);
    EXPECT_DOUBLE_EQ(children->Items(0)->ModifiedDate(), parsed.Items(2)->ModifiedDate() - 0.125);
    EXPECT_TRUE(children->Items(1)->IsLink());
    EXPECT_EQ(Storage->GetLinkTarget(Q("/pub"), children->Items(1)), "/rel/new.zip");
    EXPECT_TRUE(children->Items(2)->IsFolder());
}

TEST_F(FtpStorageScript, LongListingIntoItemsInListingOrder)
{
    // Several thousand entries: the parsed entries become items batch by batch, a link and a
    // folder among them, "." and ".." first.
    constexpr int Files = 10000;
    QByteArray lines = "drwxr-xr-x    2 0        0            4096 Mar 01 12:00 .\\r\\n"
                       "drwxr-xr-x    2 0        0            4096 Mar 01 12:00 ..\\r\\n";
    for (int i = 0; i < Files; ++i) {
        if (i == 5000)
            lines += "lrwxrwxrwx    1 0        0               9 Mar 01 12:00 latest -> rel/new.zip\\r\\n";
        lines += QStringLiteral("-rw-r--r--    1 0        0         %1 Mar 01 12:00 f%2.txt\\r\\n").arg(i).arg(i).toUtf8();
    }
    lines += "drwxr-xr-x    2 0        0            4096 Mar 01 12:00 sub\\r\\n";
    ASSERT_TRUE(Start(Login + ListReply(lines.constData()) + Q("silence\n")));
    ASSERT_TRUE(ConnectSite());
    ASSERT_TRUE(Storage->RequestDirectoryContent());
    std::unique_ptr<TCustomRemoteFileListItem> root(Storage->CreateRootFileListItem());
    Storage->LoadRequestedDirectoryContent(root.get());

    TCustomRemoteFileList *children = root->SubItems();
    ASSERT_EQ(children->Count(), Files + 2);
    for (int i = 0; i < Files; ++i) {
        const TCustomRemoteFileListItem *item = children->Items(i < 5000 ? i : i + 1);
        ASSERT_EQ(item->FileName(), QStringLiteral("f%1.txt").arg(i));
        ASSERT_EQ(item->Size(), i);
    }
    EXPECT_TRUE(children->Items(5000)->IsLink());
    EXPECT_EQ(children->Items(5000)->LinkPath(), "rel/new.zip");
    EXPECT_TRUE(children->Items(Files + 1)->IsFolder());
    EXPECT_EQ(root->ListResult().size(), Files + 4);
}

TEST_F(FtpStorageScript, EmptyListingRemembersNoFormat)
{
    ASSERT_TRUE(Start(Login + Pasv + Q("expect LIST\ndata-accept\nsend 150 go\ndata-close\nsend 226 done\n") +
                      ListReply("-rw-r--r--    1 0        0               5 Mar 01 12:00 a.txt\\r\\n") + Q("silence\n")));
    ASSERT_TRUE(ConnectSite());
    std::unique_ptr<TCustomRemoteFileListItem> root(Storage->CreateRootFileListItem());
    ASSERT_TRUE(Storage->RequestDirectoryContent());
    Storage->LoadRequestedDirectoryContent(root.get());
    EXPECT_EQ(root->SubItems()->Count(), 0);
    EXPECT_TRUE(root->Active());
    EXPECT_EQ(Site->DirFormat, "") << "an empty listing proves no format";

    ASSERT_TRUE(Storage->RequestDirectoryContent());
    Storage->LoadRequestedDirectoryContent(root.get());
    ASSERT_EQ(root->SubItems()->Count(), 1) << "the next listing of the folder is read";
    EXPECT_EQ(Site->DirFormat, "Unix");
}

// A line no parser can read (a day that does not exist) between two ordinary lines: its entry
// is missing, so the log says so once with the line, and the folder counts it.
TEST_F(FtpStorageScript, AnUnreadListingLineIsLoggedOnceAndCounted)
{
    ASSERT_TRUE(Start(Login + ListReply("-rw-r--r--    1 0        0               5 Mar 01 12:00 a.txt\\r\\n"
                                        "-rw-r--r--    1 0        0               5 Feb 30  2004 bad date.txt\\r\\n"
                                        "-rw-r--r--    1 0        0               5 Mar 01 12:00 b.txt\\r\\n")
                      + Q("silence\n")));
    ASSERT_TRUE(ConnectSite());
    ASSERT_TRUE(Storage->RequestDirectoryContent());
    std::unique_ptr<TCustomRemoteFileListItem> root(Storage->CreateRootFileListItem());
    Storage->LoadRequestedDirectoryContent(root.get());
    EXPECT_EQ(root->SubItems()->Count(), 2);
    EXPECT_EQ(root->UnreadListingLines(), 1);
    const QStringList logged = Owner.Display.filter(Q("bad date.txt"));
    ASSERT_EQ(logged.size(), 1) << Owner.Display.join(u'\n').toStdString();
    EXPECT_TRUE(logged[0].startsWith(Q("! Listing line not read"))) << logged[0].toStdString();
    EXPECT_TRUE(logged[0].endsWith(Q("-rw-r--r--    1 0        0               5 Feb 30  2004 bad date.txt")));
}

TEST_F(FtpStorageScript, KeepAliveTouchesNoNamesAndNoProgress)
{
    QString script = Login;
    for (int i = 0; i < 6; ++i)
        script += Q("expect-re PWD|NOOP|CWD \\.\nsend 200 ok\n");
    ASSERT_TRUE(Start(script + Q("silence\n")));
    ASSERT_TRUE(ConnectSite());
    Storage->SetHostDirName(Q("/dir"));
    Storage->SetHostFileName(Q("file"));
    for (int i = 0; i < 6; ++i)
        Storage->DummyCommand();
    EXPECT_EQ(Storage->HostDirName(), "/dir");
    EXPECT_EQ(Storage->HostFileName(), "file");
    EXPECT_EQ(Storage->FTP()->LocalFileName(), "");
    EXPECT_TRUE(Owner.Progress.isEmpty());
    EXPECT_TRUE(Storage->FTP()->OnProgress64) << "the progress handler is back";
    EXPECT_TRUE(Server.Mismatches().isEmpty()) << Server.Mismatches().join('\n').toStdString();
}

TEST_F(FtpStorageScript, FileOperations)
{
    ASSERT_TRUE(Start(Login + Q("expect DELE gone\nsend 550 No such file\n"
                                "expect CWD /a/b\nsend 250 ok\nexpect MKD /a/b/new\nsend 257 \"/a/b/new\" created\n"
                                "expect MKD new\nsend 550 Create directory operation failed: exists\n"
                                "expect MKD /other\nsend 550 Permission denied\n"
                                "expect CWD /a\nsend 250 ok\nexpect RMD /a/old\nsend 250 removed\n"
                                "expect RNFR from\nsend 350 ready\nexpect RNTO to\nsend 250 renamed\n"
                                "expect SIZE five\nsend 213 5368709120\n"
                                "expect XCRC f\nsend 250 12345\n"
                                "expect XCRC f\nsend 250 1A2B3C4D\n"
                                "expect SITE chmod 755 f\nsend 200 ok\n"
                                "expect CWD pub\nsend 250 ok\nexpect PWD\nsend 257 \"/home/u/pub\" is current\n"
                                "silence\n")));
    ASSERT_TRUE(ConnectSite());
    Storage->SetHostFileName(Q("kept"));
    Storage->SetHostDirName(Q("/kept"));
    EXPECT_FALSE(Storage->DeleteFile(Q("gone")));
    EXPECT_EQ(Storage->HostFileName(), "kept");
    EXPECT_TRUE(Storage->MakeDirectory(Q("/a/b/new")));
    EXPECT_TRUE(Storage->MakeDirectory(Q("new"))) << "an existing folder is no error";
    EXPECT_FALSE(Storage->MakeDirectory(Q("/other")));
    EXPECT_TRUE(Storage->RemoveDirectory(Q("/a/old")));
    EXPECT_EQ(Storage->HostDirName(), "/kept");
    EXPECT_EQ(Storage->HostFileName(), "kept");
    EXPECT_TRUE(Storage->RenameFile(Q("from"), Q("to")));
    EXPECT_EQ(Storage->LocalFileName(), "");

    Storage->SetHostFileName(Q("five"));
    EXPECT_TRUE(Storage->Size());
    EXPECT_EQ(Storage->SizeResult(), 5368709120LL);
    Storage->SetHostFileName(Q("f"));
    EXPECT_EQ(Storage->XCRC(), 12345);
    EXPECT_EQ(Storage->XCRC(), 0) << "hexadecimal is no decimal answer";
    TRemoteAttributes attributes;
    // A value that is no mode is refused without a request.
    for (const char *value : {"7550", "", "8", "75;"}) {
        attributes.Permissions = Q(value);
        EXPECT_FALSE(Storage->chmod(attributes)) << value;
    }
    attributes.Permissions = Q("755");
    EXPECT_TRUE(Storage->chmod(attributes));
    EXPECT_TRUE(Storage->GotoDirectory(Q("pub")));
    EXPECT_EQ(Storage->HostDirName(), "/home/u/pub");

    // User and Pass without names send nothing.
    Storage->SetUsername({});
    Storage->SetPassword({});
    const int lines = Owner.Display.size();
    EXPECT_TRUE(Storage->User());
    EXPECT_TRUE(Storage->Pass());
    EXPECT_EQ(Owner.Display.size(), lines);
    EXPECT_TRUE(Server.Mismatches().isEmpty()) << Server.Mismatches().join('\n').toStdString();
}

TEST_F(FtpStorageScript, XcrcOnlyOnPlainFtp)
{
    TFTPFileStorage storage(&Owner, TRemoteConnectionProtocol::rcpFTPES);
    storage.SetHostFileName(Q("f"));
    EXPECT_EQ(storage.XCRC(), 0);
    EXPECT_TRUE(Owner.Display.isEmpty());
}

TEST_F(FtpStorageScript, DownloadDeliversProgressToTheOwner)
{
    ASSERT_TRUE(Start(Login + Q("expect TYPE A\nsend 200 ok\n") + Pasv
                      + Q("expect RETR f\ndata-accept\nsend 150 go\ndata-send hello\ndata-close\nsend 226 done\nsilence\n")));
    ASSERT_TRUE(ConnectSite());
    QTemporaryDir dir;
    EXPECT_TRUE(Storage->DownloadFile(Q("f"), dir.filePath(Q("f"))));
    QFile file(dir.filePath(Q("f")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "hello");
    ASSERT_FALSE(Owner.Progress.isEmpty());
    EXPECT_EQ(Owner.Progress.last(), 5);
    EXPECT_EQ(Storage->HostFileName(), "");
}

TEST_F(FtpStorageScript, BinaryDownloadShorterThanItsSizeFails)
{
    const QString get = Pasv + Q("expect RETR f\ndata-accept\nsend 150 go\ndata-send hello\ndata-close\nsend 226 done\n");
    ASSERT_TRUE(Start(Login + Q("expect TYPE I\nsend 200 ok\nexpect SIZE f\nsend 213 10\n") + get
                      + Q("expect SIZE f\nsend 213 5\n") + get + Q("silence\n")));
    ASSERT_TRUE(ConnectSite());
    Storage->SetBinary(true);
    QTemporaryDir dir;
    EXPECT_FALSE(Storage->DownloadFile(Q("f"), dir.filePath(Q("f")))) << "5 of 10 bytes, whatever the 226 says";
    EXPECT_EQ(Storage->StatusCode(), 426);
    EXPECT_TRUE(Storage->DownloadFile(Q("f"), dir.filePath(Q("f"))));
    EXPECT_TRUE(Server.Mismatches().isEmpty()) << Server.Mismatches().join('\n').toStdString();
}

// The transfer call: its steps on the wire and what reaches the local file, one row a case.
struct TTransferCallCase
{
    const char *Name;
    bool Upload;
    TFileTransferRequest Request;
    QByteArray LocalBefore; // the local file before the call; empty: none
    QString Script;         // after the login
    bool Ok;
    QByteArray LocalAfter;  // a download's local file afterwards
    QString Received;       // an upload's "DATA <length> <sha256>" line, or empty
    int StartOvers;
    QByteArray PartBefore{}; // a download's part file before the call; empty: none
    QByteArray PartAfter{};  // and afterwards; empty: none
    qint64 Room = -1;        // the bytes a part file may take (a full disk); -1: no limit
    const char *Response = nullptr; // a text the last response holds
    TFileTransferRequest Before{}; // a download over the same connection first; no remote file: none
    TPartSource PartOf{};    // the remote file PartBefore was kept for; size 0: none (a stray file)
};

QString DataLine(const QByteArray &AData)
{
    return Q("DATA %1 %2").arg(AData.size()).arg(QString::fromLatin1(QCryptographicHash::hash(AData, QCryptographicHash::Sha256).toHex()));
}

const QString TypeI = Q("expect TYPE I\nsend 200 ok\n");
const QString RetrHello = Pasv + Q("expect RETR f\ndata-accept\nsend 150 go\ndata-send hello\ndata-close\nsend 226 done\n");
const QString SizeFive = TypeI + Q("expect SIZE f\nsend 213 5\n");

// After the login, binary mode, then ACount downloads of "f" that send "hello".
QString HelloDownloads(size_t ACount)
{
    QString script = Login + TypeI;
    for (size_t i = 0; i < ACount; ++i)
        script += RetrHello;
    return script + Q("silence\n");
}

// RETR f sends "hello", then the final reply comes after AWait milliseconds.
QString RetrHelloThen(const char *AReply, int AWait = 0)
{
    return Pasv + Q("expect RETR f\ndata-accept\nsend 150 go\ndata-send hello\ndata-close\nsleep %1\nsend %2\n").arg(AWait).arg(Q(AReply));
}

const QString CwdD = Q("expect CWD /d/\nsend 250 ok\n");

const TTransferCallCase TransferCallCases[] = {
    {"WholeBinaryDownloadAsksTypeAndSize", false, {.RemoteFile = Q("f")}, {},
     TypeI + Q("expect SIZE f\nsend 213 5\n") + RetrHello, true, "hello", {}, 0},
    {"AbsolutePathChangesIntoItsFolder", false, {.RemoteFile = Q("/d/f")}, {},
     TypeI + Q("expect CWD /d/\nsend 250 ok\nexpect SIZE f\nsend 213 5\n") + RetrHello, true, "hello", {}, 0},
    {"ShortDownloadFails", false, {.RemoteFile = Q("f")}, "old", TypeI + Q("expect SIZE f\nsend 213 10\n") + RetrHello,
     false, "old", {}, 0, {}, "hello"},
    {"FailureAfterPartialDataKeepsTheTarget", false, {.RemoteFile = Q("f")}, "old file",
     TypeI + Q("expect SIZE f\nsend 213 10\n") + RetrHelloThen("426 Connection closed; transfer aborted"), false,
     "old file", {}, 0, {}, "hello"},
    {"FailureOfANewFileLeavesOnlyThePart", false, {.RemoteFile = Q("f")}, {},
     TypeI + Q("expect SIZE f\nsend 213 10\n") + RetrHelloThen("426 Connection closed; transfer aborted"), false, {},
     {}, 0, {}, "hello"},
    {"LateFailureReplyIsSeen", false, {.RemoteFile = Q("f")}, "old", SizeFive + RetrHelloThen("451 Local error", 1500),
     false, "old", {}, 0, {}, "hello"},
    {"LateSuccessReplyIsWaitedFor", false, {.RemoteFile = Q("f")}, "old", SizeFive + RetrHelloThen("226 done", 1500)
         + Q("expect PWD\nsend 257 \"/\" is here\n"), true, "hello", {}, 0},
    {"SuccessReplyWithoutTheBytesFails", false, {.RemoteFile = Q("f")}, "old",
     SizeFive + Pasv + Q("expect RETR f\ndata-accept\nsend 150 go\ndata-send he\ndata-close\nsend 226 done\n"), false,
     "old", {}, 0, {}, "he"},
    {"ResumeGoesOnInThePartFile", false, {.RemoteFile = Q("f"), .Resume = true}, "old",
     SizeFive + Pasv + Q("expect REST 2\nsend 350 ok\nexpect RETR f\ndata-accept\nsend 150 go\ndata-send llo\n"
                          "data-close\nsend 226 done\n"), true, "hello", {}, 0, "he", {}, -1, nullptr, {}, {5, 0}},
    // A resumed transfer that breaks once its data flowed is no refusal to resume: what came stays.
    {"ABrokenResumeKeepsWhatCame", false, {.RemoteFile = Q("f"), .Resume = true}, "old",
     SizeFive + Pasv + Q("expect REST 2\nsend 350 ok\nexpect RETR f\ndata-accept\nsend 150 go\ndata-send l\n"
                          "data-close\nsend 426 Connection closed; transfer aborted\n"),
     false, "old", {}, 0, "he", "hel", -1, nullptr, {}, {5, 0}},
    // A part file goes on only as the start of the file it was kept for: a stray one, one of
    // another version of the file (another time) and one as long as the file start anew.
    {"StrayPartFileStartsAnew", false, {.RemoteFile = Q("f"), .Resume = true}, "old", SizeFive + RetrHello, true,
     "hello", {}, 0, "xy"},
    {"PartOfAnotherVersionStartsAnew", false,
     {.RemoteFile = Q("f"), .Resume = true, .ExpectedSize = 5, .RemoteModified = 45000.5}, "old", TypeI + RetrHello,
     true, "hello", {}, 0, "he", {}, -1, nullptr, {}, {5, 45000.25}},
    {"PartAsLongAsTheFileStartsAnew", false,
     {.RemoteFile = Q("f"), .Resume = true, .ExpectedSize = 5, .RemoteModified = 45000.5}, "old", TypeI + RetrHello,
     true, "hello", {}, 0, "12345", {}, -1, nullptr, {}, {5, 45000.5}},
    {"ResumeOfATargetLeftPartialByAnOlderVersion", false, {.RemoteFile = Q("f"), .Resume = true}, "hel",
     SizeFive + Pasv + Q("expect REST 3\nsend 350 ok\nexpect RETR f\ndata-accept\nsend 150 go\ndata-send lo\n"
                          "data-close\nsend 226 done\n"), true, "hello", {}, 0},
    {"NoResumeStartsThePartAnew", false, {.RemoteFile = Q("f")}, "old", SizeFive + RetrHello, true, "hello", {}, 0, "junk"},
    {"FullDiskSaysSoAndKeepsTheTarget", false, {.RemoteFile = Q("f")}, "old",
     SizeFive + Pasv
         + Q("expect RETR f\ndata-accept\nsend 150 go\ndata-send hello\ndata-wait-closed\ndata-close\n"
             "send 426 Failure writing network stream.\n"),
     false, "old", {}, 0, {}, "hel", 3,
     "No space left on device"},
    // A text download is not asked its size: servers refuse SIZE in ASCII mode.
    {"TextDownloadGetsLocalLineEnds", false, {.RemoteFile = Q("f"), .Binary = false}, {},
     Q("expect TYPE A\nsend 200 ok\n") + Pasv
         + Q("expect RETR f\ndata-accept\nsend 150 go\ndata-send a\\r\\nb\\rc\\r\ndata-send \\nd\\r\\n\n"
             "data-close\nsend 226 done\n"),
     true, "a\nb\rc\nd\n", {}, 0},
    {"TextUploadSendsNetworkLineEnds", true, {.RemoteFile = Q("f"), .Binary = false}, "a\nb\r\n",
     Q("expect TYPE A\nsend 200 ok\n") + Pasv
         + Q("expect STOR f\ndata-accept\nsend 150 go\ndata-recv\ndata-close\nsend 226 stored\n"),
     true, {}, DataLine("a\r\nb\r\r\n"), 0},
    // Where only the name rule chose ASCII, content that is no text (a NUL byte) goes binary: an
    // upload at once, a download again before it replaces anything.
    {"TextByNameUploadOfTextGoesAsText", true, {.RemoteFile = Q("f"), .Binary = false, .TextByName = true}, "a\nb\n",
     Q("expect TYPE A\nsend 200 ok\n") + Pasv
         + Q("expect STOR f\ndata-accept\nsend 150 go\ndata-recv\ndata-close\nsend 226 stored\n"),
     true, {}, DataLine("a\r\nb\r\n"), 0},
    {"TextByNameUploadOfABinaryGoesBinary", true, {.RemoteFile = Q("f"), .Binary = false, .TextByName = true},
     QByteArray("a\r\nb\0c", 6),
     TypeI + Pasv + Q("expect STOR f\ndata-accept\nsend 150 go\ndata-recv\ndata-close\nsend 226 stored\n"), true,
     {}, DataLine(QByteArray("a\r\nb\0c", 6)), 0},
    {"TextByNameDownloadOfABinaryComesAgainInBinary", false,
     {.RemoteFile = Q("f"), .Binary = false, .TextByName = true}, "old",
     Q("expect TYPE A\nsend 200 ok\n") + Pasv
         + Q("expect RETR f\ndata-accept\nsend 150 go\ndata-send a\\r\\nb\\0c\ndata-close\nsend 226 done\n") + TypeI
         + Q("expect SIZE f\nsend 213 6\n") + Pasv
         + Q("expect RETR f\ndata-accept\nsend 150 go\ndata-send a\\r\\nb\\0c\ndata-close\nsend 226 done\n"),
     true, QByteArray("a\r\nb\0c", 6), {}, 1},
    {"RefusedResumeStartsOver", false, {.RemoteFile = Q("f"), .Resume = true}, {},
     TypeI + Q("expect SIZE f\nsend 213 5\n") + Pasv + Q("expect REST 3\nsend 502 no restarts\n") + RetrHello, true,
     "hello", {}, 1, "abc", {}, -1, nullptr, {}, {5, 0}},
    // A refused resume never shortens the part file: it stays until the new bytes outgrow it.
    {"ARefusedResumeThatBreaksKeepsTheLongerPart", false, {.RemoteFile = Q("f"), .Resume = true}, "old",
     SizeFive + Pasv + Q("expect REST 3\nsend 502 no restarts\n") + Pasv
         + Q("expect RETR f\ndata-accept\nsend 150 go\ndata-send h\ndata-close\nsend 426 aborted\n"),
     false, "old", {}, 1, "abc", "abc", -1, nullptr, {}, {5, 0}},
    {"ARefusedResumeThatBreaksLaterReplacesThePart", false, {.RemoteFile = Q("f"), .Resume = true}, "old",
     SizeFive + Pasv + Q("expect REST 2\nsend 502 no restarts\n") + Pasv
         + Q("expect RETR f\ndata-accept\nsend 150 go\ndata-send hel\ndata-close\nsend 426 aborted\n"),
     false, "old", {}, 1, "ab", "hel", -1, nullptr, {}, {5, 0}},
    {"SegmentWritesItsRangeOnly", false, {.RemoteFile = Q("f"), .ExpectedSize = 5, .RangeBegin = 2, .RangeLength = 3},
     "he...",
     TypeI + Q("expect REST 2\nsend 350 ok\n") + Pasv
         + Q("expect RETR f\ndata-accept\nsend 150 go\ndata-send llo\ndata-close\nsend 226 done\n"),
     true, "hello", {}, 0},
    {"SegmentOfAGivenUpDownloadMakesNoFile", false,
     {.RemoteFile = Q("f"), .ExpectedSize = 5, .RangeBegin = 2, .RangeLength = 3}, {},
     TypeI + Q("expect REST 2\nsend 350 ok\n"), false, {}, {}, 0, {}, {}, -1, "No such file or directory"},
    {"SegmentWhoseBytesDoNotAllReachTheDiskFails", false,
     {.RemoteFile = Q("f"), .ExpectedSize = 5, .RangeBegin = 2, .RangeLength = 3}, "he...",
     TypeI + Q("expect REST 2\nsend 350 ok\n") + Pasv
         + Q("expect RETR f\ndata-accept\nsend 150 go\ndata-send llo\ndata-close\nsend 226 done\n"),
     false, "hel..", {}, 0, {}, {}, 3, "No space left on device"},
    {"ResumedUploadAsksTheServersSizeInBinaryMode", true, {.RemoteFile = Q("/d/f"), .Resume = true}, "hello",
     TypeI + Q("expect CWD /d/\nsend 250 ok\nexpect SIZE f\nsend 213 2\n") + Pasv
         + Q("expect REST 2\nsend 350 ok\nexpect STOR f\ndata-accept\nsend 150 go\ndata-recv\ndata-close\nsend 226 stored\n"),
     true, {}, DataLine("llo"), 0},
    {"RefusedUploadResumeStartsOver", true, {.RemoteFile = Q("f"), .Resume = true}, "hello",
     TypeI + Q("expect SIZE f\nsend 213 2\n") + Pasv + Q("expect REST 2\nsend 502 no restarts\n") + Pasv
         + Q("expect STOR f\ndata-accept\nsend 150 go\ndata-recv\ndata-close\nsend 226 stored\n"),
     true, {}, DataLine("hello"), 1},
    // A size the caller knows (a listing's) checks the download without SIZE; a count that differs
    // asks the server, whose SIZE decides.
    {"KnownSizeGoesWithoutSize", false, {.RemoteFile = Q("f"), .ExpectedSize = 5}, {}, TypeI + RetrHello, true, "hello",
     {}, 0},
    {"KnownSizeOutOfDateAsksTheServer", false, {.RemoteFile = Q("f"), .ExpectedSize = 3}, {},
     TypeI + RetrHello + Q("expect SIZE f\nsend 213 5\n"), true, "hello", {}, 0},
    {"KnownSizeTheServerDoesNotConfirmFails", false, {.RemoteFile = Q("f"), .ExpectedSize = 10}, "old",
     TypeI + RetrHello + Q("expect SIZE f\nsend 213 10\n"), false, "old", {}, 0, {}, "hello", -1,
     "Received 5 bytes, the file has 10"},
    {"KnownSizeOutOfDateOnAServerWithoutSize", false, {.RemoteFile = Q("f"), .ExpectedSize = 3}, {},
     TypeI + RetrHello + Q("expect SIZE f\nsend 502 not implemented\n"), true, "hello", {}, 0},
    {"KnownSizeShortOfTheAnnouncedFails", false, {.RemoteFile = Q("f"), .ExpectedSize = 5}, "old",
     TypeI + Pasv + Q("expect RETR f\ndata-accept\nsend 150 go (9 bytes)\ndata-send hello\ndata-close\nsend 226 done\n"),
     false, "old", {}, 0, {}, "hello", -1, "after 5 of 9 bytes"},
    {"KnownSizeResumeGoesOn", false,
     {.RemoteFile = Q("f"), .Resume = true, .ExpectedSize = 5, .RemoteModified = 45000.5}, "old",
     TypeI + Pasv + Q("expect REST 2\nsend 350 ok\nexpect RETR f\ndata-accept\nsend 150 go\ndata-send llo\n"
                      "data-close\nsend 226 done\n"), true, "hello", {}, 0, "he", {}, -1, nullptr, {}, {5, 45000.5}},
    // Times are compared at the precision both sides have: a part kept for a file's time to the
    // second (MLSD, SFTP) goes on for a listing that gives only its minute, and one kept without
    // a time (a call that learnt only the size) for a call that knows it.
    {"PartKeptToTheSecondGoesOnForTheListingsMinute", false,
     {.RemoteFile = Q("f"), .Resume = true, .ExpectedSize = 5, .RemoteModified = 45000 + 10.0 / 24}, "old",
     TypeI + Pasv + Q("expect REST 2\nsend 350 ok\nexpect RETR f\ndata-accept\nsend 150 go\ndata-send llo\n"
                      "data-close\nsend 226 done\n"), true, "hello", {}, 0, "he", {}, -1, nullptr, {},
     {5, 45000 + 10.0 / 24 + 17.0 / 86400}},
    {"PartKeptToTheSecondOfAnotherMinuteStartsAnew", false,
     {.RemoteFile = Q("f"), .Resume = true, .ExpectedSize = 5, .RemoteModified = 45000 + 10.0 / 24}, "old",
     TypeI + RetrHello, true, "hello", {}, 0, "he", {}, -1, nullptr, {}, {5, 45000 + 10.0 / 24 + 61.0 / 86400}},
    {"PartKeptWithoutATimeGoesOnForAKnownTime", false,
     {.RemoteFile = Q("f"), .Resume = true, .ExpectedSize = 5, .RemoteModified = 45000.5}, "old",
     TypeI + Pasv + Q("expect REST 2\nsend 350 ok\nexpect RETR f\ndata-accept\nsend 150 go\ndata-send llo\n"
                      "data-close\nsend 226 done\n"), true, "hello", {}, 0, "he", {}, -1, nullptr, {}, {5, 0}},
    // File after file over one connection: a TYPE or CWD that would set what is set goes unsent.
    {"SameFolderAndTypeAreNotSetAgain", false, {.RemoteFile = Q("/d/f"), .ExpectedSize = 5}, {},
     TypeI + CwdD + RetrHello + RetrHello, true, "hello", {}, 0, {}, {}, -1, nullptr,
     {.RemoteFile = Q("/d/f"), .ExpectedSize = 5}},
    {"AnotherFolderIsChangedInto", false, {.RemoteFile = Q("/e/f"), .ExpectedSize = 5}, {},
     TypeI + CwdD + RetrHello + Q("expect CWD /e/\nsend 250 ok\n") + RetrHello, true, "hello", {}, 0, {}, {}, -1,
     nullptr, {.RemoteFile = Q("/d/f"), .ExpectedSize = 5}},
    {"AnotherTypeIsSet", false, {.RemoteFile = Q("/d/f"), .Binary = false, .ExpectedSize = 5}, {},
     TypeI + CwdD + RetrHello + Q("expect TYPE A\nsend 200 ok\n") + RetrHello, true, "hello", {}, 0, {}, {}, -1,
     nullptr, {.RemoteFile = Q("/d/f"), .ExpectedSize = 5}},
    {"ARefusedFolderIsAskedForAgain", false, {.RemoteFile = Q("/d/f"), .ExpectedSize = 5}, {},
     TypeI + Q("expect CWD /d/\nsend 550 no such folder\n") + CwdD + RetrHello, true, "hello", {}, 0, {}, {}, -1,
     nullptr, {.RemoteFile = Q("/d/f"), .ExpectedSize = 5}},
};

// A download cut short after its RETR went out (a cancel) leaves the engine's request running.
// Its late reply writes into no file of the caller's names: not into the target (nor into the
// shared file of a segment, which its download may have given up meanwhile).
TEST_F(FtpStorageScript, LateReplyOfACancelledDownloadOpensNoFile)
{
    ASSERT_TRUE(Start(Login + TypeI + Pasv
                      + Q("expect RETR f\nsleep 300\ndata-accept\nsend 150 go\ndata-send hello\ndata-close\n"
                          "send 226 done\nsilence\n")));
    ASSERT_TRUE(ConnectSite());
    QTemporaryDir dir;
    const QString local = dir.filePath(Q("local"));
    {
        QFile file(local);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("old");
    }
    TFileTransferRequest request{.RemoteFile = Q("f"), .LocalFile = local, .ExpectedSize = 5};
    // The caller's own name for the file, as a worker sets it before the transfer.
    Storage->SetLocalFileName(local);
    // The user cancels as the data starts: the RETR goes out, its reply is not waited for.
    int checks = -1;
    request.OnDataStart = [&checks](qint64) { checks = 0; };
    request.CanContinue = [&checks] { return checks < 0 || checks++ < 1; };
    EXPECT_FALSE(Storage->Download(request).Ok);
    // The request goes on as far as it can: the reply comes 300 ms after the RETR, the bytes
    // follow it.
    QElapsedTimer bound;
    bound.start();
    while (bound.elapsed() < 2500)
        TWorkerThread::PumpMessages(50);
    QFile after(local);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), "old");
}

class FtpTransferCall : public FtpStorageScript, public ::testing::WithParamInterface<TTransferCallCase>
{
};

TEST_P(FtpTransferCall, StepsOnTheWireAndTheLocalFile)
{
    const TTransferCallCase &c = GetParam();
    // Text by the name rule is text only where the server's lines end otherwise than ours
    // (TextByNameFollowsTheServersLineEnds).
    ASSERT_TRUE(Start((c.Request.TextByName ? WindowsLogin : Login) + c.Script + Q("silence\n")));
    ASSERT_TRUE(ConnectSite());
    QTemporaryDir dir;
    TFileTransferRequest request = c.Request;
    request.LocalFile = dir.filePath(Q("local"));
    if (!c.LocalBefore.isEmpty()) {
        QFile before(request.LocalFile);
        ASSERT_TRUE(before.open(QIODevice::WriteOnly));
        before.write(c.LocalBefore);
    }
    const QString partFile = TPartFile::NameFor(request.LocalFile);
    if (!c.PartBefore.isEmpty()) {
        ASSERT_TRUE(WritePartFile(request.LocalFile, c.PartBefore, c.PartOf));
    }
    if (!c.Before.RemoteFile.isEmpty()) {
        TFileTransferRequest before = c.Before;
        before.LocalFile = dir.filePath(Q("before"));
        Storage->Download(before);
    }
    int startOvers = 0;
    request.OnStartOver = [&startOvers] { ++startOvers; };
    Storage->SetHostFileName(Q("kept"));
    TPartFile::SetRoomForTests(c.Room);
    const TFileTransferResult result = c.Upload ? Storage->Upload(request) : Storage->Download(request);
    TPartFile::SetRoomForTests(-1);
    EXPECT_EQ(result.Ok, c.Ok) << result.Code << '\n' << Owner.Display.join(u'\n').toStdString();
    if (c.Response) {
        EXPECT_TRUE(Storage->LastResponse().contains(Q(c.Response))) << Storage->LastResponse().toStdString();
    }
    if (!c.Upload) {
        QFile part(partFile);
        EXPECT_EQ(part.open(QIODevice::ReadOnly) ? part.readAll() : QByteArray(), c.PartAfter);
        if (c.LocalAfter.isEmpty()) {
            EXPECT_FALSE(QFileInfo::exists(request.LocalFile)) << "a broken download leaves no target";
        }
    }
    EXPECT_EQ(startOvers, c.StartOvers);
    EXPECT_EQ(QDir(dir.path()).entryList({Q("local.*")}, QDir::Files | QDir::System | QDir::Hidden),
              QFileInfo::exists(partFile) ? QStringList{Q("local.part")} : QStringList{})
        << "no other file of the download's is left";
    EXPECT_EQ(Storage->HostFileName(), "kept") << "the caller's names stay";
    if (!c.LocalAfter.isEmpty()) {
        QFile after(request.LocalFile);
        ASSERT_TRUE(after.open(QIODevice::ReadOnly));
        EXPECT_EQ(after.readAll(), c.LocalAfter);
    }
    if (c.Script.contains(Q("expect PWD"))) {
        Storage->FTP()->Pwd();
        EXPECT_EQ(Storage->StatusCode(), 257) << "the late 226 answered the transfer, not the PWD";
    }
    if (!c.Received.isEmpty()) {
        EXPECT_TRUE(Server.Transcript().contains(c.Received)) << Server.Transcript().join('\n').toStdString();
    }
    EXPECT_TRUE(Server.Mismatches().isEmpty()) << Server.Mismatches().join('\n').toStdString();
}

// Text by the name rule between two systems whose lines end in LF goes binary, so that a file
// changes only by its edit; an explicit ASCII choice stays ASCII. A connection that did not ask
// SYST (a worker's) asks it once, before its first such text; a site whose listings are Unix
// needs no asking.
TEST_F(FtpStorageScript, TextByNameFollowsTheServersLineEnds)
{
    const QString store = Pasv + Q("expect-re STOR [ab].txt\ndata-accept\nsend 150 go\ndata-recv\ndata-close\nsend 226 stored\n");
    const QString feat = Q("expect FEAT\nsend 211 no features\n");
    const struct {
        const char *name;
        QString script; // after the greeting, up to the two uploads
        bool connect;   // a site connect (FEAT, SYST), else only the login of a worker
        const char *format;
        QByteArray stored;
    } cases[] = {
        {"unix server", feat + Q("expect SYST\nsend 215 UNIX Type: L8\nexpect TYPE I\nsend 200 ok\n"), true, "", "a\nb\n"},
        {"worker asks once", Q("expect SYST\nsend 215 UNIX Type: L8\nexpect TYPE I\nsend 200 ok\n"), false, "", "a\nb\n"},
        {"worker refused", Q("expect SYST\nsend 500 no\nexpect TYPE A\nsend 200 ok\n"), false, "", "a\r\nb\r\n"},
        {"worker on a unix site", Q("expect TYPE I\nsend 200 ok\n"), false, "Unix", "a\nb\n"},
        {"windows server", feat + Q("expect SYST\nsend 215 Windows_NT\nexpect TYPE A\nsend 200 ok\n"), true, "",
         "a\r\nb\r\n"},
    };
    QTemporaryDir dir;
    QFile local(dir.filePath(Q("a.txt")));
    ASSERT_TRUE(local.open(QIODevice::WriteOnly) && local.write("a\nb\n") == 4);
    local.close();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        FakeFtpServer server;
        ASSERT_TRUE(server.Start(Greeting + c.script + store + store + Q("silence\n")));
        Site->Port = QString::number(server.Port());
        Site->DirFormat = Q(c.format);
        TFTPFileStorage storage(&Owner, Site);
        ASSERT_TRUE(c.connect ? storage.Connect(Site) : storage.LogIn());
        for (const char *remote : {"a.txt", "b.txt"})
            EXPECT_TRUE(storage.Upload({.RemoteFile = Q(remote), .LocalFile = local.fileName(), .Binary = false,
                                        .TextByName = true}).Ok);
        EXPECT_EQ(server.Transcript().filter(DataLine(c.stored)).size(), 2) << server.Transcript().join('\n').toStdString();
        EXPECT_TRUE(server.Mismatches().isEmpty()) << server.Mismatches().join('\n').toStdString();
    }
}

// The part file is the user's alone; the target it replaces keeps its mode.
TEST_F(FtpStorageScript, PartFileIsPrivateAndTheTargetKeepsItsMode)
{
    const QString size = Q("expect SIZE f\nsend 213 5\n");
    ASSERT_TRUE(Start(Login + SizeFive + RetrHello + size + RetrHelloThen("426 aborted") + Q("silence\n")));
    ASSERT_TRUE(ConnectSite());
    QTemporaryDir dir;
    const QString local = dir.filePath(Q("local"));
    const QString part = TPartFile::NameFor(local);
    {
        QFile before(local);
        ASSERT_TRUE(before.open(QIODevice::WriteOnly));
        before.write("old");
        ASSERT_TRUE(before.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup));
    }
    ASSERT_TRUE(Storage->Download({.RemoteFile = Q("f"), .LocalFile = local}).Ok);
    EXPECT_EQ(QFileInfo(local).permissions() & 0x7077,
              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup);

    ASSERT_FALSE(Storage->Download({.RemoteFile = Q("f"), .LocalFile = local}).Ok);
    EXPECT_EQ(QFileInfo(part).permissions() & 0x7077, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_TRUE(Server.Mismatches().isEmpty()) << Server.Mismatches().join('\n').toStdString();
}

// In a folder others may write to, what stands at the part file's name and is not a plain file
// of the user's own (a link, another account's file, with the identity of the very file the
// download fetches or not, with or without extended attributes) is left exactly as it is: the
// download goes whole into a new file of its own, says so once, and leaves nothing behind.
TEST_F(FtpStorageScript, APartFileThatIsNotTheUsersOwnIsLeftAlone)
{
    const TestAccount &other = TestAccount::Get();
    ASSERT_TRUE(other.IsReady()) << other.Error().toStdString();
    struct TPlantedCase
    {
        const char *Name;
        bool Link;
        bool Identity;      // kept for the very file the download fetches
        bool NoAttributes;  // on a file system without extended attributes (".part.id")
    };
    const TPlantedCase cases[] = {
        {"LinkToAFileOfTheUsers", true, false, false},
        {"AnotherAccountsFile", false, false, false},
        {"AnotherAccountsFileWithTheIdentity", false, true, false},
        {"AnotherAccountsFileWithItsIdentityBeside", false, true, true},
    };
    ASSERT_TRUE(Start(HelloDownloads(std::size(cases))));
    ASSERT_TRUE(ConnectSite());
    QTemporaryDir dir;
    const TPartSource source{5, 45000.5};
    for (const TPlantedCase &c : cases) {
        SCOPED_TRACE(c.Name);
        const QString folder = dir.filePath(Q(c.Name));
        ASSERT_TRUE(QDir().mkpath(folder));
        std::optional<TNoAttributesFolder> noAttributes;
        if (c.NoAttributes) {
            noAttributes.emplace(folder);
            ASSERT_TRUE(noAttributes->Ready());
        }
        ASSERT_TRUE(QFile::setPermissions(folder, QFileDevice::Permissions(0x7777)));
        const QString local = folder + Q("/c3.bin");
        const QString part = TPartFile::NameFor(local);
        QStringList planted{part};
        const QString elsewhere = folder + Q("/elsewhere");
        if (c.Link) {
            ASSERT_TRUE(WriteLocalFile(elsewhere, "secret"));
            ASSERT_TRUE(QFile::link(elsewhere, part));
        } else {
            ASSERT_TRUE(c.Identity ? WritePartFile(local, "xy", source) : WriteLocalFile(part, "xy"));
            if (c.NoAttributes)
                planted << part + Q(".id");
            for (const QString &file : planted) {
                ASSERT_TRUE(other.GiveTo(file));
                ASSERT_TRUE(QFile::setPermissions(file, QFileDevice::Permissions(0x6666)));
            }
        }
        QHash<QString, QByteArray> before;
        for (const QString &file : planted)
            before[file] = ReadLocalFile(file);
        Owner.Display.clear();

        const TFileTransferResult result = Storage->Download(
            {.RemoteFile = Q("f"), .LocalFile = local, .Resume = true, .ExpectedSize = 5, .RemoteModified = 45000.5});
        EXPECT_TRUE(result.Ok) << Owner.Display.join(u'\n').toStdString();
        EXPECT_EQ(ReadLocalFile(local), "hello");
        EXPECT_EQ(QFileInfo(local).ownerId(), ::geteuid());
        for (const QString &file : planted) {
            EXPECT_EQ(ReadLocalFile(file), before[file]) << file.toStdString();
            if (!c.Link) {
                EXPECT_EQ(QFileInfo(file).ownerId(), other.Uid());
                EXPECT_EQ(QFileInfo(file).permissions() & 0x7777, QFileDevice::Permissions(0x6666));
            }
        }
        if (c.Link) {
            EXPECT_TRUE(QFileInfo(part).isSymLink());
            EXPECT_EQ(ReadLocalFile(elsewhere), "secret");
        }
        EXPECT_EQ(Owner.Display.filter(Q("is not a plain file of this user's own")).size(), 1)
            << Owner.Display.join(u'\n').toStdString();
        EXPECT_EQ(QDir(folder).entryList({Q("c3.bin.*")}, QDir::Files | QDir::System | QDir::Hidden).size(),
                  planted.size())
            << "nothing of the download's is left";
    }
    EXPECT_TRUE(Server.Mismatches().isEmpty()) << Server.Mismatches().join('\n').toStdString();
}

// A download syncs its bytes before the rename only where a crash could lose what cannot be had
// again: the file it replaces, or a source that goes next. A new copy of a file that stays on the
// server takes its name unsynced, as other clients do: a sync costs more than a small file.
TEST_F(FtpStorageScript, ADownloadSyncsOnlyWhereACrashWouldLoseWhatCannotBeFetchedAgain)
{
    struct TSyncCase
    {
        const char *Name;
        bool TargetExists;
        bool SourceKept;
        quint64 Syncs;
    };
    const TSyncCase cases[] = {
        {"new-copy", false, true, 0},
        {"replaced", true, true, 1},
        {"moved", false, false, 1},
        {"replaced-and-moved", true, false, 1},
    };
    ASSERT_TRUE(Start(HelloDownloads(std::size(cases))));
    ASSERT_TRUE(ConnectSite());
    QTemporaryDir dir;
    for (const TSyncCase &c : cases) {
        const QString local = dir.filePath(QString::fromLatin1(c.Name));
        if (c.TargetExists) {
            QFile before(local);
            ASSERT_TRUE(before.open(QIODevice::WriteOnly));
            before.write("old");
        }
        const quint64 syncs = TPartFile::SyncsForTests();
        ASSERT_TRUE(Storage->Download({.RemoteFile = Q("f"), .LocalFile = local, .ExpectedSize = 5,
                                       .SourceKept = c.SourceKept})
                        .Ok)
            << c.Name;
        EXPECT_EQ(TPartFile::SyncsForTests() - syncs, c.Syncs) << c.Name;
        QFile after(local);
        ASSERT_TRUE(after.open(QIODevice::ReadOnly));
        EXPECT_EQ(after.readAll(), "hello") << c.Name;
    }
    EXPECT_TRUE(Server.Mismatches().isEmpty()) << Server.Mismatches().join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Cases, FtpTransferCall, ::testing::ValuesIn(TransferCallCases),
                         [](const auto &info) { return std::string(info.param.Name); });

} // namespace
