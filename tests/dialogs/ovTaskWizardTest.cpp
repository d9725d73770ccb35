// The Schedule Wizard: Next by type with real files and folders, browsing, the task Finish
// writes, the weekly page, the question on Cancel, and a wizard task through the task file into
// Task Properties and back unchanged.
#include "dialogs/fileops/ovProperties.h"
#include "dialogs/tasks/ovTaskSchedulePage.h"
#include "dialogs/tasks/ovTaskWizard.h"
#include "engine/options/ovTaskPlannerSettings.h"
#include "tests/dialogs/ModalDialogs.h"
#include "tests/support/ScriptedDialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTemporaryDir>

namespace {

// Creates an empty file, which is enough where only its existence counts. The file closes when the
// object goes out of scope.
void Touch(const QString &AName)
{
    QFile file(AName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

// A wizard on its objects page for the kind.
void ToObjects(TWizardForm &AWizard, QRadioButton *AKind)
{
    // The site has to come first: without one Next is disabled, and click() on a disabled button
    // does nothing.
    AWizard.ShowProfile(QStringLiteral("\\\\ovp\\Work\\"));
    AKind->setChecked(true);
    AWizard.btNext->click();
    ASSERT_EQ(AWizard.PageControl->currentWidget(), AWizard.tsObjects);
}

} // namespace

// Checks the rule for Next first on the plain TWizardObjects and then on the form. A single file
// to upload and a folder to upload or synchronise must exist and be of the right sort. A download
// only needs a local name that is not blank. The remote name is needed in both directions.
TEST(TaskWizard, NextOnTheObjectsPageByType)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("a.txt"));
    const QString folder = dir.filePath(QStringLiteral("site"));
    // This file really exists, so the rows using it fail because of the ";" in its name and not
    // because the file is missing.
    const QString split = dir.filePath(QStringLiteral("b;c.txt"));
    Touch(file);
    Touch(split);
    ASSERT_TRUE(QDir().mkpath(folder));
    const struct
    {
        TWizardTaskKind Kind;
        bool Multiple;
        // For rows with Multiple set this holds one name per line. Lines that are blank count as
        // no name at all.
        QString Local;
        const char *Remote;
        bool Next;
    } rows[] = {
        {wkUploadFile, false, dir.filePath(QStringLiteral("missing.txt")), "/a.txt", false},
        {wkUploadFile, false, file, "/a.txt", true},
        {wkUploadFile, false, file, "  ", false},
        {wkUploadFile, false, folder, "/a", false},
        {wkDownloadFile, false, QStringLiteral("anything"), "/a.txt", true},
        {wkDownloadFile, false, QStringLiteral("  "), "/a.txt", false},
        {wkDownloadFolder, false, dir.filePath(QStringLiteral("new/")), "/n/", true},
        {wkUploadFolder, false, folder + u'/', "/site/", true},
        {wkUploadFolder, false, folder, "/site/", true},
        {wkUploadFolder, false, dir.filePath(QStringLiteral("missing/")), "/m/", false},
        {wkUploadFolder, false, file, "/a/", false},
        {wkSynchronize, false, folder + u'/', "/site/", true},
        {wkSynchronize, false, folder + u'/', "", false},
        // A name holding ";" would be split into two names by the task.
        {wkDownloadFile, false, QStringLiteral("/tmp/x;y.txt"), "/x", false},
        {wkUploadFile, false, split, "/b.txt", false},
        {wkUploadFile, true, file + u'\n' + split, "/", false},
        {wkUploadFile, true, file + u'\n' + folder, "/", true},
        {wkDownloadFile, true, QStringLiteral("\n  \n"), "/", false},
        {wkDownloadFile, true, file, "", false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Local.toStdString() + " -> " + row.Remote);
        TWizardObjects objects;
        objects.Kind = row.Kind;
        objects.Multiple = row.Multiple;
        // Only the field that fits the mode is filled, so a row cannot pass on the strength of the
        // other one.
        if (row.Multiple)
            objects.LocalFiles = MemoLines(row.Local);
        else
            objects.LocalName = row.Local;
        objects.RemoteName = QString::fromUtf8(row.Remote);
        EXPECT_EQ(objects.Complete(), row.Next);
    }
    // The same rule on the form.
    TWizardForm wizard;
    ToObjects(wizard, wizard.rbUpload);
    wizard.edRemoteName->setText(QStringLiteral("/a.txt"));
    // Each setText must update Next at once, without the field losing focus: a missing file
    // disables it, an existing one enables it, and a name with ";" disables it again.
    wizard.edLocalName->setText(dir.filePath(QStringLiteral("missing.txt")));
    EXPECT_FALSE(wizard.btNext->isEnabled());
    wizard.edLocalName->setText(file);
    EXPECT_TRUE(wizard.btNext->isEnabled());
    wizard.edLocalName->setText(split);
    EXPECT_FALSE(wizard.btNext->isEnabled());
}

