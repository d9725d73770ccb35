// The key-pair generator: when "Generate" is possible, the refused choices, the question before a
// key file is replaced, and a real pair written through the form.
#include "dialogs/connect/ovGenerate.h"
#include "platform/core/AtomicFile.h"
#include "tests/engine/sites/SitesFileHelpers.h"
#include "tests/support/ScriptedDialogs.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The exists flag is dropped, so the answer does not tell a missing file from an empty one.
// Files() shows which names are there.
QByteArray readAll(const QString &AFileName)
{
    QByteArray data;
    bool exists = false;
    ReadWholeFile(AFileName, data, exists);
    return data;
}

class GenerateTest : public ::testing::Test
{
protected:
    // A fatal failure in SetUp() keeps the test body from running, so no test writes to a folder
    // that could not be made.
    void SetUp() override { ASSERT_TRUE(FDir.isValid()); }
    QString Path(const char *AName) const { return QDir(FDir.path()).filePath(QLatin1String(AName)); }
    // Gives a state in which Generate is possible, provided the password is empty or has at least
    // five characters. Bits index 0 is 2048 and index 1 is 3072.
    void Fill(TfrmGenerate &AForm, const QString &APassword, int ABitsIndex = 0)
    {
        AForm.cbBits->setCurrentIndex(ABitsIndex);
        AForm.edPassword->setText(APassword);
        AForm.edConfirm->setText(APassword);
        AForm.edPrivateKey->setText(Path("id_rsa"));
        AForm.edPublicKey->setText(Path("id_rsa.pub"));
    }
    // Lists plain files only and sorts them by name, so an empty answer means that nothing was
    // written to the folder.
    QStringList Files() const { return QDir(FDir.path()).entryList(QDir::Files); }

    // Each test has its own fixture object and so starts with an empty folder, which goes away
    // with the object.
    QTemporaryDir FDir;
};

} // namespace

TEST_F(GenerateTest, GenerateNeedsMatchingPasswordsAndTwoDifferentNames)
{
    // A relative name, to be matched with the same name under the current folder given as an
    // absolute path.
    const QString cwdName = QStringLiteral("key");
    // The refused rows each break one rule. An empty password is allowed, otherwise five
    // characters are the least: "abcde" passes and "abcd" does not. In the last row the folder x
    // does not exist, so the two names have to be compared as cleaned paths, without help from the
    // disk.
    const struct
    {
        const char *Name;
        const char *Password;
        const char *Confirm;
        QString Private;
        QString Public;
        bool Enabled;
    } rows[] = {
        {"empty password", "", "", Path("a"), Path("a.pub"), true},
        {"five characters", "abcde", "abcde", Path("a"), Path("a.pub"), true},
        {"four characters", "abcd", "abcd", Path("a"), Path("a.pub"), false},
        {"passwords differ", "abcdef", "abcdeg", Path("a"), Path("a.pub"), false},
        {"only the confirmation", "", "abcdef", Path("a"), Path("a.pub"), false},
        {"blank private name", "", "", QStringLiteral("  "), Path("a.pub"), false},
        {"blank public name", "", "", Path("a"), QString(), false},
        {"the same name", "", "", Path("a"), Path("a"), false},
        {"the same file by another path", "", "", cwdName, QDir::current().filePath(cwdName), false},
        {"the same file through ..", "", "", Path("a"), FDir.path() + QStringLiteral("/x/../a"), false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Name);
        TfrmGenerate form;
        form.edPassword->setText(QString::fromUtf8(row.Password));
        form.edConfirm->setText(QString::fromUtf8(row.Confirm));
        form.edPrivateKey->setText(row.Private);
        form.edPublicKey->setText(row.Public);
        // The state is read right after the last edit, without a click, so the button has to
        // follow the text of the fields.
        EXPECT_EQ(form.btnGenerate->isEnabled(), row.Enabled);
    }
}

TEST_F(GenerateTest, StartsWithRsa2048AndMaskedPasswords)
{
    TfrmGenerate form;
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Key Pair Generation"));
    EXPECT_EQ(form.cbKeyType->currentText(), QStringLiteral("RSA"));
    EXPECT_EQ(form.cbBits->currentText(), QStringLiteral("2048"));
    EXPECT_EQ(form.cbKeyType->count(), 2);
    // No size that is too weak for a new key is offered.
    QStringList sizes;
    for (int i = 0; i < form.cbBits->count(); ++i)
        sizes << form.cbBits->itemText(i);
    EXPECT_EQ(sizes, QStringList({QStringLiteral("2048"), QStringLiteral("3072")}));
    EXPECT_EQ(form.edPassword->echoMode(), QLineEdit::Password);
    EXPECT_EQ(form.edConfirm->echoMode(), QLineEdit::Password);
    EXPECT_FALSE(form.btnGenerate->isEnabled());
}

TEST_F(GenerateTest, UnusableChoicesAreRefusedAndWriteNothing)
{
    // DSA can still be chosen in the list, and the button stays enabled for it. The refusal comes
    // as a message after the click, for both sizes.
    const struct
    {
        const char *Name;
        int KeyType;
        int BitsIndex;
        const char *Why;
    } rows[] = {
        {"DSA of 2048 bits", 1, 0, "DSA keys are no longer accepted"},
        {"DSA of 3072 bits", 1, 1, "DSA keys are no longer accepted"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Name);
        TScriptedDialogs dialogs;
        TfrmGenerate form;
        Fill(form, QString(), row.BitsIndex);
        form.cbKeyType->setCurrentIndex(row.KeyType);
        dialogs.Expect(QStringLiteral("MessageDlg"), mrOk, QString::fromUtf8(row.Why));
        form.btnGenerate->click();
        // The folder was empty before, so an empty list shows that the refusal came before either
        // file was created.
        EXPECT_EQ(Files(), QStringList());
    }
}

