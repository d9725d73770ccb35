// The Quick View choice: OK for "View with..." only with a program that can run, and the program
// comes back only for that answer.
#include "dialogs/editor/ovQuickViewDlg.h"
#include "tests/dialogs/ModalDialogs.h"
#include "tests/support/ScriptedDialogs.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

namespace {

// A file with the given permissions in ADir.
QString makeFile(const QTemporaryDir &ADir, const char *AName, QFile::Permissions APermissions)
{
    // Returns the full path, which the tests type into the program field. The checks here are
    // EXPECT and not ASSERT because an ASSERT returns without a value and cannot stand in a
    // function that returns a QString.
    const QString path = QDir(ADir.path()).filePath(QLatin1String(AName));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\n");
    file.close();
    // setPermissions replaces the whole set instead of adding to it, so a caller passes the read
    // and write bits along with the executable one.
    EXPECT_TRUE(file.setPermissions(APermissions));
    return path;
}

} // namespace

TEST(QuickViewDlg, OKNeedsAnExistingProgramForViewWith)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The two files differ only in ExeOwner, so the row for the plain file fails for the missing
    // bit and for nothing else.
    const QFile::Permissions readable = QFile::ReadOwner | QFile::WriteOwner;
    const QString program = makeFile(dir, "viewer", readable | QFile::ExeOwner);
    const QString plain = makeFile(dir, "notes.txt", readable);
    QDir(dir.path()).mkdir(QStringLiteral("folder"));
    QFile::link(program, QDir(dir.path()).filePath(QStringLiteral("link")));
    const struct
    {
        const char *Name;
        QString Application;
        bool OK;
    } rows[] = {
        {"program", program, true},
        {"link to a program", QDir(dir.path()).filePath(QStringLiteral("link")), true},
        {"missing program", QDir(dir.path()).filePath(QStringLiteral("missing")), false},
        {"folder", QDir(dir.path()).filePath(QStringLiteral("folder")), false},
        {"file without the executable bit", plain, false},
        {"nothing", QString(), false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Name);
        // Each row gets a new form, so the choice starts at its default and no state carries over
        // from the row before.
        TfrmQuickViewDlg form(nullptr, QStringLiteral("Cannot start"), QStringLiteral("No such program"));
        form.cbApplication->setEditText(row.Application);
        // The text is already in the field here, even for the bad rows. OK stays enabled because
        // the program counts only once "View with..." is chosen.
        EXPECT_TRUE(form.btnOK->isEnabled());
        EXPECT_FALSE(form.cbApplication->isEnabled());
        form.rbViewWith->click();
        EXPECT_TRUE(form.cbApplication->isEnabled());
        EXPECT_TRUE(form.btnSelectApp->isEnabled());
        EXPECT_EQ(form.btnOK->isEnabled(), row.OK);
        // The unusable program is still in the field. Leaving "View with..." must be enough to
        // bring OK back.
        form.rbTextEditor->click();
        EXPECT_TRUE(form.btnOK->isEnabled());
        EXPECT_FALSE(form.btnSelectApp->isEnabled());
    }
}

TEST(QuickViewDlg, ApplicationComesBackOnlyForViewWith)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString program = makeFile(dir, "viewer", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const struct
    {
        const char *Name;
        // No form exists when the table is built, so a row holds a pointer to member and applies
        // it to the form that opens later.
        QRadioButton *TfrmQuickViewDlg::*Option; // null: Cancel
        int Expected;
    } rows[] = {
        {"internal viewer", &TfrmQuickViewDlg::rbInternalViewer, 1},
        {"text editor", &TfrmQuickViewDlg::rbTextEditor, 2},
        {"view with", &TfrmQuickViewDlg::rbViewWith, 3},
        {"cancel", nullptr, 0},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Name);
        // The handler is set before ExecuteQuickViewDialog is called, because that call returns
        // only after the dialog was answered.
        OnModal<TfrmQuickViewDlg>([&](TfrmQuickViewDlg &AForm) {
            EXPECT_EQ(AForm.lblMessage->text(), QStringLiteral("<b>Could not start</b>"));
            EXPECT_EQ(AForm.lblError->textFormat(), Qt::PlainText);
            // The program is typed in for every row, Cancel included, so an empty result comes
            // from the answer and not from an empty field.
            AForm.cbApplication->setEditText(program);
            if (!row.Option)
                return AForm.btnCancel->click();
            (AForm.*row.Option)->click();
            AForm.btnOK->click();
        });
        // Starts with a text so that the last check proves the call clears it: answers 0, 1 and 2
        // must leave an empty string, not "left over".
        QString application = QStringLiteral("left over");
        EXPECT_EQ(ExecuteQuickViewDialog(QStringLiteral("<b>Could not start</b>"), QStringLiteral("Error 2"), application),
                  row.Expected);
        EXPECT_EQ(application, row.Expected == 3 ? program : QString());
    }
}

TEST(QuickViewDlg, TheProgramDialogFillsTheField)
{
    TScriptedDialogs dialogs;
    TfrmQuickViewDlg form(nullptr, QString(), QString());
    form.rbViewWith->click();
    // The answer is queued before the click that opens the dialog. Its Text is the file name the
    // dialog hands back.
    dialogs.Expect(QStringLiteral("OpenProgramName"), mrOk, QStringLiteral("Select application to open file")).Text =
        QStringLiteral("/bin/sh");
    form.btnSelectApp->click();
    EXPECT_EQ(form.cbApplication->currentText(), QStringLiteral("/bin/sh"));
    EXPECT_TRUE(form.btnOK->isEnabled());
}