TEST(TaskWizard, FirstPageNeedsASiteAndAdvancedSkipsFolderTransfers)
{
    TWizardForm wizard;
    EXPECT_FALSE(wizard.btBack->isEnabled());
    EXPECT_FALSE(wizard.btNext->isEnabled());
    // A site name of blanks counts as no site.
    wizard.ShowProfile(QStringLiteral("  "));
    EXPECT_FALSE(wizard.btNext->isEnabled());
    wizard.ShowProfile(QStringLiteral("\\\\ovp\\Site\\"));
    EXPECT_TRUE(wizard.btNext->isEnabled());
    const struct
    {
        QRadioButton *Button;
        bool Advanced;
    } rows[] = {{wizard.rbDownload, true}, {wizard.rbDownloadFolder, false}, {wizard.rbUpload, true},
                {wizard.rbUploadFolder, false}, {wizard.rbSynchronize, true}};
    for (const auto &row : rows) {
        // Checking one radio button clears the others of its group, so one form can serve all the
        // rows.
        row.Button->setChecked(true);
        EXPECT_EQ(wizard.btnAdvanced->isEnabled(), row.Advanced) << row.Button->objectName().toStdString();
    }
}

TEST(TaskWizard, ObjectsPageFollowsTheType)
{
    // The buttons are given by object name because every row builds its own form, which does not
    // exist yet when the table is made.
    const struct
    {
        const char *Button;
        const char *Heading;
        bool Multiple;
        bool Mask;
    } rows[] = {{"rbDownload", "File to download", true, false},
                {"rbDownloadFolder", "Folder to download", false, true},
                {"rbUpload", "File to upload", true, false},
                {"rbUploadFolder", "Folder to upload", false, true},
                {"rbSynchronize", "Folder to synchronize", false, false}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Button);
        // A new form for each row keeps what one type hides or shows from carrying over to the
        // next.
        TWizardForm wizard;
        ToObjects(wizard, wizard.findChild<QRadioButton *>(QLatin1String(row.Button)));
        EXPECT_EQ(wizard.lblObjects->text(), QString::fromLatin1(row.Heading));
        EXPECT_EQ(wizard.chkbxMultipleFiles->isHidden(), !row.Multiple);
        EXPECT_EQ(wizard.edMask->isHidden(), !row.Mask);
        EXPECT_EQ(wizard.lblMaskNote->isHidden(), !row.Mask);
        EXPECT_TRUE(wizard.btnRemoteBrowse->isHidden());
        EXPECT_TRUE(wizard.btBack->isEnabled());
    }
}

