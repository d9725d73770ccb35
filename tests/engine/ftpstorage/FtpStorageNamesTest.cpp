// Names and listing commands of the FTP storage against the scripted server: names read by their
// bytes (UTF-8 where the bytes are UTF-8, else the code page) and sent back as they came, names
// the code page cannot hold sent as UTF-8, the site's list parameter on every listing, and the
// listings of walks (hidden entries, MLSD where the server offers it).
#include "engine/ftpstorage/ovRemoteFTPStorageFileList.h"
#include "engine/options/OrvoGlobalsSettings.h"
#include "engine/sites/ovRemoteFileStorageSitesProfile.h"
#include "ftp/listing/IdFTPCommonClock.h"
#include "tests/engine/ftpstorage/FtpStorageOwner.h"
#include "tests/engine/ftpstorage/FtpStorageSiteTesting.h"
#include "tests/fixtures/FakeFtpServer.h"
#include "tests/support/TestText.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace {

QString NamesLogin(const char *AFeatures)
{
    return Q("send 220 hi\nexpect USER bob\nsend 331 pw\nexpect PASS pw\nsend 230 in\nexpect FEAT\n") + Q(AFeatures)
           + Q("expect SYST\nsend 215 UNIX Type: L8\n");
}
const char *const NamesNoFeatures = "send 211 no features\n";

QString NamesListing(const char *ACommand, const char *ALines)
{
    return Q("expect PASV\npasv-listen\nsend 227 Entering Passive Mode ({pasv})\nexpect ") + Q(ACommand)
           + Q("\ndata-accept\nsend 150 go\ndata-send ") + Q(ALines) + Q("\ndata-close\nsend 226 done\n");
}

class FtpStorageNames : public FtpStorageSiteTest
{
protected:
    /// Starts the server, connects a storage made for the site and lists its folder (with its
    /// hidden entries as a walk asks for them when AHidden).
    QStringList ListedNames(const QString &AScript, bool AHidden = false)
    {
        if (!Connected(AScript))
            return {Q("<no server>")};
        Storage->SetListHiddenEntries(AHidden);
        return Listed();
    }
    /// Lists the connected storage's folder: the names, a link's with " -> " and where it leads.
    QStringList Listed()
    {
        const std::unique_ptr<TCustomRemoteFileListItem> root = ListedFolder();
        if (!root)
            return {Q("<no listing>")};
        QStringList names;
        for (int i = 0; i < root->SubItems()->Count(); ++i) {
            const TCustomRemoteFileListItem &entry = *root->SubItems()->Items(i);
            names << (entry.IsLink() ? entry.FileName() + Q(" -> ") + entry.LinkPath() : entry.FileName());
        }
        return names;
    }
    /// The connected storage's folder as listed; null when it could not be listed.
    std::unique_ptr<TCustomRemoteFileListItem> ListedFolder()
    {
        if (!Storage->RequestDirectoryContent())
            return nullptr;
        std::unique_ptr<TCustomRemoteFileListItem> root(Storage->CreateRootFileListItem());
        Storage->LoadRequestedDirectoryContent(root.get());
        return root;
    }
    /// Starts the server and connects a storage made for the site.
    bool Connected(const QString &AScript) { return Started(AScript) && Storage->Connect(Site); }
    /// Starts the server and logs a storage made for the site in, as a transfer's own connection does.
    bool LoggedIn(const QString &AScript) { return Started(AScript) && Storage->LogIn(); }
    bool Started(const QString &AScript)
    {
        Storage.reset();
        Server = std::make_unique<FakeFtpServer>();
        if (!Server->Start(AScript))
            return false;
        Site->Port = QString::number(Server->Port());
        Storage = std::make_unique<TFTPFileStorage>(&Owner, Site);
        return true;
    }
    QString Mismatches() const { return Server->Mismatches().join(u'\n'); }

    std::unique_ptr<FakeFtpServer> Server;
    std::unique_ptr<TFTPFileStorage> Storage;
};

