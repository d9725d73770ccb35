// What a row of the task list shows of its task, and the order of two rows by each column.
#include "client/taskplanner/ovTaskListModel.h"
#include "engine/sites/ovRemoteFileStorageSitesLists.h"
#include "engine/sites/ovRemoteFileStorageSitesProfile.h"
#include "engine/sites/ovRemoteFileStorageSitesTree.h"
#include "engine/taskplanner/ovTaskListRows.h"

#include <gtest/gtest.h>

namespace {

// Turns tasks into list rows and compares, sorts and searches those rows. FillTaskRow gets a task
// and a moment and returns nine texts, a picture number and the times; it also writes the next
// start back into the task it was given. CompareTaskRows then orders two rows by number, time or
// text, depending on the column, and TTaskListModel sorts with a signed column code. The
// saved-site test works on global site lists, so it has to create them first and free them at its
// end.
TEST(TaskListRows, TextsAndPicturesFollowTheTask)
{
    // The status chooses the picture, except for active tasks, where the type does: the three
    // Active cases differ only in type and expect 81, 76 and 19.
    const struct
    {
        TTaskStatus Status;
        TTaskType Type;
        TScheduleTask Schedule;
        const char *StatusText;
        const char *TypeText;
        const char *ScheduleText;
        int Image;
    } cases[] = {
        {TTaskStatus::tsPending, ttGet, stOnce, "Pending", "Download", "Once", 75},
        {TTaskStatus::tsCompleted, ttPut, stDaily, "Completed", "Upload", "Daily", 63},
        {TTaskStatus::tsDisabled, ttSynchronize, stWeekly, "Disabled", "Synchronize", "Weekly", 74},
        {TTaskStatus::tsError, ttGet, stMonthly, "Error", "Download", "Monthly", 77},
        {TTaskStatus::tsFailed, ttGet, stOnce, "Failed", "Download", "Once", 12},
        {TTaskStatus::tsStopped, ttGet, stOnce, "Stopped", "Download", "Once", 64},
        {TTaskStatus::tsActive, ttGet, stOnce, "Active", "Download", "Once", 81},
        {TTaskStatus::tsActive, ttPut, stOnce, "Active", "Upload", "Once", 76},
        {TTaskStatus::tsActive, ttSynchronize, stOnce, "Active", "Synchronize", "Once", 19},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.StatusText);
        TOrvoFTPTask task;
        task.TaskID = 42;
        task.LocalName = QStringLiteral("/home/user/a.txt");
        task.RemoteURL = QStringLiteral("\\\\ovp\\Work\\");
        task.RemoteName = QStringLiteral("/pub/a.txt");
        task.TaskType = c.Type;
        task.ScheduleTask = c.Schedule;
        task.SetStatus(c.Status);
        const TTaskRow row = FillTaskRow(task, Now());
        EXPECT_EQ(row.TaskID, 42u);
        // The texts stand in column order, so an inserted or moved column fails here. The next
        // time depends on the moment of the test, so its text is taken from the row itself and
        // only its place is checked. An unset last time reads "Never".
        EXPECT_EQ(row.Texts, (QStringList{"42", "/home/user/a.txt", "\\\\ovp\\Work\\", "/pub/a.txt",
                                          QLatin1String(c.TypeText), QLatin1String(c.ScheduleText), "Never",
                                          row.Texts.value(tlcNextTime), QLatin1String(c.StatusText)}));
        EXPECT_EQ(row.Image, c.Image);
    }
    EXPECT_EQ(TaskListCaptions().size(), TaskListColumnCount);
}

// The Host/Profile column names a saved site by its name, not by the site manager's path.
TEST(TaskListRows, ASavedSiteShowsByItsName)
{
    // PersonalServers and SharedServers are used right after this call, so the lists have to exist
    // by then.
    CreateSiteLists();
    // A site in a folder has one path part for each level: "Backup server" inside "Work" is
    // reached as \\ovp\work\backup server\.
    TRemoteServerInfo *folder = PersonalServers()->FTPServers().Add();
    folder->ProfileName = QStringLiteral("Work");
    folder->IsFolder = true;
    folder->Servers().Add()->ProfileName = QStringLiteral("Backup server");
    SharedServers()->FTPServers().Add()->ProfileName = QStringLiteral("Mirror");
    // The prefix ovp leads to the personal sites and ovc to the shared ones, and the first case
    // finds its site despite the different letter case. A path with no matching site and a plain
    // FTP address are shown unchanged.
    const struct
    {
        const char *RemoteURL;
        const char *Shown;
    } cases[] = {
        {"\\\\ovp\\work\\backup server\\", "Backup server"},
        {"\\\\ovc\\Mirror\\", "Mirror"},
        {"\\\\ovp\\Gone\\", "\\\\ovp\\Gone\\"},
        {"ftp://user@127.0.0.1:2121/pub/", "ftp://user@127.0.0.1:2121/pub/"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.RemoteURL);
        TOrvoFTPTask task;
        task.RemoteURL = QLatin1String(c.RemoteURL);
        EXPECT_EQ(FillTaskRow(task, Now()).Texts.value(tlcHostProfile), QLatin1String(c.Shown));
    }
    FreeSiteLists();
}