TEST(TaskWizard, TypeStartsFromTheDefaultTaskType)
{
    // The default type is a global shared with other tests. It is put back at the end, and the
    // checks between are EXPECT, which do not leave the test early.
    const quint8 saved = DefaultTaskType;
    const struct
    {
        // Any value here is accepted: 9 stands for no type of its own and ends at synchronising,
        // just as 2 does.
        quint8 Default;
        const char *Button;
    } rows[] = {{0, "rbDownload"}, {1, "rbUpload"}, {2, "rbSynchronize"}, {9, "rbSynchronize"}};
    for (const auto &row : rows) {
        // Set before the task and the form are made and loaded, so that the form starts from this
        // row's value.
        DefaultTaskType = row.Default;
        TOrvoFTPTask task;
        TWizardForm wizard;
        wizard.Load(task);
        EXPECT_TRUE(wizard.findChild<QRadioButton *>(QLatin1String(row.Button))->isChecked()) << row.Button;
    }
    DefaultTaskType = saved;
}

TEST(TaskWizard, BrowsingFillsTheNames)
{
    TScriptedDialogs dialogs;
    TWizardForm wizard;
    ToObjects(wizard, wizard.rbUploadFolder);
    // The answer is queued before the click, because the click opens the dialog and needs its
    // result at once.
    dialogs.Expect(QStringLiteral("SelectFolder"), mrOk, QStringLiteral("Select folder")).Text =
        QStringLiteral("/home/me/site");
    wizard.btnLocalBrowse->click();
    // The chosen folder gets a closing slash, and the remote name is made from its last part:
    // "/home/me/site" gives "/site/".
    EXPECT_EQ(wizard.edLocalName->text(), QStringLiteral("/home/me/site/"));
    EXPECT_EQ(wizard.edRemoteName->text(), QStringLiteral("/site/"));

    wizard.btBack->click();
    wizard.rbUpload->setChecked(true);
    wizard.btNext->click();
    // The remote name starts empty, so the "/one.txt" expected below can only come from the chosen
    // file.
    wizard.edRemoteName->clear();
    dialogs.Expect(QStringLiteral("OpenFileName"), mrOk, QStringLiteral("File to upload")).Text =
        QStringLiteral("/home/me/one.txt");
    wizard.btnLocalBrowse->click();
    EXPECT_EQ(wizard.edLocalName->text(), QStringLiteral("/home/me/one.txt"));
    EXPECT_EQ(wizard.edRemoteName->text(), QStringLiteral("/one.txt"));

    // Multiple files: the box clears the names and shows the memo.
    wizard.chkbxMultipleFiles->click();
    EXPECT_TRUE(wizard.edLocalName->isHidden());
    EXPECT_FALSE(wizard.memLocalFiles->isHidden());
    EXPECT_EQ(wizard.edRemoteName->text(), QString());
    dialogs.Expect(QStringLiteral("OpenFileNames"), mrOk).Text = QStringLiteral("/home/me/one.txt");
    wizard.btnLocalBrowse->click();
    // With a single file in the list the remote name is still a file name. Once a second choice
    // brings the list to three, it becomes the folder "/".
    EXPECT_EQ(wizard.edRemoteName->text(), QStringLiteral("/one.txt"));
    dialogs.Expect(QStringLiteral("OpenFileNames"), mrOk).Text = QStringLiteral("/home/me/b.txt\n/home/me/c.txt");
    wizard.btnLocalBrowse->click();
    // A further choice adds to the memo and does not replace what is there.
    EXPECT_EQ(wizard.memLocalFiles->toPlainText(), QStringLiteral("/home/me/one.txt\n/home/me/b.txt\n/home/me/c.txt"));
    EXPECT_EQ(wizard.edRemoteName->text(), QStringLiteral("/"));

    // A file to download need not exist: the save dialog asks for it.
    wizard.chkbxMultipleFiles->click();
    // The type is on the first page, so changing it means going back and then forward again, which
    // sets up the objects page for the new type.
    wizard.btBack->click();
    wizard.rbDownload->setChecked(true);
    wizard.btNext->click();
    dialogs.Expect(QStringLiteral("SaveFileName"), mrOk, QStringLiteral("File to download")).Text =
        QStringLiteral("/home/me/new.txt");
    wizard.btnLocalBrowse->click();
    EXPECT_EQ(wizard.edLocalName->text(), QStringLiteral("/home/me/new.txt"));
    EXPECT_EQ(wizard.edRemoteName->text(), QStringLiteral("/new.txt"));
}

