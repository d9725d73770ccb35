// Two windows that change the service's task list at once, each from its own copy of the list:
// neither loses a task of the other, and each shows its tasks under the ids the service keeps.
#include "ServicePageTesting.h"

#include <QHash>

namespace {

/// A window's Task Planner on a connection of its own, with its own copy of the list.
struct TWindowPlanner
{
    TOrvoFTPTaskStorage Storage;
    std::unique_ptr<ITaskPlannerPipe> Pipe = CreateServicePipe();
    TTaskPlanner Planner{Storage, *Pipe, {}};

    TWindowPlanner()
    {
        Pipe->Listen([this](uint32_t ACommand, uint32_t AArgument,
                            const QByteArray &APayload) { Planner.PipeMessage(ACommand, AArgument, APayload); },
                     [this] { Planner.PipeDisconnect(); });
        Planner.ConnectTaskPlanner();
    }
    /// The id of the row that shows ALocalName; 0 when none does.
    quint32 IdOf(const QString &ALocalName) const
    {
        for (int row = 0; row < Planner.Model().rowCount(); ++row)
            if (const TOrvoFTPTask *task = Planner.TaskOfRow(row); task && task->LocalName == ALocalName)
                return task->TaskID;
        return 0;
    }
};

/// The tasks of the task file that are not marked to delete, by local name.
QHash<QString, std::shared_ptr<TOrvoFTPTask>> SavedByName()
{
    TOrvoFTPTaskStorage saved;
    saved.LoadFromFile(TaskListFileName);
    QHash<QString, std::shared_ptr<TOrvoFTPTask>> tasks;
    for (int i = 0; i < saved.TaskList().Count(); ++i)
        if (!saved.TaskList().Items(i)->TaskServiceMarkedToDelete)
            tasks.insert(saved.TaskList().Items(i)->LocalName, saved.TaskList().Shared(i));
    return tasks;
}

using TwoWindowsTest = ServicePageTest;

} // namespace

TEST_F(TwoWindowsTest, AddingEditingAndDeletingAtOnceKeepsEveryTaskOfTheOther)
{
    if (RanAsTestAccount())
        return;
    WriteIdleTasks({{1, {}, "/first"}});
    StartServiceElsewhere();
    // Both read the list now; neither hears the other's changes before the end, as when both
    // change the list at the same moment.
    TWindowPlanner a;
    TWindowPlanner b;
    ASSERT_TRUE(a.Planner.Running && b.Planner.Running);
    constexpr int Rounds = 50;
    const auto name = [](const char *AWindow, int ARound) { return QStringLiteral("/%1-%2").arg(QLatin1String(AWindow)).arg(ARound); };
    // What the service acknowledged: each window's kept tasks, the edited and the deleted ones.
    QStringList kept;
    QStringList edited;
    QStringList deleted;
    for (int round = 0; round < Rounds; ++round) {
        for (TWindowPlanner *window : {&a, &b}) {
            const QString local = name(window == &a ? "A" : "B", round);
            Dialogs.Expect(QStringLiteral("ExecuteTaskProperties"), mrOk, local);
            if (window->Planner.AddTask(QString(), local, QStringLiteral("/pub/x"), ttGet) >= 0)
                kept << local;
        }
        if (round == 0)
            continue;
        // A edits its task of the round before; B deletes its own every other round.
        const QString mine = name("A", round - 1);
        const int row = a.Planner.Model().FindRow(a.IdOf(mine));
        ASSERT_GE(row, 0) << mine.toStdString();
        Dialogs.Expect(QStringLiteral("ExecuteTaskProperties"), mrOk, mine).Then = [&] {
            a.Planner.TaskOfRow(row)->Comments = QStringLiteral("edited");
        };
        const quint32 id = a.IdOf(mine);
        a.Planner.TaskProperties({row});
        if (a.Storage.TaskList().FindByTaskID(id)->Comments == QStringLiteral("edited"))
            edited << mine;
        if (round % 2 == 1) {
            const QString gone = name("B", round - 1);
            Dialogs.Expect(QStringLiteral("TaskDialog"), mrYes, QStringLiteral("Local name: ") + gone);
            b.Planner.DeleteTasks({b.Planner.Model().FindRow(b.IdOf(gone))});
            if (b.IdOf(gone) == 0) {
                deleted << gone;
                kept.removeAll(gone);
            }
        }
    }
    EXPECT_EQ(kept.size(), 2 * Rounds - Rounds / 2);
    EXPECT_EQ(edited.size(), Rounds - 1);
    // The deletes are written, not answered: the last of them reaches the file in a while.
    ASSERT_TRUE(Wait([&] { return !SavedByName().contains(deleted.last()); }));
    const auto saved = SavedByName();
    for (const QString &local : kept) {
        SCOPED_TRACE(local.toStdString());
        ASSERT_TRUE(saved.contains(local)) << "an acknowledged task is gone";
        const TWindowPlanner &window = local.startsWith(QLatin1String("/A")) ? a : b;
        EXPECT_EQ(saved.value(local)->TaskID, window.IdOf(local)) << "the window shows it under another id";
        EXPECT_EQ(saved.value(local)->Comments == QStringLiteral("edited"), edited.contains(local));
    }
    for (const QString &local : deleted)
        EXPECT_FALSE(saved.contains(local)) << local.toStdString();
    EXPECT_TRUE(saved.contains(QStringLiteral("/first")));
    EXPECT_EQ(saved.size(), kept.size() + 1);
}
