// The task model, the task file and the task record: ids, status history, stream order and
// defaults, round trips with every property, the ".bak" copy, the enciphered pass phrase, the
// merge of a file written by the other program.
#include "engine/globals/OrvoGlobalsFiles.h"
#include "engine/tasks/ovTask.h"
#include "engine/tasks/ovTaskTexts.h"
#include "platform/streaming/ComponentWriter.h"
#include "tests/support/MessageTextsScope.h"
#include "tests/support/FileAccessChecksScope.h"
#include "tests/support/FileDamages.h"
#include "tests/support/TestText.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Every published property set to a value other than its initial one.
void FillEveryProperty(TOrvoFTPTask &ATask)
{
    ATask.NextTime = 45000.5;
    // The id lies in the upper half of the unsigned 32-bit range, so the round trips also cover
    // ids that a positive signed number cannot hold.
    ATask.TaskID = 0xFFFFFFF0u;
    ATask.ServerID = Q("{11111111-2222-3333-4444-555555555555}");
    // The ü makes the path non-ASCII, so the round trips show that such characters come back
    // unchanged.
    ATask.LocalName = Q("/home/u/a.txt;/home/u/ü.txt");
    ATask.RemoteName = Q("/in");
    ATask.TaskType = ttSynchronize;
    ATask.RemoteURL = Q("ftp://host/in");
    ATask.StartTime = 45001.375;
    ATask.LastTime = 45002.25;
    ATask.Comments = Q("nightly");
    ATask.DeleteCompleted = true;
    // Two calls are needed: the second moves tsStopped into LastStatus. With one call LastStatus
    // would keep tsPending, its initial value, and a stream that lost it would go unnoticed.
    ATask.SetStatus(TTaskStatus::tsStopped);
    ATask.SetStatus(TTaskStatus::tsError);
    ATask.ScheduleTask = stMonthly;
    ATask.DaysInterval = 3;
    ATask.WeeksInterval = 2;
    // Bit masks: 0x55 sets bits 0, 2, 4 and 6, and 0xFFF in the next line sets the twelve month
    // bits.
    ATask.DaysOfTheWeek = 0x55;
    ATask.Months = 0xFFF;
    ATask.EveryDayOfMonth = 31;
    ATask.SetLastResults({Q("Status: OK"), Q("Files transferred: 2")});
    ATask.SetCurrentLog({Q("+ Upload a.txt - OK")});
    ATask.IsFolder = true;
    ATask.FileMask = Q("*.txt");
    ATask.SendEMail = smAlways;
    // The enumerators are bit positions, hence the shifts. A new task has AllSynchroOptions, which
    // the stream leaves out, so a smaller set is needed to get the property written.
    ATask.SynchroOptions = (1 << soByName) | (1 << soRecursive);
    ATask.StartDate = 45000;
    ATask.HasEndDate = true;
    ATask.EndDate = 46000;
    ATask.RepeatTask = true;
    ATask.MinutesInterval = 15;
    // A time of day as a fraction of a day: 0.5 is noon, where a new task has 0.75, that is 18:00.
    ATask.RepeatUntil = 0.5;
    ATask.DeleteFileAfter = true;
    ATask.NameCollision = ncUnique;
    ATask.EncMethod = TEncryptionMethod::tmBlowFish;
    ATask.EncPassword = Q("secret phrase");
    // This path and the mark below survive the task file but not the task record, whose test
    // expects other values for both.
    ATask.TaskFile = Q("/tmp/sites.bin");
    ATask.TaskServiceMarkedToDelete = true;
}

