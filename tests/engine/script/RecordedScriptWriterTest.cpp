// The recorder's writer: the lines of every operation as written by hand from the forms of the
// recorded-line table, the quoting of hostile names, the saved file and the pause.
#include "engine/globals/ovServices.h"
#include "engine/options/OrvoGlobalsSettings.h"
#include "engine/script/ovRecordedScriptWriter.h"
#include "tests/support/TestText.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace {

// A main window's recording as the writer sees it.
class TWriterRecording : public IMainRecording
{
public:
    // Hands out the list itself, so the lines the writer adds can be read from Script afterwards.
    QStringList *RecordingScript() override { return &Script; }
    bool RecordingStarted() const override { return Started; }
    void SetRecordingStarted(bool AValue) override { Started = AValue; }

    QStringList Script;
    bool Started = true;
};

} // namespace

// Thirteen calls give 26 lines, a comment and then the statement for each call. Other tests rely
// on that pair and read the statement at index 1.
TEST(RecordedScriptWriter, GoldenLinesOfEveryOperation)
{
    TWriterRecording recording;
    TScriptWriter writer(&recording);
    // With a site path the server is named by that path, and host, user and password are left out:
    // the "ignored" texts must not appear. The quick server has no path, so its host and user are
    // written.
    const TScriptServer site{Q("\\\\ovp\\Work\\"), Q("ignored"), Q("ignored"), Q("ignored"), Q("proxy"), Q("8080")};
    const TScriptServer quick{QString(), Q("ftp.example.com"), Q("anna"), QString(), Q(""), Q("")};
    writer.ConnectToSite(Q("\\\\ovp\\Work\\"), Q("Work"));
    writer.DisconnectFromSite(Q("\\\\ovp\\Work\\"), Q("Work"));
    writer.DownloadFile(site, Q("/home/anna/a.txt"), Q("/pub/a.txt"));
    writer.UploadFile(quick, Q("/home/anna/b.txt"), Q("/in/b.txt"));
    // The folder calls write empty proxy arguments even for this site, which has a proxy;
    // DownloadFile above writes "proxy" and "8080".
    writer.DownloadDir(site, Q("/home/anna/"), Q("/pub/docs"));
    writer.UploadDir(quick, Q("/home/anna/docs"), Q("/in/"));
    // The four flags become "1" or "0" in the order given. The remote folder gets a closing "/" in
    // the statement, while the comment line keeps "/w" as passed.
    writer.SynchronizeDir(Q("\\\\ovp\\Work\\"), Q("/home/anna/w"), Q("/w"), true, false, true, true);
    writer.Rename(Q("/a.txt"), Q("/b.txt"), false);
    // The last argument changes the word in the comment from file to folder; the statement is
    // RenameFile both times.
    writer.Rename(Q("/old"), Q("/new"), true);
    writer.DeleteFile(Q("/pub/a.txt"));
    writer.DeleteFolder(Q("/pub/docs"));
    writer.CreateFolder(Q("/pub/new"));
    writer.SetRemoteFileAttribs(Q("/pub/run.sh"), Q("755"));
    const QStringList expected{
        Q("' Connecting to \"Work\" profile..."),
        Q("OrvoFTP.ConnectToSiteWait \"\\\\ovp\\Work\\\""),
        Q("' Disconnecting from site \"Work\" ..."),
        Q("OrvoFTP.DisconnectFromSiteWait \"\\\\ovp\\Work\\\""),
        Q("' Downloading file \"/pub/a.txt\"..."),
        Q("OrvoFTP.DownloadFileWait \"\\\\ovp\\Work\\\", \"\", \"\", \"proxy\", \"8080\", \"/home/anna/a.txt\", "
          "\"/pub/a.txt\""),
        Q("' Uploading file \"/in/b.txt\" ..."),
        Q("OrvoFTP.UploadFileWait \"ftp.example.com\", \"anna\", \"\", \"\", \"\", \"/home/anna/b.txt\", "
          "\"/in/b.txt\""),
        Q("' Downloading \"/pub/docs\" to \"/home/anna/\" directory..."),
        Q("OrvoFTP.DownloadDirWait \"\\\\ovp\\Work\\\", \"\", \"\", \"\", \"\", \"/home/anna/\", \"/pub/docs\""),
        Q("' Uploading directory \"/home/anna/docs\" to \"/in/\"..."),
        Q("OrvoFTP.UploadDirWait \"ftp.example.com\", \"anna\", \"\", \"\", \"\", \"/home/anna/docs\", \"/in/\""),
        Q("' Synchronizing \"/home/anna/w\" and \"/w\" directories..."),
        Q("OrvoFTP.SynchronizeDirWait \"\\\\ovp\\Work\\\", \"/home/anna/w\", \"/w/\", \"1\", \"0\", \"1\", \"1\""),
        Q("' Renaming file \"/a.txt\" to \"/b.txt\"..."),
        Q("OrvoFTP.RenameFile \"-1\", \"/a.txt\", \"/b.txt\""),
        Q("' Renaming folder \"/old\" to \"/new\"..."),
        Q("OrvoFTP.RenameFile \"-1\", \"/old\", \"/new\""),
        Q("' Deleting file \"/pub/a.txt\" ..."),
        Q("OrvoFTP.DeleteFile \"-1\", \"/pub/a.txt\""),
        Q("' Deleting directory \"/pub/docs\" ..."),
        Q("OrvoFTP.DeleteFolder \"-1\", \"/pub/docs\""),
        Q("' Creating directory \"/pub/new\"..."),
        Q("OrvoFTP.CreateFolder \"-1\", \"/pub/new\""),
        Q("' Changing \"/pub/run.sh\" file attributes..."),
        Q("OrvoFTP.SetRemoteFileAttribs -1, \"/pub/run.sh\", \"755\""),
    };
    EXPECT_EQ(recording.Script, expected);
}

