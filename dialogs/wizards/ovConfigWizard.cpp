/*
 * Builds the four wizard pages, fills them from the program settings and writes them back once the
 * user finishes. ExecuteConfigWizard drives the order: construct, GetSettings, show, then
 * SetSettings only on acceptance. Controls and settings meet in FModel, which is matched to the
 * widgets by object name, so those names tie together the translation rows, SettingControls and
 * the page code. The import of an older sites file runs beside the model and is handled by hand.
 */
#include "dialogs/wizards/ovConfigWizard.h"

#include "dialogs/common/ovCentreOnOwner.h"
#include "dialogs/common/ovNamedControl.h"
#include "dialogs/options/ovOptionsControls.h"
#include "engine/globals/OrvoGlobalsFiles.h"
#include "engine/globals/ovServices.h"
#include "engine/options/ovOptionsThemes.h"
#include "engine/sites/ovSiteStore.h"
#include "engine/translations/ovBuiltInTranslations.h"
#include "engine/ui/ovFormLangBinding.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QSpinBox>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Ids are built from form name, control name and property, so renaming a control means renaming
// its row too. An Items row holds a whole list, one entry per line. The IDS_ rows belong to no
// control and are fetched by code.
constexpr TTranslationRow kConfigWizardRows[] = {
    {"frmConfigWizard.Caption", "ORVO-FTP Configuration Wizard"},
    {"frmConfigWizard.IDS_0", "Are you sure you want to close the wizard?"},
    {"frmConfigWizard.IDS_Import", "Import servers from ORVO-FTP %d"},
    {"frmConfigWizard.lblWelcome.Caption", "Welcome to the ORVO-FTP configuration wizard!"},
    {"frmConfigWizard.lblLanguage.Caption", "User interface language:"},
    {"frmConfigWizard.cbLanguage.Items", "English\nGerman\nFrench\nSpanish"},
    {"frmConfigWizard.lblTheme.Caption", "Theme of user interface:"},
    {"frmConfigWizard.lblStartMode.Caption", "Program startup mode:"},
    {"frmConfigWizard.cbStartMode.Items",
     "Normal window\nRestore the last active connections\nShow \"Connect to FTP Server\" dialog box"},
    {"frmConfigWizard.ckbHighlight.Caption", "Colored rows in FTP log"},
    {"frmConfigWizard.ckbHidePWD.Caption", "Hide password in log"},
    {"frmConfigWizard.ckbUseMultiConnections.Caption", "Use multiple connections interface"},
    {"frmConfigWizard.lblGeneral.Caption", "General settings"},
    {"frmConfigWizard.lblEmail.Caption", "E-mail address (password for anonymous connection):"},
    {"frmConfigWizard.ckbUseInternalViewer.Caption", "Use internal viewer"},
    {"frmConfigWizard.ckbDragDirs.Caption", "Enable moving directories on server with drag-and-drop"},
    {"frmConfigWizard.ckbPreserveTime.Caption", "Preserve file date when downloading"},
    {"frmConfigWizard.ckbPreserveTimeU.Caption", "Preserve file date when uploading"},
    {"frmConfigWizard.ckbDelNonEmptyDirs.Caption", "Allow deletion of non-empty directories on the server"},
    {"frmConfigWizard.ckbOnlyNewOnDir.Caption", "Transfer only newer files at directory transfer"},
    {"frmConfigWizard.ckbMonitorClipboard.Caption", "Monitor clipboard for FTP URLs"},
    {"frmConfigWizard.lblConnection.Caption", "Connection settings"},
    {"frmConfigWizard.ckbPassiveByDefault.Caption", "Use Passive Mode as default"},
    {"frmConfigWizard.lblConNum.Caption", "Connection attempts:"},
    {"frmConfigWizard.lblTimeOut.Caption", "Connection timeout (sec.):"},
    {"frmConfigWizard.lblNumAttempts.Caption", "Transfer attempts:"},
    {"frmConfigWizard.lblWait.Caption", "Wait time before retry (sec.):"},
    {"frmConfigWizard.lblSimultTransf.Caption", "Number of simultaneous transfers:"},
    {"frmConfigWizard.ckbAutoResume.Caption", "Auto-resume interrupted transfers"},
    {"frmConfigWizard.lblDefaultPort.Caption", "Default FTP port:"},
    {"frmConfigWizard.lblProxy.Caption", "Proxy settings"},
    {"frmConfigWizard.gbFTPProxy.Caption", " FTP Connections: "},
    {"frmConfigWizard.cbFTPConnectionType.Items", "Direct (No Proxy)\nFTP Proxy\nSocks v4\nSocks v4A\nSocks v5"},
    {"frmConfigWizard.gbHTTPProxy.Caption", " HTTP Connections: "},
    {"frmConfigWizard.cbHTTPConnectionType.Items", "Direct (No Proxy)\nHTTP Proxy\nSocks v4\nSocks v4A\nSocks v5"},
    {"frmConfigWizard.lblFTPConnectionType.Caption", "Type:"},
    {"frmConfigWizard.lblFTPProxyServer.Caption", "Server:"},
    {"frmConfigWizard.lblFTPProxyPort.Caption", "Port:"},
    {"frmConfigWizard.lblFTPProxyUser.Caption", "User name:"},
    {"frmConfigWizard.lblFTPProxyPassword.Caption", "Password:"},
    {"frmConfigWizard.lblHTTPConnectionType.Caption", "Type:"},
    {"frmConfigWizard.lblHTTPProxyServer.Caption", "Server:"},
    {"frmConfigWizard.lblHTTPProxyPort.Caption", "Port:"},
    {"frmConfigWizard.lblHTTPProxyUser.Caption", "User name:"},
    {"frmConfigWizard.lblHTTPProxyPassword.Caption", "Password:"},
    {"frmConfigWizard.lblFinish.Caption", "Click Finish to apply the new configuration settings."},
};
// Constructed during static initialisation, which hands over the table without any call from the
// wizard.
const TTranslationRowsRegistrar kConfigWizardRegistrar{kConfigWizardRows};

