// The quick-connection dialog with its history and the quick login prompt.
#include "dialogs/connect/ovOpenURL.h"
#include "dialogs/connect/ovQuickConnectHistory.h"
#include "dialogs/connect/ovQuickPW.h"

#include "tests/dialogs/KeyTyping.h"
#include "tests/dialogs/ModalDialogs.h"
#include "tests/support/ScriptedDialogs.h"

#include "engine/options/ovOptionsCommaText.h"
#include "engine/sites/ovRemoteFileStorageSitesLists.h"
#include "engine/sites/ovRemoteFileStorageSitesProfile.h"
#include "platform/registry/Registry.h"
#include "platform/registry/RegistryHive.h"
#include "tests/support/TestText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

QStringList list(std::initializer_list<const char *> AItems)
{
    QStringList items;
    for (const char *item : AItems)
        items << Q(item);
    return items;
}

// Starts without a saved history; the site lists hold "R&D" and "Web".
class QuickConnection : public ::testing::Test
{
protected:
    void SetUp() override
    {
        WriteStoredHistory(QString());
        CreateSiteLists();
        for (const char *name : {"Web", "R&D"})
            PersonalServers()->FTPServers().Add()->ProfileName = Q(name);
    }
    void TearDown() override { FreeSiteLists(); }

    // Puts a value into the registry as it stands; empty deletes it.
    static void WriteStoredHistory(const QString &AValue)
    {
        TRegistry registry;
        ASSERT_TRUE(registry.OpenKey(QuickConnectRegistryKey, true));
        if (AValue.isEmpty())
            registry.DeleteValue(QuickConnectHistoryValue);
        else
            registry.WriteString(QuickConnectHistoryValue, AValue);
        registry.CloseKey();
    }
    static QString StoredHistory()
    {
        TRegistry registry;
        return registry.OpenKeyReadOnly(QuickConnectRegistryKey) ? registry.ReadString(QuickConnectHistoryValue)
                                                                  : QString();
    }
};

} // namespace

TEST_F(QuickConnection, ButtonsFollowTheText)
{
    struct TCase
    {
        const char *Text;
        bool OK;
        bool Download; // enabled
    } const cases[] = {
        {"", false, false},
        {"   ", false, false},
        {"ftp://example.org/pub/file.txt", true, true},
        {"ftp://example.org/pub/archive.tar.gz", true, true},
        {"ftp://example.org/pub/", true, false},
        {"ftp://example.org/pub.d/readme", true, false},
        {"ftp://example.org", true, true}, // the host name's dots count as an extension
        {"example:21", true, false},
        {"C:\\dir.d\\name", true, false},
        {"  ftp://user@example.org/file.bin  ", true, true},
    };
    TfrmOpenURL form(nullptr, {}, QString());
    EXPECT_EQ(form.windowTitle(), Q("Quick Connection"));
    EXPECT_EQ(form.lblSelect->text(), Q("Select FTP server to connect to:"));
    EXPECT_EQ(form.HelpContext, 755);
    EXPECT_FALSE(form.btnOK->isEnabled());
    EXPECT_FALSE(form.chkDownload->isEnabled()) << "Download file starts disabled";
    for (const TCase &c : cases) {
        form.cbURL->setEditText(Q("ftp://example.org/file.zip"));
        form.chkDownload->setChecked(true);
        form.cbURL->setEditText(Q(c.Text));
        EXPECT_EQ(form.btnOK->isEnabled(), c.OK) << c.Text;
        EXPECT_EQ(QuickConnectCanConnect(Q(c.Text)), c.OK) << c.Text;
        if (!c.OK)
            continue;
        EXPECT_EQ(form.chkDownload->isEnabled(), c.Download) << c.Text;
        EXPECT_EQ(form.chkDownload->isChecked(), c.Download) << c.Text << ": disabled means unticked";
        EXPECT_EQ(QuickConnectNamesFile(Q(c.Text)), c.Download) << c.Text;
    }
}

