// The connection-error dialog: what it shows for each error type, and what "Connect Again" and
// Cancel leave in the storage, the site and the process-wide choice to remember.
#include "dialogs/connect/ovRemoteFTPStorageConnectError.h"

#include "tests/dialogs/ModalDialogs.h"
#include "tests/support/ScriptedDialogs.h"

#include "engine/ftpstorage/ovRemoteFTPStorage.h"
#include "engine/globals/OrvoGlobalsFiles.h"
#include "engine/options/OrvoGlobalsSettings.h"
#include "engine/sites/ovRemoteFileStorageSitesLists.h"
#include "engine/sites/ovRemoteFileStorageSitesProfile.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <memory>
#include <optional>

namespace {

// Holds copies of the five connection values, so the storage, the site in memory and the site in
// the saved file can each be compared with one EXPECT_EQ. A copy does not follow later changes to
// its source.
struct TSiteValues
{
    QString Hostname, Port, Username, Password;
    bool Passive;
    // Compares member by member, so one differing field is enough to fail a check. The comparison
    // of std::optional results from SavedSite() rests on it too.
    bool operator==(const TSiteValues &) const = default;
};

TSiteValues valuesOf(const TRemoteServerInfo &ASite)
{
    return {ASite.Hostname, ASite.Port, ASite.Username, ASite.Password, ASite.Passive};
}

// The state each test starts from. Every value differs from what Correct() types (port 21 against
// 2121, passive off against on), so a field wrongly written or wrongly skipped shows up in the
// comparison.
const TSiteValues kOld{QStringLiteral("ftp.example.org"), QStringLiteral("21"), QStringLiteral("bob"),
                       QStringLiteral("old"), false};

// Each test gets one personal FTP site and a storage built on it. The checks then look in three
// places: the storage through StorageValues(), the site through valuesOf(*FSite), and the file on
// disk through SavedSite().
class ConnectErrorDialog : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The options are process-wide, so a test must not start from what an earlier one left.
        ResetSettingsToDefaults();
        // SavedSite() takes the existence of this file as the sign that something was saved, so a
        // leftover from an earlier run has to go first.
        QFile::remove(GetServersFileName(true, true));
        CreateSiteLists();
        // The list owns the entry; the fixture only borrows the pointer and must not delete it.
        FSite = PersonalServers()->FTPServers().Add();
        FSite->ProfileName = QStringLiteral("Web");
        FSite->Hostname = kOld.Hostname;
        FSite->Port = kOld.Port;
        FSite->Username = kOld.Username;
        FSite->Password = kOld.Password;
        FSite->Passive = kOld.Passive;
        // Built after the fields are filled, because the tests expect the storage to start with
        // the values of kOld.
        FStorage = std::make_unique<TFTPFileStorage>(nullptr, FSite);
    }
    void TearDown() override
    {
        // The storage was built on FSite, which belongs to the site lists, so it goes before the
        // lists are freed.
        FStorage.reset();
        FreeSiteLists();
        // Removed only after the lists are freed, so that a file written at any point up to then
        // goes as well.
        QFile::remove(GetServersFileName(true, true));
        QFile::remove(GetServersFileName(false, true));
        ResetSettingsToDefaults();
    }

    // The user's corrections: every field differs from the site.
    static void Correct(TfrmRemoteFTPStorageConnectError &AForm)
    {
        AForm.edtServerAddress->setText(QStringLiteral("ftp.example.com"));
        AForm.edtServerPort->setText(QStringLiteral("2121"));
        AForm.chkPassive->setChecked(true);
        AForm.edtUserName->setText(QStringLiteral("alice"));
        AForm.edtPassword->setText(QStringLiteral("new"));
    }

    // The braces fill TSiteValues by position. Four members are strings, so swapping two of them
    // would still compile; keep the order of the struct.
    TSiteValues StorageValues() const
    {
        return {FStorage->HostName(), FStorage->Port(), FStorage->Username(), FStorage->Password(),
                FStorage->Passive()};
    }

    // The site as the saved personal sites file holds it; empty when nothing was saved.
    std::optional<TSiteValues> SavedSite() const
    {
        if (!QFile::exists(GetServersFileName(true, true)))
            return std::nullopt;
        TServers saved;
        saved.LoadFromFile(GetServersFileName(true, true));
        // Looks the site up by its ID in a freshly loaded list. Reading FSite instead would only
        // show the memory and not what reached the file. The values are copied out before the
        // local list is destroyed.
        const TRemoteServerInfo *site = saved.FindServerByID(FSite->ServerID);
        return site ? std::optional(valuesOf(*site)) : std::nullopt;
    }

    // Valid from SetUp() until TearDown() frees the lists; another SetUp() puts a new entry here.
    TRemoteServerInfo *FSite = nullptr;
    std::unique_ptr<TFTPFileStorage> FStorage;
};

} // namespace