TEST(TaskListRows, NextTimeIsWorkedOutAgainAndZeroShowsNever)
{
    TOrvoFTPTask task;
    task.ScheduleTask = stOnce;
    // One moment serves the whole test, so the offsets below keep their relation to it. A
    // TDateTime counts days: now - 2 is two days ago.
    const TDateTime now = Now();
    task.SetStatus(TTaskStatus::tsCompleted);
    task.StartTime = now - 2; // a completed one-off task runs no more
    // A stale value, five days ahead, which the fill has to replace with 0 and not just show.
    task.NextTime = now + 5;
    const TTaskRow past = FillTaskRow(task, now);
    EXPECT_EQ(task.NextTime, 0) << "the client's copy takes the new time";
    EXPECT_EQ(past.Texts.value(tlcNextTime), QStringLiteral("Never"));

    // Run by hand before its time: its one run is done, and the row says when it ran.
    task.StartTime = now + 1;
    // The start is still a day ahead, but the task is completed and has a last run, so no further
    // start is expected.
    task.LastTime = now - 1;
    const TTaskRow ranByHand = FillTaskRow(task, now);
    EXPECT_EQ(ranByHand.Texts.value(tlcNextTime), QStringLiteral("Never"));
    EXPECT_NE(ranByHand.Texts.value(tlcLastTime), QStringLiteral("Never"));

    // Only the status changes here. With the same start a day ahead, a pending task has a next
    // time again, and the row and the task must hold the same value.
    task.SetStatus(TTaskStatus::tsPending);
    const TTaskRow future = FillTaskRow(task, now);
    EXPECT_NE(future.Texts.value(tlcNextTime), QStringLiteral("Never"));
    EXPECT_EQ(future.NextTime, task.NextTime);
}

// Builds a row directly, without a task. An id that is not a number becomes 0, as toUInt returns 0
// when it fails. The two time texts are the same in each row built here, so a comparison that used
// them in place of LastTime and NextTime would find the rows equal and fail the time cases below.
TTaskRow Row(const char *AID, const char *AName, const char *ASchedule, TDateTime ALast, TDateTime ANext)
{
    TTaskRow row;
    row.TaskID = QString::fromLatin1(AID).toUInt();
    row.Texts = QStringList{QLatin1String(AID), QLatin1String(AName), "", "", "", QLatin1String(ASchedule),
                            "text of last", "text of next", ""};
    row.LastTime = ALast;
    row.NextTime = ANext;
    return row;
}

TEST(TaskListRows, ColumnsCompareByNumberTimeOrText)
{
    // Sign is the expected direction only. As numbers 9 comes before 10, while as texts "10" would
    // come first; a row with no next time (0) comes before one that has a time.
    const struct
    {
        const char *Name;
        TTaskRow A;
        TTaskRow B;
        int Column;
        int Sign;
    } cases[] = {
        {"task numbers as numbers", Row("9", "", "", 0, 0), Row("10", "", "", 0, 0), tlcTaskID, -1},
        {"no number counts as 0", Row("x", "", "", 0, 0), Row("1", "", "", 0, 0), tlcTaskID, -1},
        {"texts without regard to case", Row("1", "apple", "", 0, 0), Row("1", "BANANA", "", 0, 0), tlcLocalName, -1},
        {"equal texts", Row("1", "Same", "", 0, 0), Row("2", "same", "", 0, 0), tlcLocalName, 0},
        {"the schedule by its name", Row("1", "", "Weekly", 0, 0), Row("1", "", "Daily", 0, 0), tlcSchedule, 1},
        {"the last start by its time", Row("1", "", "", 46000, 0), Row("1", "", "", 45000.5, 0), tlcLastTime, 1},
        {"the start by its time", Row("1", "", "", 0, 0), Row("1", "", "", 0, 45000), tlcNextTime, -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        const int result = CompareTaskRows(c.A, c.B, c.Column);
        // Reduces the result to -1, 0 or 1, because a comparison may return any positive or
        // negative number.
        EXPECT_EQ((result > 0) - (result < 0), c.Sign);
    }
}

TEST(TaskListRows, ModelSortsByColumnAndDirection)
{
    TTaskListModel model;
    // The ids arrive unsorted and include 10, which a sort by text would put between 1 and 2.
    for (const char *id : {"3", "10", "1", "2"})
        model.AppendRow(Row(id, "", "", 0, 0));
    const auto ids = [&model] {
        QStringList result;
        for (int i = 0; i < model.rowCount(); ++i)
            result << model.Row(i).Texts.first();
        return result;
    };
    // The sort code is 16 plus the column, and a minus sign means descending. The added 16 keeps
    // the code from being 0, so the first column can carry a sign too.
    model.SortRows(-(16 + tlcTaskID));
    EXPECT_EQ(ids(), (QStringList{"10", "3", "2", "1"}));
    model.SortRows(16 + tlcTaskID);
    EXPECT_EQ(ids(), (QStringList{"1", "2", "3", "10"}));
    // No row has the id 0, and a search without a match gives -1.
    EXPECT_EQ(model.FindRow(0), -1);
    // After the ascending sort the largest id stands in the last of the four rows, index 3.
    EXPECT_EQ(model.data(model.index(3, 0), Qt::DisplayRole).toString(), QStringLiteral("10"));
    EXPECT_EQ(model.headerData(7, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Start Time"));
}

} // namespace