// The published properties as one comparable text.
QStringList Published(const TOrvoFTPTask &ATask)
{
    // 17 significant digits are enough to tell any two doubles apart; with fewer, a time changed
    // in its last bits would still compare equal.
    const auto n = [](double AValue) { return QString::number(AValue, 'g', 17); };
    // The order matters: the task record test replaces entries 35 (TaskFile) and 36
    // (TaskServiceMarkedToDelete) by index. A property inserted before them shifts both, so add
    // new ones at the end.
    return {n(ATask.NextTime), QString::number(ATask.TaskID), ATask.ServerID, ATask.LocalName, ATask.RemoteName,
            QString::number(ATask.TaskType), ATask.RemoteURL, n(ATask.StartTime), n(ATask.LastTime), ATask.Comments,
            QString::number(ATask.DeleteCompleted), QString::number(int(ATask.Status())),
            QString::number(int(ATask.LastStatus())), QString::number(ATask.ScheduleTask),
            QString::number(ATask.DaysInterval), QString::number(ATask.WeeksInterval),
            QString::number(ATask.DaysOfTheWeek), QString::number(ATask.Months), QString::number(ATask.EveryDayOfMonth),
            ATask.LastResults().join(u'|'), ATask.CurrentLog().join(u'|'), QString::number(ATask.IsFolder),
            ATask.FileMask, QString::number(ATask.SendEMail), QString::number(ATask.SynchroOptions),
            n(ATask.StartDate), QString::number(ATask.HasEndDate), n(ATask.EndDate), QString::number(ATask.RepeatTask),
            QString::number(ATask.MinutesInterval), n(ATask.RepeatUntil), QString::number(ATask.DeleteFileAfter),
            QString::number(ATask.NameCollision), QString::number(int(ATask.EncMethod)), ATask.EncPassword,
            ATask.TaskFile, QString::number(ATask.TaskServiceMarkedToDelete)};
}

