/*
 * Runs the Preferences dialog between the program's settings and a model that serves as its
 * working copy. The constructor builds the pages, completes the drop-downs, connects the handlers
 * and then fills model and controls, in that order. While the dialog is open, a change to a
 * governing control reads the controls into the model, which then decides what is enabled. The
 * settings are written after the dialog was accepted, by a last read of the controls followed by
 * the model's own write-back. Controls are looked up by object name throughout, so the names here,
 * in the page builders and in the model have to agree.
 */
#include "dialogs/options/ovOptionsDialog.h"

#include "dialogs/common/ovBalloonForm.h"
#include "dialogs/common/ovDialogPanels.h"
#include "dialogs/common/ovDialogs.h"
#include "dialogs/common/ovHelpTopic.h"
#include "dialogs/options/ovOptionsControls.h"
#include "dialogs/options/ovOptionsDialogPages.h"
#include "engine/globals/OrvoGlobalsTaskService.h"
#include "engine/globals/ovServices.h"
#include "engine/options/ovOptions.h"
#include "engine/options/ovOptionsThemes.h"
#include "engine/translations/ovBuiltInTranslations.h"
#include "engine/translations/ovLangDispatcher.h"
#include "engine/ui/ovFormLangBinding.h"
#include "engine/ui/ovImageList.h"
#include "platform/sound/SoundPlayer.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QProcess>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The dialog's English texts, keyed by form, control and property; the page builders set no
// captions themselves. An "Items" row is one string with a line break between entries, and the
// model knows an entry by its position alone: in "Transfer File\nQuick View\nNo Action", 1 means
// Quick View. Moving or inserting an entry therefore changes what the existing numbers mean, and a
// translation has to keep the same order.
constexpr TTranslationRow kOptionsDialogRows[] = {
    {"frmFTPOptions.Caption", "Preferences"},
    {"frmFTPOptions.btnOK.Caption", "OK"},
    {"frmFTPOptions.btnCancel.Caption", "Cancel"},
    {"frmFTPOptions.btnHelp.Caption", "Help"},
    {"frmFTPOptions.IDS_0", "Select directory for storage of Quick View files..."},
    {"frmFTPOptions.IDS_91", "Passive Mode"},
    {"frmFTPOptions.IDS_92",
     "Use of Passive Mode is generally required if a proxy server is used. Switch this option off only when the "
     "program cannot work properly with it, for example when the server accepts active connections alone. You can "
     "use Passive Mode at any time, even if no proxy server is used."},
    {"frmFTPOptions.IDS_96", "Learn more..."},
    {"frmFTPOptions.IDS_101", "Multiple connections mode"},
    {"frmFTPOptions.IDS_102",
     "Changes to this option will not become effective until the next restart of the application!"},
    // General
    {"frmFTPOptions.tsGeneral.Caption", "General"},
    {"frmFTPOptions.lblGeneralTitle.Caption", "General Options"},
    {"frmFTPOptions.lblGeneralInfo.Caption", "Specify the application's general settings."},
    {"frmFTPOptions.gbAppearance.Caption", " Appearance: "},
    {"frmFTPOptions.ckbHighlight.Caption", "Colored rows in FTP log"},
    {"frmFTPOptions.ckbHTMLHighlighting.Caption", "Syntax highlighting in Internal Editor"},
    {"frmFTPOptions.chkDisplayNumerical.Caption", "Display attributes as numerical values"},
    {"frmFTPOptions.lblLanguage.Caption", "User interface language:"},
    {"frmFTPOptions.cbLanguage.Items", "English\nGerman\nFrench\nSpanish"},
    {"frmFTPOptions.lblTheme.Caption", "Theme of user interface:"},
    {"frmFTPOptions.gbBehavior.Caption", " Behavior: "},
    {"frmFTPOptions.lblStartMode.Caption", "Program startup mode:"},
    {"frmFTPOptions.cbStartMode.Items",
     "Normal window\nRestore the last active connections\nShow \"Connect to FTP Server\" dialog box"},
    {"frmFTPOptions.ckbHidePWD.Caption", "Hide password in log"},
    {"frmFTPOptions.ckbUseInternalViewer.Caption", "Use internal viewer/editor as default"},
    {"frmFTPOptions.lblQuickFolder.Caption", "Save Quick View files in:"},
    {"frmFTPOptions.btBrowseQuickView.Caption", "..."},
    {"frmFTPOptions.lblMaxQuickViewFolderSize.Caption", "Disk space to use for Quick View files: "},
    {"frmFTPOptions.lblMB.Caption", "MB"},
    {"frmFTPOptions.ckbSounds.Caption", "No sounds"},
    {"frmFTPOptions.btSounds.Caption", "Set sounds..."},
    {"frmFTPOptions.lblDoubleClickAction.Caption", "Double-click action:"},
    {"frmFTPOptions.cbDoubleClickAction.Items", "Transfer File\nQuick View\nNo Action"},
    // Advanced
    {"frmFTPOptions.tsAdvanced.Caption", "Advanced"},
    {"frmFTPOptions.lblAdvancedTitle.Caption", "Advanced Options"},
    {"frmFTPOptions.lblAdvancedInfo.Caption", "Specify additional settings and the defaults of new connections."},
    {"frmFTPOptions.gbAdditional.Caption", " Additional: "},
    {"frmFTPOptions.ckbDelTransfers.Caption", "Delete completed transfers from queue"},
    {"frmFTPOptions.ckbReanimate.Caption", "Maintain connection at \"idle\""},
    {"frmFTPOptions.ckbMonitorClipboard.Caption", "Monitor clipboard for FTP URLs"},
    {"frmFTPOptions.ckbReadFullContent.Caption", "Read all directories when connecting"},
    {"frmFTPOptions.ckbUseMultiConnections.Caption", "Use multiple connections interface"},
    {"frmFTPOptions.ckbPreserveTime.Caption", "Preserve file date when downloading"},
    {"frmFTPOptions.ckbPreserveTimeU.Caption", "Preserve file date when uploading"},
    {"frmFTPOptions.ckbOnlyNewOnDir.Caption", "Transfer only newer files at directory transfer"},
    {"frmFTPOptions.ckbDelNonEmptyDirs.Caption", "Allow deletion of non-empty directories"},
    {"frmFTPOptions.ckbDragDirs.Caption", "Enable moving objects on server with drag-and-drop"},
    {"frmFTPOptions.gbDefaults.Caption", " Default Settings: "},
    {"frmFTPOptions.lblDefArchive.Caption", "Default compression:"},
    {"frmFTPOptions.cbDefArchive.Items", ".zip\n.gz\n.tar\n.tar.gz\n.cab"},
    {"frmFTPOptions.lblEmail.Caption", "Default password:"},
    {"frmFTPOptions.lblDefaultPort.Caption", "Default FTP port:"},
    {"frmFTPOptions.ckbPassiveByDefault.Caption", "Use Passive Mode by default"},
    {"frmFTPOptions.lblDefaultAction.Caption", "Default action if file exists:"},
    {"frmFTPOptions.lblDefaultDownload.Caption", "Download:"},
    {"frmFTPOptions.lblDefaultUpload.Caption", "Upload:"},
    {"frmFTPOptions.cbDefaultDownload.Items",
     "Show prompt dialog\nOverwrite\nOverwrite if source is newer\nOverwrite if size differs\nOverwrite if size "
     "differs or source is newer\nResume data transfer\nCreate file with unique name\nSkip file transfer"},
    {"frmFTPOptions.cbDefaultUpload.Items",
     "Show prompt dialog\nOverwrite\nOverwrite if source is newer\nOverwrite if size differs\nOverwrite if size "
     "differs or source is newer\nResume data transfer\nCreate file with unique name\nSkip file transfer"},
    // Connection and Transfers
    {"frmFTPOptions.tsConnection.Caption", "Connection and Transfers"},
    {"frmFTPOptions.lblConnectionTitle.Caption", "Connection and Transfers"},
    {"frmFTPOptions.lblConnectionInfo.Caption", "Specify how connections are made and files are transferred."},
    {"frmFTPOptions.gbConnection.Caption", " Connection Settings: "},
    {"frmFTPOptions.lblConNum.Caption", "Connection attempts:"},
    {"frmFTPOptions.lblTimeOut.Caption", "Connection timeout (sec.):"},
    {"frmFTPOptions.lblWait.Caption", "Wait time before reconnecting (sec.):"},
    {"frmFTPOptions.lblReanimateInterval.Caption", "Keepalive interval (sec.):"},
    {"frmFTPOptions.ckbAutoDial.Caption", "Automatically Dial-Up using default connection"},
    {"frmFTPOptions.ckbDialupHangup.Caption", "Terminate Dial-Up connection on exit"},
    {"frmFTPOptions.ckbUsePortRange.Caption", "Use ports range (active connections only)"},
    {"frmFTPOptions.lblMinPortRange.Caption", "Min:"},
    {"frmFTPOptions.lblMaxPortRange.Caption", "Max:"},
    {"frmFTPOptions.chbRememberDontSavePW.Caption", "Remember don't save password option"},
    {"frmFTPOptions.gbTransfers.Caption", " Transfers: "},
    {"frmFTPOptions.lblNumAttempts.Caption", "Transfer attempts:"},
    {"frmFTPOptions.lblSimultTransf.Caption", "Max threads:"},
    {"frmFTPOptions.ckbAutoResume.Caption", "Auto-resume interrupted transfers"},
    {"frmFTPOptions.ckbLimitSpeed.Caption", "Limit transfer speed"},
    {"frmFTPOptions.lblUpLimit.Caption", "Up (KB/s):"},
    {"frmFTPOptions.lblDownLimit.Caption", "Down (KB/s):"},
    {"frmFTPOptions.ckbUseMultipartDownload.Caption", "Use multi-part downloads"},
    {"frmFTPOptions.lblMultipartSize.Caption", "For files larger than (MB):"},
    {"frmFTPOptions.lblMultipartCount.Caption", "Parts:"},
    // Network Settings
    {"frmFTPOptions.tsNetwork.Caption", "Network Settings"},
    {"frmFTPOptions.lblNetworkTitle.Caption", "Network Settings"},
    {"frmFTPOptions.lblNetworkInfo.Caption", "Specify the proxy servers of FTP and HTTP connections."},
    {"frmFTPOptions.gbFTPProxy.Caption", " FTP Connections: "},
    {"frmFTPOptions.lblFTPConnectionType.Caption", "Connection Type:"},
    {"frmFTPOptions.cbFTPConnectionType.Items", "Direct (No Proxy)\nFTP Proxy\nSocks v4\nSocks v4A\nSocks v5"},
    {"frmFTPOptions.lblFTPProxyServer.Caption", "Server:"},
    {"frmFTPOptions.lblFTPProxyPort.Caption", "Port:"},
    {"frmFTPOptions.lblFTPProxyUser.Caption", "User name:"},
    {"frmFTPOptions.lblFTPProxyPassword.Caption", "Password:"},
    {"frmFTPOptions.gbHTTPProxy.Caption", " HTTP Connections: "},
    {"frmFTPOptions.lblHTTPConnectionType.Caption", "Connection Type:"},
    {"frmFTPOptions.cbHTTPConnectionType.Items", "Direct (No Proxy)\nHTTP Proxy\nSocks v4\nSocks v4A\nSocks v5"},
    {"frmFTPOptions.lblHTTPProxyServer.Caption", "Server:"},
    {"frmFTPOptions.lblHTTPProxyPort.Caption", "Port:"},
    {"frmFTPOptions.lblHTTPProxyUser.Caption", "User name:"},
    {"frmFTPOptions.lblHTTPProxyPassword.Caption", "Password:"},
    // File Types
    {"frmFTPOptions.tsFileTypes.Caption", "File Types"},
    {"frmFTPOptions.lblFileTypesTitle.Caption", "File Types"},
    {"frmFTPOptions.lblFileTypesInfo.Caption", "Specify which files are transferred in ASCII mode."},
    {"frmFTPOptions.gbAutomatic.Caption", " Automatic Mode: "},
    {"frmFTPOptions.lblASCIIExt.Caption", "Use ASCII mode for these file extensions:"},
    {"frmFTPOptions.btAddExt.Caption", "Add"},
    {"frmFTPOptions.btRemoveExt.Caption", "Remove"},
    {"frmFTPOptions.lblAutoNote.Caption",
     "In Auto mode, all files are transferred as binary, unless the respective file type is listed here. Any file "
     "type listed here will be transferred in ASCII mode."},
    {"frmFTPOptions.chkNoExtASCII.Caption", "Use ASCII mode for files without an extension"},
    {"frmFTPOptions.chkDotFileASCII.Caption",
     "Use ASCII mode for \"dotfiles\", which names are beginning with a dot (for example, \".htaccess\")"},
    {"frmFTPOptions.rgTransferType.Caption", "Default Trasfer Mode:"},
    {"frmFTPOptions.rbAutomatic.Caption", "Automatic"},
    {"frmFTPOptions.rbBinary.Caption", "Binary"},
    {"frmFTPOptions.rbASCII.Caption", "ASCII"},
    // Web Optimization
    {"frmFTPOptions.tsWebOptimization.Caption", "Web Optimization"},
    {"frmFTPOptions.lblWebOptimizationTitle.Caption", "Web Optimization"},
    {"frmFTPOptions.lblWebOptimizationInfo.Caption", "Specify how web files are made smaller before they are uploaded."},
    {"frmFTPOptions.gbSupported.Caption", " Supported file types: "},
    {"frmFTPOptions.btAddExtOpt.Caption", "Add"},
    {"frmFTPOptions.btnRemoveOpt.Caption", "Remove"},
    {"frmFTPOptions.gbReduce.Caption", " Reduce file size options: "},
    {"frmFTPOptions.chkSpaces.Caption", "Remove extra blanks"},
    {"frmFTPOptions.chkTabs.Caption", "Remove indent tabs"},
    {"frmFTPOptions.chkReturns.Caption", "Remove line breaks"},
    // Task Planner
    {"frmFTPOptions.tsTaskPlanner.Caption", "Task Planner"},
    {"frmFTPOptions.lblTaskPlannerTitle.Caption", "Task Planner"},
    {"frmFTPOptions.lblTaskPlannerInfo.Caption", "Specify the settings of the Task Planner service."},
    {"frmFTPOptions.gbTaskPlannerGeneral.Caption", " General:"},
    {"frmFTPOptions.chkSaveLog.Caption", "Save log to file:"},
    {"frmFTPOptions.lblMaxLogSize.Caption", "Max log file size (KB): "},
    {"frmFTPOptions.gbEMail.Caption", " E-Mail Settings: "},
    {"frmFTPOptions.lblAdminEMail.Caption", "Recipient Email:"},
    {"frmFTPOptions.lblProgramEMail.Caption", "Sender Email:"},
    {"frmFTPOptions.lblSMTPServer.Caption", "SMTP Server:"},
    {"frmFTPOptions.lblSMTPPort.Caption", "Port:"},
    {"frmFTPOptions.chkSMTP.Caption", "Authentication required:"},
    {"frmFTPOptions.lblSMTPAccount.Caption", "Account:"},
    {"frmFTPOptions.lblSMTPPassword.Caption", "Password:"},
    {"frmFTPOptions.lblSMTPCertificate.Caption", "Relay certificate (SHA-256):"},
};

