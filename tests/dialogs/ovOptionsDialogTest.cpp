// The Preferences dialog over a temporary registry hive and Task Planner folder: every control
// fills from its setting and writes back to it, OK without changes stores what was stored, the
// list and port-range rules, the enabled states, the balloons, Cancel, and the dialog freeing
// itself and its balloon on every path.
#include "dialogs/options/ovOptionsDialog.h"

#include "dialogs/common/ovBalloonForm.h"
#include "engine/ciphers/CipherPassPhrases.h"
#include "engine/options/ovOptions.h"
#include "engine/options/ovTaskPlannerSettings.h"
#include "platform/registry/RegIniFile.h"
#include "platform/registry/Registry.h"
#include "tests/engine/options/SettingsTestFolders.h"
#include "tests/support/ScriptedDialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

namespace {

// Puts the Task Planner globals at fixed values. They are plain globals shared by all tests of the
// program, so a test that leaves one changed would alter the next. The log size is 10240 KB in
// bytes.
void resetTaskPlannerSettings()
{
    SaveLog = false;
    MaxLogSize = 10485760;
    DefaultTaskType = DefaultSchedule = 0;
    DefaultDeleteCompleted = false;
    g_AdminEMail = g_ProgramEMail = g_SMTPServer = g_SMTPAccount = g_SMTPPassword = QString();
    g_SMTPPort = 25;
    g_AuthenticationType = 0;
}

// The value of a control as the dialog's widgets hold it; "x.Checked" for a check list's ticks.
QVariant controlValue(QWidget &AForm, const QString &AName)
{
    // The suffix is eight characters long, so "ckbOptimization.Checked" leads to the list
    // "ckbOptimization". Only the ticked texts are answered, in list order.
    if (AName.endsWith(QLatin1String(".Checked"))) {
        auto *list = AForm.findChild<QListWidget *>(AName.chopped(8));
        QStringList checked;
        for (int i = 0; i < list->count(); ++i) {
            if (list->item(i)->checkState() == Qt::Checked)
                checked << list->item(i)->text();
        }
        return checked;
    }
    QObject *control = AForm.findChild<QObject *>(AName);
    if (auto *box = qobject_cast<QCheckBox *>(control))
        return box->isChecked();
    if (auto *spin = qobject_cast<QSpinBox *>(control))
        return spin->value();
    // The index and not the text, so a stored value that matches no entry shows as -1.
    if (auto *combo = qobject_cast<QComboBox *>(control))
        return combo->currentIndex();
    if (auto *edit = qobject_cast<QLineEdit *>(control))
        return edit->text();
    if (auto *list = qobject_cast<QListWidget *>(control)) {
        QStringList items;
        for (int i = 0; i < list->count(); ++i)
            items << list->item(i)->text();
        return items;
    }
    // A group of radio buttons has the position of the checked one as its value, counted in the
    // order findChildren() gives, or -1 when none is checked.
    if (auto *group = qobject_cast<QGroupBox *>(control)) {
        const QList<QRadioButton *> buttons = group->findChildren<QRadioButton *>();
        for (int i = 0; i < buttons.size(); ++i) {
            if (buttons[i]->isChecked())
                return i;
        }
        return -1;
    }
    // A misspelt name fails the test here instead of passing as an empty value.
    ADD_FAILURE() << "no control " << AName.toStdString();
    return QVariant();
}

// Changes a control as the user would, to a value other than the one it holds; answers the new value.
QVariant changeControl(QWidget &AForm, const QString &AName, const QString &AOtherFolder)
{
    // Turns the first tick over and leaves the items alone, so the list itself, which has its own
    // name, keeps its value.
    if (AName.endsWith(QLatin1String(".Checked"))) {
        QListWidgetItem *first = AForm.findChild<QListWidget *>(AName.chopped(8))->item(0);
        first->setCheckState(first->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
        return controlValue(AForm, AName);
    }
    QObject *control = AForm.findChild<QObject *>(AName);
    if (auto *box = qobject_cast<QCheckBox *>(control)) {
        box->setChecked(!box->isChecked());
    } else if (auto *spin = qobject_cast<QSpinBox *>(control)) {
        // At the maximum a step up would be held back and change nothing, so the value goes down
        // there: 10 in a range of 1 to 10 becomes 9.
        spin->setValue(spin->value() < spin->maximum() ? spin->value() + 1 : spin->value() - 1);
    } else if (auto *combo = qobject_cast<QComboBox *>(control)) {
        // Goes round from the last entry to the first, and from no selection (-1) to entry 0.
        combo->setCurrentIndex((combo->currentIndex() + 1) % combo->count());
    } else if (auto *edit = qobject_cast<QLineEdit *>(control)) {
        // Two edits do not take just any text on writing back: a folder that does not exist is
        // replaced by the default one, and a port that is not a number becomes 25. Both get values
        // that survive.
        if (AName == QLatin1String("edQuickFolder"))
            edit->setText(AOtherFolder);
        else if (AName == QLatin1String("edtSMTPPort"))
            edit->setText(QStringLiteral("2525"));
        else
            edit->setText(edit->text() + QStringLiteral("x"));
    } else if (auto *list = qobject_cast<QListWidget *>(control)) {
        // In a check list the new item is left unticked, so the items change while the ".Checked"
        // value of the same list stays as it was.
        list->addItem(QStringLiteral(".zz"));
        if (list->item(0)->flags() & Qt::ItemIsUserCheckable)
            list->item(list->count() - 1)->setCheckState(Qt::Unchecked);
    } else if (auto *group = qobject_cast<QGroupBox *>(control)) {
        const QList<QRadioButton *> buttons = group->findChildren<QRadioButton *>();
        // With no button checked this is -1, and the next line then picks button 0.
        const int checked = controlValue(AForm, AName).toInt();
        buttons[(checked + 1) % buttons.size()]->setChecked(true);
    }
    // Read back from the widget, so the answer is what the control accepted and not what was asked
    // of it.
    return controlValue(AForm, AName);
}

class OptionsDialog : public SettingsTestFolders
{
protected:
    void SetUp() override
    {
        // The base class comes first, since everything loaded after it has to come from the
        // temporary folders.
        SettingsTestFolders::SetUp();
        ReloadCipherPassPhrases();
        LoadTaskPlannerSettings(); // names the Task Planner file of the temporary folder
        resetTaskPlannerSettings();
        ActiveLanguage = 1;
        LoadOptions();
    }
    void TearDown() override
    {
        // A balloon left open by a failed test would be seen by CurrentBalloon() in the next one.
        CloseBalloon();
        resetTaskPlannerSettings();
        SettingsTestFolders::TearDown();
        ReloadCipherPassPhrases();
    }

    // The settings as the registry and the Task Planner file hold them.
    static QByteArray storedSettings()
    {
        // The raw bytes of the HKEY_CURRENT_USER hive file, so a comparison notices a difference
        // in any value and not only in those a test names.
        return readFile(RegistryHive::FileNameOf(HKEY_CURRENT_USER));
    }
    static QString storedValue(const QString &AName)
    {
        return TRegIniFile(OptionsRegistryKey.mid(1)).ReadString(QStringLiteral("Settings"), AName, QStringLiteral("<none>"));
    }
    // Stores the settings in memory and reads them back, as a new start of the program would.
    static void storeAndReload()
    {
        // Both groups are saved before both are reset, so whatever was not stored shows up as a
        // default. Only the options are loaded again here; the Task Planner values come from their
        // file when a dialog is built with true.
        SaveOptions();
        SaveTaskPlannerSettings();
        ResetSettingsToDefaults();
        resetTaskPlannerSettings();
        LoadOptions();
    }
};

TEST_F(OptionsDialog, EveryControlFillsFromItsSettingAndWritesBackToIt)
{
    QDir().mkpath(path(QStringLiteral("other")));
    // Ends in a slash because the dialog keeps the quick view folder in that form; without it the
    // value would come back different from the one set.
    const QString otherFolder = path(QStringLiteral("other")) + u'/';
    storeAndReload();
    const QStringList names = TfrmFTPOptions(true).Model().Names();
    // The loops below run over these names, so an empty or shortened list would pass without
    // testing much.
    ASSERT_GT(names.size(), 70);
    // One control at a time, so that a control writing to another's setting shows.
    for (const QString &name : names) {
        SCOPED_TRACE(name.toStdString());
        // Stays alive through the round as the record of the values before the change; it is never
        // written back.
        TfrmFTPOptions before(true);
        QVariant changed;
        {
            TfrmFTPOptions dialog(true);
            // Before anything is changed, each widget must show what the model says, or the
            // comparison at the end of the round would prove little.
            for (const QString &other : names)
                ASSERT_EQ(controlValue(dialog, other), before.Model().Value(other)) << other.toStdString();
            changed = changeControl(dialog, name, otherFolder);
            // If the control had kept its value, the round would pass even with a broken write
            // back.
            ASSERT_NE(changed, before.Model().Value(name));
            dialog.WriteBack();
        }
        storeAndReload();
        TfrmFTPOptions after(true);
        // The changed name must have the new value and every other name its old one. Nothing is
        // put back between rounds, so "before" of the next round already contains this change.
        for (const QString &other : names)
            EXPECT_EQ(after.Model().Value(other), other == name ? changed : before.Model().Value(other))
                << other.toStdString() << " " << after.Model().Value(other).toString().toStdString() << " "
                << before.Model().Value(other).toString().toStdString();
    }
}

TEST_F(OptionsDialog, OkWithoutChangesStoresWhatWasStored)
{
    // Each case puts values into the settings that the controls cannot show as they are. Pressing
    // OK without touching them must not replace them by what the control made of them.
    const struct
    {
        const char *Name;
        std::function<void()> Set;
    } cases[] = {
        {"defaults", [] {}},
        {"quick view size above the spin range", [] { g_MaxQuickViewFolderSize = 1000; }},
        {"empty port range", [] { g_MinPortRange = g_MaxPortRange = 0; }},
        {"port range the wrong way round", [] { g_MinPortRange = 5000, g_MaxPortRange = 100; }},
        {"port range beyond 65535", [] { g_MinPortRange = 70000, g_MaxPortRange = 80000; }},
        {"values below and above their ranges", [] {
             g_TimeOut = 20000, g_NumOfConn = 0, g_RefreshTime = 125, g_MultipartCount = 9, g_SimultTransf = 12;
         }},
        {"unknown theme", [] { g_Theme = QStringLiteral("Midnight Blue"); }},
        {"language past the list", [] { ActiveLanguage = 9; }},
        {"list items out of range", [] {
             g_StartMode = 7, g_DefaultDownload = 5, g_DefaultUpload = 200, g_TransferMode = 9,
             g_FTPConnectionType = -1, g_DefaultCompression = 8;
         }},
        {"ticked extensions the list does not know", [] {
             g_KnownOptimizeExtensions = {QStringLiteral(".htm"), QStringLiteral(".css")};
             g_OptimizeExtensions = {QStringLiteral(".css"), QStringLiteral(".js"), QStringLiteral(".htm")};
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        ResetSettingsToDefaults();
        // Reads what the case before stored, so the odd values pile up from case to case. That is
        // why the size of 1000 from the second case is still expected in the registry after the
        // last one.
        LoadOptions();
        c.Set();
        // The copies the dialog always makes.
        g_MaxThreadsCount = g_SimultTransf;
        g_RetryAmount = g_NumOfTransf;
        g_TimeOutOnError = g_WaitSecs;
        // A full round through the store first, so that any adjustment made by saving or loading
        // is already part of the bytes compared and is not blamed on the dialog.
        storeAndReload();
        SaveOptions();
        const QByteArray stored = storedSettings();
        // False leaves the Task Planner page out. The dialog is built, filled and written back at
        // once, with no control touched.
        TfrmFTPOptions(false).WriteBack();
        SaveOptions();
        EXPECT_EQ(storedSettings(), stored);
    }
    EXPECT_EQ(storedValue(QStringLiteral("g_MaxQuickViewFolderSize")), QStringLiteral("1000"));
}

TEST_F(OptionsDialog, OkWithoutChangesMakesTheCopiesFromTheDefaults)
{
    // Three settings that follow others: the thread count takes the number of simultaneous
    // transfers, the retries take g_NumOfTransf and the pause takes g_WaitSecs. They start at 1
    // here, so the copy is seen to happen even when nothing was edited.
    g_MaxThreadsCount = 1;
    g_RetryAmount = 1;
    g_TimeOutOnError = 1;
    TfrmFTPOptions(false).WriteBack();
    EXPECT_EQ(g_MaxThreadsCount, 5);
    EXPECT_EQ(g_RetryAmount, 3);
    EXPECT_EQ(g_TimeOutOnError, g_WaitSecs);
}

TEST_F(OptionsDialog, TaskPlannerValuesKeepWhatTheFileHolds)
{
    // The control shows whole KB: 1000000 / 1024 is 976.56 and shows as 976. Turning that back
    // into bytes would give 999424, so an untouched control must leave the stored number alone.
    MaxLogSize = 1000000; // not a whole number of KB
    g_AuthenticationType = 2;
    g_SMTPPassword = QStringLiteral("mail secret");
    SaveTaskPlannerSettings();
    // Memory no longer holds the values, so what the dialog shows must have come from the file.
    resetTaskPlannerSettings();
    TfrmFTPOptions dialog(true);
    EXPECT_EQ(dialog.findChild<QSpinBox *>(QStringLiteral("seMaxLogSize"))->value(), 976);
    auto *password = dialog.findChild<QLineEdit *>(QStringLiteral("edtSMTPPassword"));
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
    EXPECT_EQ(password->text(), QStringLiteral("mail secret"));
    dialog.WriteBack();
    EXPECT_EQ(MaxLogSize, 1000000);
    EXPECT_EQ(g_AuthenticationType, 2);
    EXPECT_EQ(g_SMTPPassword, QStringLiteral("mail secret"));
}

TEST_F(OptionsDialog, TypedValues)
{
    // Stored first so that the cases without typing can check that a value read back is shown and
    // kept. A theme the list does not know selects nothing (-1), yet its name stays in the
    // setting.
    g_RefreshTime = 120;
    g_Theme = QStringLiteral("Midnight Blue");
    storeAndReload();
    // Typed text has several fates. "ftp" is stored as the default port just as it is, "x" as SMTP
    // port turns into 25, and a folder that does not exist gives way to the default folder, which
    // must then exist.
    const struct
    {
        const char *Control;
        const char *Typed;  // null: the shown value is checked, nothing typed
        QVariant Shows;
        std::function<bool()> Stored;
    } cases[] = {
        {"seReanimateInterval", nullptr, 120, [] { return g_RefreshTime == 120; }},
        {"seReanimateInterval", "300", 300, [] { return storedValue(QStringLiteral("g_RefreshTime")) == "300"; }},
        {"cbTheme", nullptr, -1, [] { return g_Theme == QStringLiteral("Midnight Blue"); }},
        {"edDefaultPort", "ftp", QStringLiteral("ftp"),
         [] { return storedValue(QStringLiteral("g_DefaultPort")) == "ftp"; }},
        {"edtSMTPPort", "x", QStringLiteral("x"), [] { return g_SMTPPort == 25; }},
        {"edtSMTPPort", "2525", QStringLiteral("2525"), [] { return g_SMTPPort == 2525; }},
        {"edQuickFolder", "/no/such/folder/", QStringLiteral("/no/such/folder/"),
         [] { return g_QuickViewFolder == DefaultQuickViewFolder() && QFileInfo(g_QuickViewFolder).isDir(); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Control);
        // Neither of the two expected ports, so a value left in memory by the case before cannot
        // satisfy the check.
        g_SMTPPort = 26;
        TfrmFTPOptions dialog(true);
        QObject *control = dialog.findChild<QObject *>(QLatin1String(c.Control));
        if (c.Typed) {
            if (auto *spin = qobject_cast<QSpinBox *>(control))
                spin->setValue(QString::fromLatin1(c.Typed).toInt());
            else
                qobject_cast<QLineEdit *>(control)->setText(QLatin1String(c.Typed));
        }
        EXPECT_EQ(controlValue(dialog, QLatin1String(c.Control)), c.Shows);
        dialog.WriteBack();
        // Needed because some of the checks read the registry and others the globals; WriteBack()
        // comes first so that both have the new value.
        SaveOptions();
        EXPECT_TRUE(c.Stored());
    }
}

TEST_F(OptionsDialog, SpinRangesHoldTheStoredValues)
{
    // Set before the dialog is built, because the range is fitted to the stored value: the maximum
    // grows to 1000 so that the control can hold it.
    g_MaxQuickViewFolderSize = 1000;
    g_RefreshTime = 5;
    TfrmFTPOptions dialog(false);
    const struct
    {
        const char *Name;
        TSpinRange Range;
        int Value;
    } cases[] = {
        {"seMaxQuickViewFolderSize", {1, 1000, 1}, 1000},
        {"seReanimateInterval", {5, 600, 10}, 5},
        {"seConNum", {1, 10, 1}, g_NumOfConn},
        {"seUpLimit", {0, 100000, 1}, g_UploadSpeedLimit},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        auto *spin = dialog.findChild<QSpinBox *>(QLatin1String(c.Name));
        // The three numbers are minimum, maximum and step, in the order of TSpinRange.
        EXPECT_EQ((TSpinRange{spin->minimum(), spin->maximum(), spin->singleStep()}), c.Range);
        EXPECT_EQ(spin->value(), c.Value);
    }
}

TEST(OptionsRules, PortRangeLimits)
{
    const TSpinRange range{0, 65535, 1};
    // Each end is held one away from the other: 1000 and 2000 let the minimum go up to 1999 and
    // the maximum down to 1001. When the minimum is not below the maximum, both get the full
    // range, because limits taken from such a pair would make the controls alter it.
    const struct
    {
        int Min;
        int Max;
        int MinMaximum;
        int MaxMinimum;
    } cases[] = {
        {1000, 2000, 1999, 1001},
        {0, 1, 0, 1},
        {0, 0, 65535, 0},     // an empty pair is held, not turned into 0/1
        {5000, 100, 65535, 0}, // the wrong way round is held too
    };
    for (const auto &c : cases) {
        const TPortRangeLimits limits = PortRangeLimits(c.Min, c.Max, range);
        EXPECT_EQ(limits.MinMaximum, c.MinMaximum) << c.Min << "/" << c.Max;
        EXPECT_EQ(limits.MaxMinimum, c.MaxMinimum) << c.Min << "/" << c.Max;
    }
}

TEST(OptionsRules, ExtensionsAndTheQuickViewExitRule)
{
    // Every case starts from a list with ".txt" alone. A missing dot is put in front before the
    // comparison, and case does not count, so "txt" and ".TXT" are both duplicates. Empty text is
    // refused and does not become a lone dot.
    const struct
    {
        const char *Typed;
        bool Added;
        QStringList List;
    } cases[] = {
        {"htm", true, {".txt", ".htm"}},
        {".htm", true, {".txt", ".htm"}},
        {"", false, {".txt"}},
        {"txt", false, {".txt"}},
        {".TXT", false, {".txt"}},
    };
    for (const auto &c : cases) {
        QStringList list{QStringLiteral(".txt")};
        EXPECT_EQ(AddExtension(list, QLatin1String(c.Typed)), c.Added) << c.Typed;
        EXPECT_EQ(list, c.List) << c.Typed;
    }
    // A closing slash is added only where it is missing, and an empty folder stays empty instead
    // of turning into the root.
    EXPECT_EQ(QuickViewFolderExitRule(QString()), QString());
    EXPECT_EQ(QuickViewFolderExitRule(QStringLiteral("/tmp/qv")), QStringLiteral("/tmp/qv/"));
    EXPECT_EQ(QuickViewFolderExitRule(QStringLiteral("/tmp/qv/")), QStringLiteral("/tmp/qv/"));
}

TEST_F(OptionsDialog, AddingAndRemovingExtensions)
{
    TfrmFTPOptions dialog(false);
    const struct
    {
        const char *Edit;
        const char *Add;
        const char *Remove;
        const char *List;
    } lists[] = {{"edASCIIExt", "btAddExt", "btRemoveExt", "lbExtensions"},
                 {"edtExtOpt", "btAddExtOpt", "btnRemoveOpt", "ckbOptimization"}};
    for (const auto &l : lists) {
        SCOPED_TRACE(l.List);
        auto *edit = dialog.findChild<QLineEdit *>(QLatin1String(l.Edit));
        auto *list = dialog.findChild<QListWidget *>(QLatin1String(l.List));
        const auto click = [&dialog](const char *AButton) {
            dialog.findChild<QPushButton *>(QLatin1String(AButton))->click();
        };
        const int count = list->count();
        // Only the first of the three adds an item. ".qqq" is then a duplicate and the empty text
        // is refused, but the edit is cleared in all three cases.
        for (const char *typed : {"qqq", ".qqq", ""}) {
            edit->setText(QLatin1String(typed));
            click(l.Add);
            EXPECT_TRUE(edit->text().isEmpty());
        }
        // Stops here on a wrong count, since item(count) below would be null without the new row.
        ASSERT_EQ(list->count(), count + 1);
        EXPECT_EQ(list->item(count)->text(), QStringLiteral(".qqq"));
        // Selection and current row are separate in a list widget, so both are cleared to make
        // sure that Remove finds no row to act on.
        list->clearSelection();
        list->setCurrentItem(nullptr);
        click(l.Remove);
        EXPECT_EQ(list->count(), count + 1) << "nothing selected, nothing removed";
        list->setCurrentRow(count);
        click(l.Remove);
        EXPECT_EQ(list->count(), count);
    }
}

TEST_F(OptionsDialog, SwitchesEnableTheirControls)
{
    // Written to the file as well, because a dialog built with true fills its Task Planner page
    // from there.
    g_AuthenticationType = 0;
    SaveTaskPlannerSettings();
    TfrmFTPOptions dialog(true);
    const auto enabled = [&dialog](const char *AName) {
        return dialog.findChild<QWidget *>(QLatin1String(AName))->isEnabled();
    };
    const struct
    {
        const char *Switch;
        const char *Controls[2];
    } cases[] = {
        {"ckbUsePortRange", {"edMinPortRange", "lblMaxPortRange"}},
        {"ckbLimitSpeed", {"seUpLimit", "lblDownLimit"}},
        {"ckbUseMultipartDownload", {"spinMultipartSize", "lblMultipartCount"}},
        {"chkSMTP", {"edtSMTPAccount", "lblSMTPPassword"}},
        {"cbFTPConnectionType", {"edFTPProxyServer", "lblFTPProxyPassword"}},
        {"cbHTTPConnectionType", {"edHTTPProxyPort", "lblHTTPProxyUser"}},
    };
    // One edit and one label are looked at for each switch, so labels have to follow along with
    // the fields. All of them must start disabled, or the check after the switch would prove
    // nothing.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Switch);
        for (const char *control : c.Controls)
            EXPECT_FALSE(enabled(control)) << control;
        // The typed search finds no check box under a combo's name and gives null, which sends the
        // two connection types to the other branch.
        if (auto *box = dialog.findChild<QCheckBox *>(QLatin1String(c.Switch)))
            box->click();
        else
            dialog.findChild<QComboBox *>(QLatin1String(c.Switch))->setCurrentIndex(4);
        for (const char *control : c.Controls)
            EXPECT_TRUE(enabled(control)) << control;
    }
    EXPECT_TRUE(enabled("cbFTPConnectionType"));
}

// "Set sounds..." opens the desktop's sound settings, while sounds are on and only where a
// desktop has them installed.
TEST_F(OptionsDialog, SetSoundsOpensTheDesktopsSoundSettings)
{
    QTemporaryDir bin;
    const QString marker = bin.filePath(QStringLiteral("opened"));
    const QByteArray oldPath = qgetenv("PATH");
    // The round without the program has to come first, since the script stays in the folder once
    // it is written.
    for (const bool installed : {false, true}) {
        SCOPED_TRACE(installed ? "installed" : "none installed");
        if (installed) {
            QFile script(bin.filePath(QStringLiteral("pavucontrol")));
            ASSERT_TRUE(script.open(QIODevice::WriteOnly));
            // The program is replaced by a script that leaves a marker file. It needs nothing from
            // the PATH: the shell is given by its full path and echo is built into it.
            script.write("#!/bin/sh\necho opened > '" + QFile::encodeName(marker) + "'\n");
            script.close();
            script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        }
        // The search path is the temporary folder alone, so programs installed on the machine
        // cannot affect the result. It is set before the dialog is built and put back at the end
        // of the round.
        qputenv("PATH", QFile::encodeName(bin.path()));
        g_DontPlaySounds = true;
        TfrmFTPOptions dialog(false);
        auto *sounds = dialog.findChild<QPushButton *>(QStringLiteral("btSounds"));
        EXPECT_FALSE(sounds->isEnabled());
        dialog.findChild<QCheckBox *>(QStringLiteral("ckbSounds"))->click();
        // Turning sounds on is not enough: without a program to open, the button stays disabled.
        EXPECT_EQ(sounds->isEnabled(), installed);
        if (installed) {
            sounds->click();
            // The program runs on its own after the click, so its marker is waited for, up to 500
            // times 20 ms or ten seconds.
            for (int i = 0; i < 500 && !QFile::exists(marker); ++i)
                QThread::msleep(20);
            EXPECT_TRUE(QFile::exists(marker));
        }
        qputenv("PATH", oldPath);
    }
}

TEST_F(OptionsDialog, PortRangeCouplingKeepsTheMaximumAboveTheMinimum)
{
    g_MinPortRange = 1000;
    g_MaxPortRange = 2000;
    TfrmFTPOptions dialog(false);
    auto *minimum = dialog.findChild<QSpinBox *>(QStringLiteral("edMinPortRange"));
    auto *maximum = dialog.findChild<QSpinBox *>(QStringLiteral("edMaxPortRange"));
    EXPECT_EQ(minimum->maximum(), 1999);
    EXPECT_EQ(maximum->minimum(), 1001);
    // Moving one end moves the limit of the other: a minimum of 1500 raises the lowest maximum to
    // 1501. Setting 1200 below is then held at 1501 by the spin box, so the pair cannot be turned
    // round from the controls.
    minimum->setValue(1500);
    EXPECT_EQ(maximum->minimum(), 1501);
    maximum->setValue(1200);
    EXPECT_EQ(maximum->value(), 1501);
}

TEST_F(OptionsDialog, BalloonsOnlyWhileTheDialogIsShown)
{
    // Passive mode off is the state the balloon warns about, so filling the check box from it is
    // where a balloon could wrongly appear.
    g_PassiveDefault = false;
    TfrmFTPOptions hidden(false);
    EXPECT_EQ(CurrentBalloon(), nullptr) << "filling shows no balloon";

    // The box starts ticked, so the first click turns passive mode off and brings the balloon, and
    // the second turns it on again.
    g_PassiveDefault = true;
    TfrmFTPOptions dialog(false);
    dialog.show();
    dialog.PageControl()->setCurrentIndex(1);
    auto *passive = dialog.findChild<QCheckBox *>(QStringLiteral("ckbPassiveByDefault"));
    passive->click();
    ASSERT_NE(CurrentBalloon(), nullptr);
    EXPECT_EQ(CurrentBalloon()->Timer1->interval(), 10000);
    EXPECT_TRUE(CurrentBalloon()->Label2->text().contains(QStringLiteral("Passive Mode")));
    // Closed by hand, so that the next check sees only what the second click does.
    CloseBalloon();
    passive->click();
    EXPECT_EQ(CurrentBalloon(), nullptr) << "ticking it again shows none";

    dialog.findChild<QCheckBox *>(QStringLiteral("ckbUseMultiConnections"))->click();
    ASSERT_NE(CurrentBalloon(), nullptr);
    EXPECT_TRUE(CurrentBalloon()->Label1->text().contains(QStringLiteral("next restart")));
    dialog.PageControl()->setCurrentIndex(2);
    EXPECT_EQ(CurrentBalloon(), nullptr) << "a page change closes the balloon";
    EXPECT_EQ(dialog.HelpContext(), 56);
}

TEST_F(OptionsDialog, CancelAfterTheTaskPlannerPageLeavesEverySettingAsItWas)
{
    // The file and the memory are given different values on purpose. The dialog must show the
    // server from the file, and cancelling must bring back the one from memory, although opening
    // the Task Planner page loaded over it.
    ActiveLanguage = 2;
    g_SMTPServer = QStringLiteral("mail.example.org");
    SaveLog = true;
    SaveTaskPlannerSettings();
    ActiveLanguage = 3;
    g_SMTPServer = QStringLiteral("in memory");
    SaveLog = false;
    SaveOptions();
    const QByteArray stored = storedSettings();
    {
        TfrmFTPOptions dialog(true);
        EXPECT_EQ(dialog.findChild<QLineEdit *>(QStringLiteral("edtSMTPServer"))->text(),
                  QStringLiteral("mail.example.org"));
        // Languages count from 1 and the entries from 0, so index 2 is language 3, the value in
        // memory and not the 2 that was set when the file was written.
        EXPECT_EQ(dialog.findChild<QComboBox *>(QStringLiteral("cbLanguage"))->currentIndex(), 2);
        // An edit is pending when the dialog is cancelled, so there is something that must not
        // reach the settings or the registry.
        dialog.findChild<QCheckBox *>(QStringLiteral("ckbHighlight"))->click();
        dialog.reject();
    }
    EXPECT_EQ(ActiveLanguage, 3);
    EXPECT_EQ(g_SMTPServer, QStringLiteral("in memory"));
    EXPECT_FALSE(SaveLog);
    EXPECT_EQ(storedSettings(), stored);
}

TEST_F(OptionsDialog, OkWritesTheLanguageAtOnceAsAString)
{
    TfrmFTPOptions dialog(false);
    dialog.findChild<QComboBox *>(QStringLiteral("cbLanguage"))->setCurrentIndex(2);
    // SaveOptions() is not called here: the language has to be in the registry as soon as
    // WriteBack() returns.
    dialog.WriteBack();
    EXPECT_EQ(ActiveLanguage, 3);
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKeyReadOnly(OptionsRegistryKey));
    // Read through TRegistry to see the type as well; a number in its place would fail even with
    // the same value.
    EXPECT_EQ(registry.GetDataType(QStringLiteral("ActiveLanguage")), rdString);
    EXPECT_EQ(registry.ReadString(QStringLiteral("ActiveLanguage")), QStringLiteral("3"));
}

TEST_F(OptionsDialog, BrowsingForTheQuickViewFolder)
{
    TScriptedDialogs dialogs;
    TfrmFTPOptions dialog(false);
    auto *edit = dialog.findChild<QLineEdit *>(QStringLiteral("edQuickFolder"));
    // Text is what the scripted folder dialog answers. It has no closing slash, and the edit is
    // expected to get one.
    dialogs.Expect(QStringLiteral("SelectFolder"), mrOk, QStringLiteral("Quick View files")).Text =
        QStringLiteral("/srv/quick");
    dialog.findChild<QPushButton *>(QStringLiteral("btBrowseQuickView"))->click();
    EXPECT_EQ(edit->text(), QStringLiteral("/srv/quick/"));
    dialogs.Expect(QStringLiteral("SelectFolder"), mrCancel);
    dialog.findChild<QPushButton *>(QStringLiteral("btBrowseQuickView"))->click();
    EXPECT_EQ(edit->text(), QStringLiteral("/srv/quick/")) << "a cancelled choice keeps the edit";
}

// Runs AStep on the Preferences dialog once it is shown modally.
void OnceShown(std::function<void(TfrmFTPOptions &)> AStep)
{
    // The timer fires only once the event loop runs, which is inside the modal dialog, so this has
    // to be called before the dialog is executed. A failed assertion leaves only the lambda, not
    // the test.
    QTimer::singleShot(0, [AStep = std::move(AStep)] {
        auto *dialog = dynamic_cast<TfrmFTPOptions *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        AStep(*dialog);
    });
}

int OpenOptionsDialogs()
{
    int count = 0;
    // Qt lists hidden windows here too, so a dialog that was merely hidden and not freed still
    // counts.
    for (QWidget *widget : QApplication::topLevelWidgets())
        count += dynamic_cast<TfrmFTPOptions *>(widget) ? 1 : 0;
    return count;
}

TEST_F(OptionsDialog, ExecuteFreesTheDialogAndItsBalloonOnEveryPath)
{
    // The click unticks passive mode, so it needs g_PassiveDefault to be true when the dialog
    // opens. It leaves both a balloon on the screen and an edit that OK should store.
    const auto showBalloon = [](TfrmFTPOptions &ADialog) {
        ADialog.PageControl()->setCurrentIndex(1);
        ADialog.findChild<QCheckBox *>(QStringLiteral("ckbPassiveByDefault"))->click();
        ASSERT_NE(CurrentBalloon(), nullptr);
    };
    const struct
    {
        const char *Name;
        std::function<void(TfrmFTPOptions &)> Close;
        bool Result;
    } cases[] = {
        {"OK", [](TfrmFTPOptions &ADialog) { ADialog.findChild<QPushButton *>(QStringLiteral("btnOK"))->click(); },
         true},
        {"Cancel",
         [](TfrmFTPOptions &ADialog) { ADialog.findChild<QPushButton *>(QStringLiteral("btnCancel"))->click(); },
         false},
        {"window closed", [](TfrmFTPOptions &ADialog) { ADialog.close(); }, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        g_PassiveDefault = true;
        // The registry holds "1" before each way of closing. OK must turn it into "0" through the
        // unticked box; Cancel and closing the window must leave the "1".
        SaveOptions();
        // Queued before ExecuteOptionsDialog(), which blocks until c.Close has run. Capturing by
        // reference is possible because the step is over before this round ends.
        OnceShown([&](TfrmFTPOptions &ADialog) {
            showBalloon(ADialog);
            c.Close(ADialog);
        });
        EXPECT_EQ(ExecuteOptionsDialog(), c.Result);
        EXPECT_EQ(CurrentBalloon(), nullptr);
        EXPECT_EQ(OpenOptionsDialogs(), 0);
        EXPECT_EQ(storedValue(QStringLiteral("g_PassiveDefault")), c.Result ? "0" : "1");
    }

    // The registry cannot be written: the save's exception reaches the caller all the same.
    writeFile(path(QStringLiteral("blocked")), "a file, not a folder");
    // The hive is placed below a plain file, where no folder can be made, so saving on OK has to
    // fail.
    qputenv("ORVO_REGISTRY_HKCU", QFile::encodeName(path(QStringLiteral("blocked/hkcu"))));
    OnceShown([&](TfrmFTPOptions &ADialog) {
        showBalloon(ADialog);
        ADialog.findChild<QPushButton *>(QStringLiteral("btnOK"))->click();
    });
    EXPECT_THROW(ExecuteOptionsDialog(), ERegistryException);
    // The clean-up must happen on the way out of the exception too, not just after a normal
    // return.
    EXPECT_EQ(CurrentBalloon(), nullptr);
    EXPECT_EQ(OpenOptionsDialogs(), 0);
}

TEST_F(OptionsDialog, PagesAndTheirHelpTopics)
{
    TfrmFTPOptions dialog(false);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Preferences"));
    QTabWidget *pages = dialog.PageControl();
    // The hidden Task Planner page counts as well. Stopping on another number keeps the loop below
    // inside the seven rows of its table.
    ASSERT_EQ(pages->count(), 7);
    EXPECT_FALSE(pages->isTabVisible(6)) << "no Task Planner page without the service";
    EXPECT_TRUE(TfrmFTPOptions(true).PageControl()->isTabVisible(6));
    // In tab order, since the loop uses one index for the page and the row. HelpContext() follows
    // the current page; the last two pages answer 0.
    const struct
    {
        const char *Tab;
        int Help;
    } cases[] = {{"General", 28},  {"Advanced", 66},        {"Connection and Transfers", 56}, {"Network Settings", 46},
                 {"File Types", 36}, {"Web Optimization", 0}, {"Task Planner", 0}};
    for (int i = 0; i < pages->count(); ++i) {
        pages->setCurrentIndex(i);
        EXPECT_EQ(pages->tabText(i), QLatin1String(cases[i].Tab));
        EXPECT_EQ(dialog.HelpContext(), cases[i].Help) << cases[i].Tab;
    }
    auto *theme = dialog.findChild<QComboBox *>(QStringLiteral("cbTheme"));
    EXPECT_EQ(theme->count(), 48);
    EXPECT_EQ(dialog.findChild<QComboBox *>(QStringLiteral("cbDefaultUpload"))->count(), 8);
    // Index 3 is language 4, as the entries count from 0 and the languages from 1.
    EXPECT_EQ(dialog.findChild<QComboBox *>(QStringLiteral("cbLanguage"))->itemText(3), QStringLiteral("Spanish"));
    EXPECT_EQ(dialog.findChild<QLineEdit *>(QStringLiteral("edFTPProxyPassword"))->echoMode(), QLineEdit::Password);
    EXPECT_EQ(dialog.findChild<QLineEdit *>(QStringLiteral("edHTTPProxyPassword"))->echoMode(), QLineEdit::Password);
}

} // namespace
