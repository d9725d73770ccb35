// The Dropbox storage's file and folder calls against the local fake of the API: the requests'
// addresses, headers and bodies, paged listings, names that need escaping, 64-bit sizes, and
// downloads that never overwrite the local file with an error.
#include "tests/engine/dropbox/DropBoxStorageFixture.h"
#include "tests/support/PartFiles.h"
#include "tests/support/TestBytes.h"

#include <QDirIterator>

#include <algorithm>

#include <sys/stat.h>

namespace {

using DropBoxStorageCalls = DropBoxStorageFixture;

// Names with characters that mean something in JSON, a control character and non-ASCII ones.
const char *const kOddNames[] = {"quo\"te.txt", "back\\slash.txt", "tab\there.txt", "\xc3\xbc" "mlaut \xe2\x82\xac.txt"};

TEST_F(DropBoxStorageCalls, ListingCollectsEveryPageThroughTheContinuationAddress)
{
    // With the folder, the four odd names and the large file this makes seven entries, which pages
    // of two spread over four replies of 2, 2, 2 and 1.
    ASSERT_TRUE(Write(Q("a.txt"), "12345"));
    ASSERT_TRUE(QDir().mkpath(Account(Q("folder"))));
    for (const char *name : kOddNames)
        ASSERT_TRUE(Write(Q(name), "x"));
    // Sparse: a size beyond 32 bits without the disk space.
    QFile big(Account(Q("big.iso")));
    // 5000000000 is more than 4294967296, so a size cut to 32 bits would come back as 705032704.
    ASSERT_TRUE(big.open(QIODevice::WriteOnly) && big.resize(5000000000LL));
    big.close();

    Storage->SetHostDirName(Q("/"));
    ASSERT_TRUE(Storage->RequestDirectoryContent());
    QStringList names;
    for (const auto &entry : Storage->FileList())
        names << entry.Name;
    // The entries have to keep the order in which the pages bring them; the indexes used below
    // rely on it, with big.iso at 2 and the folder at 3.
    QStringList expected{Q("a.txt"), Q("back\\slash.txt"), Q("big.iso"), Q("folder"), Q("quo\"te.txt"),
                         Q("tab\there.txt"), Q(kOddNames[3])};
    EXPECT_EQ(names, expected);
    const auto &list = Storage->FileList();
    EXPECT_EQ(list[0].Size, 5);
    EXPECT_EQ(list[0].Tag, Q("file"));
    EXPECT_FALSE(list[0].Revision.isEmpty());
    EXPECT_FALSE(list[0].ID.isEmpty());
    EXPECT_GT(list[0].DateModified, 40000.0);
    EXPECT_EQ(list[2].Size, 5000000000LL);
    EXPECT_EQ(list[3].Tag, Q("folder"));
    // A folder's entry has no size of its own and reads as 0.
    EXPECT_EQ(list[3].Size, 0);

    const QList<QJsonObject> requests = Server.Requests();
    // An ASSERT, because the checks below index the requests up to 3.
    ASSERT_EQ(requests.size(), 4) << "seven entries in pages of two";
    EXPECT_EQ(requests[0].value(Q("path")).toString(), Q("/2/files/list_folder"));
    // The whole body is compared, so a member too many fails as well. The root is sent as an empty
    // path, not as "/".
    EXPECT_EQ(BodyOf(requests[0]),
              (QJsonObject{{Q("path"), Q("")}, {Q("recursive"), false}, {Q("include_media_info"), false},
                           {Q("include_deleted"), false}, {Q("include_has_explicit_shared_members"), false},
                           {Q("include_mounted_folders"), true}}));
    for (int i = 1; i < 4; ++i) {
        EXPECT_EQ(requests[i].value(Q("path")).toString(), Q("/2/files/list_folder/continue"));
        // The cursor stands for the folder and the options of the first request, which are
        // therefore not repeated.
        EXPECT_EQ(BodyOf(requests[i]).keys(), QStringList{Q("cursor")});
    }
    for (const QJsonObject &request : requests) {
        EXPECT_EQ(request.value(Q("method")).toString(), Q("POST"));
        EXPECT_EQ(Header(request, "authorization"), Q("Bearer ") + FakeDropboxServer::Token());
        EXPECT_EQ(Header(request, "content-type"), Q("application/json"));
        // The listing sends no Accept header, while the upload does.
        EXPECT_FALSE(HasHeader(request, "accept"));
    }
    EXPECT_EQ(Lines.first(), Q("< Remote dir is: /"));
    EXPECT_EQ(Lines.last(), Q("< Received directory listing"));
}

TEST_F(DropBoxStorageCalls, ListingSendsTheFolderPathAndFailsOnRefusals)
{
    ASSERT_TRUE(Write(Q("sub/inner.txt"), "abc"));
    struct Case { const char *Folder; const char *Token; bool Ok; const char *SentPath; };
    // Apart from the root, the folder goes out exactly as it was set, with its trailing slash if
    // it has one. The last two fail for different reasons: an unknown folder and a refused token.
    for (const Case &c : {Case{"/sub/", "good", true, "/sub/"}, Case{"/sub", "good", true, "/sub"},
                          Case{"/missing", "good", false, "/missing"}, Case{"/sub", "bad", false, "/sub"}}) {
        SCOPED_TRACE(c.Folder);
        Server.ClearRequests();
        Storage->Token_Access = Q(c.Token) == Q("good") ? FakeDropboxServer::Token() : Q("expired");
        Storage->SetHostDirName(Q(c.Folder));
        EXPECT_EQ(Storage->RequestDirectoryContent(), c.Ok);
        // Checked for the refused listings too, as the request was sent before the refusal.
        EXPECT_EQ(BodyOf(Last()).value(Q("path")).toString(), Q(c.SentPath));
        if (c.Ok) {
            // The second listing also holds one entry and not two, so each request starts with an
            // empty list.
            EXPECT_EQ(Storage->FileList().size(), 1u);
        }
    }
}

TEST(DropBoxStuckListing, RepeatedCursorEndsTheListing)
{
    FakeDropboxServer server;
    // Two files at one entry per page leave the first page incomplete, which forces the storage to
    // ask for a continuation.
    server.SetPageSize(1);
    // The server now hands out the same cursor again and again; a loop that only waited for the
    // last page would never end.
    server.SetStuckListing(true);
    ASSERT_TRUE(server.Start(FakeDropboxServer::Http)) << server.Diagnostics().toStdString();
    for (const char *name : {"a", "b"}) {
        QFile file(QDir(server.Root()).filePath(Q(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    TDropBoxFileStorage storage(nullptr, TRemoteConnectionProtocol::rcpDropbox);
    UseFakeServer(storage, server);
    storage.Token_Access = FakeDropboxServer::Token();
    storage.SetHostDirName(Q("/"));
    // The repeated cursor ends the listing as a success with the entries collected so far, after a
    // single continuation request.
    EXPECT_TRUE(storage.RequestDirectoryContent());
    EXPECT_EQ(storage.FileList().size(), 1u);
    EXPECT_EQ(server.Paths(), (QStringList{Q("/2/files/list_folder"), Q("/2/files/list_folder/continue")}));
}

TEST_F(DropBoxStorageCalls, FolderAndFileCallsSendTheirMembersAndAnswerByStatus)
{
    ASSERT_TRUE(Write(Q("old.txt"), "1"));
    ASSERT_TRUE(Write(Q("gone.txt"), "1"));
    ASSERT_TRUE(QDir().mkpath(Account(Q("empty"))));
    // Endpoint and Body describe the last request of the call, as one call may send several.
    struct Case
    {
        const char *Name;
        std::function<bool(TDropBoxFileStorage &)> Call;
        bool Ok;
        const char *Endpoint;
        QJsonObject Body;
    };
    // The cases build on one another, so their order matters: the second delete of gone.txt fails
    // because the first removed it, and "exists" finds the name that "rename" made. Paths are
    // brought into one form, losing a trailing slash and gaining a missing leading one, so "/new/"
    // is sent as "/new".
    const Case cases[] = {
        {"make folder", [](TDropBoxFileStorage &s) { return s.MakeDirectory(Q("/new/")); }, true,
         "/2/files/create_folder_v2", {{Q("path"), Q("/new")}, {Q("autorename"), false}}},
        {"make odd folder", [](TDropBoxFileStorage &s) { return s.MakeDirectory(Q("q\"uo\\te")); }, true,
         "/2/files/create_folder_v2", {{Q("path"), Q("/q\"uo\\te")}, {Q("autorename"), false}}},
        // The folder is there already: the check that follows finds it.
        {"make existing folder", [](TDropBoxFileStorage &s) { return s.MakeDirectory(Q("/empty")); }, true,
         "/2/files/get_metadata", {{Q("path"), Q("/empty")}, {Q("include_media_info"), false},
                                   {Q("include_deleted"), false}, {Q("include_has_explicit_shared_members"), false}}},
        {"remove folder", [](TDropBoxFileStorage &s) { return s.RemoveDirectory(Q("/empty")); }, true,
         "/2/files/delete_v2", {{Q("path"), Q("/empty")}}},
        {"remove missing folder", [](TDropBoxFileStorage &s) { return s.RemoveDirectory(Q("/nothing")); }, false,
         "/2/files/delete_v2", {{Q("path"), Q("/nothing")}}},
        {"delete file", [](TDropBoxFileStorage &s) { return s.DeleteFile(Q("/gone.txt")); }, true,
         "/2/files/delete_v2", {{Q("path"), Q("/gone.txt")}}},
        {"delete missing file", [](TDropBoxFileStorage &s) { return s.DeleteFile(Q("/gone.txt")); }, false,
         "/2/files/delete_v2", {{Q("path"), Q("/gone.txt")}}},
        {"rename", [](TDropBoxFileStorage &s) { return s.RenameFile(Q("/old.txt"), Q("/n\"ew.txt")); }, true,
         "/2/files/move_v2", {{Q("from_path"), Q("/old.txt")}, {Q("to_path"), Q("/n\"ew.txt")},
                              {Q("allow_shared_folder"), false}, {Q("autorename"), false},
                              {Q("allow_ownership_transfer"), false}}},
        {"rename missing", [](TDropBoxFileStorage &s) { return s.RenameFile(Q("/old.txt"), Q("/x.txt")); }, false,
         "/2/files/move_v2", {{Q("from_path"), Q("/old.txt")}, {Q("to_path"), Q("/x.txt")},
                              {Q("allow_shared_folder"), false}, {Q("autorename"), false},
                              {Q("allow_ownership_transfer"), false}}},
        {"exists", [](TDropBoxFileStorage &s) { return s.CheckObjectExists(Q("/n\"ew.txt/")); }, true,
         "/2/files/get_metadata", {{Q("path"), Q("/n\"ew.txt")}, {Q("include_media_info"), false},
                                   {Q("include_deleted"), false}, {Q("include_has_explicit_shared_members"), false}}},
        {"does not exist", [](TDropBoxFileStorage &s) { return s.CheckObjectExists(Q("nothing")); }, false,
         "/2/files/get_metadata", {{Q("path"), Q("/nothing")}, {Q("include_media_info"), false},
                                   {Q("include_deleted"), false}, {Q("include_has_explicit_shared_members"), false}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        Server.ClearRequests();
        EXPECT_EQ(c.Call(*Storage), c.Ok);
        EXPECT_EQ(Last().value(Q("path")).toString(), Q(c.Endpoint));
        EXPECT_EQ(BodyOf(Last()), c.Body);
        // Refusals come as 409. Making the folder that exists ends with 200, because the metadata
        // request after the refused creation succeeds.
        EXPECT_EQ(Storage->StatusCode(), c.Ok ? 200 : 409);
    }
    // Looks at the account's folder on disk, so the calls are also proved by what they changed and
    // not only by their replies.
    EXPECT_TRUE(QFileInfo(Account(Q("q\"uo\\te"))).isDir());
    EXPECT_TRUE(QFileInfo::exists(Account(Q("n\"ew.txt"))));
    EXPECT_FALSE(QFileInfo::exists(Account(Q("empty"))));
}

TEST_F(DropBoxStorageCalls, EnteringAFolderAsksForItsMetadataOnlyBelowTheRoot)
{
    ASSERT_TRUE(QDir().mkpath(Account(Q("docs"))));
    struct Case { const char *Folder; int Requests; const char *Line; };
    // The root has no metadata to ask for, so it is accepted without a request and reported with
    // 200.
    for (const Case &c : {Case{"/", 0, "< 200 \"/\" is your current location"},
                          Case{"docs/", 1, "< 200 \"/docs\" is your current location"},
                          Case{"/nothing", 1, "< 409 \"/nothing\" is your current location"}}) {
        SCOPED_TRACE(c.Folder);
        Server.ClearRequests();
        Lines.clear();
        Storage->SetHostDirName(Q(c.Folder));
        // The call succeeds even when the server does not know the folder; the 409 shows only in
        // the logged line.
        EXPECT_TRUE(Storage->GotoHostDirectory());
        EXPECT_EQ(Server.Requests().size(), c.Requests);
        EXPECT_EQ(Lines, QStringList{Q(c.Line)});
    }
    // Without a token the storage does not count as connected.
    Storage->Token_Access.clear();
    EXPECT_FALSE(Storage->GotoHostDirectory()) << "not connected";
}

TEST_F(DropBoxStorageCalls, DownloadStreamsIntoTheTargetOnlyOnSuccess)
{
    QTemporaryDir local;
    const QByteArray content = PseudoRandomBytes(700000, 5);
    for (const char *name : kOddNames)
        ASSERT_TRUE(Write(Q(name), content));
    qint64 lastProgress = 0;
    // The handler is given the count of bytes so far, so its last call must report the whole size.
    Storage->SetOnProgress([&](QObject *, qint64 ACount, bool &) { lastProgress = ACount; });
    for (const char *name : kOddNames) {
        SCOPED_TRACE(name);
        Server.ClearRequests();
        // The same target serves each name, so from the second pass on the download replaces an
        // existing file.
        const QString target = local.filePath(Q("target.bin"));
        ASSERT_TRUE(Storage->DownloadFile(Q(name), target));
        QFile file(target);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), content);
        EXPECT_EQ(lastProgress, content.size());
        const QJsonObject request = Last();
        EXPECT_EQ(request.value(Q("method")).toString(), Q("GET"));
        EXPECT_EQ(request.value(Q("path")).toString(), Q("/2/files/download"));
        const QString arg = Header(request, "dropbox-api-arg");
        // An HTTP header cannot carry the odd names as they are, so the umlaut, the euro sign and
        // the tab have to arrive as JSON escapes.
        for (const QChar ch : arg)
            EXPECT_TRUE(ch.unicode() >= 0x20 && ch.unicode() < 0x7f) << "header is printable ASCII";
        // Decoding the header must give back the original name, with the leading slash that the
        // storage adds.
        EXPECT_EQ(QJsonDocument::fromJson(arg.toLatin1()).object(), (QJsonObject{{Q("path"), u'/' + Q(name)}}));
        EXPECT_FALSE(HasHeader(request, "accept"));
        EXPECT_FALSE(HasHeader(request, "content-type"));
    }
    // A refused download leaves the local file as it was, and no stray file beside it.
    const QString kept = local.filePath(Q("kept.bin"));
    // The server's error reply has a body too, which must not end up in this file.
    QFile keep(kept);
    ASSERT_TRUE(keep.open(QIODevice::WriteOnly) && keep.write("precious") == 8);
    keep.close();
    EXPECT_FALSE(Storage->DownloadFile(Q("/missing.bin"), kept));
    EXPECT_EQ(Storage->StatusCode(), 409);
    QFile again(kept);
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    EXPECT_EQ(again.readAll(), QByteArray("precious"));
    // The listing is sorted by name; a part file left by the refused download would appear in it.
    EXPECT_EQ(QDir(local.path()).entryList(QDir::Files), (QStringList{Q("kept.bin"), Q("target.bin")}));
}

// A download that stops on the way leaves the file there as it was and its bytes in the part
// file; a download with resume asks for the rest only, and the target keeps its mode.
TEST_F(DropBoxStorageCalls, DownloadAbortedByTheProgressHandlerFailsAndResumes)
{
    QTemporaryDir local;
    const QByteArray content = PseudoRandomBytes(3000000, 2);
    ASSERT_TRUE(Write(Q("big.bin"), content));
    // The first pass has no target file and the second has one with content and a mode of its own.
    for (const bool existing : {false, true}) {
        SCOPED_TRACE(existing ? "over an existing file" : "a new file");
        const QString target = local.filePath(existing ? Q("old.bin") : Q("big.bin"));
        const QString part = target + Q(".part");
        if (existing) {
            QFile old(target);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly) && old.write("precious") == 8);
            old.close();
            ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0640), 0);
        }
        // Aborts at the first report, when some bytes have arrived but not the whole 3000000.
        Storage->SetOnProgress([](QObject *, qint64, bool &AAbort) { AAbort = true; });
        EXPECT_FALSE(Storage->DownloadFile(Q("/big.bin"), target));
        if (existing) {
            QFile kept(target);
            ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
            EXPECT_EQ(kept.readAll(), QByteArray("precious"));
        } else {
            EXPECT_FALSE(QFile::exists(target));
        }
        // The size of a missing file is 0, so the next check also fails when there is no part file
        // at all.
        const qint64 there = QFileInfo(part).size();
        ASSERT_GT(there, 0) << "the bytes that came stay for a resume";

        Server.ClearRequests();
        QList<qint64> positions;
        Storage->SetOnProgress([&](QObject *, qint64 ACount, bool &) { positions << ACount; });
        ASSERT_TRUE(Storage->Download({.RemoteFile = Q("/big.bin"), .LocalFile = target, .Resume = true}).Ok)
            << Storage->LastResponse().toStdString();
        // The range starts at the part's size: with 65536 bytes there, the request asks for
        // "bytes=65536-".
        EXPECT_EQ(Header(Last(), "range"), QStringLiteral("bytes=%1-").arg(there));
        ASSERT_FALSE(positions.isEmpty());
        // Progress counts from the start of the file and not of the resumed rest, so even the
        // first report lies above the bytes already there.
        EXPECT_GT(positions.first(), there);
        QFile whole(target);
        ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
        EXPECT_EQ(whole.readAll(), content);
        // The part file must be gone once its content has become the target.
        EXPECT_FALSE(QFile::exists(part));
        if (existing) {
            struct stat st{};
            ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &st), 0);
            // The mask removes the file type from st_mode and leaves the permission bits, which
            // must be those set before the download.
            EXPECT_EQ(st.st_mode & 07777, 0640u);
        }
    }
}

