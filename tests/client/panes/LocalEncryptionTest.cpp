// The local pane's Encrypt, Decrypt and "Encryption settings..." on a shown window: method and
// pass phrase come from the defaults or the settings dialog, files are written beside the
// selected ones, and every file that fails is reported while the run goes on.
#include "client/mainform/ovActionStateRefresher.h"
#include "client/panes/ovLocalExplorer.h"
#include "client/panes/ovLocalFileListModel.h"
#include "client/panes/ovSortListView.h"
#include "engine/ciphers/hashtools.h"
#include "tests/client/MainFormTesting.h"
#include "tests/support/TestBytes.h"
#include "tests/support/TestText.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QItemSelectionModel>

namespace {

// Gives each test a shown main window whose local pane stands in an empty "work" folder. Run
// drives the real actions, while Dialogs supplies the answers a user would give; the expected
// questions must be queued before the action that asks them.
class LocalEncryptionTest : public MainFormTest
{
protected:
    void SetUp() override
    {
        MainFormTest::SetUp();
        MakeWindow();
        ShowWindow();
        Pane = Window->LocalExplorer();
        // The startup lock is lifted before the folder is chosen, and the last check makes sure
        // that the pane really went there.
        Pane->SetStartupLocked(false);
        ASSERT_TRUE(QDir(Folder.path()).mkpath(Q("work")));
        // The trailing slash lets tests append a file name directly, and it matches the form in
        // which the pane reports its folder.
        Work = Folder.filePath(Q("work")) + u'/';
        Pane->SetSelectedFolder(Work);
        ASSERT_EQ(Pane->SelectedLocalFolder(), Work);
    }

