// The protocol log's lines: the masked password command, the socket error explanations, the
// marker between connections and the site logs; the simple log's time stamp; the line of a common
// sites file that may not be read.
#include "engine/globals/OrvoGlobalsFiles.h"
#include "engine/options/OrvoGlobalsSettings.h"
#include "engine/sites/ovRemoteFileStorageSitesLists.h"
#include "engine/sites/ovRemoteFileStorageSitesTree.h"
#include "engine/translations/ovLogTexts.h"
#include "platform/messaging/WorkerThread.h"
#include "tests/client/log/LogTesting.h"
#include "tests/support/FileAccessChecksScope.h"

#include <QElapsedTimer>
#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString Refused = QStringLiteral(
    "WSAECONNREFUSED - Connection refused. No connection could be established because the target computer "
    "actively refused it. This usually happens when you try to connect to a service on the foreign host that is "
    "inactive, i.e. a service for which no server application is running. */");

struct TLineCase
{
    const char *Name;
    const char *Line;
    bool HidePassword;
    QStringList Shown;
};

} // namespace

TEST_F(LogTest, AddLogEventShowsTheLineMaskedAndExplained)
{
    const TLineCase cases[] = {
        {"password first", "> PASS x", true, {QStringLiteral("> PASS (hidden)")}},
        {"password first, hiding off", "> PASS x", false, {QStringLiteral("> PASS x")}},
        {"password later", "! > PASS x", true, {QStringLiteral("! > PASS x")}},
        {"error with text", "! error #10061", true,
         {QStringLiteral("! error #10061"), QStringLiteral("/* Winsock Error #10061:"), Refused}},
        {"five characters at most", "! error #100610 more", true,
         {QStringLiteral("! error #100610 more"), QStringLiteral("/* Winsock Error #10061:"), Refused}},
        {"error zero", "! error #0", true, {QStringLiteral("! error #0")}},
        {"error letters", "! error #abc", true, {QStringLiteral("! error #abc")}},
        {"number without text", "! error #10062", true, {QStringLiteral("! error #10062")}},
        {"mark at the end", "! error #", true, {QStringLiteral("! error #")}},
        {"not a number within five", "! error #10 61", true, {QStringLiteral("! error #10 61")}},
    };
    for (const TLineCase &c : cases) {
        SCOPED_TRACE(c.Name);
        Area().Clear();
        g_HidePassword = c.HidePassword;
        Window->AddLogEvent(QString::fromUtf8(c.Line));
        EXPECT_EQ(ProtocolLines(), c.Shown);
    }
}

TEST_F(LogTest, TheSiteLogGetsTheLineAsGiven)
{
    TRemoteServerInfo *logging = AddSite(true);
    TRemoteServerInfo *silent = AddSite(false);
    TNamedStorage withLog(QStringLiteral("a.example"), logging);
    TNamedStorage withoutLog(QStringLiteral("b.example"), silent);
    // The engine has masked the password already.
    const QStringList lines = {QStringLiteral("> PASS ****"), QStringLiteral("! error #10061")};
    for (const QString &line : lines) {
        Window->AddLogEvent(&withLog, line);
        Window->AddLogEvent(&withoutLog, line);
    }
    EXPECT_EQ(logging->CurrentLog, lines);
    EXPECT_TRUE(silent->CurrentLog.isEmpty());
    EXPECT_EQ(ProtocolLines().count(QStringLiteral("> PASS (hidden)")), 2);
}

TEST_F(LogTest, AChangeOfStorageWritesTheMarker)
{
    TNamedStorage first(QStringLiteral("first.example"));
    TNamedStorage second(QStringLiteral("second.example"));
    const auto storageLess = [this](const QString &ALine) {
        Window->WorkerReceiver()->Post(TMessage(WM_LOG_LINE, TLogLineMessage{ALine, QString()}));
        QCoreApplication::sendPostedEvents();
    };
    const QString firstMarker = QStringLiteral("! <--- [first.example] --->");
    const QString secondMarker = QStringLiteral("! <--- [second.example] --->");

    g_UseMultiConnections = true;
    Window->AddLogEvent(&first, QStringLiteral("1"));
    Window->AddLogEvent(&first, QStringLiteral("2"));
    storageLess(QStringLiteral("3"));
    Window->AddLogEvent(&second, QStringLiteral("4"));
    storageLess(QStringLiteral("5"));
    Window->AddLogEvent(&second, QStringLiteral("6"));
    Window->AddLogEvent(&first, QStringLiteral("7"));
    EXPECT_EQ(ProtocolLines(), (QStringList{QString(), firstMarker, QStringLiteral("1"), QStringLiteral("2"),
                                            QStringLiteral("3"), QString(), secondMarker, QStringLiteral("4"),
                                            QStringLiteral("5"), QStringLiteral("6"), QString(), firstMarker,
                                            QStringLiteral("7")}));

    // One connection at a time: no markers.
    Area().Clear();
    g_UseMultiConnections = false;
    Window->AddLogEvent(&first, QStringLiteral("8"));
    Window->AddLogEvent(&second, QStringLiteral("9"));
    EXPECT_EQ(ProtocolLines(), (QStringList{QStringLiteral("8"), QStringLiteral("9")}));
}

TEST_F(LogTest, ASimpleLineCarriesItsTime)
{
    Window->AddSimpleLogEvent(QStringLiteral("Deleted file a.txt"));
    const QStringList lines = SimpleLines();
    ASSERT_EQ(lines.size(), 1);
    const QLocale locale = QLocale::system();
    EXPECT_TRUE(lines[0].startsWith(locale.toString(QDate::currentDate(), QLocale::ShortFormat) + u' '))
        << lines[0].toStdString();
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral("  Deleted file a.txt")));
    EXPECT_TRUE(ProtocolLines().isEmpty());
}