// A part file goes on only as the start of the file it was kept for, the one the caller lists
// or, where the caller knows no size, the one the server describes: a stray part file, one of
// another version or one as long as the file start anew, and the result is the server's file.
TEST_F(DropBoxStorageCalls, APartFileGoesOnOnlyAsTheStartOfItsFile)
{
    QTemporaryDir local;
    const QByteArray content = PseudoRandomBytes(71680, 7);
    ASSERT_TRUE(Write(Q("data.bin"), content));
    // The time that the caller claims to know from a listing. It only has to match the time
    // recorded with the part file.
    const TDateTime listed = EncodeDate(2024, 5, 6) + EncodeTime(7, 8, 0, 0);
    const QString target = local.filePath(Q("data.bin"));
    // What the server describes: its size and its file's time, as a listing gives them.
    ASSERT_TRUE(Storage->Download({.RemoteFile = Q("/data.bin"), .LocalFile = target}).Ok);
    // Fetches the size and the time as the server reports them, for the case where the caller
    // gives neither.
    ASSERT_TRUE(Storage->RequestDirectoryContent());
    const auto described = std::find_if(Storage->FileList().begin(), Storage->FileList().end(),
                                        [](const auto &AEntry) { return AEntry.Name == Q("data.bin"); });
    // The entry is dereferenced below, so it must have been found.
    ASSERT_NE(described, Storage->FileList().end());
    const TPartSource server{described->Size, described->DateModified};
    // Resuming needs a recorded source that agrees with the file in size and time, and a part
    // shorter than the file. One day less in the time makes another version, and a part of 71680
    // bytes leaves nothing to ask for. The filler letters differ from the content, so bytes
    // wrongly kept would show in the result.
    const struct
    {
        const char *Name;
        QByteArray Part;
        TPartSource PartOf;
        qint64 Known; // the size the caller gives, 0: none
        bool Resumes;
    } cases[] = {
        {"its own file", content.left(40960), {71680, listed}, 71680, true},
        {"a stray part file", QByteArray(40960, 's'), {}, 71680, false},
        {"another version", QByteArray(40960, 'v'), {71680, listed - 1}, 71680, false},
        {"as long as the file", QByteArray(71680, 'l'), {71680, listed}, 71680, false},
        {"the server's file", content.left(40960), server, 0, true},
        {"a stray part file, no size known", QByteArray(40960, 's'), {}, 0, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        // Writes the part's bytes together with the record of the file they belong to; an empty
        // record makes it a stray one.
        ASSERT_TRUE(WritePartFile(target, c.Part, c.PartOf));
        Server.ClearRequests();
        // A time is passed only along with a size. With both at 0 the storage has to compare the
        // record with what the server says.
        ASSERT_TRUE(Storage
                        ->Download({.RemoteFile = Q("/data.bin"), .LocalFile = target, .Resume = true,
                                    .ExpectedSize = c.Known, .RemoteModified = c.Known ? listed : 0})
                        .Ok)
            << Storage->LastResponse().toStdString();
        // A download that starts anew sends no Range header at all, and one that resumes asks from
        // byte 40960 on.
        EXPECT_EQ(Header(Last(), "range"), c.Resumes ? Q("bytes=40960-") : QString());
        QFile whole(target);
        ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
        // The target exists from the first download on, so this check together with the missing
        // part file shows that the transfer was finished.
        EXPECT_EQ(whole.readAll(), content);
        EXPECT_FALSE(QFile::exists(TPartFile::NameFor(target)));
    }
}

TEST_F(DropBoxStorageCalls, RestGetAsksForTheHostFileNameAsSet)
{
    QTemporaryDir local;
    ASSERT_TRUE(Write(Q("r.txt"), "rest"));
    // RestGet takes no arguments: both names must be set on the storage before the call.
    Storage->SetHostFileName(Q("/r.txt"));
    Storage->SetLocalFileName(local.filePath(Q("r.txt")));
    EXPECT_TRUE(Storage->RestGet());
    EXPECT_EQ(QJsonDocument::fromJson(Header(Last(), "dropbox-api-arg").toLatin1()).object(),
              (QJsonObject{{Q("path"), Q("/r.txt")}}));
}

TEST_F(DropBoxStorageCalls, UploadSendsTheFileWithItsArgument)
{
    QTemporaryDir local;
    const QByteArray content = PseudoRandomBytes(400000, 8);
    const QString source = local.filePath(Q("up.bin"));
    QFile file(source);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(content) == content.size());
    file.close();
    struct Case { const char *Remote; const char *Sent; bool Ok; };
    // The first name gains a leading slash. The third goes into a folder that does not exist, so
    // the server refuses it after the whole body has been sent.
    for (const Case &c : {Case{"up \"1\".bin", "/up \"1\".bin", true}, Case{"/\xc3\xa4.bin", "/\xc3\xa4.bin", true},
                          Case{"/no/such/folder.bin", "/no/such/folder.bin", false}}) {
        SCOPED_TRACE(c.Remote);
        EXPECT_EQ(Storage->UploadFile(source, Q(c.Remote)), c.Ok);
        const QJsonObject request = Last();
        EXPECT_EQ(request.value(Q("path")).toString(), Q("/2/files/upload"));
        // Holds for the refused upload as well, as the length is that of the complete local file.
        EXPECT_EQ(request.value(Q("body_length")).toInt(), content.size());
        EXPECT_EQ(Header(request, "accept"), Q("text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8"));
        EXPECT_EQ(Header(request, "content-type"), Q("text/plain; charset=dropbox-cors-hack"));
        // The mode "overwrite" replaces a file of the same name, and with autorename off the
        // server does not store it under another one.
        EXPECT_EQ(QJsonDocument::fromJson(Header(request, "dropbox-api-arg").toLatin1()).object(),
                  (QJsonObject{{Q("path"), Q(c.Sent)}, {Q("autorename"), false}, {Q("mute"), false},
                               {Q("mode"), Q("overwrite")}}));
        if (c.Ok) {
            // The leading slash is cut off because Account expects a path relative to the
            // account's folder.
            QFile stored(Account(Q(c.Sent).mid(1)));
            ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
            EXPECT_EQ(stored.readAll(), content);
        }
    }
    // A local file that cannot be found makes the upload fail with false and no exception.
    EXPECT_FALSE(Storage->UploadFile(local.filePath(Q("absent.bin")), Q("/x.bin")));
}

TEST(DropBoxApiArgTest, EscapesEverythingOutsidePrintableAscii)
{
    struct Case { const char *Path; const char *Arg; };
    for (const Case &c : {Case{"/a.txt", R"({"path":"/a.txt"})"}, Case{"/q\"b\\", R"({"path":"/q\"b\\"})"},
                          Case{"/\xc3\xa4", R"({"path":"/\u00e4"})"}, Case{"/\x7f", R"({"path":"/\u007f"})"},
                          Case{"/\xf0\x9f\x98\x80", R"({"path":"/\ud83d\ude00"})"}}) {
        SCOPED_TRACE(c.Path);
        EXPECT_EQ(DropBoxApiArg({{Q("path"), Q(c.Path)}}), QByteArray(c.Arg));
    }
}

} // namespace
