// Task Properties: what it shows of one or several tasks, what OK writes and Cancel keeps, the
// advanced settings and the site through the dialog seam, and the next-start preview.
#include "dialogs/fileops/ovProperties.h"
#include "dialogs/tasks/ovTaskSchedulePage.h"
#include "tests/dialogs/ModalDialogs.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/ZoneScope.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>

namespace {

// Fields are taken as local time, so a test that depends on the zone must set it before calling
// this.
TDateTime At(int AYear, int AMonth, int ADay, int AHour = 0, int AMinute = 0)
{
    return QDateTimeToDateTime(QDateTime(QDate(AYear, AMonth, ADay), QTime(AHour, AMinute)));
}

// A task as the service keeps it.
TOrvoFTPTask *AddTask(TOrvoFTPTaskStorage &AStorage, const QString &ALocal, const QString &ARemote)
{
    // The task stays in the storage's list and the tests never delete it, so AStorage must outlive
    // the returned pointer.
    TOrvoFTPTask *task = AStorage.TaskList().Add();
    task->LocalName = ALocal;
    task->RemoteName = ARemote;
    // For "a" this gives \\ovp\Work\a\. The remote name doubles as the last part of the URL and as
    // the ServerID, which lets a test see from which task a site was taken.
    task->RemoteURL = QStringLiteral("\\\\ovp\\Work\\") + ARemote + u'\\';
    task->ServerID = ARemote;
    task->Comments = ARemote + QStringLiteral(" notes");
    task->ScheduleTask = stDaily;
    task->DaysInterval = 2;
    task->StartTime = At(2026, 4, 1, 7, 45);
    task->MinutesInterval = 30;
    return task;
}

} // namespace

// A stored interval opens in hours only when it is a whole number of them: 120 becomes 2 with unit
// 1, while 90 and 45 stay in minutes with unit 0.
TEST(TaskProperties, IntervalOpensInMinutesOrHoursAndStoresMinutes)
{
    const struct
    {
        quint32 Stored;
        int Value;
        int Unit;
    } rows[] = {{90, 90, 0}, {120, 2, 1}, {45, 45, 0}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Stored);
        TOrvoFTPTaskStorage storage;
        TOrvoFTPTask *task = AddTask(storage, QStringLiteral("/tmp/a"), QStringLiteral("a"));
        task->MinutesInterval = row.Stored;
        TPropertiesForm form;
        form.Load({task});
        EXPECT_EQ(form.SchedulePage->seRepeatInterval->value(), row.Value);
        EXPECT_EQ(form.SchedulePage->cbTimeUnits->currentIndex(), row.Unit);
    }
    TOrvoFTPTaskStorage storage;
    TOrvoFTPTask *task = AddTask(storage, QStringLiteral("/tmp/a"), QStringLiteral("a"));
    TPropertiesForm form;
    form.Load({task});
    form.SchedulePage->seRepeatInterval->setValue(2);
    form.SchedulePage->cbTimeUnits->setCurrentIndex(1);
    // Values reads the controls and StoreInto writes them to the tasks, which is the work of OK
    // without a modal dialog. Here 2 in unit 1 is stored as 2 * 60 = 120.
    form.Values().StoreInto({task});
    EXPECT_EQ(task->MinutesInterval, 120u);
}

// The list opens with nothing chosen, index -1, even for a failed task. That means "leave the
// status alone", so OK for some other change doesn't reset the task.
TEST(TaskProperties, StatusListChangesTheStatusOnlyWhenChosen)
{
    TOrvoFTPTaskStorage storage;
    TOrvoFTPTask *task = AddTask(storage, QStringLiteral("/tmp/a"), QStringLiteral("a"));
    task->SetStatus(TTaskStatus::tsFailed);
    TPropertiesForm form;
    form.Load({task});
    EXPECT_EQ(form.cbStatus->currentIndex(), -1);
    form.Values().StoreInto({task});
    EXPECT_EQ(task->Status(), TTaskStatus::tsFailed);
    // Index 0 is pending. The status it replaces isn't lost but moves to LastStatus.
    form.cbStatus->setCurrentIndex(0);
    form.Values().StoreInto({task});
    EXPECT_EQ(task->Status(), TTaskStatus::tsPending);
    EXPECT_EQ(task->LastStatus(), TTaskStatus::tsFailed);
}