TEST_F(FtpStorageNames, NamesAreReadByTheirOwnBytesAndGoBackAsTheyCame)
{
    // A server that does not announce UTF8, a site without the UTF-8 box: UTF-8 names beside a
    // Latin-1 one, inside a folder whose path has UTF-8 bytes.
    const QString script =
        NamesLogin(NamesNoFeatures)
        + NamesListing("LIST",
                  "drwxr-xr-x 2 0 0 4096 Mar 01 12:00 \\xC3\\x9Cbersicht\\r\\n"
                  "-rw-r--r-- 1 0 0 5 Mar 01 12:00 Stra\\xC3\\x9Fe caf\\xC3\\xA9.txt\\r\\n"
                  "-rw-r--r-- 1 0 0 5 Mar 01 12:00 Gr\\xFC\\xDFe.txt\\r\\n"
                  "-rw-r--r-- 1 0 0 5 Mar 01 12:00 \\xE6\\x97\\xA5\\xE6\\x9C\\xAC.txt\\r\\n")
        + Q("expect DELE Straße café.txt\nsend 250 ok\n"
            "expect DELE Gr\\xfc\\xdfe.txt\nsend 250 ok\n"
            "expect DELE 日本.txt\nsend 250 ok\n"
            "expect CWD Übersicht\nsend 250 ok\nexpect PWD\nsend 257 \"/home/\\xC3\\x9Cbersicht\" is current\n"
            "expect DELE /home/Übersicht/Straße café.txt\nsend 250 ok\n"
            "expect MKD Gr\\xfc\\xdfe\nsend 257 \"Gr\\xFC\\xDFe\" created\n"
            "silence\n");
    EXPECT_EQ(ListedNames(script), (QStringList{Q("Übersicht"), Q("Straße café.txt"), Q("Grüße.txt"), Q("日本.txt")}))
        << Mismatches().toStdString();
    EXPECT_TRUE(Storage->DeleteFile(Q("Straße café.txt")));
    EXPECT_TRUE(Storage->DeleteFile(Q("Grüße.txt")));
    EXPECT_TRUE(Storage->DeleteFile(Q("日本.txt")));
    EXPECT_TRUE(Storage->GotoDirectory(Q("Übersicht")));
    EXPECT_EQ(Storage->HostDirName(), "/home/Übersicht");
    EXPECT_TRUE(Storage->DeleteFile(Storage->HostDirName() + Q("/Straße café.txt")));
    // A name the server never listed goes in the code page of the commands, as ever.
    EXPECT_TRUE(Storage->MakeDirectory(Q("Grüße")));
    EXPECT_TRUE(Mismatches().isEmpty()) << Mismatches().toStdString();
}

