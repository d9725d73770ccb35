// Hand-built frames against the real service: only whole, valid messages act, and the service
// stays up whatever a client writes.
#include "tests/service/pipe/PipeTestSupport.h"

namespace {

using PipeFramesTest = TPipeServiceTest;

} // namespace

TEST_F(PipeFramesTest, OnlyValidFramesActAndTheServiceStaysUp)
{
    StartService();
    TPipePeer observer(Service);
    ASSERT_TRUE(observer.Connected());
    ASSERT_TRUE(observer.WaitMessage(State(true)));
    TPipePeer raw(Service, TPipePeer::Raw);
    ASSERT_TRUE(raw.Connected());
    // Every connection is told to everyone.
    ASSERT_TRUE(observer.WaitMessage(State(true), 2));

    QByteArray wrongMagic = Message(cmdPauseTaskPlanner, PipeMessageMagic);
    wrongMagic[0] = static_cast<char>(wrongMagic[0] ^ 1);
    const QByteArray ignored[] = {
        wrongMagic,
        Message(cmdPauseTaskPlanner, PipeMessageMagic).left(8), // shorter than the header
        QByteArray(),
        Message(99, PipeMessageMagic),
        Message(cmdRunTask, 9999),
        Message(cmdStopTask, 9999),
        Message(cmdDeleteTask, 9999),
        Message(cmdTaskData, 601, Record(602)), // the record's task is another than the header's
        Message(cmdTaskData, 603, "no record"),
    };
    for (const QByteArray &message : ignored)
        raw.Write(Frame(message));
    // One frame over many writes.
    const QByteArray added = Frame(Message(cmdTaskData, 600, Record(600)));
    for (qsizetype i = 0; i < added.size(); i += 50)
        raw.Write(added.mid(i, 50));
    // Two frames in one write.
    raw.Write(Frame(Message(cmdPauseTaskPlanner, PipeMessageMagic)) +
              Frame(Message(cmdContinueTaskPlanner, PipeMessageMagic)));
    ASSERT_TRUE(observer.WaitMessage(State(true), 3));
    // The new task is announced.
    EXPECT_EQ(observer.Messages(),
              QStringList({State(true), State(true), QStringLiteral("1 600 0"), State(false), State(true)}));
    EXPECT_NE(Saved(600), nullptr);
    for (const quint32 id : {601u, 602u, 603u})
        EXPECT_EQ(Saved(id), nullptr) << id;

    // Run: the task's new state is told.
    raw.Write(Frame(Message(cmdRunTask, 600)));
    EXPECT_TRUE(observer.WaitFor([&](const QStringList &) {
        return !observer.Messages().filter(QStringLiteral("1 600 ")).isEmpty();
    })) << observer.Lines().join(u'\n').toStdString();
    // Delete: gone from the file after the next pass.
    raw.Write(Frame(Message(cmdDeleteTask, 600)));
    EXPECT_TRUE(WaitSaved(600, false));
    // Settings: the text becomes the file.
    const QByteArray settings = "[Options]\r\ng_SMTPServer=mail.example.org\r\n";
    raw.Write(Frame(Message(cmdTaskPlannerSettings, PipeMessageMagic, settings)));
    const QString ini = Service.Folder() + QStringLiteral("taskplanner.ini");
    EXPECT_TRUE(TServiceSandbox::WaitFor([&] { return Service.Read(ini) == settings; }));

    // A length over the limit ends that connection only.
    raw.Write(QByteArray::fromHex("01000001"));
    EXPECT_TRUE(raw.WaitLine(QStringLiteral("disconnected")));
    observer.Send(cmdPauseTaskPlanner, PipeMessageMagic);
    EXPECT_TRUE(observer.WaitMessage(State(false), 2));
    EXPECT_TRUE(Running());
}

TEST_F(PipeFramesTest, TasksSentJustBeforeTheSendersLeaveAreAllStored)
{
    StartService();
    // Against the idle service: a frame, and the sender gone at once.
    {
        TPipePeer raw(Service, TPipePeer::Raw);
        ASSERT_TRUE(raw.Connected());
        raw.Write(Frame(Message(cmdTaskData, 700, Record(700))));
        raw.Say(QStringLiteral("quit"));
    }
    EXPECT_TRUE(WaitSaved(700, true)) << Service.Log().toStdString();

    // Many at once: raw frames closed at once, and the clients' own senders, which leave as soon
    // as they were told that their task is stored.
    constexpr quint32 Senders = 20;
    std::vector<std::unique_ptr<TPipePeer>> raws;
    std::vector<std::unique_ptr<TPipePeer>> clients;
    for (quint32 i = 0; i < Senders; ++i) {
        raws.push_back(std::make_unique<TPipePeer>(Service, TPipePeer::Raw));
        clients.push_back(std::make_unique<TPipePeer>(Service));
    }
    for (quint32 i = 0; i < Senders; ++i) {
        ASSERT_TRUE(raws[i]->Connected());
        ASSERT_TRUE(clients[i]->Connected());
        raws[i]->Write(Frame(Message(cmdTaskData, 800 + i, Record(800 + i))));
        raws[i]->Say(QStringLiteral("quit"));
        clients[i]->Send(cmdTaskData, 900 + i, Record(900 + i));
        clients[i]->Say(QStringLiteral("quit"));
    }
    for (quint32 i = 0; i < Senders; ++i)
        EXPECT_TRUE(clients[i]->WaitLine(QStringLiteral("stored %1").arg(900 + i))) << clients[i]->Lines().join(u'\n').toStdString();
    raws.clear();
    clients.clear();
    for (quint32 i = 0; i < Senders; ++i) {
        EXPECT_TRUE(WaitSaved(800 + i, true)) << 800 + i;
        EXPECT_NE(Saved(900 + i), nullptr) << 900 + i;
    }
    EXPECT_TRUE(Running());
}

TEST_F(PipeFramesTest, ConnectionsInARowFromOneProcessAreAllStored)
{
    StartService();
    // One process connects, sends a task and closes, 100 times with no gap: more than a process
    // may hold at once, though it never holds more than one.
    constexpr quint32 Connections = 100;
    TPipePeer raw(Service, TPipePeer::Raw);
    ASSERT_TRUE(raw.Connected());
    QStringList frames;
    for (quint32 i = 0; i < Connections; ++i)
        frames << QString::fromLatin1(Frame(Message(cmdTaskData, 1000 + i, Record(1000 + i))).toHex());
    raw.Say(QStringLiteral("each ") + frames.join(u' '));
    ASSERT_TRUE(raw.WaitLine(QStringLiteral("written %1").arg(Connections))) << raw.Lines().join(u'\n').toStdString();
    EXPECT_TRUE(WaitSaved(1000 + Connections - 1, true)) << Service.Log().toStdString();
    for (quint32 i = 0; i < Connections; ++i)
        EXPECT_NE(Saved(1000 + i), nullptr) << 1000 + i;
    EXPECT_FALSE(Service.Log().contains(QStringLiteral("was refused"))) << Service.Log().toStdString();
    EXPECT_TRUE(Running());
}