// With several tasks the form shows the first one's settings and OK gives them to all, while names
// and masks remain each task's own.
TEST(TaskProperties, SeveralTasksKeepTheirNamesAndTakeTheFirstOnesSettings)
{
    TOrvoFTPTaskStorage storage;
    TOrvoFTPTask *first = AddTask(storage, QStringLiteral("/home/me/a.txt"), QStringLiteral("/a.txt"));
    TOrvoFTPTask *second = AddTask(storage, QStringLiteral("/home/me/b;c.txt"), QStringLiteral("/b.txt"));
    TOrvoFTPTask *third = AddTask(storage, QStringLiteral("/home/me/d"), QStringLiteral("/d/"));
    // The second and third tasks are made to differ from the first, so that the checks below can
    // tell a shared value from a kept one.
    second->ScheduleTask = stWeekly;
    third->Comments.clear();
    third->FileMask = QStringLiteral("*.log");
    TPropertiesForm form;
    form.Load({first, second, third});
    EXPECT_TRUE(form.edLocalName->isReadOnly());
    EXPECT_TRUE(form.edRemoteName->isReadOnly());
    // The names are listed last task first, each in quotes and closed by a semicolon. The quotes
    // keep the semicolon inside b;c.txt from looking like a separator.
    EXPECT_EQ(form.edLocalName->text(),
              QStringLiteral("\"/home/me/d\";\"/home/me/b;c.txt\";\"/home/me/a.txt\";"));
    EXPECT_EQ(form.edRemoteName->text(), QStringLiteral("\"/d/\";\"/b.txt\";\"/a.txt\";"));
    // Only the days and the comments are edited; the other shared values must come from the first
    // task as loaded.
    form.SchedulePage->seDaily->setValue(5);
    form.memComments->setPlainText(QStringLiteral("all three"));
    form.Values().StoreInto({first, second, third});
    // The table holds what must differ per task. The third keeps its *.log mask although the first
    // has none.
    const struct
    {
        TOrvoFTPTask *Task;
        const char *Local;
        const char *Remote;
        const char *Mask;
    } rows[] = {{first, "/home/me/a.txt", "/a.txt", ""},
                {second, "/home/me/b;c.txt", "/b.txt", ""},
                {third, "/home/me/d", "/d/", "*.log"}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Local);
        EXPECT_EQ(row.Task->LocalName, QString::fromUtf8(row.Local));
        EXPECT_EQ(row.Task->RemoteName, QString::fromUtf8(row.Remote));
        EXPECT_EQ(row.Task->FileMask, QString::fromUtf8(row.Mask));
        // The second task was weekly before, so this shows that the first one's schedule replaced
        // it.
        EXPECT_EQ(row.Task->ScheduleTask, stDaily);
        EXPECT_EQ(row.Task->DaysInterval, 5);
        EXPECT_EQ(row.Task->StartTime, first->StartTime);
        EXPECT_EQ(row.Task->Comments, QStringLiteral("all three"));
        // AddTask built a different URL and ServerID for each task, so finding /a.txt everywhere
        // proves that the first one's site was handed to all three.
        EXPECT_EQ(row.Task->RemoteURL, QStringLiteral("\\\\ovp\\Work\\/a.txt\\"));
        EXPECT_EQ(row.Task->ServerID, QStringLiteral("/a.txt"));
    }
}