TEST_F(QuickConnection, AnAddressFromTheClipboardIsPreset)
{
    TfrmOpenURL form(nullptr, list({"ftp://a/"}), Q("ftp://example.org/f.txt"));
    EXPECT_EQ(form.windowTitle(), Q("Quick Connection (URL detected on clipboard)"));
    EXPECT_EQ(form.cbURL->currentText(), Q("ftp://example.org/f.txt"));
    EXPECT_TRUE(form.btnOK->isEnabled());
    EXPECT_TRUE(form.chkDownload->isEnabled());
    EXPECT_FALSE(form.chkDownload->isChecked());

    TfrmOpenURL empty(nullptr, list({"ftp://a/"}), QString());
    EXPECT_EQ(empty.cbURL->currentText(), QString()) << "no history entry is preselected";
}

TEST_F(QuickConnection, HistoryAndSiteNamesMakeTheList)
{
    struct TCase
    {
        QStringList History;
        QStringList Sites;
        QStringList Entries;
    } const cases[] = {
        {{}, list({"R&D", "Web"}), list({"R&D", "Web"})},
        {list({"ftp://b/", "Web"}), list({"R&D", "Web"}), list({"ftp://b/", "Web", "R&D"})},
        {list({"web"}), list({"Web"}), list({"web", "Web"})}, // the same text and case only
    };
    for (const TCase &c : cases)
        EXPECT_EQ(QuickConnectEntries(c.History, c.Sites), c.Entries) << c.History.join(u',').toStdString();
}

TEST_F(QuickConnection, AnAcceptedTextGoesToTheTop)
{
    const QStringList ten = list({"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"});
    struct TCase
    {
        QStringList Entries;
        const char *Text;
        QStringList Expected;
    } const cases[] = {
        {{}, "ftp://a/", list({"ftp://a/"})},
        {list({"ftp://a/", "ftp://b/", "ftp://c/"}), "ftp://c/", list({"ftp://c/", "ftp://a/", "ftp://b/"})},
        {list({"ftp://a/", "FTP://B/"}), "ftp://b/", list({"ftp://b/", "ftp://a/"})}, // as typed, once
        {ten, "11", list({"11", "1", "2", "3", "4", "5", "6", "7", "8", "9"})},
        {ten, "5", list({"5", "1", "2", "3", "4", "6", "7", "8", "9", "10"})},
        {ten + list({"11", "12"}), "x", list({"x", "1", "2", "3", "4", "5", "6", "7", "8", "9"})},
    };
    for (const TCase &c : cases)
        EXPECT_EQ(AddQuickConnectEntry(c.Entries, Q(c.Text)), c.Expected) << c.Text;
}

TEST_F(QuickConnection, TheHistoryIsStoredEnciphered)
{
    const QStringList history = list({"ftp://user:s3cr3t-pw@example.org/", "R&D", "a \"quoted\", name"});
    SaveQuickConnectHistory(history);
    EXPECT_EQ(LoadQuickConnectHistory(), history);
    QFile hive(RegistryHive::FileNameOf(HKEY_CURRENT_USER));
    ASSERT_TRUE(hive.open(QIODevice::ReadOnly));
    const QByteArray stored = hive.readAll();
    EXPECT_TRUE(stored.contains("QuickConnect"));
    EXPECT_FALSE(stored.contains("s3cr3t")) << stored.toStdString();
    EXPECT_FALSE(stored.contains("example.org")) << stored.toStdString();

    SaveQuickConnectHistory(list({"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11"}));
    EXPECT_EQ(LoadQuickConnectHistory().size(), QuickConnectHistoryLimit);
}