// Two uploads whose names Windows-1252 cannot hold, to a site without the UTF-8 box: before, both
// went as "STOR ??.bin" and made one file. A server that announced UTF8 is asked for it first,
// once, and so is one whose features were never asked (a transfer's own connection logs in
// without FEAT); one that did not announce it gets the UTF-8 bytes as they are.
TEST_F(FtpStorageNames, NamesTheCodePageCannotHoldGoAsUtf8AndStayTwoFiles)
{
    const QString upload = Q("expect PASV\npasv-listen\nsend 227 Entering Passive Mode ({pasv})\n%1"
                             "expect STOR %2\ndata-accept\nsend 150 go\ndata-recv\ndata-close\nsend 226 stored\n");
    const char *const askedFirst = "expect OPTS UTF8 ON\nsend 501 no\n";
    const struct
    {
        const char *Name;
        const char *Features; // null: logs in without FEAT, as a transfer's connection does
        const char *Ahead;
    } cases[] = {
        {"no UTF8 announced", NamesNoFeatures, ""},
        {"UTF8 announced", "send 211-Features:\nsend  UTF8\nsend 211 End\n", askedFirst},
        {"features never asked", nullptr, askedFirst},
    };
    const QTemporaryDir local;
    for (const char *name : {"日本.bin", "中文.bin"}) {
        QFile file(local.filePath(Q(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(name);
    }
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        const QString login =
            c.Features ? NamesLogin(c.Features) : Q("send 220 hi\nexpect USER bob\nsend 331 pw\nexpect PASS pw\nsend 230 in\n");
        const QString script = login + Q("expect TYPE I\nsend 200 ok\n") + upload.arg(Q(c.Ahead), Q("日本.bin"))
                               + upload.arg(QString(), Q("中文.bin")) + Q("silence\n");
        ASSERT_TRUE(c.Features ? Connected(script) : LoggedIn(script));
        for (const char *name : {"日本.bin", "中文.bin"}) {
            const TFileTransferResult result =
                Storage->Upload({.RemoteFile = Q(name), .LocalFile = local.filePath(Q(name)), .Binary = true});
            EXPECT_TRUE(result.Ok) << name << ' ' << Storage->LastResponse().toStdString();
        }
        EXPECT_TRUE(Mismatches().isEmpty()) << Mismatches().toStdString();
        EXPECT_EQ(Server->Transcript().filter(Q("DATA ")).size(), 2);
    }
}

TEST_F(FtpStorageNames, ASiteListsWithItsListParameterSoDotFilesShow)
{
    Site->ListParam = Q("-al");
    const QString script = NamesLogin(NamesNoFeatures)
                           + NamesListing("LIST -al", "-rw-r--r-- 1 0 0 5 Mar 01 12:00 .profile\\r\\n"
                                                 "-rw-r--r-- 1 0 0 5 Mar 01 12:00 seen.txt\\r\\n")
                           + Q("silence\n");
    EXPECT_EQ(ListedNames(script), (QStringList{Q(".profile"), Q("seen.txt")})) << Mismatches().toStdString();
}

// A walk that copies a folder asks for the hidden entries whatever the site's parameter; a server
// that refuses the option is asked as the site says, and not asked with it again.
TEST_F(FtpStorageNames, AWalkAsksForHiddenEntries)
{
    const char *const lines = "-rw-r--r-- 1 0 0 5 Mar 01 12:00 .env\\r\\n-rw-r--r-- 1 0 0 5 Mar 01 12:00 seen.txt\\r\\n";
    const struct
    {
        const char *Name;
        const char *Param;
        bool Hidden;
        QString Script;
    } cases[] = {
        {"no parameter", "", true, NamesListing("LIST -a", lines)},
        {"options of the site", "-l", true, NamesListing("LIST -al", lines)},
        {"asked for already", "-al", true, NamesListing("LIST -al", lines)},
        {"no walk", "", false, NamesListing("LIST", lines)},
        {"refused", "", true,
         Q("expect PASV\npasv-listen\nsend 227 Entering Passive Mode ({pasv})\nexpect LIST -a\n"
           "send 501 Unknown option\n")
             + NamesListing("LIST", lines) + NamesListing("LIST", lines)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        Site->ListParam = Q(c.Param);
        EXPECT_EQ(ListedNames(NamesLogin(NamesNoFeatures) + c.Script + Q("silence\n"), c.Hidden),
                  (QStringList{Q(".env"), Q("seen.txt")}))
            << Mismatches().toStdString();
        if (Q(c.Name) == Q("refused")) {
            EXPECT_TRUE(Storage->RequestDirectoryContent()) << Mismatches().toStdString();
        }
        EXPECT_TRUE(Mismatches().isEmpty()) << Mismatches().toStdString();
    }
}

// A data connection that cannot be made fails the listing with a code of a refusal, but it is no
// refusal of the server's: before, the walk fell back to a plain LIST and lost the hidden entries
// for the rest of the connection (or MLSD, where the server offers it).
TEST_F(FtpStorageNames, ADataConnectionThatFailsIsNoRefusalOfTheHiddenOption)
{
    const struct
    {
        const char *Command;
        const char *Features;
        const char *Lines;
    } cases[] = {
        {"LIST -a", NamesNoFeatures, "-rw-r--r-- 1 0 0 5 Mar 01 12:00 .env\\r\\n"},
        {"MLSD", "send 211-Features:\nsend  MLST type*;unique*;\nsend 211 End\n",
         "type=cdir;unique=r1; .\\r\\ntype=file;unique=f1; .env\\r\\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Command);
        // Port 1 of the loopback takes no connection.
        const QString script = NamesLogin(c.Features)
                               + Q("expect PASV\nsend 227 Entering Passive Mode (127,0,0,1,0,1)\nexpect %1\n"
                                   "send 425 Can't open data connection.\n")
                                     .arg(Q(c.Command))
                               + NamesListing(c.Command, c.Lines) + Q("silence\n");
        ASSERT_TRUE(Connected(script));
        Storage->SetListHiddenEntries(true);
        EXPECT_FALSE(Storage->RequestDirectoryContent());
        EXPECT_TRUE(Storage->RequestDirectoryContent()) << Mismatches().toStdString();
        EXPECT_TRUE(Mismatches().isEmpty()) << Mismatches().toStdString();
    }
}

QString MlstReply(const char *AFolder, const char *AUnique)
{
    return Q("expect MLST %1\nsend 250-Listing %1\nsend  type=dir;unique=%2; %1\nsend 250 End\n")
        .arg(Q(AFolder), Q(AUnique));
}

// A server that offers MLST is asked for a walk's listings by MLSD, the pane's own ones by LIST as
// before. Where MLSD is refused, or its listing has folders without a unique or links shown as
// links (pure-ftpd, proftpd), LIST with "-a" serves that listing and the rest of the connection.
TEST_F(FtpStorageNames, AWalkListsByMlsdWhereTheServerOffersIt)
{
    const char *const features = "send 211-Features:\nsend  MLST type*;size*;modify*;unique*;\nsend 211 End\n";
    const char *const list = "-rw-r--r-- 1 0 0 5 Mar 01 12:00 .env\\r\\n-rw-r--r-- 1 0 0 5 Mar 01 12:00 seen.txt\\r\\n";
    const char *const mlsd = "type=cdir;unique=r1; .\\r\\ntype=file;size=5;unique=f1; .env\\r\\n"
                             "type=file;size=5;unique=f2; seen.txt\\r\\n";
    const QString refusedMlsd =
        Q("expect PASV\npasv-listen\nsend 227 Entering Passive Mode ({pasv})\nexpect MLSD\nsend 500 Unknown command\n");
    const struct
    {
        const char *Name;
        bool Hidden;
        QString First;
        QString Next;
    } cases[] = {
        {"walk", true, NamesListing("MLSD", mlsd), NamesListing("MLSD", mlsd)},
        {"pane", false, NamesListing("LIST", list), NamesListing("LIST", list)},
        {"refused", true, refusedMlsd + NamesListing("LIST -a", list), NamesListing("LIST -a", list)},
        {"folder without unique", true,
         NamesListing("MLSD", "type=file;size=5; .env\\r\\ntype=dir; sub\\r\\n") + NamesListing("LIST -a", list),
         NamesListing("LIST -a", list)},
        {"link without target", true,
         NamesListing("MLSD", "type=file;size=5;unique=f1; .env\\r\\ntype=OS.unix=slink:;unique=l1; ln\\r\\n")
             + NamesListing("LIST -a", list),
         NamesListing("LIST -a", list)},
        {"link of unknown kind", true,
         NamesListing("MLSD", "type=file;size=5;unique=f1; .env\\r\\ntype=OS.unix=symlink;unique=r1; ln\\r\\n")
             + NamesListing("LIST -a", list),
         NamesListing("LIST -a", list)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        const QStringList names{Q(".env"), Q("seen.txt")};
        EXPECT_EQ(ListedNames(NamesLogin(features) + c.First + c.Next + Q("silence\n"), c.Hidden), names)
            << Mismatches().toStdString();
        EXPECT_EQ(Listed(), names) << Mismatches().toStdString();
        EXPECT_TRUE(Mismatches().isEmpty()) << Mismatches().toStdString();
    }
}

// The site's time offset corrects the server's clock, which LIST times are read in; MLSD times are
// UTC and come out of the parse in the local zone already, so the offset is not added to them.
TEST_F(FtpStorageNames, TheSiteTimeOffsetMovesListTimesButNotMlsdTimes)
{
    const char *const features = "send 211-Features:\nsend  MLST type*;size*;modify*;unique*;\nsend 211 End\n";
    const TDateTime noon = EncodeDate(2026, 3, 1) + EncodeTime(12, 0, 0, 0);
    const TDateTime hour = EncodeTime(1, 0, 0, 0);
    const struct
    {
        const char *Name;
        bool Hidden;
        QString Listing;
        TDateTime Expected;
    } cases[] = {
        {"pane by LIST", false, NamesListing("LIST", "-rw-r--r-- 1 0 0 5 Mar 01  2026 a.txt\\r\\n"),
         EncodeDate(2026, 3, 1) + hour},
        {"walk by MLSD", true,
         NamesListing("MLSD", "type=cdir;unique=r1; .\\r\\ntype=file;size=5;modify=20260301120000;unique=f1; a.txt\\r\\n"),
         ListingClock().UTCToLocal(noon)},
    };
    Site->TimeOffset = hour;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        ASSERT_TRUE(Connected(NamesLogin(features) + c.Listing + Q("silence\n")));
        Storage->SetListHiddenEntries(c.Hidden);
        const std::unique_ptr<TCustomRemoteFileListItem> root = ListedFolder();
        ASSERT_TRUE(root && root->SubItems()->Count() == 1) << Mismatches().toStdString();
        // LIST times are shown to the second at best.
        EXPECT_NEAR(double(root->SubItems()->Items(0)->ModifiedDate()), double(c.Expected), 1.0 / SecsPerDay);
    }
}

// MLSD follows links, so a link back up comes as a folder: its unique, that of the listed folder
// or of one above it, makes it a link to that folder. The uniques not given by a cdir entry are
// asked by MLST, once in a walk; a new walk asks again.
TEST_F(FtpStorageNames, AnMlsdWalkTellsLinksBackUpByTheirUnique)
{
    const QString script =
        NamesLogin("send 211-Features:\nsend  MLST type*;unique*;\nsend  MLSD\nsend 211 End\n")
        + NamesListing("MLSD", "type=file;size=3;unique=f1; .env\\r\\ntype=dir;unique=b1; self\\r\\n"
                               "type=dir;unique=a1; up\\r\\ntype=dir;unique=r1; top\\r\\ntype=dir;unique=s1; sub\\r\\n")
        + MlstReply("/a/b", "b1") + MlstReply("/a", "a1") + MlstReply("/", "r1")
        + NamesListing("MLSD", "type=cdir;unique=s1; /a/b/sub\\r\\ntype=pdir;unique=b1; /a/b\\r\\n"
                               "type=dir;unique=a1; back\\r\\ntype=dir;unique=d1; deeper\\r\\n")
        + NamesListing("MLSD", "type=cdir;unique=s1; .\\r\\ntype=dir;unique=a1; back\\r\\n")
        + Q("expect MLST /a/b\nsend 550 Not said\nexpect MLST /a\nsend 550 Not said\n"
            "expect MLST /\nsend 550 Not said\n")
        + Q("silence\n");
    ASSERT_TRUE(Connected(script));
    Storage->SetListHiddenEntries(true);
    Storage->SetHostDirName(Q("/a/b"));
    EXPECT_EQ(Listed(), (QStringList{Q(".env"), Q("self -> ."), Q("up -> .."), Q("top -> ../.."), Q("sub")}))
        << Mismatches().toStdString();
    Storage->SetHostDirName(Q("/a/b/sub"));
    // A server that names the folder and its parent by their paths: no folders to enter either.
    EXPECT_EQ(Listed(), (QStringList{Q("/a/b/sub -> ."), Q("/a/b -> .."), Q("back -> ../.."), Q("deeper")}))
        << Mismatches().toStdString();
    // The next walk: what the server did not say is no loop.
    Storage->SetListHiddenEntries(false);
    Storage->SetListHiddenEntries(true);
    EXPECT_EQ(Listed(), (QStringList{Q("back")})) << Mismatches().toStdString();
    EXPECT_TRUE(Mismatches().isEmpty()) << Mismatches().toStdString();
}

// The data connection brings the listing in pieces: one cut inside a UTF-8 letter, one between
// the CR and the LF of a line end. The last line has no line end.
TEST_F(FtpStorageNames, ListingLinesCutBetweenPiecesAreReadWhole)
{
    const QString script = NamesLogin(NamesNoFeatures)
                           + Q("expect PASV\npasv-listen\nsend 227 Entering Passive Mode ({pasv})\nexpect LIST\n"
                               "data-accept\nsend 150 go\n"
                               "data-send -rw-r--r-- 1 0 0 5 Mar 01 12:00 caf\\xC3\nsleep 100\n"
                               "data-send \\xA9 \\xE6\\x97\\xA5.txt\\r\nsleep 100\n"
                               "data-send \\n-rw-r--r-- 1 0 0 5 Mar 01 12:00 Gr\\xFC\\xDFe.txt\\r\\n"
                               "-rw-r--r-- 1 0 0 5 Mar 01 12:00 last.txt\n"
                               "data-close\nsend 226 done\nsilence\n");
    EXPECT_EQ(ListedNames(script), (QStringList{Q("café 日.txt"), Q("Grüße.txt"), Q("last.txt")}))
        << Mismatches().toStdString();
}

} // namespace