// A mask of blanks counts as none: its field is hidden and empty. OK must not write that empty
// field back, so the two blanks are still in the task afterwards.
TEST(TaskProperties, MaskShownOnlyWhenTheTaskHasOne)
{
    for (const char *mask : {"", "  ", "*.html"}) {
        SCOPED_TRACE(mask);
        TOrvoFTPTaskStorage storage;
        TOrvoFTPTask *task = AddTask(storage, QStringLiteral("/tmp/a/"), QStringLiteral("/a/"));
        task->FileMask = QString::fromLatin1(mask);
        TPropertiesForm form;
        form.Load({task});
        const bool shown = !QString::fromLatin1(mask).trimmed().isEmpty();
        // The form isn't shown in this test, so the check uses isHidden, which reports the field's
        // own setting.
        EXPECT_EQ(form.edMask->isHidden(), !shown);
        EXPECT_EQ(form.lblMaskNote->isHidden(), !shown);
        EXPECT_EQ(form.edMask->text(), shown ? QString::fromLatin1(mask) : QString());
        form.Values().StoreInto({task});
        EXPECT_EQ(task->FileMask, QString::fromLatin1(mask));
    }
}

// A spin box clamps a value to its range, so writing its content back blindly would change a task
// that nobody edited. Opening the dialog and clicking OK must leave such values as they were.
TEST(TaskProperties, StoredValuesOutsideTheSpinRangesSurviveOK)
{
    const struct
    {
        TScheduleTask Schedule;
        qint32 Days;
        qint32 Weeks;
        quint32 Minutes;
    } rows[] = {{stDaily, 400, 0, 0}, {stWeekly, 0, 366, 545}, {stOnce, 0, 0, 541}, {stMonthly, 0, 0, 0}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Minutes);
        TOrvoFTPTaskStorage storage;
        TOrvoFTPTask *task = AddTask(storage, QStringLiteral("/tmp/a"), QStringLiteral("a"));
        task->ScheduleTask = row.Schedule;
        task->DaysInterval = row.Days;
        task->WeeksInterval = row.Weeks;
        task->MinutesInterval = row.Minutes;
        // Set in every row, but checked only in the monthly one.
        task->EveryDayOfMonth = 45;
        OnModal<TPropertiesForm>([](TPropertiesForm &AForm) { AForm.btnOK->click(); });
        EXPECT_TRUE(ExecuteTaskProperties({task}));
        EXPECT_EQ(task->MinutesInterval, row.Minutes);
        // Only the interval belonging to the row's own schedule is compared, since the fields of
        // the other schedules aren't part of this promise. The minutes are checked for every
        // schedule.
        if (row.Schedule == stDaily) {
            EXPECT_EQ(task->DaysInterval, row.Days);
        }
        if (row.Schedule == stWeekly) {
            EXPECT_EQ(task->WeeksInterval, row.Weeks);
        }
        if (row.Schedule == stMonthly) {
            EXPECT_EQ(task->EveryDayOfMonth, 45);
        }
    }
}

// OK can turn IsFolder on but not off. A synchronisation sets it whatever the path is, and a
// download or upload sets it when the local path is an existing folder.
TEST(TaskProperties, IsFolderIsSetForFoldersAndSynchronisationAndNeverCleared)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.filePath(QStringLiteral("out"));
    ASSERT_TRUE(QDir().mkpath(folder));
    // Neither "missing" nor "file.txt" is created. The first still becomes a folder through its
    // task type; the second keeps whatever flag it had before, false or true.
    const struct
    {
        TTaskType Type;
        QString Local;
        bool Before;
        bool After;
    } rows[] = {
        {ttSynchronize, dir.filePath(QStringLiteral("missing")), false, true},
        {ttGet, folder, false, true},
        {ttPut, folder + u'/', false, true},
        {ttGet, dir.filePath(QStringLiteral("file.txt")), false, false},
        {ttPut, dir.filePath(QStringLiteral("file.txt")), true, true},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Local.toStdString());
        TOrvoFTPTaskStorage storage;
        TOrvoFTPTask *task = AddTask(storage, row.Local, QStringLiteral("/x"));
        task->TaskType = row.Type;
        task->IsFolder = row.Before;
        TPropertiesForm form;
        form.Load({task});
        form.Values().StoreInto({task});
        EXPECT_EQ(task->IsFolder, row.After);
    }
}

