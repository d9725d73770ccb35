// The configuration wizard driven offscreen: what each control shows and stores, the proxy
// groups, Cancel, and the offer to take over an older version's sites.
#include "dialogs/wizards/ovConfigWizard.h"
#include "engine/globals/OrvoGlobalsFiles.h"
#include "engine/options/OrvoGlobalsSettings.h"
#include "engine/options/ovDataFolders.h"
#include "engine/options/ovOptions.h"
#include "engine/sites/ovRemoteFileStorageSites.h"
#include "engine/sites/ovRemoteFileStorageSitesLists.h"
#include "platform/registry/Registry.h"
#include "tests/dialogs/SiteManagerSamples.h"
#include "tests/support/ScriptedDialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace {

// Runs the configuration wizard against a temporary data folder, default settings and a removed
// options key, so that the tests neither see the user's own data nor one another's. Some tests set
// the g_ globals, call GetSettings to fill the controls, change these and call SetSettings to
// write them back. Others run the whole dialog through ExecuteConfigWizard; as that call blocks,
// their steps are handed to WhenModal beforehand. The data folder comes from an environment
// variable, and each change of it is followed by ForgetDataFolders before folders are looked up
// again.
class ConfigWizardTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Defaults first, since several tests compare with them: the Cancel test expects 5
        // attempts, 3 transfers and language 1.
        ResetSettingsToDefaults();
        FSavedUserDir = qgetenv("ORVO_USER_DATA_DIR");
        // Folder(10) also creates the folder. The variable has to be in place before
        // CreateSiteLists, or the lists would belong to the folder used before the test.
        qputenv("ORVO_USER_DATA_DIR", QFile::encodeName(Folder(10)));
        ForgetDataFolders();
        CreateSiteLists();
        // Without the key at the start, a test can tell from its presence whether the wizard
        // stored anything.
        TRegistry().DeleteKey(OptionsRegistryKey);
    }
    void TearDown() override
    {
        // The lists go while the test's folder is still the current one; the old variable is put
        // back after that.
        FreeSiteLists();
        qputenv("ORVO_USER_DATA_DIR", FSavedUserDir);
        ForgetDataFolders();
        ResetSettingsToDefaults();
    }

    /// The data folder of a version, made.
    QString Folder(int AVersion) const
    {
        // The versions lie side by side under one parent, which is how the wizard can find older
        // ones from the folder of version 10. mkpath also succeeds for an existing folder, so
        // repeated calls do no harm.
        const QString folder = FRoot.filePath(QStringLiteral("Keltrix/ORVO-FTP %1/").arg(AVersion));
        QDir().mkpath(folder);
        return folder;
    }
    /// A sites file of a version holding one site named AName.
    QString WriteSites(int AVersion, const QString &AName, const QString &AFile = QStringLiteral("orvoftpsrvs.bin"))
    {
        // A separate TServers object writes the file, so the program's own site lists stay
        // untouched. The profile name is what later tells which version's file was taken over.
        TServers servers;
        TRemoteServerInfo *site = servers.FTPServers().Add();
        site->ProfileName = AName;
        site->Hostname = QStringLiteral("old.example.com");
        const QString file = Folder(AVersion) + AFile;
        servers.SaveToFile(file);
        return file;
    }
    template <class T>
    T *Control(QWidget &AWizard, const char *AName)
    {
        // Looks the control up by object name and by type; a control renamed in the form is
        // reported here under the name that was asked for.
        T *control = AWizard.findChild<T *>(QLatin1String(AName));
        EXPECT_NE(control, nullptr) << AName;
        return control;
    }

    TScriptedDialogs Dialogs;

private:
    QTemporaryDir FRoot;
    QByteArray FSavedUserDir;
};

} // namespace