TEST_F(GenerateTest, ExistingKeyFilesAreReplacedOnlyAfterYes)
{
    writeFile(Path("id_rsa"), "old private key");
    TScriptedDialogs dialogs;
    TfrmGenerate form;
    Fill(form, QStringLiteral("phrase"));
    dialogs.Expect(QStringLiteral("MessageDlg"), mrNo, Path("id_rsa") + QStringLiteral(" already exists"));
    form.btnGenerate->click();
    EXPECT_EQ(readAll(Path("id_rsa")), QByteArray("old private key"));
    // Only the private name existed. The "No" to it must also keep the public file from being
    // created, or half a new pair would lie beside the old key.
    EXPECT_EQ(Files(), QStringList{QStringLiteral("id_rsa")});

    writeFile(Path("id_rsa.pub"), "old public key");
    // "Yes" for the first file and "No" for the second leave both untouched, so both questions
    // have to be answered before the first write.
    dialogs.Expect(QStringLiteral("MessageDlg"), mrYes, Path("id_rsa") + QStringLiteral(" already exists"));
    dialogs.Expect(QStringLiteral("MessageDlg"), mrNo, Path("id_rsa.pub") + QStringLiteral(" already exists"));
    form.btnGenerate->click();
    EXPECT_EQ(readAll(Path("id_rsa")), QByteArray("old private key"));
    EXPECT_EQ(readAll(Path("id_rsa.pub")), QByteArray("old public key"));

    // A name the save dialog returned was asked about there already; one it extended was not.
    writeFile(Path("key.pvk"), "old private key");
    // This name comes back from the save dialog unchanged, so although the file exists no question
    // about it is scripted for Generate below.
    dialogs.Expect(QStringLiteral("SaveFileName"), mrOk, QStringLiteral("Private key file")).Text = Path("key.pvk");
    form.btnBrowsePrivate->click();
    // The chosen "key" becomes "key.pub", a name the save dialog never saw. That file exists by
    // the time of the click, so Generate has to ask about it.
    dialogs.Expect(QStringLiteral("SaveFileName"), mrOk, QStringLiteral("Public key file")).Text = Path("key");
    form.btnBrowsePublic->click();
    EXPECT_EQ(form.edPublicKey->text(), Path("key.pub"));
    writeFile(Path("key.pub"), "old public key");
    dialogs.Expect(QStringLiteral("MessageDlg"), mrYes, Path("key.pub") + QStringLiteral(" already exists"));
    dialogs.Expect(QStringLiteral("MessageDlg"), mrOk, QStringLiteral("Key pair generated successfully."));
    form.btnGenerate->click();
    EXPECT_TRUE(readAll(Path("key.pvk")).contains("PRIVATE KEY"));
    EXPECT_TRUE(readAll(Path("key.pub")).startsWith("ssh-rsa "));
}

TEST_F(GenerateTest, GeneratedPairIsWrittenAndTheFormStaysOpen)
{
    // The two accepted kinds of password: none, and one of exactly the shortest length.
    for (const QString &password : {QString(), QStringLiteral("five5")}) {
        SCOPED_TRACE(password.toStdString());
        // The files of the first round would otherwise bring up the replace question, for which no
        // answer is scripted.
        QFile::remove(Path("id_rsa"));
        QFile::remove(Path("id_rsa.pub"));
        TScriptedDialogs dialogs;
        TfrmGenerate form;
        form.show();
        Fill(form, password);
        // The Then step runs while the message is up, which is the only moment to see the form's
        // state before the click returns.
        dialogs.Expect(QStringLiteral("MessageDlg"), mrOk, QStringLiteral("Key pair generated successfully.")).Then =
            [&form] {
                // The form is usable again by the time the message shows.
                EXPECT_TRUE(form.isEnabled());
                EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
            };
        form.btnGenerate->click();
        EXPECT_TRUE(form.isVisible());
        const QByteArray publicKey = readAll(Path("id_rsa.pub"));
        EXPECT_TRUE(publicKey.startsWith("ssh-rsa "));
        // The public key is one line of two fields, the type and the encoded key. The single space
        // means no comment follows, and there is no closing line break.
        EXPECT_FALSE(publicKey.contains('\n'));
        EXPECT_EQ(publicKey.count(' '), 1);
        EXPECT_EQ(readAll(Path("id_rsa")).contains("ENCRYPTED"), !password.isEmpty());
        // Neither the group nor others may read the private key file, with or without a password.
        EXPECT_EQ(QFile::permissions(Path("id_rsa")) & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
    }
}

TEST_F(GenerateTest, FailedWriteShowsTheErrorAndFreesTheForm)
{
    TScriptedDialogs dialogs;
    TfrmGenerate form;
    form.show();
    Fill(form, QString());
    // The folder "missing" is never created, so writing the public key fails; the message has to
    // name that path.
    form.edPublicKey->setText(Path("missing/id_rsa.pub"));
    dialogs.Expect(QStringLiteral("MessageDlg"), mrOk, Path("missing/id_rsa.pub")).Then = [&form] {
        EXPECT_TRUE(form.isEnabled());
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    };
    form.btnGenerate->click();
    // Checked again after the click, since the state seen during the message could still change on
    // the way out.
    EXPECT_TRUE(form.isEnabled());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}
