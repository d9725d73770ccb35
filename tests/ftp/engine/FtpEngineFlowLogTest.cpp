// The engine's debug log names every next step of a request with the state changes, so that a
// reader of the log can follow a download from the connect to its end.
#include "tests/ftp/engine/FtpEngineHarness.h"
#include "tests/support/TestText.h"

#include <QLoggingCategory>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QStringList *gLines = nullptr;

void Collect(QtMsgType, const QMessageLogContext &context, const QString &text)
{
    if (gLines && QLatin1String(context.category) == QLatin1String("orvo.ftp.engine"))
        *gLines << text;
}

TEST(FtpEngineFlowLog, NamesTheNextStepOfADownloadFromConnectToEnd)
{
    FakeFtpServer server;
    ASSERT_TRUE(server.Start(Q("send 220 hi\nexpect USER bob\nsend 331 p\nexpect PASS pw\nsend 230 in\n"
                               "expect PASV\npasv-listen\nsend 227 Entering Passive Mode ({pasv})\n"
                               "expect RETR f\ndata-accept\nsend 150 go\ndata-send hello\ndata-close\nsend 226 done\n"
                               "expect QUIT\nsend 221 bye\nclose\n")));
    QStringList lines;
    gLines = &lines;
    QLoggingCategory::setFilterRules(Q("orvo.ftp.engine.debug=true"));
    const QtMessageHandler previous = qInstallMessageHandler(Collect);
    {
        TEngineHarness h;
        QTemporaryDir dir;
        TSslFtpClient &e = *h.Engine;
        e.SetPort(QString::number(server.Port()));
        e.SetUserName(Q("bob"));
        e.SetPassWord(Q("pw"));
        e.SetPassive(true);
        e.SetHostFileName(Q("f"));
        e.SetLocalFileName(dir.filePath(Q("f")));
        e.ConnectAsync();
        ASSERT_TRUE(h.WaitDone());
        e.GetAsync();
        ASSERT_TRUE(h.WaitDone(2));
        e.QuitAsync();
        ASSERT_TRUE(h.WaitDone(3));
        for (const TCompletion &done : h.Done)
            EXPECT_EQ(done.ErrCode, 0) << done.LastResponse.toStdString();
    }
    qInstallMessageHandler(previous);
    QLoggingCategory::setFilterRules(QString());
    gLines = nullptr;

    // The named steps, in the order they were set (other lines between them).
    const QStringList steps = {
        Q("next request step: HighLevelAsync"), Q("next: CheckReply"),   // the banner, USER, PASS
        Q("next: DownloadPreliminaryReply"),     Q("next: DownloadFinalReply"),
        Q("next after the reply: QuitDone"),
    };
    qsizetype at = 0;
    for (const QString &step : steps) {
        const qsizetype found = lines.indexOf(step, at);
        ASSERT_GE(found, 0) << step.toStdString() << "\n" << lines.join(u'\n').toStdString();
        at = found + 1;
    }
    // The state changes stand among them.
    EXPECT_TRUE(lines.contains(Q("state change from \"PASV Ready\" to \"Waiting Response\""))) << lines.join(u'\n').toStdString();
}

} // namespace