TEST_F(ConfigWizardTest, TheImportOfferNamesTheNewestOlderVersion)
{
    const struct
    {
        const char *Case;
        QList<int> Versions;    // older versions with a sites file
        const char *Personal;   // the personal sites file that exists, or none
        int Offered;            // 0: no offer
    } cases[] = {
        {"only 7 and 5", {7, 5}, nullptr, 7},
        {"only 4", {4}, nullptr, 4},
        {"newest first", {9, 6}, nullptr, 9},
        {"a personal file", {7}, "orvoftpsrvs.bin", 0},
        {"a personal XML file", {7}, "orvoftpsrvs.config", 0},
        {"no older version", {}, nullptr, 0},
        {"versions never looked at", {3, 11}, nullptr, 0},
    };
    // Traced for two rows: {9, 6} offers 9, the higher number; {3, 11} offers nothing, although
    // both folders hold a sites file.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Case);
        // A fresh root for each case, or the version folders of earlier rows would still be
        // offered in later ones.
        QTemporaryDir root;
        qputenv("ORVO_USER_DATA_DIR", QFile::encodeName(root.filePath(QStringLiteral("Keltrix/ORVO-FTP 10/"))));
        ForgetDataFolders();
        for (const int version : c.Versions) {
            const QString folder = root.filePath(QStringLiteral("Keltrix/ORVO-FTP %1/").arg(version));
            QDir().mkpath(folder);
            // Opening for writing creates an empty file, and the temporary closes it at once. The
            // offer depends on the file being there, not on its content.
            QFile(folder + QStringLiteral("orvoftpsrvs.bin")).open(QIODevice::WriteOnly);
        }
        // Written after the variable was changed, so GetServersUserFolder answers with this case's
        // folder. Either form of personal file, binary or XML, withdraws the offer.
        if (c.Personal)
            QFile(GetServersUserFolder() + QLatin1String(c.Personal)).open(QIODevice::WriteOnly);
        TfrmConfigWizard wizard;
        EXPECT_EQ(wizard.OldSitesFile().Version, c.Offered);
        // The wizard is not shown here, so isVisible() would be false in each row; isHidden()
        // tells whether the box itself was hidden.
        EXPECT_EQ(!wizard.ckbImport->isHidden(), c.Offered != 0);
        EXPECT_EQ(wizard.ckbImport->isChecked(), c.Offered != 0);
        if (c.Offered) {
            EXPECT_EQ(wizard.ckbImport->text(), QStringLiteral("Import servers from ORVO-FTP %1").arg(c.Offered));
        }
    }
}

TEST_F(ConfigWizardTest, TheOldSitesFileIsCopiedOnlyIntoANewPrivateFile)
{
    const QString old = WriteSites(7, QStringLiteral("old"));
    const QString folder = Folder(10);
    QFile existing(folder + QStringLiteral("existing.bin"));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("mine");
    existing.close();
    // The link points to a file that does not exist. A plain open for writing would follow it and
    // create elsewhere.bin, which the check after the loop rules out.
    ASSERT_TRUE(QFile::link(folder + QStringLiteral("elsewhere.bin"), folder + QStringLiteral("link.bin")));
    const struct
    {
        // Null stands for the valid sites file of version 7; a name is taken inside the version 10
        // folder.
        const char *Source;
        const char *Target;
        bool Copied;
    } cases[] = {{nullptr, "new.bin", true},
                 {nullptr, "existing.bin", false},
                 {nullptr, "link.bin", false},
                 {"missing.bin", "other.bin", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Target);
        const QString target = folder + QLatin1String(c.Target);
        EXPECT_EQ(CopyOldSitesFile(c.Source ? folder + QLatin1String(c.Source) : old, target), c.Copied);
        if (c.Copied) {
            struct stat info {};
            ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &info), 0);
            // The mask leaves the permission bits: the owner may read and write, group and others
            // have no access, since a sites file can hold logins.
            EXPECT_EQ(info.st_mode & 0777, 0600u);
            QFile a(old), b(target);
            ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
            EXPECT_EQ(a.readAll(), b.readAll());
        }
    }
    // Read again after the loop: a refused copy must not have truncated or replaced the file that
    // was there.
    ASSERT_TRUE(existing.open(QIODevice::ReadOnly));
    EXPECT_EQ(existing.readAll(), QByteArray("mine"));
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("elsewhere.bin"))) << "nothing written through the link";
    // A missing source must not leave an empty target behind, which would look like a personal
    // sites file.
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("other.bin")));
}