TEST_F(LogTest, TheLinesOfManyRepliesAreWrittenInOneEdit)
{
    // A request waits for its replies turn by turn of the event loop; a write per turn would lay
    // out and paint the log once per reply.
    QPlainTextEdit *editor = Area().ProtocolLog();
    int edits = 0;
    QObject::connect(editor->document(), &QTextDocument::contentsChange, editor, [&edits] { ++edits; });
    for (const char *line : {"> CWD /a", "250 Okay", "> PWD"}) {
        Area().AddProtocolLines({QLatin1String(line)});
        QCoreApplication::sendPostedEvents();
    }
    EXPECT_EQ(edits, 0);
    EXPECT_EQ(ProtocolLines(), (QStringList{QStringLiteral("> CWD /a"), QStringLiteral("250 Okay"), QStringLiteral("> PWD")}));
    EXPECT_EQ(edits, 1);
}

// A log that does not show (the other mode's, both of a hidden window) takes its lines only once
// it shows: laying out lines that nobody sees cost the window more than the transfers that logged
// them.
TEST_F(LogTest, ALogTakesItsLinesOnlyOnceItShows)
{
    g_SimpleLog = false;
    Area().ApplyLogMode();
    auto *protocol = Area().findChild<QPlainTextEdit *>(QStringLiteral("snedtLog"));
    auto *simple = Area().findChild<QPlainTextEdit *>(QStringLiteral("snedtSimpleLog"));
    ASSERT_TRUE(protocol && simple);
    int protocolEdits = 0;
    int simpleEdits = 0;
    QObject::connect(protocol->document(), &QTextDocument::contentsChange, protocol, [&] { ++protocolEdits; });
    QObject::connect(simple->document(), &QTextDocument::contentsChange, simple, [&] { ++simpleEdits; });
    Area().AddProtocolLines({QStringLiteral("> NOOP")});
    Area().AddSimpleLine(QStringLiteral("one"));
    Window->show();
    EXPECT_EQ(protocolEdits, 1) << "the protocol log shows with the window and takes its line";
    EXPECT_EQ(EditorLines(protocol), QStringList{QStringLiteral("> NOOP")});

    // The next lines wait for the event loop's pass, which writes only the log that shows.
    Area().AddProtocolLines({QStringLiteral("< 200 ok")});
    Area().AddSimpleLine(QStringLiteral("two"));
    QElapsedTimer bound; // a hang, not a speed measure
    bound.start();
    while (EditorLines(protocol).size() < 2 && bound.elapsed() < 30000)
        TWorkerThread::PumpMessages(20);
    EXPECT_EQ(EditorLines(protocol).size(), 2);
    EXPECT_EQ(simpleEdits, 0);

    g_SimpleLog = true;
    Area().ApplyLogMode();
    EXPECT_EQ(simpleEdits, 1) << "both lines in one edit";
    const QStringList lines = EditorLines(simple);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral("one")) && lines[1].endsWith(QStringLiteral("two")));
}

TEST_F(LogTest, EveryLogRowHasAnEnglishText)
{
    int winsock = 0;
    for (const TTranslationRow &row : LogTextRows()) {
        const QString key = QLatin1String(row.Key);
        EXPECT_FALSE(LogText(row.Key).isEmpty()) << row.Key;
        if (key.startsWith(QLatin1String("WSE_"))) {
            ++winsock;
            EXPECT_EQ(WinsockErrorText(key.mid(4).toInt()), QString::fromUtf8(row.English));
        }
    }
    EXPECT_EQ(winsock, 8);
    EXPECT_TRUE(WinsockErrorText(10062).isEmpty());
    EXPECT_TRUE(WinsockErrorText(0).isEmpty());
}

// Another user's common sites file of mode 0600 (saved by root in the common folder): the window
// starts without a question, and one line of its protocol log says the common list is left out.
TEST_F(LogTest, ACommonSitesFileThisUserMayNotReadIsOneLogLine)
{
    Window.reset();
    TServers common;
    common.FTPServers().Add()->ProfileName = QStringLiteral("root's site");
    const QString file = GetServersFileName(false, true);
    common.SaveToFile(file);
    ASSERT_EQ(::chown(QFile::encodeName(file).constData(), 4243, 4243), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0600), 0);
    {
        FileAccessChecksScope asAUser;
        ASSERT_TRUE(asAUser.IsActive());
        Window = std::make_unique<TfrmFTPTrakonMain>(std::make_unique<TWithoutFirstStartWizardHooks>());
    }
    EXPECT_EQ(SharedServers()->FTPServers().Count(), 0);
    g_SimpleLog = false;
    Area().ApplyLogMode();
    Window->show();
    QElapsedTimer bound; // a hang, not a speed measure
    bound.start();
    while (ProtocolLines().isEmpty() && bound.elapsed() < 30000)
        TWorkerThread::PumpMessages(20);
    const QStringList lines = ProtocolLines().filter(file);
    ASSERT_EQ(lines.size(), 1) << ProtocolLines().join(u'\n').toStdString();
    EXPECT_TRUE(lines.first().contains(QStringLiteral("may not be read"))) << lines.first().toStdString();
    EXPECT_TRUE(QFile::exists(file)) << "neither moved aside";
}