TEST_F(ConnectErrorDialog, ShowsTheGroupOfItsErrorTypeWithTheStoragesValues)
{
    for (const TConnectErrorType type : {cetConnect, cetLogin}) {
        // Built directly and not through Execute(), so no modal loop runs and each error type gets
        // a fresh form.
        TfrmRemoteFTPStorageConnectError form(nullptr, type, ConnectErrorFieldsOf(*FStorage));
        EXPECT_EQ(form.windowTitle(), QStringLiteral("Connection Error"));
        // A refused login speaks of the login alone, not of addresses, passive mode or firewalls.
        if (type == cetConnect) {
            EXPECT_EQ(form.lblInstruction->text(), QStringLiteral("Could not connect to the remote server."));
            EXPECT_TRUE(form.lblSecondInstruction->text().contains(QStringLiteral("\"ftp://\"  or \"www.\"")));
        } else {
            EXPECT_EQ(form.lblInstruction->text(), QStringLiteral("The server refused the login."));
            EXPECT_TRUE(form.lblSecondInstruction->text().contains(QStringLiteral("user name and password")));
            EXPECT_FALSE(form.lblSecondInstruction->text().contains(QStringLiteral("Passive")));
        }
        // The form is not shown yet, and isVisible() is false for the children of a hidden window.
        // isVisibleTo() tells whether the child would appear together with the form.
        EXPECT_EQ(form.lblFooter->isVisibleTo(&form), type == cetConnect) << "the firewall note";
        EXPECT_EQ(form.btnConnect->text(), QStringLiteral("Connect Again"));
        EXPECT_TRUE(form.btnConnect->isDefault());
        EXPECT_EQ(form.pnlServer->isVisibleTo(&form), type == cetConnect);
        EXPECT_EQ(form.pnlLogin->isVisibleTo(&form), type == cetLogin);
        form.show();
        // The focus belongs to the first field of the visible group: the address after a failed
        // connection, the user name after a refused login.
        EXPECT_EQ(form.focusWidget(), type == cetConnect ? form.edtServerAddress : form.edtUserName);
        // The values are checked for both types, so the fields of the hidden group must be filled
        // as well. "Connect Again" hands all five to the storage.
        EXPECT_EQ(form.edtServerAddress->text(), kOld.Hostname);
        EXPECT_EQ(form.edtServerPort->text(), kOld.Port);
        EXPECT_EQ(form.edtUserName->text(), kOld.Username);
        EXPECT_EQ(form.edtPassword->text(), kOld.Password);
        EXPECT_FALSE(form.chkPassive->isChecked());
        EXPECT_FALSE(form.chkRemember->isChecked()) << "the first error after start-up";
        EXPECT_FALSE(form.imgHeader->pixmap().isNull());
        EXPECT_FALSE(form.imgFooter->pixmap().isNull());
    }
}

TEST_F(ConnectErrorDialog, RememberFollowsTheProcessWideChoice)
{
    // The flag is negative and Remember is its inverse: false here gives a ticked box, true gives
    // an empty one. The test writes one name and reads the other to show that both stand for the
    // same choice.
    DontSaveProfileChanges = false;
    EXPECT_FALSE(DontSavePasswords) << "the password question and this dialog share one answer";
    EXPECT_TRUE(ConnectErrorFieldsOf(*FStorage).Remember);
    DontSavePasswords = true;
    EXPECT_FALSE(ConnectErrorFieldsOf(*FStorage).Remember);
}

TEST_F(ConnectErrorDialog, HidePasswordAndDetailsToggle)
{
    TConnectErrorFields fields = ConnectErrorFieldsOf(*FStorage);
    // The tags are there on purpose. If the reply were taken as rich text, toPlainText() would
    // return it without them and the comparison below would fail.
    fields.Details = QStringLiteral("530 Login <b>incorrect</b>.");
    TfrmRemoteFTPStorageConnectError form(nullptr, cetLogin, fields);
    // The form must be on screen for this test, since memDetails->isVisible() can only become true
    // inside a shown window.
    form.show();
    EXPECT_TRUE(form.chkHidePassword->isChecked());
    EXPECT_EQ(form.edtPassword->echoMode(), QLineEdit::Password);
    form.chkHidePassword->setChecked(false);
    EXPECT_EQ(form.edtPassword->echoMode(), QLineEdit::Normal);
    form.chkHidePassword->setChecked(true);
    EXPECT_EQ(form.edtPassword->echoMode(), QLineEdit::Password);

    EXPECT_FALSE(form.memDetails->isVisible());
    EXPECT_TRUE(form.lblDetails->text().contains(QStringLiteral(">Show details<")));
    // Taken while the details are closed, as the base for the comparison after they open.
    const int closedHeight = form.sizeHint().height();
    form.lblDetailsClick();
    EXPECT_TRUE(form.memDetails->isVisible());
    EXPECT_EQ(form.memDetails->toPlainText(), fields.Details) << "the reply is shown as it is";
    EXPECT_TRUE(form.lblDetails->text().contains(QStringLiteral(">Hide details<")));
    EXPECT_GT(form.sizeHint().height(), closedHeight) << "the window makes room for the details";
    form.lblDetailsClick();
    EXPECT_FALSE(form.memDetails->isVisible());
    EXPECT_TRUE(form.lblDetails->text().contains(QStringLiteral(">Show details<")));
}