TEST_F(ConfigWizardTest, EveryControlShowsAndStoresItsSetting)
{
    g_UseMultiConnections = false;
    // The two settings of a pair get different values on purpose. The control shows 4, so it reads
    // g_NumOfTransf and not g_RetryAmount; storing 7 later sets both. In the same way
    // g_SimultTransf with 2 wins over g_MaxThreadsCount with 6, and both end at 2.
    g_NumOfTransf = 4;
    g_RetryAmount = 9;
    g_SimultTransf = 2;
    g_MaxThreadsCount = 6;
    g_DefaultPort = QStringLiteral("2121");
    g_Theme = QStringLiteral("Carbon");
    g_TimeOut = 600;
    g_UseInternalViewer = true;
    g_PassiveDefault = false;
    g_NumOfConn = 3;
    TfrmConfigWizard wizard;
    wizard.GetSettings();
    EXPECT_FALSE(Control<QCheckBox>(wizard, "ckbUseMultiConnections")->isChecked()) << "clicking through keeps the mode";
    EXPECT_EQ(Control<QSpinBox>(wizard, "seNumAttempts")->value(), 4);
    EXPECT_EQ(Control<QSpinBox>(wizard, "seSimultTransf")->value(), 2);
    EXPECT_EQ(Control<QLineEdit>(wizard, "edDefaultPort")->text(), QStringLiteral("2121"));
    EXPECT_EQ(Control<QComboBox>(wizard, "cbTheme")->currentText(), QStringLiteral("Carbon"));
    EXPECT_EQ(Control<QSpinBox>(wizard, "seTimeOut")->value(), 600) << "a stored value beyond the range stays";
    EXPECT_EQ(Control<QSpinBox>(wizard, "seConNum")->value(), 3);
    EXPECT_EQ(Control<QComboBox>(wizard, "cbLanguage")->count(), 4);
    // Guards the list of names itself: an entry without a matching widget in the form fails here.
    for (const QString &name : TfrmConfigWizard::SettingControls())
        EXPECT_NE(wizard.findChild<QWidget *>(name), nullptr) << name.toStdString();

    Control<QSpinBox>(wizard, "seNumAttempts")->setValue(7);
    Control<QLineEdit>(wizard, "edDefaultPort")->setText(QStringLiteral("ftp"));
    Control<QCheckBox>(wizard, "ckbUseInternalViewer")->setChecked(false);
    Control<QCheckBox>(wizard, "ckbPassiveByDefault")->setChecked(true);
    // Set to the opposite of the current setting, so the check holds whatever the default is.
    Control<QCheckBox>(wizard, "ckbDragDirs")->setChecked(!g_EnabledDragDirs);
    Control<QCheckBox>(wizard, "ckbDelNonEmptyDirs")->setChecked(!g_DelNonEmptyFolder);
    Control<QSpinBox>(wizard, "seConNum")->setValue(5);
    Control<QComboBox>(wizard, "cbLanguage")->setCurrentIndex(1);
    Control<QComboBox>(wizard, "cbFTPConnectionType")->setCurrentIndex(2);
    Control<QLineEdit>(wizard, "edFTPProxyPassword")->setText(QStringLiteral("proxy secret"));
    // Taken before SetSettings changes the globals; negated afterwards, they would give the old
    // value and the comparison would be wrong.
    const bool dragDirs = !g_EnabledDragDirs;
    const bool delNonEmpty = !g_DelNonEmptyFolder;
    wizard.SetSettings();
    EXPECT_EQ(g_RetryAmount, 7);
    EXPECT_EQ(g_NumOfTransf, 7);
    EXPECT_EQ(g_SimultTransf, 2);
    EXPECT_EQ(g_MaxThreadsCount, 2) << "one value into both settings of the pair";
    EXPECT_EQ(g_DefaultPort, QStringLiteral("ftp")) << "stored as typed";
    EXPECT_FALSE(g_UseInternalViewer);
    EXPECT_TRUE(g_PassiveDefault);
    EXPECT_EQ(g_EnabledDragDirs, dragDirs);
    EXPECT_EQ(g_DelNonEmptyFolder, delNonEmpty);
    EXPECT_EQ(g_NumOfConn, 5);
    EXPECT_EQ(g_TimeOut, 600);
    EXPECT_FALSE(g_UseMultiConnections);
    EXPECT_EQ(g_Theme, QStringLiteral("Carbon"));
    EXPECT_EQ(g_FTPConnectionType, 2);
    EXPECT_EQ(g_FTPProxyPassword, QStringLiteral("proxy secret"));
    // Languages count from 1 and the list from 0, so index 1 is stored as 2.
    EXPECT_EQ(ActiveLanguage, 2);
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKey(OptionsRegistryKey, false));
    EXPECT_EQ(registry.ReadString(QStringLiteral("ActiveLanguage")), QStringLiteral("2")) << "written at once";
}