// An empty list and a null task are both refused with false. No handler is registered for these
// two calls, so no dialog is expected to open.
TEST(TaskProperties, CancelAndMissingTaskWriteNothing)
{
    EXPECT_FALSE(ExecuteTaskProperties({}));
    EXPECT_FALSE(ExecuteTaskProperties({nullptr}));
    TOrvoFTPTaskStorage storage;
    TOrvoFTPTask *task = AddTask(storage, QStringLiteral("/tmp/a"), QStringLiteral("a"));
    // Comparing the saved bytes of the whole storage catches a stray write to any saved field, not
    // just to the three edited below.
    const QByteArray before = storage.SaveToBytes();
    OnModal<TPropertiesForm>([](TPropertiesForm &AForm) {
        AForm.edLocalName->setText(QStringLiteral("/elsewhere"));
        AForm.SchedulePage->seDaily->setValue(9);
        AForm.cbStatus->setCurrentIndex(2);
        AForm.btnCancel->click();
    });
    EXPECT_FALSE(ExecuteTaskProperties({task}));
    EXPECT_EQ(storage.SaveToBytes(), before);
}

TEST(TaskProperties, AdvancedAndSiteGoThroughTheDialogSeam)
{
    TOrvoFTPTaskStorage storage;
    TOrvoFTPTask *task = AddTask(storage, QStringLiteral("/tmp/a"), QStringLiteral("a"));
    TScriptedDialogs dialogs;
    TPropertiesForm form;
    form.Load({task});
    // Expect names the routine, its result and the text that goes with the call; the reference it
    // returns takes the values to answer with. Each expectation is set up before the click that
    // uses it.
    auto &rules = dialogs.Expect(QStringLiteral("ExecuteTaskTransferRules"), mrOk, QStringLiteral("download"));
    rules.Check = true;
    rules.Choice = ncSkip;
    rules.Number = static_cast<int>(TEncryptionMethod::tmRijnDael192);
    rules.Text = QStringLiteral("secret");
    form.btnAdvanced->click();
    // Only Choice is filled in, so this second answer replaces all of the first: no deletion, no
    // encryption, and ncResume instead of ncSkip.
    dialogs.Expect(QStringLiteral("ExecuteTaskTransferRules"), mrOk, QStringLiteral("upload")).Choice = ncResume;
    form.cbTaskType->setCurrentIndex(ttPut);
    form.btnAdvanced->click();
    // The task type decides which dialog the Advanced button asks for, so it is changed before the
    // click.
    form.cbTaskType->setCurrentIndex(ttSynchronize);
    dialogs.Expect(QStringLiteral("ExecuteTaskSynchroRules"), mrOk, QStringLiteral("15")).Number = 0x03;
    form.btnAdvanced->click();
    // The site manager in selection mode; Cancel keeps the site.
    dialogs.Expect(QStringLiteral("SiteManager"), mrCancel, QStringLiteral("2"));
    form.btnBrowse->click();
    EXPECT_EQ(form.edProfile->text(), QStringLiteral("Work / ") + task->RemoteName);
    // The type goes back to upload before storing, because storing a synchronisation would reset
    // the transfer rules checked below.
    form.cbTaskType->setCurrentIndex(ttPut);
    form.Values().StoreInto({task});
    EXPECT_EQ(task->RemoteURL, QStringLiteral("\\\\ovp\\Work\\a\\")) << "the site's path is kept";
    EXPECT_EQ(task->TaskType, ttPut);
    EXPECT_FALSE(task->DeleteFileAfter);
    EXPECT_EQ(task->NameCollision, ncResume);
    EXPECT_EQ(task->EncMethod, TEncryptionMethod::tmNone);
    // The synchronisation rules are stored although the task ends as an upload.
    EXPECT_EQ(task->SynchroOptions, 0x03);
    EXPECT_EQ(task->ServerID, QStringLiteral("a"));
    // A synchronisation never keeps transfer rules.
    task->DeleteFileAfter = true;
    task->EncMethod = TEncryptionMethod::tmBlowFish;
    task->EncPassword = QStringLiteral("pw");
    task->NameCollision = ncUnique;
    // A new form is needed to load the values just written to the task; the first one still holds
    // what it read and was answered earlier.
    TPropertiesForm again;
    again.Load({task});
    again.cbTaskType->setCurrentIndex(ttSynchronize);
    again.Values().StoreInto({task});
    EXPECT_FALSE(task->DeleteFileAfter);
    // The transfer rules go back to neutral values: overwrite, no encryption and an empty
    // password.
    EXPECT_EQ(task->NameCollision, ncOverwrite);
    EXPECT_EQ(task->EncMethod, TEncryptionMethod::tmNone);
    EXPECT_EQ(task->EncPassword, QString());
}

