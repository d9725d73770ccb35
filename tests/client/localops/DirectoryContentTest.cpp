// The "Directory content" reports, local and remote, saved as UTF-8 and opened read-only in the
// built-in editor; "Copy URL" with user and name percent-encoded and without the password; the
// log's "Copy" of its selection.
#include "client/connect/ovRemoteUrl.h"
#include "client/mainform/ovClipboardMonitor.h"
#include "engine/ftpstorage/ovRemoteFTPStorage.h"
#include "engine/storage/ovRemoteFileStorage.h"
#include "tests/client/localops/LocalOpsTesting.h"
#include "tests/client/renaming/RenamingTesting.h"

#include <QClipboard>
#include <QTextCursor>

namespace {

using DirectoryContentTest = LocalOpsTest;

// Splits the saved report into lines and drops empty ones, such as the piece after a final line
// break. Without a report it returns one placeholder line, so a test fails on its size checks and
// prints the reason.
QStringList ReportLines(const QString &AFolder)
{
    QFile file(AFolder + Q("Show directory content.txt"));
    if (!file.open(QIODevice::ReadOnly))
        return {Q("(no report)")};
    return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

TEST_F(DirectoryContentTest, LocalReportPadsSizesAndMarksFoldersInUtf8)
{
    ASSERT_TRUE(Write(Tree + Q("/abc"), "123"));
    ASSERT_TRUE(Write(Tree + Q("/größe.txt"), QByteArray(123456, 'x')));
    ASSERT_TRUE(QDir().mkpath(Tree + Q("/dir é")));
    // This folder does not exist yet: the command has to create it, which the permission check at
    // the end relies on.
    g_QuickViewFolder = Folder.path() + Q("/quick view/");
    Open(Tree);
    Dialogs.Expect(Q("FileEditor"), mrOk, g_QuickViewFolder + Q("Show directory content.txt"));
    Trigger("aLocalDirContent");

    const QStringList lines = ReportLines(g_QuickViewFolder);
    ASSERT_EQ(lines.size(), 3) << lines.join(u'\n').toStdString();
    // Sizes and the folder mark fill the same 24 characters: ten blanks and a size right-aligned
    // to 14, or five blanks, <DIR> and 14 blanks. So "3" has 23 blanks before it and "123456" has
    // 18.
    const struct
    {
        const char *Name;
        QString Columns; // after the time and its blank
    } expected[] = {{"abc", QString(10, u' ') + Q("             3")},
                    {"größe.txt", QString(10, u' ') + Q("        123456")},
                    {"dir é", QString(5, u' ') + Q("<DIR>") + QString(14, u' ')}};
    for (const auto &entry : expected) {
        SCOPED_TRACE(entry.Name);
        const QString tail = u' ' + entry.Columns + Q("  ") + Q(entry.Name);
        const QStringList found = lines.filter(tail);
        ASSERT_EQ(found.size(), 1) << lines.join(u'\n').toStdString();
        // Only the time is filled in, because DateText is all that is needed from the row. The
        // expected line is that text plus the tail, so nothing else may stand in it.
        TLocalFileRow row;
        row.Modified = QFileInfo(Tree + u'/' + Q(entry.Name)).lastModified().toMSecsSinceEpoch();
        EXPECT_EQ(found.first(), row.DateText() + tail);
    }
    // The Quick View folder was made for the report, for the user alone.
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                                            | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    // Any single bit for group or others makes the expectation fail.
    EXPECT_FALSE(QFile::permissions(g_QuickViewFolder) & others);
}

// The port is left out when it is empty or the protocol's default: 21 for FTP, 22 for SFTP, 990
// for FTPS. Port 21 with SFTP is therefore written. Folder and name are joined by one slash
// whether or not the folder has its own, and an IPv6 host gets brackets. Dropbox, an empty host
// and a malformed host give an empty address.
TEST(RemoteFileUrlTest, SchemeUserHostAndPathArePercentEncodedWithoutPassword)
{
    using P = TRemoteConnectionProtocol;
    struct TCase
    {
        P::TEnumeration Protocol;
        const char *User, *Host, *Port, *Folder, *Name, *Url;
    };
    const TCase cases[] = {
        {P::rcpFTP, "a@b", "ftp.example.com", "21", "/pub", "x#y", "ftp://a%40b@ftp.example.com/pub/x%23y"},
        {P::rcpFTP, "user", "10.0.0.1", "", "/", "50%?.txt", "ftp://user@10.0.0.1/50%25%3F.txt"},
        {P::rcpFTP, "us er:x", "host", "21", "dir/sub/", "ä b", "ftp://us%20er%3Ax@host/dir/sub/%C3%A4%20b"},
        {P::rcpFTP, "", "host", "2121", "/a", "n", "ftp://host:2121/a/n"},
        {P::rcpSFTP, "u", "host", "22", "/a", "n", "sftp://u@host/a/n"},
        {P::rcpSFTP, "u", "host", "21", "/a", "n", "sftp://u@host:21/a/n"},
        {P::rcpFTPS, "u", "host", "990", "/a", "n", "ftps://u@host/a/n"},
        {P::rcpFTPES, "u", "::1", "2121", "/a", "n", "ftpes://u@[::1]:2121/a/n"},
        {P::rcpDropbox, "u", "host", "", "/a", "n", ""},
        {P::rcpFTP, "u", "", "21", "/a", "n", ""},
        {P::rcpFTP, "u", "bad host/x", "21", "/a", "n", ""},
    };
    for (const TCase &c : cases)
        EXPECT_EQ(RemoteFileURL(c.Protocol, Q(c.User), Q(c.Host), Q(c.Port), Q(c.Folder), Q(c.Name)), Q(c.Url)) << c.Url;
}

TEST_F(DirectoryContentTest, LogCopyTakesTheSelectionOfTheShownLog)
{
    g_SimpleLog = true;
    Window->LogArea()->ApplyLogMode();
    Window->AddSimpleLogEvent(Q("first line"));
    Window->AddSimpleLogEvent(Q("second line"));
    QPlainTextEdit *log = Window->LogArea()->SimpleLog();
    // A known text, so that a copy without a selection would be noticed.
    QGuiApplication::clipboard()->setText(Q("before"));
    Trigger("aCopyLog"); // no selection: the clipboard stays
    EXPECT_EQ(QGuiApplication::clipboard()->text(), Q("before"));
    // The cursor that find returns has the match selected, and it is null when nothing matches.
    // Setting it on the log makes that the selection to copy.
    QTextCursor cursor = log->document()->find(Q("second"));
    ASSERT_FALSE(cursor.isNull());
    log->setTextCursor(cursor);
    Trigger("aCopyLog");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), Q("second"));
}