// A file that cannot be opened gives empty bytes, just like an empty file. Two missing files would
// therefore compare equal, so the tests also check by other means that the file is there.
QByteArray ReadAll(const QString &APath)
{
    QFile file(APath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A short write counts as a failure. The file is closed when the function returns, so the next
// call in a test reads the complete content.
bool WriteFileBytes(const QString &APath, const QByteArray &AData)
{
    QFile file(APath);
    return file.open(QIODevice::WriteOnly) && file.write(AData) == AData.size();
}

// The mask keeps the nine permission bits and drops the file type, so a regular file with mode
// 0100600 gives 0600. A failed stat gives -1, which no expected mode equals.
int ModeOf(const QString &APath)
{
    struct stat info{};
    return ::stat(QFile::encodeName(APath).constData(), &info) == 0 ? int(info.st_mode & 0777) : -1;
}

// googletest builds a new fixture object for each test, so each one starts with an empty folder of
// its own, removed with its content afterwards. Tests can use the same file name without meeting.
class TaskFileTest : public ::testing::Test
{
protected:
    QTemporaryDir Folder;
    QString Path(const char *AName) const { return Folder.filePath(Q(AName)); }
};

// A new id is one above both LastUsedID and the ids in the list. Each half of that rule is tried
// with the other one too low to give the right answer.
TEST_F(TaskFileTest, IdsOnlyGrow)
{
    TOrvoFTPTaskStorage storage;
    storage.LastUsedID = 7;
    EXPECT_EQ(storage.TaskList().Add()->TaskID, 8u);
    EXPECT_EQ(storage.TaskList().Add()->TaskID, 9u);
    EXPECT_EQ(storage.LastUsedID, 9u);
    // Index 1 is the task with id 9. The highest id left in the list is 8, so the 10 expected next
    // can only come from LastUsedID.
    storage.TaskList().Delete(1);
    EXPECT_EQ(storage.TaskList().Add()->TaskID, 10u) << "the id of a deleted task is not given again";
    // A list whose ids lie above the stored LastUsedID (an older file).
    storage.LastUsedID = 0;
    // Read as a signed number 0x80000000 is negative and lies below the other task's 10, so a
    // signed comparison would give out 11.
    storage.TaskList().Items(0)->TaskID = 0x80000000u;
    EXPECT_EQ(storage.TaskList().Add()->TaskID, 0x80000001u) << "ids compare as unsigned numbers";
    ASSERT_TRUE(storage.TaskList().FindByTaskID(10));
    EXPECT_EQ(storage.TaskList().FindByTaskID(10)->TaskID, 10u);
    // Id 9 was deleted above and not given again, so the search has to come back empty and not
    // with a neighbour.
    EXPECT_FALSE(storage.TaskList().FindByTaskID(9));
}

TEST_F(TaskFileTest, StatusKeepsOnlyThePreviousValue)
{
    // The task starts as tsPending. After two changes that value is gone, as LastStatus reaches
    // back one step and not to the beginning.
    TOrvoFTPTask task;
    task.SetStatus(TTaskStatus::tsActive);
    task.SetStatus(TTaskStatus::tsFailed);
    EXPECT_EQ(task.Status(), TTaskStatus::tsFailed);
    EXPECT_EQ(task.LastStatus(), TTaskStatus::tsActive);
}

TEST_F(TaskFileTest, NewTaskStreamsInOrderWithoutItsDefaults)
{
    TOrvoFTPTaskStorage storage;
    const TOrvoFTPTask *task = storage.TaskList().Add();

    // The expected stream is put together by hand, property by property, so one that moves,
    // appears or drops out makes the final comparison fail.
    ComponentWriter w;
    w.WriteSignature();
    w.WriteComponentHeader(Q("TOrvoFTPTaskStorage"), QString());
    w.WritePropName(Q("LastUsedID"));
    // Add gave the new task id 1 and raised LastUsedID with it, so the storage has a value to
    // write although the test sets none.
    w.WriteInteger(1);
    w.WritePropName(Q("TaskList"));
    w.WriteCollectionBegin();
    w.WriteListBegin();
    const auto integer = [&](const char *AName, qint64 AValue) {
        w.WritePropName(Q(AName));
        w.WriteInteger(AValue);
    };
    const auto ident = [&](const char *AName, const char *AValue) {
        w.WritePropName(Q(AName));
        w.WriteIdent(Q(AValue));
    };
    // The value is fixed because every boolean of a new task is false. They are written all the
    // same: false does not count as a default to leave out.
    const auto boolean = [&](const char *AName) {
        w.WritePropName(Q(AName));
        w.WriteBoolean(false);
    };
    const auto date = [&](const char *AName, double AValue) {
        w.WritePropName(Q(AName));
        w.WriteFloat(AValue);
    };
    // No NextTime, StartTime, LastTime, strings, lists or SynchroOptions: they hold their defaults.
    integer("TaskID", 1);
    ident("TaskType", "ttGet");
    boolean("DeleteCompleted");
    ident("Status", "tsPending");
    ident("LastStatus", "tsPending");
    ident("ScheduleTask", "stOnce");
    // Zeros are written here, unlike the unset dates and times named above. A zero may be left out
    // only where the property treats it as its default.
    for (const char *name : {"DaysInterval", "WeeksInterval", "DaysOfTheWeek", "Months", "EveryDayOfMonth"})
        integer(name, 0);
    boolean("IsFolder");
    ident("SendEMail", "smNever");
    // Both dates come from the clock, today and tomorrow, so the expected bytes differ from day to
    // day and cannot be kept as a constant.
    date("StartDate", Date());
    boolean("HasEndDate");
    date("EndDate", Date() + 1);
    boolean("RepeatTask");
    integer("MinutesInterval", 10);
    date("RepeatUntil", 0.75);
    boolean("DeleteFileAfter");
    ident("NameCollision", "ncOverwrite");
    ident("EncMethod", "tmNone");
    boolean("TaskServiceMarkedToDelete");
    // The ends close from the inside out: the task, the collection, the storage's properties and
    // its empty list of child components.
    w.WriteListEnd();
    w.WriteListEnd();
    w.WriteListEnd();
    w.WriteListEnd();

    // This is why SynchroOptions is missing from the bytes above: a new task has every option set,
    // and that set is the default.
    EXPECT_EQ(task->SynchroOptions, AllSynchroOptions);
    // Compared as hex text so that a failure prints readable bytes and shows where the streams
    // part.
    EXPECT_EQ(storage.SaveToBytes().toHex().toStdString(), w.Data().toHex().toStdString());
}

TEST_F(TaskFileTest, OlderFilesWithAPlainPassPhraseAreRead)
{
    ComponentWriter w;
    w.WriteSignature();
    w.WriteComponentHeader(Q("TOrvoFTPTaskStorage"), QString());
    w.WritePropName(Q("LastUsedID"));
    w.WriteInteger(4);
    w.WritePropName(Q("TaskList"));
    w.WriteCollectionBegin();
    w.WriteListBegin();
    w.WritePropName(Q("TaskID"));
    w.WriteInteger(4);
    // The older form holds the phrase as an ordinary string. The reader has to tell it from an
    // enciphered one and take it over as it stands.
    w.WritePropName(Q("EncPassword"));
    w.WriteString(Q("old plain phrase"));
    w.WriteListEnd();
    w.WriteListEnd();
    w.WriteListEnd();
    w.WriteListEnd();
    ASSERT_TRUE(WriteFileBytes(Path("tasklist.otl"), w.Data()));

    TOrvoFTPTaskStorage storage;
    ASSERT_TRUE(storage.LoadFromFile(Path("tasklist.otl")));
    ASSERT_EQ(storage.TaskList().Count(), 1);
    EXPECT_EQ(storage.TaskList().Items(0)->EncPassword, Q("old plain phrase"));
    EXPECT_EQ(storage.LastUsedID, 4u);

    storage.SaveToFile(Path("tasklist.otl"));
    // Empty bytes would pass this check too, as ReadAll returns them for an unreadable file. The
    // load that follows shows that the file is there and still yields the phrase.
    EXPECT_FALSE(ReadAll(Path("tasklist.otl")).contains("old plain phrase")) << "written enciphered";
    TOrvoFTPTaskStorage again;
    ASSERT_TRUE(again.LoadFromFile(Path("tasklist.otl")));
    EXPECT_EQ(again.TaskList().Items(0)->EncPassword, Q("old plain phrase"));
}

TEST_F(TaskFileTest, FileRoundTripKeepsEveryPropertyAndABak)
{
    TOrvoFTPTaskStorage storage;
    storage.FileName = Q("kept");
    FillEveryProperty(*storage.TaskList().Add());
    // The second task keeps its initial values, so the load also has to restore properties that
    // the stream leaves out.
    storage.TaskList().Add();
    // Set after both Add calls because Add moves it. 77 lies far below the ids in the list, yet
    // the load must return the stored number and not one worked out from the tasks.
    storage.LastUsedID = 77;

    const QString file = Path("sub/dir/tasklist.otl");
    storage.SaveToFile(file);
    ASSERT_TRUE(QFile::exists(file)) << "the folder is made";
    // Read and write for the owner and nothing for others, as the file carries pass phrases. The
    // copy below needs the same mode, since it has the same content.
    EXPECT_EQ(ModeOf(file), 0600);

    TOrvoFTPTaskStorage loaded;
    loaded.TaskList().Add(); // replaced by the file's tasks
    ASSERT_TRUE(loaded.LoadFromFile(file));
    EXPECT_EQ(loaded.FileName, Q("kept"));
    EXPECT_EQ(loaded.LastUsedID, 77u);
    ASSERT_EQ(loaded.TaskList().Count(), 2);
    EXPECT_EQ(Published(*loaded.TaskList().Items(0)), Published(*storage.TaskList().Items(0)));
    EXPECT_EQ(Published(*loaded.TaskList().Items(1)), Published(*storage.TaskList().Items(1)));

    // The copy lies beside the file, with ".bak" in place of ".otl" and not appended to it.
    const QString bak = Path("sub/dir/tasklist.bak");
    EXPECT_EQ(ReadAll(bak), ReadAll(file));
    EXPECT_EQ(ModeOf(bak), 0600);
}

TEST_F(TaskFileTest, LoadingAMissingOrDamagedFileAnswersFalse)
{
    TOrvoFTPTaskStorage storage;
    EXPECT_FALSE(storage.LoadFromFile(Path("none.otl")));
    // A failed load must leave no copy behind, neither for a missing file nor for the damaged one
    // below; otherwise a bad file could replace the last good copy.
    EXPECT_FALSE(QFile::exists(Path("none.bak")));

    TOrvoFTPTaskStorage full;
    full.TaskList().Add();
    QByteArray bytes = full.SaveToBytes();
    // The stream now stops before its lists are closed. Its beginning is still whole, so the
    // damage shows only if the reader insists on reaching the end.
    bytes.chop(5);
    ASSERT_TRUE(WriteFileBytes(Path("cut.otl"), bytes));
    EXPECT_FALSE(storage.LoadFromFile(Path("cut.otl")));
    EXPECT_FALSE(QFile::exists(Path("cut.bak")));

    storage.SaveToFile(QString()); // nothing, no exception
}

TEST_F(TaskFileTest, TaskRecordCarriesEveryPropertyWithTheSendersSitesFile)
{
    TOrvoFTPTask sent;
    FillEveryProperty(sent);
    const QByteArray record = TaskToStream(sent);
    ASSERT_FALSE(record.isEmpty());
    EXPECT_FALSE(record.contains("secret phrase"));

    TOrvoFTPTask received;
    TaskFromStream(record, received);
    // Starts from what was sent and changes the two entries that differ on arrival:
    // "/tmp/sites.bin" gives way to the path from GetServersFileName, and the mark to delete is
    // cleared.
    QStringList expected = Published(sent);
    expected[35] = GetServersFileName(true, false); // TaskFile
    expected[36] = Q("0");                          // TaskServiceMarkedToDelete
    EXPECT_EQ(Published(received), expected);

    // A damaged record or one without tasks changes nothing.
    TOrvoFTPTask untouched;
    const QStringList before = Published(untouched);
    // Three kinds of bad input follow: a record that breaks off halfway, a whole stream whose list
    // has no task, and bytes that are no stream. Properties read before an error must not reach
    // the task.
    TaskFromStream(record.left(record.size() / 2), untouched);
    TOrvoFTPTaskStorage empty;
    TaskFromStream(empty.SaveToBytes(), untouched);
    TaskFromStream(QByteArray("junk"), untouched);
    EXPECT_EQ(Published(untouched), before);
}

TEST_F(TaskFileTest, RefreshListMergesTheOtherProgramsFile)
{
    // The file: tasks 1, 4 (new) and 5; the list: 1 to 3 and 5.
    TOrvoFTPTaskStorage file;
    for (quint32 id : {1u, 4u, 5u}) {
        TOrvoFTPTask *task = file.TaskList().AddItem();
        // The ids are set by hand because the merge pairs tasks by id: 1 and 5 have to meet their
        // counterparts, and 4 has to have none.
        task->TaskID = id;
        task->LocalName = Q("file %1").arg(id);
        task->ServerID = Q("file server");
        task->NextTime = 50000;
        task->SetStatus(TTaskStatus::tsDisabled);
    }
    file.SaveToFile(Path("tasklist.otl"));

    TOrvoFTPTaskStorage list;
    // Add gives out the ids 1 to 5, so index 3 below is task 4. After its deletion LastUsedID
    // still stands at 5.
    for (int i = 0; i < 5; ++i) {
        TOrvoFTPTask *task = list.TaskList().Add();
        task->LocalName = Q("list");
        task->ServerID = Q("list server");
        task->NextTime = 40000;
    }
    list.TaskList().Delete(3); // task 4
    list.TaskList().FindByTaskID(5)->SetStatus(TTaskStatus::tsActive);

    // A missing file must not be taken for an empty list, which would remove the tasks; the merge
    // below needs them all in place.
    EXPECT_FALSE(list.RefreshList(Path("none.otl")));
    ASSERT_TRUE(list.RefreshList(Path("tasklist.otl")));
    // 1 and 5 stay and 4 is added. Tasks 2 and 3 are neighbours to catch a loop that deletes by
    // index and then steps over the item that moved up.
    ASSERT_EQ(list.TaskList().Count(), 3) << "tasks 2 and 3, side by side, both go";

    const auto one = list.TaskList().FindByTaskID(1);
    // For a task on both sides the name and the status come from the file, while the server id and
    // the next run stay those of the list.
    EXPECT_EQ(one->LocalName, Q("file 1"));
    EXPECT_EQ(one->ServerID, Q("list server"));
    EXPECT_EQ(one->NextTime, 40000);
    EXPECT_EQ(one->Status(), TTaskStatus::tsDisabled);

    const auto five = list.TaskList().FindByTaskID(5);
    // The file has this task as "file 5" and disabled. Neither may reach the list while the task
    // is active there.
    EXPECT_EQ(five->LocalName, Q("list")) << "an active task is left alone";
    EXPECT_EQ(five->Status(), TTaskStatus::tsActive);

    const auto four = list.TaskList().FindByTaskID(4);
    ASSERT_TRUE(four);
    EXPECT_EQ(four->LocalName, Q("file 4"));
    EXPECT_EQ(four->ServerID, Q("file server"));
    // The file's 50000 is not taken over: a task that is new to the list arrives without a next
    // run, though its server id does come from the file.
    EXPECT_EQ(four->NextTime, 0);
    // A lower bound is enough: what counts is that the next Add cannot give out an id already in
    // the list.
    EXPECT_GE(list.LastUsedID, 5u);
    EXPECT_EQ(ReadAll(Path("tasklist.bak")), ReadAll(Path("tasklist.otl")));
}

TEST_F(TaskFileTest, ADamagedFileNeitherChangesTheListNorBecomesTheBackup)
{
    TOrvoFTPTaskStorage file;
    file.TaskList().AddItem()->LocalName = Q("the user's task");
    file.SaveToFile(Path("tasklist.otl"));
    TOrvoFTPTaskStorage list;
    ASSERT_TRUE(list.RefreshList(Path("tasklist.otl")));
    // The first refresh, with the file still whole, made this copy. Each round below compares
    // against these bytes.
    const QByteArray good = ReadAll(Path("tasklist.bak"));
    for (const TFileDamageCase &c : FileDamageCases) {
        SCOPED_TRACE(c.Name);
        // Each round starts from a whole file, so the cases do not add up: DamageFile works on the
        // file in place.
        file.SaveToFile(Path("tasklist.otl"));
        DamageFile(Path("tasklist.otl"), c.Damage);
        // Created after the save and the damage and alive to the end of the round, so it covers
        // the two reading calls but not the preparation.
        FileAccessChecksScope asAUser;
        EXPECT_FALSE(list.RefreshList(Path("tasklist.otl")));
        EXPECT_FALSE(list.LoadFromFile(Path("tasklist.otl")));
        EXPECT_EQ(ReadAll(Path("tasklist.bak")), good);
    }
}

TEST_F(TaskFileTest, TodayScheduledCountsPendingRunsLaterToday)
{
    // The moment is passed in, so the result does not depend on the clock. From noon, 0.1 of a day
    // is 2:24 hours: the offsets below give 14:24, 09:36 and 02:24 of the next day.
    const TDateTime now = EncodeDate(2024, 3, 5) + EncodeTime(12, 0, 0, 0);
    TOrvoFTPTaskStorage storage;
    const struct
    {
        TDateTime Next;
        TTaskStatus Status;
    } tasks[] = {
        {now + 0.1, TTaskStatus::tsPending},  // counted
        {now - 0.1, TTaskStatus::tsPending},  // earlier today
        {now + 0.6, TTaskStatus::tsPending},  // tomorrow
        {now + 0.1, TTaskStatus::tsDisabled}, // not pending
    };
    for (const auto &t : tasks) {
        TOrvoFTPTask *task = storage.TaskList().Add();
        task->NextTime = t.Next;
        task->SetStatus(t.Status);
    }
    EXPECT_EQ(storage.TaskList().TodayScheduled(now), 1);
}

TEST_F(TaskFileTest, StatusTextsAndTheElapsedTime)
{
    EXPECT_EQ(TaskText(strsProfileNotFound),
              Q("Cannot find the server information. Probably the server profile was deleted."));
    EXPECT_EQ(TaskText(strsUploadError, {Q("a.txt"), Q("550 No")}), Q("- Upload a.txt - Error (550 No)"));
    EXPECT_EQ(TaskText(strsTransfersFailed, 3), Q("Transfers failed: 3"));
    {
        // The replaced texts hold as long as this object lives. The braces end it before the last
        // checks, which expect English again.
        const TMessageTextsScope spanish(BuiltInTableWith({{"strsStatusOK", 4, "Estado: OK"}}), 4);
        EXPECT_EQ(TaskText(strsStatusOK), Q("Estado: OK"));
        EXPECT_EQ(TaskText(strsStatusError), Q("Status: Error")); // no Spanish text: English
    }
    EXPECT_EQ(TaskText(strsStatusOK), Q("Status: OK"));
    // Hours have no leading zero, minutes and seconds take two digits and milliseconds three, so
    // 45 ms reads "045" and not "45".
    EXPECT_EQ(FormatTaskTime(TaskText(strsTimeElapsed), EncodeTime(1, 2, 3, 45)), Q("Time elapsed: 1:02:03.045"));
}

} // namespace