// The preview is worked out from the controls and the form's Clock, so a fixed clock and zone give
// one exact text.
TEST(TaskProperties, NextStartPreviewInBerlin)
{
    // Set before any date is built, since At works in local time.
    const ZoneScope zone("Europe/Berlin");
    TOrvoFTPTaskStorage storage;
    TOrvoFTPTask *task = AddTask(storage, QStringLiteral("/tmp/a"), QStringLiteral("a"));
    task->ScheduleTask = stWeekly;
    task->WeeksInterval = 1;
    task->DaysOfTheWeek = 1; // Monday
    task->StartTime = At(2026, 3, 2, 9, 0);
    task->StartDate = At(2026, 3, 1);
    task->HasEndDate = false;
    TPropertiesForm form;
    // Wednesday before the clocks go forward on Sunday the 29th.
    form.Clock = [] { return At(2026, 3, 25, 10, 0); };
    form.Load({task});
    form.UpdateNextTime();
    // The next Monday after Wednesday the 25th is 30 March. The start must still read 9:00
    // although the night before the 29th's morning is an hour shorter. The date follows the
    // locale; the time is fixed text without a leading zero.
    const QString expected = QStringLiteral("The task will start the next time on ")
                             + QLocale().toString(QDate(2026, 3, 30), QLocale::LongFormat)
                             + QStringLiteral(" at 9:00");
    EXPECT_EQ(form.lblNextTime->text(), expected);
    EXPECT_EQ(form.lblNextTime->textFormat(), Qt::PlainText);
    // An end date in the past: never.
    form.chkEndDate->setChecked(true);
    // The 20th lies before the clock's 25 March, so no start is left.
    form.dtEndDate->setDate(QDate(2026, 3, 20));
    form.UpdateNextTime();
    EXPECT_EQ(form.lblNextTime->text(), QStringLiteral("The task will never start"));
}

// The timer can be seen only while the dialog is open, so the handler notes its state in
// wasRunning. Checking that flag afterwards also proves that the handler ran at all.
TEST(TaskProperties, PreviewTimerRunsOnlyWhileOpen)
{
    TOrvoFTPTaskStorage storage;
    TOrvoFTPTask *task = AddTask(storage, QStringLiteral("/tmp/a"), QStringLiteral("a"));
    bool wasRunning = false;
    OnModal<TPropertiesForm>([&wasRunning](TPropertiesForm &AForm) {
        wasRunning = AForm.NextTimer->isActive() && AForm.NextTimer->interval() == 1000;
        EXPECT_FALSE(AForm.lblNextTime->text().isEmpty());
        AForm.btnCancel->click();
        // The timer must have stopped by the time click returns, before ExecuteTaskProperties
        // hands control back.
        EXPECT_FALSE(AForm.NextTimer->isActive());
    });
    EXPECT_FALSE(ExecuteTaskProperties({task}));
    EXPECT_TRUE(wasRunning);
}