    // True only if all bytes were accepted. An existing file is replaced, and the file is closed
    // on return, before any action reads it.
    static bool Write(const QString &APath, const QByteArray &AContent)
    {
        QFile file(APath);
        return file.open(QIODevice::WriteOnly) && file.write(AContent) == AContent.size();
    }
    // A file that cannot be opened reads as empty, so comparing with non-empty content fails as it
    // should.
    static QByteArray Read(const QString &APath)
    {
        QFile file(APath);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Hidden entries and folders are included, so any leftover or unexpected output shows up in
    // the comparison.
    QStringList Entries() const
    {
        return QDir(Work).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
    }
    /// Shows the folder afresh, selects ANames and runs the action.
    void Run(const char *AAction, const QStringList &ANames)
    {
        // The tests change the folder behind the pane's back, so the list is read again before
        // rows are looked up by name.
        Pane->RefreshFiles(Work);
        QItemSelectionModel *selection = Pane->Files()->selectionModel();
        selection->clear();
        const std::vector<TLocalFileRow> &rows = Pane->FileRows()->Rows();
        for (size_t i = 0; i < rows.size(); ++i) {
            // Select adds to the selection without clearing it, so several names end up selected
            // together. The position in Rows() serves as the model row.
            if (ANames.contains(rows[i].Name))
                selection->select(Pane->FileRows()->index(int(i), 0),
                                  QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
        // Catches a name that is not in the list, which would otherwise silently run the action on
        // fewer files. A failed ASSERT leaves only Run, not the calling test.
        ASSERT_EQ(Pane->GetSelectedFileNames().size(), ANames.size());
        // The action's enabled state depends on the selection just made, so it is brought up to
        // date before it is checked.
        Window->ActionStates().Refresh();
        QAction *action = Window->findChild<QAction *>(QLatin1String(AAction));
        ASSERT_TRUE(action && action->isEnabled()) << AAction;
        action->trigger();
        EXPECT_TRUE(Window->isEnabled());
    }

    TLocalExplorer *Pane = nullptr;
    QString Work;
};

TEST_F(LocalEncryptionTest, EncryptAsksUntilTheChoiceIsSavedAsDefault)
{
    const QByteArray plain = PseudoRandomBytes(5000, 1);
    ASSERT_TRUE(Write(Work + Q("a.txt"), plain));

    // Cancel, and a choice without a method, write nothing and change nothing.
    Dialogs.Expect(Q("EncryptionSettings"), mrCancel, Q("Encrypt\nmethod 0\npassword "));
    // The two answers serve the two runs below in turn: the first is cancelled, the second is
    // accepted with a pass phrase but method 0.
    Dialogs.Expect(Q("EncryptionSettings"), mrOk, Q("method 0")).Text = Q("pw");
    Run("aEncryptLocal", {Q("a.txt")});
    Run("aEncryptLocal", {Q("a.txt")});
    EXPECT_EQ(Entries(), QStringList{Q("a.txt")});
    EXPECT_EQ(g_EncMethod, 0);

    // Not saved: the method chosen becomes the last one only.
    TScriptedDialogs::TAnswer &first = Dialogs.Expect(Q("EncryptionSettings"), mrOk, Q("Encrypt\nmethod 0\npassword "));
    // Number is the method and Text the pass phrase. Check, left unset here, decides whether both
    // become the defaults, so g_EncMethod stays 0 and the next run asks again.
    first.Number = 3;
    first.Text = Q("first");
    Run("aEncryptLocal", {Q("a.txt")});
    EXPECT_EQ(Dialogs.Asked.last(), Q("EncryptionSettings: Encrypt\nmethod 0\npassword "));
    EXPECT_EQ(Entries(), (QStringList{Q("a.txt"), Q("a.txt.enc")}));
    EXPECT_EQ(Read(Work + Q("a.txt")), plain);
    EXPECT_EQ(g_LastEncMethod, 3);
    EXPECT_EQ(g_EncMethod, 0);
    EXPECT_TRUE(g_EncPW.isEmpty());
    // Removed so that the output of the next run cannot be mistaken for this one.
    ASSERT_TRUE(QFile::remove(Work + Q("a.txt.enc")));

    // Asked again, preset with the last method and no pass phrase; saved this time.
    TScriptedDialogs::TAnswer &second = Dialogs.Expect(Q("EncryptionSettings"), mrOk, Q("Encrypt\nmethod 3"));
    second.Number = 5;
    second.Text = Q("second");
    second.Check = true;
    Run("aEncryptLocal", {Q("a.txt")});
    EXPECT_EQ(Dialogs.Asked.last(), Q("EncryptionSettings: Encrypt\nmethod 3\npassword "));
    EXPECT_EQ(g_EncMethod, 5);
    EXPECT_EQ(g_LastEncMethod, 5);
    EXPECT_NE(g_EncPW, Q("second")) << "kept enciphered";
    EXPECT_EQ(DecryptText(g_EncPW), Q("second"));
    ASSERT_TRUE(QFile::remove(Work + Q("a.txt.enc")));

    // The defaults now answer without a question.
    Run("aEncryptLocal", {Q("a.txt")});
    // Decrypting with the saved pass phrase and triple DES shows that method 5 was really used,
    // and not just remembered.
    ASSERT_TRUE(DecryptLocalFile(Work + Q("a.txt.enc"), Work + Q("check"), Q("second"), {},
                                 TEncryptionMethod::tmTrippleDES));
    EXPECT_EQ(Read(Work + Q("check")), plain);
}

TEST_F(LocalEncryptionTest, EachFileIsWrittenBesideItselfAndFailuresAreReportedOneByOne)
{
    // With a method and a pass phrase as defaults, no settings dialog is expected in this test,
    // only the error messages.
    g_EncMethod = 3;
    g_EncPW = EncryptText(Q("pw"));
    const QByteArray b = PseudoRandomBytes(70000, 2), c = PseudoRandomBytes(100, 3), x = PseudoRandomBytes(40, 4);
    ASSERT_TRUE(Write(Work + Q("b.src"), b));
    // The upper-case ending checks that ".enc" is recognised in any case and that the rest of the
    // name keeps its spelling: "b.TXT.ENC" becomes "b.TXT".
    ASSERT_TRUE(EncryptLocalFile(Work + Q("b.src"), Work + Q("b.TXT.ENC"), Q("pw"), {}, TEncryptionMethod::tmRijnDael256));
    ASSERT_TRUE(Write(Work + Q("c.src"), c));
    // Encrypted with Blowfish while the default is method 3, so decrypting it has to fail.
    ASSERT_TRUE(EncryptLocalFile(Work + Q("c.src"), Work + Q("c.enc"), Q("pw"), {}, TEncryptionMethod::tmBlowFish));
    ASSERT_TRUE(Write(Work + Q("x.pgp"), x));
    ASSERT_TRUE(QDir(Work).mkdir(Q("dir.enc")));
    // With the sources gone, a new name in the listing can only come from the decryption. No "c"
    // appears there, so the refused file leaves no output behind.
    ASSERT_TRUE(QFile::remove(Work + Q("b.src")));
    ASSERT_TRUE(QFile::remove(Work + Q("c.src")));

    // Another method, and a name without ".enc" (its own target), are refused; the folder is
    // passed over.
    Dialogs.Expect(Q("MessageDlg"), mrOk, Q("Unable to decrypt file \"") + Work + Q("c.enc\"! Please check"));
    Dialogs.Expect(Q("MessageDlg"), mrOk, Q("Unable to decrypt file \"") + Work + Q("x.pgp\"! Please check"));
    Run("aDecryptLocal", {Q("b.TXT.ENC"), Q("c.enc"), Q("dir.enc"), Q("x.pgp")});
    EXPECT_EQ(Entries(), (QStringList{Q("b.TXT"), Q("b.TXT.ENC"), Q("c.enc"), Q("dir.enc"), Q("x.pgp")}));
    EXPECT_EQ(Read(Work + Q("b.TXT")), b);
    EXPECT_EQ(Read(Work + Q("x.pgp")), x);
    EXPECT_TRUE(QDir(Work + Q("dir.enc")).isEmpty());

    // A target that cannot be written fails that file only.
    ASSERT_TRUE(QDir(Work).mkdir(Q("c.enc.enc")));
    Dialogs.Expect(Q("MessageDlg"), mrOk, Q("Unable to encrypt file \"") + Work + Q("c.enc\"!"));
    Run("aEncryptLocal", {Q("b.TXT"), Q("c.enc")});
    EXPECT_TRUE(QDir(Work + Q("c.enc.enc")).isEmpty());
    // "b.TXT.enc" is a different file from "b.TXT.ENC" where file names are case-sensitive. It
    // must decrypt to the original bytes although the other file in the same run failed.
    ASSERT_TRUE(DecryptLocalFile(Work + Q("b.TXT.enc"), Work + Q("check"), Q("pw"), {},
                                 TEncryptionMethod::tmRijnDael256));
    EXPECT_EQ(Read(Work + Q("check")), b);
}

TEST_F(LocalEncryptionTest, SettingsEditTheDefaultsOnOKOnly)
{
    g_EncMethod = 2;
    g_EncPW = EncryptText(Q("old"));
    QAction *settings = Window->findChild<QAction *>(Q("aEncryptionSettings"));
    ASSERT_NE(settings, nullptr);

    // The question carries "old" in readable form, although g_EncPW holds it enciphered: the
    // dialog is filled with the deciphered pass phrase.
    Dialogs.Expect(Q("EncryptionSettings"), mrCancel, Q("\nmethod 2\npassword old\ndefaults"));
    settings->trigger();
    EXPECT_EQ(g_EncMethod, 2);
    EXPECT_EQ(DecryptText(g_EncPW), Q("old"));

    TScriptedDialogs::TAnswer &answer = Dialogs.Expect(Q("EncryptionSettings"), mrOk, Q("defaults"));
    answer.Number = 4;
    answer.Text = Q("new");
    settings->trigger();
    EXPECT_EQ(g_EncMethod, 4);
    // The global must never hold the typed text itself; only deciphering it gives "new" back.
    EXPECT_NE(g_EncPW, Q("new"));
    EXPECT_EQ(DecryptText(g_EncPW), Q("new"));

    // The defaults may be cleared.
    Dialogs.Expect(Q("EncryptionSettings"), mrOk, Q("method 4\npassword new\ndefaults"));
    // The answer sets neither number nor text, so OK stores method 0 and leaves g_EncPW empty.
    settings->trigger();
    EXPECT_EQ(g_EncMethod, 0);
    EXPECT_TRUE(g_EncPW.isEmpty());
}

} // namespace