TEST_F(ConnectErrorDialog, ConnectAgainWritesTheStorageAndTheFieldsOfItsTypeIntoTheSite)
{
    // The same values that Correct() types; a change in one place needs the same change in the
    // other.
    const TSiteValues corrected{QStringLiteral("ftp.example.com"), QStringLiteral("2121"), QStringLiteral("alice"),
                                QStringLiteral("new"), true};
    // A connection error may change address, port and passive mode of the site, while the login
    // stays "bob" and "old". loginOnly is the reverse: the new login with the old address, port
    // and passive mode off.
    const TSiteValues connectOnly{corrected.Hostname, corrected.Port, kOld.Username, kOld.Password, true};
    const TSiteValues loginOnly{kOld.Hostname, kOld.Port, corrected.Username, corrected.Password, false};
    // Type, Remember and WithSite describe the run; Site and Saved are the expected result. The
    // site changes only when the choice is to remember and the storage still has its site, so the
    // last row expects kOld although Remember is true.
    struct TCase
    {
        TConnectErrorType Type;
        bool Remember;
        bool WithSite;
        TSiteValues Site;
        bool Saved;
    } const cases[] = {
        {cetLogin, true, true, loginOnly, true},
        {cetConnect, true, true, connectOnly, true},
        {cetLogin, false, true, kOld, false},
        {cetConnect, false, true, kOld, false},
        {cetLogin, true, false, kOld, false},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << int(c.Type) << " remember " << c.Remember << " site "
                                        << c.WithSite);
        // Every case changes the storage, and some also the site, the file and the flag, so the
        // fixture is rebuilt for each. The order matters: TearDown() first releases what the
        // previous SetUp() made, and the framework's own TearDown() clears up after the last case.
        TearDown();
        SetUp();
        if (!c.WithSite)
            FStorage->SetServerInfo(nullptr);
        // Must be registered before Execute(), which does not return until the dialog is closed;
        // the handler acts as the user inside that call.
        OnModal<TfrmRemoteFTPStorageConnectError>([&c](TfrmRemoteFTPStorageConnectError &AForm) {
            Correct(AForm);
            AForm.chkRemember->setChecked(c.Remember);
            AForm.btnConnect->click();
        });
        EXPECT_EQ(TfrmRemoteFTPStorageConnectError::Execute(*FStorage, c.Type), mrRetry);
        // This includes fields the user could not see: for cetLogin the address group is hidden,
        // yet "ftp.example.com" from its edit still reaches the storage.
        EXPECT_EQ(StorageValues(), corrected) << "the storage takes all five values";
        EXPECT_EQ(valuesOf(*FSite), c.Site);
        // The choice is kept even when there is no site to write to: the last case leaves the flag
        // false.
        EXPECT_EQ(DontSaveProfileChanges, !c.Remember);
        EXPECT_EQ(SavedSite(), c.Saved ? std::optional(c.Site) : std::nullopt);
    }
}

TEST_F(ConnectErrorDialog, CancelChangesNothing)
{
    // Both starting values are needed because the handler flips the box from whatever it shows.
    // With one value alone, a flag forced to that value on Cancel would go unnoticed. No rebuild
    // is needed between the rounds, as each must leave everything as it was.
    for (const bool dontSave : {true, false}) {
        DontSaveProfileChanges = dontSave;
        OnModal<TfrmRemoteFTPStorageConnectError>([](TfrmRemoteFTPStorageConnectError &AForm) {
            Correct(AForm);
            AForm.chkRemember->setChecked(!AForm.chkRemember->isChecked());
            AForm.btnCancel->click();
        });
        EXPECT_EQ(TfrmRemoteFTPStorageConnectError::Execute(*FStorage, cetConnect), mrCancel);
        EXPECT_EQ(StorageValues(), kOld);
        EXPECT_EQ(valuesOf(*FSite), kOld);
        EXPECT_EQ(DontSaveProfileChanges, dontSave);
        EXPECT_EQ(SavedSite(), std::nullopt);
    }
    OnModal<TfrmRemoteFTPStorageConnectError>([](TfrmRemoteFTPStorageConnectError &AForm) { AForm.close(); });
    EXPECT_EQ(TfrmRemoteFTPStorageConnectError::Execute(*FStorage, cetLogin), mrCancel) << "closing the window";
}

TEST_F(ConnectErrorDialog, TheSeamAsksWithTheErrorTypeAndHost)
{
    TScriptedDialogs dialogs;
    // The expected text joins the error type and the host, so the check fails if the call passes
    // on another type or storage.
    dialogs.Expect(QStringLiteral("ExecuteConnectErrorDialog"), mrRetry, QStringLiteral("login ftp.example.org"));
    EXPECT_EQ(Dialogs().ExecuteConnectErrorDialog(*FStorage, cetLogin), mrRetry);
}