TEST(TaskWizard, FinishFillsTheTask)
{
    TScriptedDialogs dialogs;
    TOrvoFTPTask task;
    // The wizard has no control for the comment or the status set here, so both must come through
    // Finish untouched.
    task.Comments = QStringLiteral("kept");
    task.SetStatus(TTaskStatus::tsDisabled);
    // The steps are handed over before the wizard starts, since ExecuteTaskWizard returns only
    // after the form has closed. They run on the open form.
    OnModal<TWizardForm>([&dialogs](TWizardForm &AWizard) {
        AWizard.ShowProfile(QStringLiteral("\\\\ovp\\Work\\"));
        AWizard.rbUpload->setChecked(true);
        AWizard.btNext->click();
        AWizard.chkbxMultipleFiles->click();
        dialogs.Expect(QStringLiteral("OpenFileNames"), mrOk).Text =
            QStringLiteral("/home/me/a.txt\n/home/me/b.txt\n/home/me/c.txt");
        AWizard.btnLocalBrowse->click();
        // The test creates none of these files, yet Next is enabled: the check for existence made
        // on a single upload does not apply to a list.
        EXPECT_TRUE(AWizard.btNext->isEnabled());
        AWizard.btNext->click();
        EXPECT_EQ(AWizard.btNext->text(), QStringLiteral("Finish"));
        AWizard.SchedulePage->cbScheduleTask->setCurrentIndex(stDaily);
        AWizard.SchedulePage->seDaily->setValue(3);
        AWizard.SchedulePage->chkRepeatTask->setChecked(true);
        AWizard.SchedulePage->seRepeatInterval->setValue(2);
        AWizard.SchedulePage->cbTimeUnits->setCurrentIndex(1);
        // On the last page the same button is Finish, so this third click closes the form and
        // makes ExecuteTaskWizard return true.
        AWizard.btNext->click();
    });
    EXPECT_TRUE(ExecuteTaskWizard(&task));
    // The list is stored as one string joined with ";", which is why the objects page refuses
    // names containing that character.
    EXPECT_EQ(task.LocalName, QStringLiteral("/home/me/a.txt;/home/me/b.txt;/home/me/c.txt"));
    EXPECT_EQ(task.RemoteName, QStringLiteral("/"));
    EXPECT_EQ(task.RemoteURL, QStringLiteral("\\\\ovp\\Work\\"));
    EXPECT_EQ(task.TaskType, ttPut);
    EXPECT_FALSE(task.IsFolder);
    EXPECT_EQ(task.ScheduleTask, stDaily);
    EXPECT_EQ(task.DaysInterval, 3);
    EXPECT_TRUE(task.RepeatTask);
    // 2 in hours is stored as 2 * 60 = 120 minutes.
    EXPECT_EQ(task.MinutesInterval, 120u);
    EXPECT_EQ(task.SynchroOptions, AllSynchroOptions);
    EXPECT_EQ(task.Comments, QStringLiteral("kept"));
    EXPECT_EQ(task.Status(), TTaskStatus::tsDisabled);
}