TEST_F(QuickConnection, AnOldPlainHistoryStillLoads)
{
    const QStringList history = list({"ftp://example.org/", "ftp.example.com", "two words"});
    WriteStoredHistory(CommaTextOf(history));
    EXPECT_EQ(LoadQuickConnectHistory(), history);
    // Any length loads; only saving trims.
    WriteStoredHistory(Q("1,2,3,4,5,6,7,8,9,10,11,12"));
    EXPECT_EQ(LoadQuickConnectHistory().size(), 12);
    WriteStoredHistory(QString());
    EXPECT_EQ(LoadQuickConnectHistory(), QStringList());
}

TEST_F(QuickConnection, OkConnectsAndWritesTheListBack)
{
    SaveQuickConnectHistory(list({"ftp://old/", "ftp://example.org/pub/"}));
    OnModal<TfrmOpenURL>([](TfrmOpenURL &AForm) {
        EXPECT_EQ(AForm.Entries(), list({"ftp://old/", "ftp://example.org/pub/", "R&D", "Web"}));
        AForm.cbURL->setCurrentIndex(AForm.cbURL->findText(Q("R&D")));
        EXPECT_EQ(AForm.cbURL->currentText(), Q("R&D")) << "a site name is offered unchanged";
        AForm.btnOK->click();
    });
    bool download = true;
    EXPECT_EQ(TfrmOpenURL::Execute(QString(), download), Q("R&D"));
    EXPECT_FALSE(download);
    EXPECT_EQ(LoadQuickConnectHistory(), list({"R&D", "ftp://old/", "ftp://example.org/pub/", "Web"}));

    OnModal<TfrmOpenURL>([](TfrmOpenURL &AForm) {
        AForm.cbURL->setEditText(Q("FTP://example.org/pub/file.txt"));
        AForm.chkDownload->setChecked(true);
        AForm.btnOK->click();
    });
    EXPECT_EQ(TfrmOpenURL::Execute(QString(), download), Q("FTP://example.org/pub/file.txt"));
    EXPECT_TRUE(download);

    const QString stored = StoredHistory();
    OnModal<TfrmOpenURL>([](TfrmOpenURL &AForm) {
        AForm.cbURL->setEditText(Q("ftp://new/"));
        AForm.btnCancel->click();
    });
    download = true;
    EXPECT_EQ(TfrmOpenURL::Execute(Q("ftp://clip/"), download), QString());
    EXPECT_FALSE(download);
    EXPECT_EQ(StoredHistory(), stored) << "Cancel writes nothing";
}

TEST_F(QuickConnection, TheSeamAnswersWithTheAddressAndTheDownloadFlag)
{
    TScriptedDialogs dialogs;
    TScriptedDialogs::TAnswer &answer =
        dialogs.Expect(QStringLiteral("ExecuteOpenURLDialog"), mrOk, QStringLiteral("ftp://clip/"));
    answer.Text = Q("ftp://clip/a.txt");
    answer.Check = true;
    bool download = false;
    EXPECT_EQ(Dialogs().ExecuteOpenURLDialog(Q("ftp://clip/"), download), Q("ftp://clip/a.txt"));
    EXPECT_TRUE(download);
}

TEST(QuickPassword, OkFollowsThePasswordFromItsFirstChange)
{
    TfrmQuickPW form(nullptr, Q("example.org, port 22, SFTP (SSH)"), Q("anonymous"), QString());
    EXPECT_EQ(form.windowTitle(), Q("Quick Connection"));
    EXPECT_EQ(form.lblPrompt->text(), Q("Enter username and password."));
    EXPECT_EQ(form.lblServer->text(), Q("example.org, port 22, SFTP (SSH)")) << "where the password goes, and how";
    EXPECT_EQ(form.HelpContext, 3);
    EXPECT_TRUE(form.btnOK->isEnabled()) << "no change of the password yet";
    form.edtPassword->insert(Q("x"));
    EXPECT_TRUE(form.btnOK->isEnabled());
    form.edtPassword->backspace();
    EXPECT_FALSE(form.btnOK->isEnabled());
}