// The help topics of the four pages.
constexpr int kPageHelp[] = {57, 51, 52, 55};
// Connection timeout: at most six minutes here.
constexpr TSpinRange kTimeOutRange{1, 360, 1};

// Adds the form prefix, so callers pass only the rest: "IDS_0" looks up "frmConfigWizard.IDS_0".
QString configText(const QString &AId)
{
    return MainText(QStringLiteral("frmConfigWizard.") + AId, QString());
}

// A page's layout under its bold heading.
QGridLayout *configPageLayout(QWidget *APage, const char *AHeading)
{
    // Row 0 holds the heading and row 1 is an 8 pixel gap, so page content starts at row 2. Column
    // 1 takes the spare width, which lets controls grow while labels keep their size.
    auto *layout = new QGridLayout(APage);
    layout->setContentsMargins(16, 12, 16, 8);
    layout->setVerticalSpacing(4);
    auto *heading = PlainLabel(APage, QLatin1String(AHeading));
    QFont font = heading->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.25);
    heading->setFont(font);
    layout->addWidget(heading, 0, 0, 1, 2);
    layout->setRowMinimumHeight(1, 8);
    layout->setColumnStretch(1, 1);
    return layout;
}

// Rows of a page's grid: a control across both columns, or a label and its control.
struct TRows
{
    QGridLayout *Grid;
    QWidget *Parent;
    // First free row; 2 skips the heading and gap of configPageLayout. A grid without them starts
    // at 0.
    int Row = 2;

    template <class T>
    T *Whole(const QByteArray &AName)
    {
        auto *control = NamedControl<T>(Parent, AName.constData());
        Grid->addWidget(control, Row++, 0, 1, 2);
        return control;
    }
    // Label and control share a row, so Row advances only with the second widget. The buddy link
    // lets a shortcut key in the label's text move the focus to the control.
    template <class T>
    T *Labelled(const QByteArray &ALabel, const QByteArray &AName)
    {
        auto *control = NamedControl<T>(Parent, AName.constData());
        auto *label = PlainLabel(Parent, QString::fromLatin1(ALabel));
        label->setBuddy(control);
        Grid->addWidget(label, Row, 0);
        Grid->addWidget(control, Row++, 1);
        return control;
    }
    // Call this last: it gives the spare height to the empty row below the controls, which keeps
    // them packed at the top.
    void Stretch() { Grid->setRowStretch(Row, 1); }
};