TEST(TaskWizard, SynchronisationEndsWithoutTransferRules)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TScriptedDialogs dialogs;
    TOrvoFTPTask task;
    // Transfer rules are accepted while the type is still upload, and then the type changes to
    // synchronising. Finish must drop those rules and keep only the synchronisation options.
    OnModal<TWizardForm>([&dialogs, &dir](TWizardForm &AWizard) {
        AWizard.ShowProfile(QStringLiteral("\\\\ovp\\Work\\"));
        AWizard.rbUpload->setChecked(true);
        // The answers given here all differ from the values expected after Finish, so a rule that
        // slipped through to the task would show.
        auto &rules = dialogs.Expect(QStringLiteral("ExecuteTaskTransferRules"), mrOk, QStringLiteral("upload"));
        rules.Check = true;
        rules.Choice = ncUnique;
        rules.Number = static_cast<int>(TEncryptionMethod::tmBlowFish);
        rules.Text = QStringLiteral("secret");
        AWizard.btnAdvanced->click();
        AWizard.rbSynchronize->setChecked(true);
        // The dialog must be offered 15 and answers 0x09, bits 0 and 3, which has to reach the
        // task as it is.
        dialogs.Expect(QStringLiteral("ExecuteTaskSynchroRules"), mrOk, QStringLiteral("15")).Number = 0x09;
        AWizard.btnAdvanced->click();
        AWizard.btNext->click();
        // A synchronised folder has to exist for Next to be enabled, hence the temporary
        // directory.
        AWizard.edLocalName->setText(dir.path() + u'/');
        AWizard.edRemoteName->setText(QStringLiteral("/www/"));
        AWizard.btNext->click();
        AWizard.btNext->click();
    });
    EXPECT_TRUE(ExecuteTaskWizard(&task));
    EXPECT_EQ(task.TaskType, ttSynchronize);
    EXPECT_TRUE(task.IsFolder);
    EXPECT_FALSE(task.DeleteFileAfter);
    EXPECT_EQ(task.NameCollision, ncOverwrite);
    EXPECT_EQ(task.EncMethod, TEncryptionMethod::tmNone);
    EXPECT_EQ(task.EncPassword, QString());
    EXPECT_EQ(task.SynchroOptions, 0x09);
}

TEST(TaskWizard, WeeklyTaskShowsTheWeeklyBox)
{
    TOrvoFTPTask task;
    task.ScheduleTask = stWeekly;
    TWizardForm wizard;
    // Loading a weekly task must already set up the schedule page, although the wizard has not
    // reached it yet.
    wizard.Load(task);
    EXPECT_FALSE(wizard.SchedulePage->grWeekly->isHidden());
    EXPECT_TRUE(wizard.SchedulePage->grOnce->isHidden());
    EXPECT_TRUE(wizard.SchedulePage->grDaily->isHidden());
    // The wizard's own caption of the shared page's box.
    EXPECT_EQ(wizard.SchedulePage->chkDeleteCompleted->text(), QStringLiteral("Delete task after successful completion"));
    EXPECT_EQ(wizard.windowTitle(), QStringLiteral("ORVO-FTP Schedule Wizard"));
}

TEST(TaskWizard, CancelAsksAndNoKeepsThePage)
{
    TScriptedDialogs dialogs;
    TOrvoFTPTask task;
    task.RemoteURL = QStringLiteral("\\\\ovp\\Site\\");
    // The whole task as bytes, so that the comparison after Cancel covers every field the stream
    // holds and not just the names typed below.
    const QByteArray before = TaskToStream(task);
    OnModal<TWizardForm>([&dialogs](TWizardForm &AWizard) {
        EXPECT_EQ(AWizard.edProfile->text(), QStringLiteral("Site")) << "the site's name, not its path";
        // Next works without ShowProfile here, because the task brings its site along.
        AWizard.btNext->click();
        AWizard.edLocalName->setText(QStringLiteral("/tmp/x"));
        AWizard.edRemoteName->setText(QStringLiteral("/x"));
        // The first answer is No: the form must stay open on the same page. Only the Yes to the
        // second question closes it.
        dialogs.Expect(QStringLiteral("MessageDlg"), mrNo, QStringLiteral("Are you sure want to exit the wizard?"));
        AWizard.btClose->click();
        EXPECT_TRUE(AWizard.isVisible());
        EXPECT_EQ(AWizard.PageControl->currentWidget(), AWizard.tsObjects);
        // Part of the message is enough for the script to match it.
        dialogs.Expect(QStringLiteral("MessageDlg"), mrYes, QStringLiteral("exit the wizard"));
        AWizard.btClose->click();
    });
    EXPECT_FALSE(ExecuteTaskWizard(&task));
    EXPECT_EQ(TaskToStream(task), before);
    // A null task gives false. No steps are queued for this call, so no form may open.
    EXPECT_FALSE(ExecuteTaskWizard(nullptr));
}