TEST_F(ConfigWizardTest, AThemeOutsideTheListStaysAsItIs)
{
    g_Theme = QStringLiteral("Not a theme");
    TfrmConfigWizard wizard;
    wizard.GetSettings();
    // With no entry selected the box has no text to store, so SetSettings has to leave the setting
    // alone instead of emptying it.
    EXPECT_EQ(Control<QComboBox>(wizard, "cbTheme")->currentIndex(), -1);
    wizard.SetSettings();
    EXPECT_EQ(g_Theme, QStringLiteral("Not a theme"));
}

TEST_F(ConfigWizardTest, TheProxyTypeSwitchesItsGroupsFields)
{
    // HTTP starts with a proxy and FTP without one, which shows that the two groups are switched
    // independently.
    g_HTTPConnectionType = 1;
    g_FTPProxyServer = QStringLiteral("proxy.example.com");
    TfrmConfigWizard wizard;
    wizard.GetSettings();
    // Builds one digit per control, label before field, for server, port, user and password in
    // turn. The object name is put together from its parts, such as "ed" + "FTP" + "ProxyServer";
    // "11111111" means that all eight are enabled.
    const auto enabled = [&](const char *AKind) {
        QString states;
        for (const char *field : {"ProxyServer", "ProxyPort", "ProxyUser", "ProxyPassword"}) {
            for (const char *prefix : {"lbl", "ed"})
                states += Control<QWidget>(wizard, (QByteArray(prefix) + AKind + field).constData())->isEnabled()
                              ? u'1' : u'0';
        }
        return states;
    };
    EXPECT_EQ(enabled("FTP"), QStringLiteral("00000000"));
    EXPECT_EQ(enabled("HTTP"), QStringLiteral("11111111"));
    auto *type = Control<QComboBox>(wizard, "cbFTPConnectionType");
    // The type box must stay enabled with no proxy chosen, or there would be no way to switch one
    // on.
    EXPECT_TRUE(type->isEnabled());
    type->setCurrentIndex(1);
    EXPECT_EQ(type->currentText(), QStringLiteral("FTP Proxy"));
    EXPECT_EQ(enabled("FTP"), QStringLiteral("11111111"));
    type->setCurrentIndex(0);
    EXPECT_EQ(enabled("FTP"), QStringLiteral("00000000"));
    EXPECT_EQ(Control<QLineEdit>(wizard, "edFTPProxyServer")->text(), QStringLiteral("proxy.example.com"))
        << "greyed, not cleared";
    EXPECT_EQ(Control<QLineEdit>(wizard, "edFTPProxyPassword")->echoMode(), QLineEdit::Password);
}