QComboBox *listed(QComboBox *ACombo, const QStringList &AItems)
{
    ACombo->addItems(AItems);
    return ACombo;
}

// Splits an Items text into combo entries: "English\nGerman\nFrench\nSpanish" gives four, with
// indexes 0 to 3. A translation has to keep number and order, since the index is the position in
// this list.
QStringList items(const QByteArray &AName)
{
    return configText(QString::fromLatin1(AName) + QStringLiteral(".Items")).split(u'\n');
}

// Builds one proxy box; AKind is spliced into every name. With "FTP" the box is gbFTPProxy and its
// fields are cbFTPConnectionType, edFTPProxyServer and so on, which must match the translation
// rows and SettingControls. The box has no heading, so its rows start at 0.
void configProxyGroup(QWidget *AParent, QHBoxLayout *ALayout, const QByteArray &AKind)
{
    auto *group = NamedControl<QGroupBox>(AParent, QByteArray("gb" + AKind + "Proxy").constData());
    TRows rows{new QGridLayout(group), group, 0};
    rows.Grid->setColumnStretch(1, 1);
    const auto name = [&AKind](const char *APrefix, const char *ARest) { return QByteArray(APrefix + AKind + ARest); };
    listed(rows.Labelled<QComboBox>(name("lbl", "ConnectionType"), name("cb", "ConnectionType")),
           items(name("cb", "ConnectionType")));
    for (const char *field : {"ProxyServer", "ProxyPort", "ProxyUser", "ProxyPassword"})
        rows.Labelled<QLineEdit>(name("lbl", field), name("ed", field));
    // The loop makes four plain line edits; only the password one is then looked up by name and
    // masked.
    group->findChild<QLineEdit *>(QString::fromLatin1(name("ed", "ProxyPassword")))->setEchoMode(QLineEdit::Password);
    ALayout->addWidget(group, 1);
}

// Inserting pushes later pages back: with indexes 1 and 2 the template's tsFinish moves from 1 to
// 3 and stays last, which is where Next turns into Finish.
QWidget *addConfigPage(QStackedWidget *APages, int AIndex, const char *AName)
{
    auto *page = NamedControl<QWidget>(APages, AName);
    APages->insertWidget(AIndex, page);
    return page;
}

} // namespace

// The list is built at the first call and shared afterwards. It goes to FModel, so a new setting
// needs its control name here as well as a widget of that name on a page. ckbImport is left out
// because it is an action, not a setting.
const QStringList &TfrmConfigWizard::SettingControls()
{
    static const QStringList names = {
        QStringLiteral("cbLanguage"), QStringLiteral("cbTheme"), QStringLiteral("cbStartMode"),
        QStringLiteral("ckbHighlight"), QStringLiteral("ckbHidePWD"), QStringLiteral("ckbUseMultiConnections"),
        QStringLiteral("edEmail"), QStringLiteral("ckbUseInternalViewer"), QStringLiteral("ckbDragDirs"),
        QStringLiteral("ckbPreserveTime"), QStringLiteral("ckbPreserveTimeU"), QStringLiteral("ckbDelNonEmptyDirs"),
        QStringLiteral("ckbOnlyNewOnDir"), QStringLiteral("ckbMonitorClipboard"), QStringLiteral("ckbPassiveByDefault"),
        QStringLiteral("seConNum"), QStringLiteral("seTimeOut"), QStringLiteral("seNumAttempts"),
        QStringLiteral("seWait"), QStringLiteral("seSimultTransf"), QStringLiteral("ckbAutoResume"),
        QStringLiteral("edDefaultPort"), QStringLiteral("cbFTPConnectionType"), QStringLiteral("edFTPProxyServer"),
        QStringLiteral("edFTPProxyPort"), QStringLiteral("edFTPProxyUser"), QStringLiteral("edFTPProxyPassword"),
        QStringLiteral("cbHTTPConnectionType"), QStringLiteral("edHTTPProxyServer"), QStringLiteral("edHTTPProxyPort"),
        QStringLiteral("edHTTPProxyUser"), QStringLiteral("edHTTPProxyPassword")};
    return names;
}