// A namespace-scope object, so its constructor receives the rows during start-up, before a dialog
// of this class can be built.
const TTranslationRowsRegistrar kOptionsDialogRegistrar{kOptionsDialogRows};

// A message text of the dialog's rows.
QString optionsText(const char *AId)
{
    // Callers pass the id without the form's name: "IDS_91" is looked up as
    // "frmFTPOptions.IDS_91".
    return MainText(QStringLiteral("frmFTPOptions.%1").arg(QLatin1String(AId)), QString());
}

} // namespace

// FFurtherLanguages is declared ahead of FModel and so is initialised first, which lets the
// model's language count rest on its size. With two further names the model is told 6, the four of
// the translation row plus two.
TfrmFTPOptions::TfrmFTPOptions(bool ATaskPlanner)
    : QDialog(nullptr), FFurtherLanguages(FurtherLanguageNames()), FModel(4 + int(FFurtherLanguages.size()))
{
    // The same word opens the keys of the translation rows above, so the two have to change
    // together.
    setObjectName(QStringLiteral("frmFTPOptions"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 0);
    // Comes before the rest of the set-up, because the steps below find their controls by name and
    // use most of them without a null check.
    FPages = CreateOptionsPages(this);
    // Every page's tab in sight.
    FPages->setUsesScrollButtons(false);
    layout->addWidget(FPages, 1);
    layout->addWidget(
        MakeButtonRow(this, {QStringLiteral("btnOK"), QStringLiteral("btnCancel"), QStringLiteral("btnHelp")}));
    FLang = std::make_unique<TFormLangBinding>(this);
    AddLanguages();
    // The themes have to be in the drop-down before FillControls runs: the value is an index, and
    // an index without an item selects nothing.
    findChild<QComboBox *>(QStringLiteral("cbTheme"))->addItems(ThemeNames());
    // The page icons are optional. Without a main window that offers large images, the header
    // labels just stay blank.
    if (auto *images = Supports<IMainImages>(MainForm()); images && images->LargeImages()) {
        const TImageList &large = *images->LargeImages();
        for (int i = 0; i < FPages->count(); ++i) {
            // Strips the two-letter prefix: "tsGeneral" becomes "General", which leads to the
            // label "imgGeneral" made by the page builder.
            const QByteArray stem = QByteArray(OptionsPageNames[i]).mid(2);
            // A page whose image index lies past the end of the list keeps an empty label.
            if (OptionsPageImages[i] < large.Icons.size())
                findChild<QLabel *>(QLatin1String("img" + stem))
                    ->setPixmap(large.Icons[OptionsPageImages[i]].pixmap(large.IconSize));
        }
    }
    // Connected before the filling, so that the toggles and port changes it causes already reach
    // the handlers. These read half-filled controls into the model, which does no harm because
    // FillOptionControls has copied the values first.
    ConnectHandlers();
    FPages->setCurrentIndex(0);
    // Called directly because the first tab became current when it was added; setting index 0
    // again emits no change, and the help topic would keep its initial value.
    PageChanged();

    // The model loads the settings first, as the controls take both values and spin ranges from
    // it.
    FModel.Fill(ATaskPlanner);
    FillControls();
    // Hides the last tab rather than removing it, so its controls still exist and can be found by
    // name when the model's values are moved. This relies on the Task Planner page being added
    // last.
    FPages->setTabVisible(FPages->count() - 1, ATaskPlanner);
    // Needed even though the handlers are connected: a control whose filled value equals its
    // initial one emits no signal, so its dependents would not have been set.
    UpdateEnabledStates();
}

TfrmFTPOptions::~TfrmFTPOptions()
{
    // A balloon may have been given a check box of this dialog, so it is closed here, before the
    // child widgets are destroyed.
    CloseBalloon();
}

void TfrmFTPOptions::AddLanguages()
{
    // Appends behind the entries that the drop-down got from its translation row. Positions 0 to 3
    // stay with the four built-in languages and the first further one gets 4, in line with the
    // count given to the model.
    findChild<QComboBox *>(QStringLiteral("cbLanguage"))->addItems(FFurtherLanguages);
}

// Two kinds of signals are used on check boxes. The hints hang on clicked, which a click raises
// but setChecked does not, so filling the dialog shows no balloon. The enabling rules hang on
// toggled, which programmatic changes raise too.
void TfrmFTPOptions::ConnectHandlers()
{
    // The names are plain strings, so a misspelt one compiles and shows up only at run time, as a
    // null pointer and a connection that is not made.
    const auto button = [this](const char *AName) { return findChild<QPushButton *>(QLatin1String(AName)); };
    const auto check = [this](const char *AName) { return findChild<QCheckBox *>(QLatin1String(AName)); };
    connect(button("btnOK"), &QPushButton::clicked, this, &QDialog::accept);
    connect(button("btnCancel"), &QPushButton::clicked, this, &QDialog::reject);
    // The topic is read at the moment of the click, so the button follows the page that is active
    // then.
    connect(button("btnHelp"), &QPushButton::clicked, this, [this] { ShowHelpTopic(FHelpContext); });
    connect(button("btBrowseQuickView"), &QPushButton::clicked, this, &TfrmFTPOptions::BrowseQuickView);
    // Both extension lists share one pair of methods; the edit and list names passed here tell
    // them which page they work on.
    connect(button("btAddExt"), &QPushButton::clicked, this, [this] { AddExtensionTo("edASCIIExt", "lbExtensions"); });
    connect(button("btAddExtOpt"), &QPushButton::clicked, this,
            [this] { AddExtensionTo("edtExtOpt", "ckbOptimization"); });
    connect(button("btRemoveExt"), &QPushButton::clicked, this, [this] { RemoveSelected("lbExtensions"); });
    connect(button("btnRemoveOpt"), &QPushButton::clicked, this, [this] { RemoveSelected("ckbOptimization"); });
    connect(check("ckbPassiveByDefault"), &QCheckBox::clicked, this, &TfrmFTPOptions::PassiveClicked);
    connect(check("ckbUseMultiConnections"), &QCheckBox::clicked, this, &TfrmFTPOptions::MultiConnectionsClicked);
    auto *quickFolder = findChild<QLineEdit *>(QStringLiteral("edQuickFolder"));
    // Runs when the field loses the focus or Enter is pressed. Setting the text from code does not
    // raise editingFinished, so the handler cannot call itself.
    connect(quickFolder, &QLineEdit::editingFinished, this,
            [quickFolder] { quickFolder->setText(QuickViewFolderExitRule(quickFolder->text())); });
    connect(FPages, &QTabWidget::currentChanged, this, &TfrmFTPOptions::PageChanged);

    // An empty command makes the button do nothing. Otherwise the first entry is the program and
    // the rest its arguments: {"a", "b", "c"} starts a with b and c. The process is detached and
    // may outlive the dialog.
    connect(button("btSounds"), &QPushButton::clicked, this, [] {
        const QStringList command = SoundSettingsCommand();
        if (!command.isEmpty())
            QProcess::startDetached(command.first(), command.mid(1));
    });
    // The boxes and drop-downs connected here and below are the ones whose change makes the dialog
    // recompute what is enabled. A new control that governs others has to be added to one of these
    // lists, or its dependents keep their old state until something else triggers the update.
    for (const char *name : {"ckbUsePortRange", "ckbLimitSpeed", "ckbUseMultipartDownload", "chkSMTP", "ckbSounds"})
        connect(check(name), &QCheckBox::toggled, this, &TfrmFTPOptions::UpdateEnabledStates);
    for (const char *name : {"cbFTPConnectionType", "cbHTTPConnectionType"})
        connect(findChild<QComboBox *>(QLatin1String(name)), &QComboBox::currentIndexChanged, this,
                &TfrmFTPOptions::UpdateEnabledStates);
    // Either port may move the limit of the other, so both lead to the same method.
    for (const char *name : {"edMinPortRange", "edMaxPortRange"})
        connect(findChild<QSpinBox *>(QLatin1String(name)), &QSpinBox::valueChanged, this,
                &TfrmFTPOptions::UpdatePortRangeLimits);
}

void TfrmFTPOptions::FillControls()
{
    FillOptionControls(*this, FModel);
}

void TfrmFTPOptions::ReadControls()
{
    ReadOptionControls(*this, FModel);
}

// The controls are read once more because typing into an edit or turning most spin boxes does not
// update the model by itself. Without this step, text entered after the last governing change
// would be lost.
void TfrmFTPOptions::WriteBack()
{
    ReadControls();
    FModel.WriteBack();
}

// Reads the whole form first, since IsEnabled is answered from the model's values and not from the
// widgets. This changes the working copy alone, so cancelling afterwards leaves the settings as
// they were.
void TfrmFTPOptions::UpdateEnabledStates()
{
    ReadControls();
    for (const QString &name : TOptionsModel::DependentControls()) {
        // A dependent name without a widget in this form is skipped.
        if (auto *control = findChild<QWidget *>(name))
            control->setEnabled(FModel.IsEnabled(name));
    }
}

// Lets each port field limit the other, recalculated from both current values whenever one of them
// changes.
void TfrmFTPOptions::UpdatePortRangeLimits()
{
    auto *minimum = findChild<QSpinBox *>(QStringLiteral("edMinPortRange"));
    auto *maximum = findChild<QSpinBox *>(QStringLiteral("edMaxPortRange"));
    // The full ranges come from the model, not from the spin boxes, whose own limits have been
    // narrowed by earlier runs and could not be widened again from there.
    const TSpinRange minRange = FModel.Range(QStringLiteral("edMinPortRange"));
    const TSpinRange maxRange = FModel.Range(QStringLiteral("edMaxPortRange"));
    // The span handed over covers both fields: ranges of 1 to 100 and 50 to 200 would give 1 to
    // 200.
    const TPortRangeLimits limits =
        PortRangeLimits(minimum->value(), maximum->value(),
                        {std::min(minRange.Min, maxRange.Min), std::max(minRange.Max, maxRange.Max)});
    // New limits can clamp a value and so raise valueChanged, which would enter this method again
    // halfway through. The blockers hold the signals of both boxes back until the method returns.
    const QSignalBlocker blockMinimum(minimum);
    const QSignalBlocker blockMaximum(maximum);
    minimum->setMaximum(limits.MinMaximum);
    maximum->setMinimum(limits.MaxMinimum);
}

// A balloon belongs to a control of the page being left, so it goes before the new page's topic is
// taken. The topic table is indexed by tab position and has to keep the order in which the pages
// are added; an index of -1, a control without pages, gives topic 0.
void TfrmFTPOptions::PageChanged()
{
    CloseBalloon();
    const int page = FPages->currentIndex();
    FHelpContext = page >= 0 ? OptionsPageHelpContexts[page] : 0;
}

void TfrmFTPOptions::PassiveClicked()
{
    auto *box = findChild<QCheckBox *>(QStringLiteral("ckbPassiveByDefault"));
    // The signal comes after the box has changed, so isChecked is already the new state: the hint
    // appears on switching Passive Mode off, not on switching it on.
    if (!box->isChecked() && box->isVisible())
        ShowBalloon(1, optionsText("IDS_91"), optionsText("IDS_92"), QString(), QString(), false, 10, 0, false, 0, nullptr, box);
}

// Unlike the Passive Mode hint, this one appears for both directions of the switch, since either
// takes effect after a restart.
void TfrmFTPOptions::MultiConnectionsClicked()
{
    auto *box = findChild<QCheckBox *>(QStringLiteral("ckbUseMultiConnections"));
    // The result is 0 while the dialog runs and becomes 1 when it is accepted, so no balloon opens
    // on a dialog that is closing with OK. The page test keeps the hint to the tab that holds the
    // box.
    if (box->isVisible() && isVisible() && result() == 0
        && FPages->currentWidget()->objectName() == QLatin1String("tsAdvanced"))
        ShowBalloon(1, optionsText("IDS_101"), optionsText("IDS_102"), optionsText("IDS_96"), QString(), false, 0, 0, false, 0, nullptr, box);
}

// Starts from the typed folder if it exists as a directory, otherwise from the default one.
void TfrmFTPOptions::BrowseQuickView()
{
    auto *edit = findChild<QLineEdit *>(QStringLiteral("edQuickFolder"));
    const QString start = QFileInfo(edit->text()).isDir() ? edit->text() : DefaultQuickViewFolder();
    const QString chosen = Dialogs().SelectFolder(optionsText("IDS_0"), start);
    // An empty answer leaves the field as it is. The exit rule is applied here explicitly because
    // setText does not raise editingFinished.
    if (!chosen.isEmpty())
        edit->setText(QuickViewFolderExitRule(chosen));
}

// Works on a copy of the list's texts, so that AddExtension can judge the new entry against the
// existing ones. Empty input leaves everything untouched.
void TfrmFTPOptions::AddExtensionTo(const char *AEdit, const char *AList)
{
    auto *edit = findChild<QLineEdit *>(QLatin1String(AEdit));
    auto *list = findChild<QListWidget *>(QLatin1String(AList));
    if (edit->text().isEmpty())
        return;
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        items << list->item(i)->text();
    if (AddExtension(items, edit->text())) {
        // The row takes the last entry of the updated texts rather than the raw input, so it shows
        // the extension in the form AddExtension stored it.
        list->addItem(items.last());
        // A new item has no check state and would show no box. In the list that uses ticks it
        // therefore gets one, initially off; the other list stays without boxes.
        if (list->objectName() == QLatin1String("ckbOptimization"))
            list->item(list->count() - 1)->setCheckState(Qt::Unchecked);
    }
    // The field is emptied after a refused entry too, not just after an added one.
    edit->clear();
}

void TfrmFTPOptions::RemoveSelected(const char *AList)
{
    auto *list = findChild<QListWidget *>(QLatin1String(AList));
    // The current item can be unselected, and then nothing is removed. Deleting an item also takes
    // it out of its list widget, so no separate removal is needed.
    if (QListWidgetItem *item = list->currentItem(); item && item->isSelected())
        delete item;
}

// Covers closing through the window frame. The balloon goes first, before the base class handles
// the event and ends the dialog.
void TfrmFTPOptions::closeEvent(QCloseEvent *AEvent)
{
    CloseBalloon();
    QDialog::closeEvent(AEvent);
}

// Accept and reject both end here, so OK, Cancel and the Escape key close the balloon by the same
// path.
void TfrmFTPOptions::done(int AResult)
{
    CloseBalloon();
    QDialog::done(AResult);
}

bool ExecuteOptionsDialog()
{
    // Freed on every path, also when writing back or saving raises; its balloon goes with it.
    const auto dialog = std::make_unique<TfrmFTPOptions>(IsTaskServiceInstalled());
    // Cancel and closing the window both return here, with the settings neither written nor saved.
    if (dialog->exec() != QDialog::Accepted)
        return false;
    // The dialog is hidden by now but still alive, so its controls can be read. The write-back has
    // to precede the save, which would otherwise store the old settings.
    dialog->WriteBack();
    SaveOptions();
    return true;
}
