// Log lines that threads post to the main window: each thread's lines keep their order, the
// site is found by its ServerID when the line arrives, and a line of a site deleted meanwhile is
// shown and kept in no site log. The sanitizers watch the payloads.
#include "tests/client/log/LogTesting.h"

#include <QThread>

#include <memory>
#include <vector>

namespace {

constexpr int LinesPerThread = 500;

QString Line(int AThread, int AIndex)
{
    return QStringLiteral("< 226 thread %1 line %2").arg(AThread).arg(AIndex);
}

// Threads that post one protocol line and one simple line per step, as the workers and the task
// threads do.
void PostFromThreads(TMessageReceiver *AReceiver, const QStringList &AServerIDs)
{
    std::vector<std::unique_ptr<QThread>> threads;
    for (int t = 0; t < AServerIDs.size(); ++t) {
        const QString id = AServerIDs[t];
        threads.emplace_back(QThread::create([AReceiver, id, t] {
            for (int i = 0; i < LinesPerThread; ++i) {
                AReceiver->Post(TMessage(WM_LOG_LINE, TLogLineMessage{Line(t, i), id}));
                AReceiver->Post(TMessage(WM_SIMPLE_LOG_LINE, TLogLineMessage{Line(t, i), id}));
            }
        }));
        threads.back()->start();
    }
    for (auto &thread : threads)
        thread->wait();
}

// The lines of one thread, in the order they appear.
QStringList LinesOf(const QStringList &ALines, int AThread)
{
    const QString mark = QStringLiteral(" thread %1 ").arg(AThread);
    QStringList result;
    for (const QString &line : ALines) {
        if (line.contains(mark))
            result << line.mid(line.indexOf(QLatin1String("< 226")));
    }
    return result;
}

QStringList Expected(int AThread)
{
    QStringList result;
    for (int i = 0; i < LinesPerThread; ++i)
        result << Line(AThread, i);
    return result;
}

} // namespace

TEST_F(LogTest, LinesPostedByThreadsArriveInOrderInTheirSiteLogs)
{
    TRemoteServerInfo *first = AddSite(true);
    TRemoteServerInfo *second = AddSite(true);
    TRemoteServerInfo *shared = SharedServers()->FTPServers().Add();
    shared->LogActive = true;
    PostFromThreads(Window->WorkerReceiver(), {first->ServerID, second->ServerID, shared->ServerID, QString()});
    QCoreApplication::sendPostedEvents();

    const QStringList protocol = ProtocolLines();
    const QStringList simple = SimpleLines();
    EXPECT_EQ(protocol.size(), 4 * LinesPerThread);
    EXPECT_EQ(simple.size(), 4 * LinesPerThread);
    for (int t = 0; t < 4; ++t) {
        SCOPED_TRACE(t);
        EXPECT_EQ(LinesOf(protocol, t), Expected(t));
        EXPECT_EQ(LinesOf(simple, t), Expected(t));
    }
    EXPECT_EQ(first->CurrentLog, Expected(0));
    EXPECT_EQ(second->CurrentLog, Expected(1));
    EXPECT_EQ(shared->CurrentLog, Expected(2));
}

TEST_F(LogTest, ALineOfADeletedSiteIsShownAndKeptNowhere)
{
    TRemoteServerInfo *kept = AddSite(true);
    TRemoteServerInfo *deleted = AddSite(true);
    const QString deletedID = deleted->ServerID;
    PostFromThreads(Window->WorkerReceiver(), {kept->ServerID, deletedID});
    // The site manager deletes the site while its lines are on their way.
    PersonalServers()->FTPServers().Delete(PersonalServers()->FTPServers().IndexOf(deleted));
    QCoreApplication::sendPostedEvents();

    EXPECT_EQ(LinesOf(ProtocolLines(), 1), Expected(1));
    EXPECT_EQ(kept->CurrentLog, Expected(0));
    EXPECT_EQ(PersonalServers()->FindServerByID(deletedID), nullptr);
}