// The 4 counts the built-in languages in the cbLanguage row; with two further names the model is
// told 6, the same number the combo gets below. Change both together.
TfrmConfigWizard::TfrmConfigWizard(QWidget *AOwner)
    : TfrmWizardTemplate(AOwner), FModel(4 + int(FurtherLanguageNames().size()), SettingControls())
{
    setObjectName(QStringLiteral("frmConfigWizard"));
    FModel.SetRange(QStringLiteral("seTimeOut"), kTimeOutRange);

    // Pages made by the template get their layout here; their order is welcome, general,
    // connection, finish.
    TRows welcome{configPageLayout(tsWelcome, "lblWelcome"), tsWelcome};
    listed(welcome.Labelled<QComboBox>("lblLanguage", "cbLanguage"), items("cbLanguage") + FurtherLanguageNames());
    listed(welcome.Labelled<QComboBox>("lblTheme", "cbTheme"), ThemeNames());
    listed(welcome.Labelled<QComboBox>("lblStartMode", "cbStartMode"), items("cbStartMode"));
    for (const char *name : {"ckbHighlight", "ckbHidePWD", "ckbUseMultiConnections"})
        welcome.Whole<QCheckBox>(name);
    ckbImport = welcome.Whole<QCheckBox>("ckbImport");
    welcome.Stretch();

    QWidget *general = addConfigPage(PageControl, 1, "tsGeneral");
    TRows generalRows{configPageLayout(general, "lblGeneral"), general};
    // This label is too long to sit beside its field, so it takes a row of its own across both
    // columns.
    generalRows.Grid->addWidget(PlainLabel(general, QStringLiteral("lblEmail")), generalRows.Row++, 0, 1, 2);
    generalRows.Whole<QLineEdit>("edEmail");
    for (const char *name : {"ckbUseInternalViewer", "ckbDragDirs", "ckbPreserveTime", "ckbPreserveTimeU",
                             "ckbDelNonEmptyDirs", "ckbOnlyNewOnDir", "ckbMonitorClipboard"})
        generalRows.Whole<QCheckBox>(name);
    generalRows.Stretch();

    QWidget *connection = addConfigPage(PageControl, 2, "tsConnection");
    TRows connectionRows{configPageLayout(connection, "lblConnection"), connection};
    connectionRows.Whole<QCheckBox>("ckbPassiveByDefault");
    // The first entry, written as std::pair, fixes the element type; the other braces are
    // converted to it.
    for (const auto &[label, spin] : {std::pair{"lblConNum", "seConNum"}, {"lblTimeOut", "seTimeOut"},
                                      {"lblNumAttempts", "seNumAttempts"}, {"lblWait", "seWait"},
                                      {"lblSimultTransf", "seSimultTransf"}})
        connectionRows.Labelled<QSpinBox>(label, spin)->setMinimumWidth(80);
    connectionRows.Whole<QCheckBox>("ckbAutoResume");
    connectionRows.Labelled<QLineEdit>("lblDefaultPort", "edDefaultPort");
    // Undoes the stretch from configPageLayout and gives it to an empty third column, so the
    // number fields stay narrow instead of filling the page.
    connectionRows.Grid->setColumnStretch(1, 0);
    connectionRows.Grid->setColumnStretch(2, 1);
    connectionRows.Stretch();

    QGridLayout *finish = configPageLayout(tsFinish, "lblProxy");
    auto *groups = new QHBoxLayout;
    configProxyGroup(tsFinish, groups, "FTP");
    configProxyGroup(tsFinish, groups, "HTTP");
    // Row 2 holds both proxy boxes side by side and row 3 takes the spare height, which pushes the
    // Finish hint in row 4 to the bottom.
    finish->addLayout(groups, 2, 0, 1, 2);
    finish->setRowStretch(3, 1);
    finish->addWidget(PlainLabel(tsFinish, QStringLiteral("lblFinish")), 4, 0, 1, 2);

    FLang = std::make_unique<TFormLangBinding>(this);

    // The offer of an older version's sites: hidden and unticked unless there is one.
    FOldSites = FindOldSitesFile(GetServersFileName(true, false));
    ckbImport->setVisible(!FOldSites.FileName.isEmpty());
    ckbImport->setChecked(!FOldSites.FileName.isEmpty());
    // ckbImport has no Caption row, so its text is composed here: version 7 gives "Import servers
    // from ORVO-FTP 7".
    ckbImport->setText(configText(QStringLiteral("IDS_Import")).replace(QStringLiteral("%d"), QString::number(FOldSites.Version)));

    // Connected only after pages and combo lists are complete. Adding the first entry to an empty
    // combo already changes its index from -1 to 0 and would otherwise run the slot on a
    // half-built form.
    connect(PageControl, &QStackedWidget::currentChanged, this, &TfrmConfigWizard::PageChanged);
    for (const char *name : {"cbFTPConnectionType", "cbHTTPConnectionType"})
        connect(findChild<QComboBox *>(QLatin1String(name)), &QComboBox::currentIndexChanged, this,
                &TfrmConfigWizard::UpdateEnabledStates);
    // The template's constructor ran this with two pages; it has to run again for four. Page 0 is
    // already current, so no change signal comes and PageChanged is called directly.
    FormCreate();
    PageChanged();
    UpdateEnabledStates();
}