TEST_F(ConfigWizardTest, CancelChangesNoSetting)
{
    // An older sites file makes the wizard offer the import, ticked. That gives the last check its
    // meaning: no personal file may appear after Cancel.
    WriteSites(7, QStringLiteral("Old site"));
    WhenModal<TfrmConfigWizard>([this](TfrmConfigWizard &AWizard) {
        Control<QSpinBox>(AWizard, "seNumAttempts")->setValue(7);
        Control<QComboBox>(AWizard, "cbLanguage")->setCurrentIndex(2);
        // The scripted answer must be waiting before the click, because the question is asked
        // during it. The first round answers No, the second Yes.
        Dialogs.Expect(QStringLiteral("MessageDlg"), mrNo, QStringLiteral("Are you sure you want to close the wizard?"));
        AWizard.btClose->click();
        EXPECT_TRUE(AWizard.isVisible()) << "No keeps it open";
        Dialogs.Expect(QStringLiteral("MessageDlg"), mrYes);
        AWizard.btClose->click();
    });
    EXPECT_FALSE(ExecuteConfigWizard());
    EXPECT_EQ(g_RetryAmount, 5);
    EXPECT_EQ(g_NumOfTransf, 3);
    EXPECT_EQ(ActiveLanguage, 1);
    EXPECT_FALSE(TRegistry().KeyExists(OptionsRegistryKey));
    EXPECT_FALSE(QFile::exists(GetServersFileName(true, false)));
}

TEST_F(ConfigWizardTest, EnterPressesNext)
{
    WhenModal<TfrmConfigWizard>([this](TfrmConfigWizard &AWizard) {
        const auto pressEnter = [](QWidget *AAt) {
            // The event is delivered straight to the widget. Qt passes a key press that a widget
            // does not accept on to its parent, and that is how it reaches the wizard from a
            // field.
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QApplication::sendEvent(AAt, &press);
        };
        pressEnter(&AWizard);
        // HelpContext changes with the page, so it serves to tell which page is showing: 51, 52
        // and 55 after one, two and three steps.
        EXPECT_EQ(AWizard.HelpContext, 51);
        // A field of a page lets the key through to the wizard.
        pressEnter(Control<QSpinBox>(AWizard, "seNumAttempts"));
        EXPECT_EQ(AWizard.HelpContext, 52);
        pressEnter(Control<QLineEdit>(AWizard, "edDefaultPort"));
        EXPECT_EQ(AWizard.HelpContext, 55);
        Dialogs.Expect(QStringLiteral("MessageDlg"), mrYes);
        AWizard.btClose->click();
    });
    EXPECT_FALSE(ExecuteConfigWizard());
}

TEST_F(ConfigWizardTest, FinishWithTheImportTakesOverTheOldSites)
{
    WriteSites(7, QStringLiteral("Old site"));
    // A second, older file shows that one version is imported and not a mixture: one site is
    // expected at the end, and it is "Old site" from version 7.
    WriteSites(5, QStringLiteral("Older site"));
    WhenModal<TfrmConfigWizard>([](TfrmConfigWizard &AWizard) {
        EXPECT_EQ(AWizard.HelpContext, 57);
        const int helps[] = {51, 52, 55};
        // Three steps lead from the first page to the last, where the same button reads "Finish"
        // and the fourth click ends the wizard. The import box is left as it came, ticked.
        for (const int help : helps) {
            AWizard.btNext->click();
            EXPECT_EQ(AWizard.HelpContext, help);
        }
        EXPECT_EQ(AWizard.btNext->text(), QStringLiteral("Finish"));
        AWizard.btNext->click();
    });
    EXPECT_TRUE(ExecuteConfigWizard());
    const QString personal = GetServersFileName(true, false);
    ASSERT_TRUE(QFile::exists(personal));
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(personal).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    ASSERT_EQ(PersonalServers()->FTPServers().Count(), 1) << "the site lists were loaded again";
    EXPECT_EQ(PersonalServers()->FTPServers().Items(0)->ProfileName, QStringLiteral("Old site"));
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKey(OptionsRegistryKey, false));
    // The language was not touched, yet Finish writes it: settings are stored even when unchanged.
    EXPECT_EQ(registry.ReadString(QStringLiteral("ActiveLanguage")), QStringLiteral("1"));
}
