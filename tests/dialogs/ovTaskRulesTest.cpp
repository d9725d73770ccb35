// The advanced settings of a task: which controls a download and an upload offer, when OK is
// possible, and what OK and Cancel hand back.
#include "dialogs/tasks/ovTaskRules.h"
#include "tests/dialogs/ModalDialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

// Checks the form behind a task's Advanced button, which serves two purposes with one set of tabs.
// ShowSynchroRules or ShowTransferRules comes first and picks the page; SynchroOptions or
// TransferRules then reads the controls back. Most tests drive the form directly, and the last one
// goes through the Execute routines to see that the caller's variables change only on OK.
TEST(TaskRules, DownloadOffersCollisionUploadOffersEncryption)
{
    for (const bool download : {true, false}) {
        SCOPED_TRACE(download ? "download" : "upload");
        TfrmTaskRules form;
        form.ShowTransferRules(download, false, ncResume, QStringLiteral("pw"), TEncryptionMethod::tmBlowFish);
        EXPECT_EQ(form.cbCollision->isEnabled(), download);
        EXPECT_EQ(form.lblCollision->isEnabled(), download);
        EXPECT_EQ(form.chkEncrypt->isEnabled(), !download);
        // The collision choice is kept even for an upload, where the list is disabled.
        EXPECT_EQ(form.cbCollision->currentIndex(), ncResume);
        // Page 1 holds the transfer rules and page 0 the synchronisation rules; the one not asked
        // for is hidden so the user can't switch to it.
        EXPECT_TRUE(form.PageControl->isTabVisible(1));
        EXPECT_FALSE(form.PageControl->isTabVisible(0));
        EXPECT_EQ(form.PageControl->currentWidget(), form.tsTransfer);
        EXPECT_TRUE(form.btnOK->isEnabled());
    }
}

// Encryption is off at first, so its controls are disabled and the empty password is no obstacle
// to OK.
TEST(TaskRules, EncryptionNeedsAPassword)
{
    TfrmTaskRules form;
    form.ShowTransferRules(false, false, ncOverwrite, QString(), TEncryptionMethod::tmNone);
    // The controls have different classes, and a braced list in a loop needs a single element
    // type, hence the casts to QWidget.
    for (QWidget *control : {static_cast<QWidget *>(form.cbEncryptionMethod), static_cast<QWidget *>(form.edPassword),
                             static_cast<QWidget *>(form.ckbHidePassword), static_cast<QWidget *>(form.lblMethod)})
        EXPECT_FALSE(control->isEnabled());
    // Ticking the box makes the password compulsory. One character is enough, and clearing the
    // text blocks OK again.
    form.chkEncrypt->setChecked(true);
    EXPECT_TRUE(form.edPassword->isEnabled());
    EXPECT_FALSE(form.btnOK->isEnabled());
    form.edPassword->setText(QStringLiteral("s"));
    EXPECT_TRUE(form.btnOK->isEnabled());
    form.edPassword->clear();
    EXPECT_FALSE(form.btnOK->isEnabled());
    // Without encryption the password no longer matters, so OK comes back although the field is
    // still empty.
    form.chkEncrypt->setChecked(false);
    EXPECT_TRUE(form.btnOK->isEnabled());
    // Hide starts checked and masks the password.
    EXPECT_EQ(form.edPassword->echoMode(), QLineEdit::Password);
    form.ckbHidePassword->setChecked(false);
    EXPECT_EQ(form.edPassword->echoMode(), QLineEdit::Normal);
}

// The list index stands for the method: 0 is tmRijnDael128, 2 is tmRijnDael256 and 4 is
// tmTrippleDES. With the box clear, method and password are handed back as none and empty, even
// though "c" is still in the field.
TEST(TaskRules, TransferValuesAfterOK)
{
    const struct
    {
        bool Encrypt;
        int Method;
        const char *Password;
        TEncryptionMethod EncMethod;
        const char *StoredPassword;
    } rows[] = {
        {true, 0, "a", TEncryptionMethod::tmRijnDael128, "a"},
        {true, 4, "b", TEncryptionMethod::tmTrippleDES, "b"},
        {false, 2, "c", TEncryptionMethod::tmNone, ""},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Password);
        TfrmTaskRules form;
        // Opening with a method other than tmNone ticks the box and selects that method.
        form.ShowTransferRules(false, false, ncOverwrite, QStringLiteral("old"), TEncryptionMethod::tmRijnDael256);
        EXPECT_TRUE(form.chkEncrypt->isChecked());
        EXPECT_EQ(form.cbEncryptionMethod->currentIndex(), 2);
        EXPECT_EQ(form.edPassword->text(), QStringLiteral("old"));
        form.chkEncrypt->setChecked(row.Encrypt);
        form.cbEncryptionMethod->setCurrentIndex(row.Method);
        form.edPassword->setText(QString::fromLatin1(row.Password));
        form.chkDeleteAfter->setChecked(true);
        form.cbCollision->setCurrentIndex(ncUnique);
        // These start with values that differ from the expected deletion and collision results, so
        // an output left unwritten would be noticed.
        bool deleteAfter = false;
        TNameCollision collision = ncOverwrite;
        QString password;
        TEncryptionMethod method = TEncryptionMethod::tmNone;
        form.TransferRules(deleteAfter, collision, password, method);
        EXPECT_TRUE(deleteAfter);
        EXPECT_EQ(collision, ncUnique);
        EXPECT_EQ(method, row.EncMethod);
        EXPECT_EQ(password, QString::fromLatin1(row.StoredPassword));
    }
}