// Follows one task from the wizard to the task file, into a second storage and through Task
// Properties, where OK is pressed with nothing changed.
TEST(TaskWizard, WizardTaskThroughTheTaskFileOpensUnchangedInProperties)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString fileName = dir.filePath(QStringLiteral("tasklist.otl"));
    TOrvoFTPTaskStorage storage;
    TOrvoFTPTask *task = storage.TaskList().Add();
    {
        TScriptedDialogs dialogs;
        OnModal<TWizardForm>([](TWizardForm &AWizard) {
            AWizard.ShowProfile(QStringLiteral("\\\\ovp\\Work\\Site\\"));
            AWizard.rbDownloadFolder->setChecked(true);
            AWizard.btNext->click();
            AWizard.edLocalName->setText(QStringLiteral("/home/me/in/"));
            AWizard.edRemoteName->setText(QStringLiteral("/out/"));
            AWizard.edMask->setText(QStringLiteral("*.csv"));
            AWizard.btNext->click();
            AWizard.SchedulePage->cbScheduleTask->setCurrentIndex(stWeekly);
            // This adds Wednesday to the Monday that is checked by default, so the mask becomes
            // 0b101.
            AWizard.SchedulePage->WeekDays[2]->setChecked(true);
            AWizard.SchedulePage->seWeekly->setValue(2);
            AWizard.SchedulePage->chkRepeatTask->setChecked(true);
            // 90 minutes is no whole number of hours, so Properties must show 90 with the unit
            // still at minutes.
            AWizard.SchedulePage->seRepeatInterval->setValue(90);
            AWizard.btNext->click();
        });
        ASSERT_TRUE(ExecuteTaskWizard(task));
    }
    storage.SaveToFile(fileName);
    TOrvoFTPTaskStorage loaded;
    ASSERT_TRUE(loaded.LoadFromFile(fileName));
    ASSERT_EQ(loaded.TaskList().Count(), 1);
    TOrvoFTPTask *copy = loaded.TaskList().Items(0);
    // Taken after loading and before Properties opens, so a later difference can only come from
    // the Properties form.
    const QByteArray before = loaded.SaveToBytes();

    OnModal<TPropertiesForm>([](TPropertiesForm &AForm) {
        EXPECT_EQ(AForm.edLocalName->text(), QStringLiteral("/home/me/in/"));
        EXPECT_EQ(AForm.edRemoteName->text(), QStringLiteral("/out/"));
        // The form shows the path "\\ovp\Work\Site\" as its parts below the root, joined with " /
        // ".
        EXPECT_EQ(AForm.edProfile->text(), QStringLiteral("Work / Site"));
        EXPECT_EQ(AForm.edMask->text(), QStringLiteral("*.csv"));
        EXPECT_EQ(AForm.cbTaskType->currentIndex(), ttGet);
        EXPECT_EQ(AForm.SchedulePage->cbScheduleTask->currentIndex(), stWeekly);
        EXPECT_EQ(AForm.SchedulePage->seWeekly->value(), 2);
        EXPECT_TRUE(AForm.SchedulePage->WeekDays[0]->isChecked());
        EXPECT_TRUE(AForm.SchedulePage->WeekDays[2]->isChecked());
        EXPECT_EQ(AForm.SchedulePage->seRepeatInterval->value(), 90);
        EXPECT_EQ(AForm.SchedulePage->cbTimeUnits->currentIndex(), 0);
        AForm.btnOK->click();
    });
    ASSERT_TRUE(ExecuteTaskProperties({copy}));
    EXPECT_EQ(loaded.SaveToBytes(), before);
    // Equal bytes would also result if the file had lost these values before the first snapshot,
    // so they are checked against what the wizard was given.
    EXPECT_TRUE(copy->IsFolder);
    EXPECT_EQ(copy->MinutesInterval, 90u);
    EXPECT_EQ(copy->DaysOfTheWeek, 0b101u);
}