TEST(RecordedScriptWriter, HostileNameStaysInsideItsLiteralAndComment)
{
    TWriterRecording recording;
    // A raw line break would end the comment or the string literal, and the rest of the name would
    // run as a statement of its own. In the comment each break becomes "?"; in the literal it is
    // joined in as Chr(13) or Chr(10), and a quote is doubled.
    TScriptWriter(&recording).DeleteFile(Q("x\"\r\nOrvoFTP.DeleteFolder \"-1\", \"/\""));
    const QStringList expected{
        Q("' Deleting file \"x\"??OrvoFTP.DeleteFolder \"-1\", \"/\"\" ..."),
        Q("OrvoFTP.DeleteFile \"-1\", \"x\"\"\" & Chr(13) & \"\" & Chr(10) & \"OrvoFTP.DeleteFolder \"\"-1\"\", "
          "\"\"/\"\"\""),
    };
    EXPECT_EQ(recording.Script, expected);
    // A "%s" in a value is never filled with the next value.
    recording.Script.clear();
    // The tab shows both treatments again: "?" in the comment, Chr(9) in the statement.
    TScriptWriter(&recording).Rename(Q("%s"), Q("b\t"), false);
    EXPECT_EQ(recording.Script.value(0), Q("' Renaming file \"%s\" to \"b?\"..."));
    EXPECT_EQ(recording.Script.value(1), Q("OrvoFTP.RenameFile \"-1\", \"%s\", \"b\" & Chr(9) & \"\""));
}

// The password must not be readable in the script, yet a replay must get it back from the text in
// the statement.
TEST(RecordedScriptWriter, QuickConnectionPasswordIsEnciphered)
{
    TWriterRecording recording;
    const TScriptServer quick{QString(), Q("ftp.example.com"), Q("anna"), Q("s3cret"), QString(), QString()};
    TScriptWriter(&recording).DownloadFile(quick, Q("/tmp/a"), Q("/a"));
    const QString call = recording.Script.value(1);
    EXPECT_FALSE(call.contains(Q("s3cret")));
    EXPECT_TRUE(call.startsWith(Q("OrvoFTP.DownloadFileWait \"ftp.example.com\", \"anna\", \"{orvo-cipher}")))
        << call.toStdString();
    // Cut at the quotes, the statement has the host as section 1, the user as 3 and the password
    // as 5; the even sections are the text between the literals.
    EXPECT_EQ(DecipherScriptPassword(call.section(u'"', 5, 5)), Q("s3cret"));
}