// Defined here because the unique_ptr member needs the full TFormLangBinding type to delete it,
// and the header only declares the name.
TfrmConfigWizard::~TfrmConfigWizard() = default;

QString TfrmConfigWizard::CancelQuestion() const
{
    return configText(QStringLiteral("IDS_0"));
}

void TfrmConfigWizard::PageChanged()
{
    const int page = PageControl->currentIndex();
    // Page 2 gives topic 52; an index outside the table, such as -1 for no page, gives 0.
    HelpContext = page >= 0 && page < int(std::size(kPageHelp)) ? kPageHelp[page] : 0;
}

// The model decides what is enabled, so the current control values are read into it first;
// otherwise it would judge by the old proxy type. DependentControls may name controls this form
// does not have, hence the null check.
void TfrmConfigWizard::UpdateEnabledStates()
{
    ReadOptionControls(*this, FModel);
    for (const QString &name : TOptionsModel::DependentControls()) {
        if (auto *control = findChild<QWidget *>(name))
            control->setEnabled(FModel.IsEnabled(name));
    }
}

// The model is loaded first and then copied to the widgets. The enabled states are refreshed
// explicitly, because a combo whose index stays the same sends no signal.
void TfrmConfigWizard::GetSettings()
{
    FModel.Fill(false);
    FillOptionControls(*this, FModel);
    UpdateEnabledStates();
}

// Reading must come before WriteBack, or edits made since the last read would be lost. The
// conditions below run in order: nothing is copied without a found file and a tick, and the site
// lists are reloaded only after a successful copy.
void TfrmConfigWizard::SetSettings()
{
    ReadOptionControls(*this, FModel);
    FModel.WriteBack();
    // The copy never replaces a sites file; a failed copy changes nothing and says nothing.
    if (!FOldSites.FileName.isEmpty() && ckbImport->isChecked()
        && CopyOldSitesFile(FOldSites.FileName, GetServersFileName(true, false)))
        TSiteStore::LoadServers();
}

namespace {

// The window the wizard is centred on: the active one, else the program's main window, which at
// the first start may not have the focus yet. Without an owner the desktop puts the wizard
// anywhere, over the main window's menu bar as often as not.
QWidget *WizardOwner()
{
    if (QWidget *active = QApplication::activeWindow())
        return active;
    // This list also holds hidden windows and other top-level widgets, so the search takes the
    // first visible QMainWindow and gives null when there is none.
    const QWidgetList windows = QApplication::topLevelWidgets();
    const auto main = std::find_if(windows.begin(), windows.end(), [](const QWidget *AWindow) {
        return AWindow->isVisible() && qobject_cast<const QMainWindow *>(AWindow);
    });
    return main == windows.end() ? nullptr : *main;
}

} // namespace

bool ExecuteConfigWizard()
{
    // The owner may be null; the wizard then opens without a parent and is not centred.
    QWidget *owner = PlacedOwner(WizardOwner());
    const auto wizard = std::make_unique<TfrmConfigWizard>(owner);
    wizard->GetSettings();
    if (owner)
        CentreOnOwner(*wizard, *owner);
    // Leaving by Cancel returns before SetSettings, so neither settings nor sites file are
    // touched.
    if (wizard->exec() != QDialog::Accepted)
        return false;
    wizard->SetSettings();
    return true;
}