// As in the folder synchronisation dialog, recursion alone can't be confirmed. The byte still
// comes back unchanged, even from a state in which OK is disabled.
TEST(TaskRules, SynchroRulesNeedNameDateOrSize)
{
    const struct
    {
        TSynchroOptions Options;
        bool OK;
    } rows[] = {{0x08, false}, {0x00, false}, {0x01, true}, {0x02, true}, {0x04, true}, {0x0F, true}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Options);
        TfrmTaskRules form;
        form.ShowSynchroRules(row.Options);
        EXPECT_EQ(form.PageControl->currentWidget(), form.tsSynchro);
        EXPECT_FALSE(form.PageControl->isTabVisible(1));
        EXPECT_EQ(form.btnOK->isEnabled(), row.OK);
        EXPECT_EQ(form.SynchroOptions(), row.Options);
    }
    TfrmTaskRules form;
    form.ShowSynchroRules(0x0F);
    for (QCheckBox *box : {form.ckbByName, form.ckbByDate, form.ckbBySize})
        box->setChecked(false);
    EXPECT_TRUE(form.ckbRecurseFolders->isChecked());
    EXPECT_FALSE(form.btnOK->isEnabled());
    form.ckbBySize->setChecked(true);
    EXPECT_TRUE(form.btnOK->isEnabled());
    // Clearing three boxes took 0x0F down to 0x08; ticking size adds 0x04, which makes 0x0C.
    EXPECT_EQ(form.SynchroOptions(), 0x0C);
}

TEST(TaskRules, EntryRoutinesRewriteOnlyOnOK)
{
    TSynchroOptions options = 0x0F;
    OnModal<TfrmTaskRules>([](TfrmTaskRules &AForm) {
        AForm.ckbByName->setChecked(false);
        AForm.btnOK->click();
    });
    EXPECT_TRUE(ExecuteTaskSynchroRules(options));
    // Dropping the name bit, 0x01, turns 0x0F into 0x0E. The cancelled call below starts from that
    // byte and must leave it alone.
    EXPECT_EQ(options, 0x0E);
    OnModal<TfrmTaskRules>([](TfrmTaskRules &AForm) {
        AForm.ckbByDate->setChecked(false);
        AForm.btnCancel->click();
    });
    EXPECT_FALSE(ExecuteTaskSynchroRules(options));
    EXPECT_EQ(options, 0x0E);

    bool deleteAfter = false;
    TNameCollision collision = ncSkip;
    QString password = QStringLiteral("kept");
    TEncryptionMethod method = TEncryptionMethod::tmBlowFish;
    OnModal<TfrmTaskRules>([](TfrmTaskRules &AForm) {
        AForm.chkDeleteAfter->setChecked(true);
        AForm.btnCancel->click();
    });
    // The first argument, true, asks for a download. All four variables must survive Cancel,
    // including deleteAfter, whose box was ticked in the handler.
    EXPECT_FALSE(ExecuteTaskTransferRules(true, deleteAfter, collision, password, method));
    EXPECT_FALSE(deleteAfter);
    EXPECT_EQ(collision, ncSkip);
    EXPECT_EQ(password, QStringLiteral("kept"));
    EXPECT_EQ(method, TEncryptionMethod::tmBlowFish);
    OnModal<TfrmTaskRules>([](TfrmTaskRules &AForm) {
        AForm.chkDeleteAfter->setChecked(true);
        AForm.cbCollision->setCurrentIndex(ncResume);
        AForm.btnOK->click();
    });
    EXPECT_TRUE(ExecuteTaskTransferRules(true, deleteAfter, collision, password, method));
    EXPECT_TRUE(deleteAfter);
    EXPECT_EQ(collision, ncResume);
    // A download's encryption box is not offered, but keeps the method it came with.
    EXPECT_EQ(method, TEncryptionMethod::tmBlowFish);
}