TEST(RecordedScriptWriter, AConnectionWithoutASiteKeepsItsProtocolAndPort)
{
    // A replay names the server to the automation members, which take a bare host as plain FTP.
    using P = TRemoteConnectionProtocol;
    // The writer compares the port with this global setting, so the test fixes it instead of
    // relying on what an earlier test left.
    g_DefaultPort = Q("21");
    const struct
    {
        P::TEnumeration Protocol;
        const char *Port, *Server;
    } cases[] = {
        {P::rcpFTP, "21", "ftp.example.com"},
        {P::rcpFTP, "", "ftp.example.com"},
        {P::rcpFTP, "2121", "ftp://ftp.example.com:2121"},
        {P::rcpSFTP, "22", "sftp://ftp.example.com:22"},
        {P::rcpFTPS, "", "ftps://ftp.example.com:990"},
        {P::rcpFTPES, "21", "ftpes://ftp.example.com:21"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Server);
        TWriterRecording recording;
        TScriptServer quick{QString(), Q("ftp.example.com"), Q("anna"), QString(), QString(), QString()};
        quick.Protocol = c.Protocol;
        quick.Port = Q(c.Port);
        TScriptWriter(&recording).UploadFile(quick, Q("/tmp/a"), Q("/a"));
        EXPECT_TRUE(recording.Script.value(1).startsWith(Q("OrvoFTP.UploadFileWait \"%1\", \"anna\"").arg(Q(c.Server))))
            << recording.Script.value(1).toStdString();
    }
}

TEST(RecordedScriptWriter, NothingIsRecordedWhileStoppedOrWithoutWindow)
{
    TWriterRecording recording;
    recording.Started = false;
    TScriptWriter(&recording).DeleteFile(Q("/a"));
    // A writer without a recording must accept calls and drop them, so callers need no check of
    // their own.
    TScriptWriter(nullptr).DeleteFile(Q("/a"));
    EXPECT_TRUE(recording.Script.isEmpty());
    EXPECT_FALSE(TScriptWriter(nullptr).Recording());
}

// A folder download records its comment and its one line, then pauses for its walk: the files it
// queues record nothing, the recording stays open and goes on afterwards.
TEST(RecordedScriptWriter, PauseHoldsBackTheLinesOfAWalk)
{
    TWriterRecording recording;
    TWriterRecording other;
    TScriptWriter writer(&recording);
    const TScriptServer site{Q("\\\\ovp\\S\\"), {}, {}, {}, {}, {}};
    writer.DownloadDir(site, Q("/home/u/"), Q("/pub"));
    {
        // The pause is bound to the recording, not to the writer, and lasts as long as this object
        // lives.
        TRecordingPause walk(&recording);
        {
            // Pauses nest: the end of the inner one must not lift the outer one, so the second
            // file is held back as well.
            TRecordingPause nested(&recording);
            writer.DownloadFile(site, Q("/home/u/1"), Q("/pub/1"));
        }
        writer.DownloadFile(site, Q("/home/u/2"), Q("/pub/2"));
        EXPECT_FALSE(writer.Recording());
        // A pause leaves the started flag alone, so the recording still counts as running although
        // Recording() answers false.
        EXPECT_TRUE(recording.Started);
        // Another window's recording is not held back.
        TScriptWriter(&other).DeleteFile(Q("/x"));
    }
    EXPECT_EQ(recording.Script.size(), 2);
    EXPECT_TRUE(recording.Script.value(1).startsWith(Q("OrvoFTP.DownloadDirWait ")));
    EXPECT_EQ(other.Script.size(), 2);
    writer.DeleteFile(Q("/pub/3"));
    // Two lines from before the pause and two from this call.
    EXPECT_EQ(recording.Script.size(), 4);
}

TEST(RecordedScriptWriter, SavedFileOfAnEmptyRecordingHasSixLines)
{
    const QDateTime when(QDate(2026, 12, 14), QTime(9, 5, 7));
    // The header shows the date in the short and the time in the long form of the system's locale,
    // so the expected text is built from the same locale to hold on machines with other settings.
    const QLocale locale = QLocale::system();
    const QByteArray date = (locale.toString(when.date(), QLocale::ShortFormat) + u' '
                             + locale.toString(when.time(), QLocale::LongFormat))
                                .toUtf8();
    const QByteArray expected = "' VBS script generated by ORVO-FTP 10\r\n"
                                "' Generated at: " + date + "\r\n"
                                "\r\n"
                                "' Creating Orvo_FTP_Automation Object...\r\n"
                                "Set OrvoFTP = CreateObject(\"OrvoFtp10.Orvo_FTP_Automation\")\r\n"
                                "\r\n";
    // The time is passed in, not taken from the clock, which makes the whole file comparable.
    // Lines end in CR LF, the last one too.
    EXPECT_EQ(RecordedScriptFile(RecordingStartLines(), Q("ORVO-FTP 10"), when), expected);
    // Names outside Windows-1252 are kept: the file is UTF-8.
    EXPECT_TRUE(RecordedScriptFile({Q("' 日本")}, Q("t"), when).endsWith("' \xE6\x97\xA5\xE6\x9C\xAC\r\n"));
}