// The keys go to the first field to fill, the password once the user is known: what the user
// types there is what Enter sends.
TEST(QuickPassword, TypingFillsTheFirstEmptyFieldAndEnterSendsIt)
{
    const struct
    {
        const char *User;
        const char *Typed;
        const char *UserSent;
        const char *PasswordSent;
    } cases[] = {{"", "alice", "alice", ""}, {"alice", "S3cret", "alice", "S3cret"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.User);
        OnModal<TfrmQuickPW>([&c](TfrmQuickPW &AForm) {
            // The widget that takes the keys once the prompt is the active window.
            EXPECT_EQ(AForm.focusWidget(), *c.User ? AForm.edtPassword : AForm.edtUserName);
            TypeInto(AForm.focusWidget(), Q(c.Typed), true);
            if (AForm.isVisible())
                AForm.done(mrCancel);
        });
        QString user = Q(c.User);
        QString password;
        EXPECT_TRUE(TfrmQuickPW::Execute(Q("example.org, port 22, SFTP (SSH)"), user, password));
        EXPECT_EQ(user, Q(c.UserSent));
        EXPECT_EQ(password, Q(c.PasswordSent));
    }
}

TEST(QuickPassword, ThePasswordIsHiddenUntilTheUserShowsIt)
{
    TfrmQuickPW form(nullptr, Q("example.org, port 22, SFTP (SSH)"), Q("alice"), Q("S3cret"));
    EXPECT_TRUE(form.chkHidePassword->isChecked());
    EXPECT_EQ(form.edtPassword->echoMode(), QLineEdit::Password);
    EXPECT_FALSE(form.edtPassword->displayText().contains(Q("S3cret")));
    form.chkHidePassword->setChecked(false);
    EXPECT_EQ(form.edtPassword->echoMode(), QLineEdit::Normal);
    EXPECT_EQ(form.edtPassword->displayText(), Q("S3cret"));
    form.chkHidePassword->setChecked(true);
    EXPECT_EQ(form.edtPassword->echoMode(), QLineEdit::Password);
}

TEST(QuickPassword, OkReturnsBothTextsAndCancelLeavesThem)
{
    QString user = Q("bob");
    QString password = Q("guest@example.com");
    OnModal<TfrmQuickPW>([](TfrmQuickPW &AForm) {
        EXPECT_EQ(AForm.edtUserName->text(), Q("bob")) << "the given name replaces the default";
        EXPECT_EQ(AForm.edtPassword->text(), Q("guest@example.com"));
        AForm.edtUserName->setText(Q("alice"));
        AForm.edtPassword->setText(Q("pw"));
        AForm.btnOK->click();
    });
    EXPECT_TRUE(TfrmQuickPW::Execute(Q("example.org, port 22, SFTP (SSH)"), user, password));
    EXPECT_EQ(user, Q("alice"));
    EXPECT_EQ(password, Q("pw"));

    OnModal<TfrmQuickPW>([](TfrmQuickPW &AForm) {
        AForm.edtUserName->setText(Q("mallory"));
        AForm.btnCancel->click();
    });
    EXPECT_FALSE(TfrmQuickPW::Execute(Q("example.org, port 22, SFTP (SSH)"), user, password));
    EXPECT_EQ(user, Q("alice"));
    EXPECT_EQ(password, Q("pw"));

    TScriptedDialogs dialogs;
    TScriptedDialogs::TAnswer &answer = dialogs.Expect(QStringLiteral("ExecuteQuickPasswordDialog"), mrOk, Q("alice"));
    answer.UserName = Q("carol");
    answer.Text = Q("secret");
    EXPECT_TRUE(Dialogs().ExecuteQuickPasswordDialog(Q("example.org, port 22, SFTP (SSH)"), user, password));
    EXPECT_EQ(user, Q("carol"));
    EXPECT_EQ(password, Q("secret"));
}
