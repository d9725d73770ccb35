// Task Properties (each page), the Schedule Wizard (each page) and both pages of the advanced
// settings drawn by a real X server, kept in the build tree's screenshots folder.
#include "dialogs/fileops/ovProperties.h"
#include "dialogs/tasks/ovTaskRules.h"
#include "dialogs/tasks/ovTaskSchedulePage.h"
#include "dialogs/tasks/ovTaskWizard.h"
#include "tests/support/Screenshot.h"

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>

namespace {

// Leaving out the hour and minute gives midnight. QDateTime takes the fields as local time.
TDateTime ScreenshotAt(int AYear, int AMonth, int ADay, int AHour = 0, int AMinute = 0)
{
    return QDateTimeToDateTime(QDateTime(QDate(AYear, AMonth, ADay), QTime(AHour, AMinute)));
}

} // namespace

// One weekly task fills all four pages, and the same form is drawn once for each page.
TEST(TaskDialogScreenshots, TaskProperties)
{
    if (!IsScreenshotChild())
        return RunScreenshotChild();
    TOrvoFTPTaskStorage storage;
    TOrvoFTPTask *task = storage.TaskList().Add();
    task->LocalName = QStringLiteral("/home/me/reports/");
    task->RemoteName = QStringLiteral("/www/reports/");
    // Unescaped, this is \\ovp\Work\R&D <b>site</b>\, with an ampersand and tags to show how the
    // site's name is drawn.
    task->RemoteURL = QStringLiteral("\\\\ovp\\Work\\R&D <b>site</b>\\");
    task->TaskType = ttPut;
    task->FileMask = QStringLiteral("*.html");
    task->ScheduleTask = stWeekly;
    task->WeeksInterval = 1;
    // Bits 0, 2 and 4 are set; bit 0 is Monday, and the start date below is a Monday too.
    task->DaysOfTheWeek = 0b10101;
    task->StartTime = ScreenshotAt(2026, 3, 2, 9, 0);
    task->RepeatTask = true;
    // 120 is a whole number of hours, so the schedule page shows it as 2 hours.
    task->MinutesInterval = 120;
    task->Comments = QStringLiteral("Weekly upload of the reports.");
    task->SendEMail = smOnFailure;
    task->LastTime = ScreenshotAt(2026, 12, 7, 9, 0);
    task->SetLastResults({QStringLiteral("Files transferred: 12"), QStringLiteral("Status: OK")});
    task->SetCurrentLog({QStringLiteral("+ Upload /home/me/reports/a.html - OK")});
    TPropertiesForm form;
    // A fixed clock keeps the next-start text the same in every run. It is set before Load so that
    // the form never works with the real time.
    form.Clock = [] { return ScreenshotAt(2026, 12, 9, 12, 0); };
    form.Load({task});
    // The names are matched to the pages by index, so they must stay in the order of the tabs.
    const char *const pages[] = {"task-properties-general", "task-properties-schedule", "task-properties-advanced",
                                 "task-properties-results"};
    form.show();
    for (int index = 0; index < 4; ++index) {
        form.PageControl->setCurrentIndex(index);
        EXPECT_FALSE(QImage(SaveScreenshot(form, QLatin1String(pages[index]))).isNull());
    }
}

// One wizard is walked forwards, back and forwards again, because the objects page depends on the
// kind of transfer chosen on the first page.
TEST(TaskDialogScreenshots, ScheduleWizard)
{
    if (!IsScreenshotChild())
        return RunScreenshotChild();
    TOrvoFTPTask task;
    task.RemoteURL = QStringLiteral("\\\\ovp\\Work\\Site\\");
    task.ScheduleTask = stMonthly;
    task.StartTime = ScreenshotAt(2026, 12, 15, 6, 30);
    TWizardForm wizard;
    wizard.Load(task);
    wizard.rbUploadFolder->setChecked(true);
    wizard.show();
    EXPECT_FALSE(QImage(SaveScreenshot(wizard, QStringLiteral("schedule-wizard-settings"))).isNull());
    wizard.btNext->click();
    wizard.edLocalName->setText(QStringLiteral("/home/me/site/"));
    wizard.edRemoteName->setText(QStringLiteral("/public_html/"));
    wizard.edMask->setText(QStringLiteral("*.html"));
    EXPECT_FALSE(QImage(SaveScreenshot(wizard, QStringLiteral("schedule-wizard-objects"))).isNull());
    // The file upload has to be chosen on the first page before the multiple files box is used.
    wizard.btBack->click();
    wizard.rbUpload->setChecked(true);
    wizard.btNext->click();
    // click toggles the box and also emits clicked, as a user's click does; setChecked would emit
    // only toggled.
    wizard.chkbxMultipleFiles->click();
    wizard.memLocalFiles->setPlainText(QStringLiteral("/home/me/a.txt\n/home/me/b.txt\n/home/me/c.txt"));
    wizard.edRemoteName->setText(QStringLiteral("/"));
    EXPECT_FALSE(QImage(SaveScreenshot(wizard, QStringLiteral("schedule-wizard-multiple-files"))).isNull());
    wizard.btNext->click();
    EXPECT_FALSE(QImage(SaveScreenshot(wizard, QStringLiteral("schedule-wizard-schedule"))).isNull());
}

// Each page gets a form of its own, since a form is set up for either synchronisation or transfer
// rules.
TEST(TaskDialogScreenshots, AdvancedSettings)
{
    if (!IsScreenshotChild())
        return RunScreenshotChild();
    TfrmTaskRules synchro;
    // 0x0B is 0x01, 0x02 and 0x08: name, date and recursion ticked, size clear.
    synchro.ShowSynchroRules(0x0B);
    synchro.show();
    EXPECT_FALSE(QImage(SaveScreenshot(synchro, QStringLiteral("task-rules-synchronization"))).isNull());
    TfrmTaskRules transfer;
    // The first argument, false, makes this an upload, the direction in which the encryption box
    // is enabled. The second ticks deletion after the transfer.
    transfer.ShowTransferRules(false, true, ncOverwrite, QStringLiteral("secret"), TEncryptionMethod::tmRijnDael256);
    transfer.show();
    EXPECT_FALSE(QImage(SaveScreenshot(transfer, QStringLiteral("task-rules-transfer"))).isNull());
}