// Adds nothing to its base; it gives the test below a suite name of its own.
class RemoteHandOverTest : public RemoteServerTest
{
};

TEST_F(RemoteHandOverTest, DirectoryContentHoldsTheListingAndCopyUrlTheEncodedAddress)
{
    ASSERT_TRUE(StartAndConnect(TServerUnderTest::Vsftpd)) << Log().toStdString();
    ASSERT_TRUE(WriteOwned(Disk + Q("/ab/x#y ü.txt")));
    ASSERT_TRUE(GotoDirectory(*Window, Base + Q("/ab")));
    g_QuickViewFolder = Folder.path() + Q("/qv/");

    Dialogs.Expect(Q("FileEditor"), mrOk, Q("Show directory content.txt"));
    Window->findChild<QAction *>(Q("aDirContent"))->trigger();
    const QStringList lines = ReportLines(g_QuickViewFolder);
    // The blank in front ties the match to the start of the name. The dash checked below is the
    // type mark of a plain file in a Unix listing.
    for (const char *name : {" x.txt", " x#y ü.txt"}) {
        const QStringList found = lines.filter(Q(name));
        ASSERT_EQ(found.size(), 1) << lines.join(u'\n').toStdString();
        EXPECT_TRUE(found.first().startsWith(u'-') && found.first().endsWith(Q(name))) << found.first().toStdString();
    }

    ASSERT_NO_FATAL_FAILURE(SelectRow(Q("/ab"), Q("x#y ü.txt")));
    TCustomRemoteFileStorage *storage = Pane().FileStorage();
    // Changed only after the connection stands, so the login is not affected and the address gets
    // a user name that needs encoding.
    storage->SetUsername(Q("a@b"));
    Window->findChild<QAction *>(Q("aCopyURL"))->trigger();
    // The server's port is not the default one: the address names it.
    const QString url = Q("ftp://a%40b@%1:%2/ab/x%23y%20%C3%BC.txt")
                            .arg(storage->HostName(), storage->Port());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), url);
    EXPECT_EQ(LastCopiedURL, url);
    // An empty password would be found in any text and fail here, so the check also needs the
    // storage to hold one.
    EXPECT_FALSE(url.contains(storage->Password()));
}

} // namespace
