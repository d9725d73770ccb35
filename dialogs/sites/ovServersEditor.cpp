/*
 * Shows a site or folder on two pages and takes the user's edits into FModel.Values, from where
 * StoreEditorIntoEntry hands them to the entry. In the other direction showValues fills the
 * controls from the model, with FShowing set so that their change signals are not taken for edits,
 * and UpdateProtocolPanels then adapts the rows to the model's states. OnChanged reports edits to
 * the owner. The authentication, SSL and proxy dialogs work on the entry itself, not on the
 * values. FEntry is a bare pointer, so SetEditorDisabled or another load has to come before the
 * entry is deleted.
 */
#include "dialogs/sites/ovServersEditor.h"

#include "dialogs/common/ovBalloonForm.h"
#include "dialogs/common/ovDialogs.h"
#include "dialogs/common/ovNamedControl.h"
#include "dialogs/connect/ovAuthentication.h"
#include "dialogs/connect/ovPersonalProxy.h"
#include "dialogs/connect/ovSSLSettings.h"
#include "dialogs/sites/ovServersStates.h"
#include "engine/options/ovOptions.h"
#include "engine/sites/ovRemoteFileStorageSitesProfile.h"
#include "engine/translations/ovBuiltInTranslations.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace {

// Text of the balloon that hostNameChanged opens at the address field; it is registered below as
// IDS_35.
constexpr char AddressHint[] =
    "Please enter only the host name or the IP address of the server, without \"ftp://\", \"http://\", "
    "\"www.\" or a folder, for example ftp.example.com or 192.0.2.10.";

// The middle part of a key equals the object name of its control, such as lblPort, so both have to
// be renamed together. lblProfile has no row because its text comes from the model and changes
// with the kind of entry. The IDS_ texts are fetched by name through SiteManagerText.
constexpr TTranslationRow ServersEditorRows[] = {
    {"frmFTPServers.tsGeneral.Caption", "General"},
    {"frmFTPServers.tsAdvanced.Caption", "Advanced"},
    {"frmFTPServers.lblProtocol.Caption", "Connection protocol:"},
    {"frmFTPServers.btnAdvanced.Caption", "Advanced..."},
    {"frmFTPServers.lblHostName.Caption", "Server address:"},
    {"frmFTPServers.lblPort.Caption", "Port:"},
    {"frmFTPServers.lblUserName.Caption", "Username:"},
    {"frmFTPServers.lblAccount.Caption", "Account:"},
    {"frmFTPServers.lblPassword.Caption", "Password:"},
    {"frmFTPServers.ckbMaskPW.Caption", "Hide"},
    {"frmFTPServers.lblInDir.Caption", "Home directory:"},
    {"frmFTPServers.lblLocalFolder.Caption", "Local directory:"},
    {"frmFTPServers.btnBrowseLocal.Caption", "Browse..."},
    {"frmFTPServers.lblToken.Caption", "Token:"},
    {"frmFTPServers.ckbMaskToken.Caption", "Hide"},
    {"frmFTPServers.ckbPassive.Caption", "Passive (for Firewalls and DSL modems)"},
    {"frmFTPServers.chkActivateLog.Caption", "Activate log"},
    {"frmFTPServers.chkActivateStatistcics.Caption", "Activate statistics"},
    {"frmFTPServers.chkSyncBrowsing.Caption", "Synchronized browsing"},
    {"frmFTPServers.lblServerClass.Caption", "Server Class:"},
    {"frmFTPServers.chkUseUTF8.Caption", "Unicode (UTF8)"},
    {"frmFTPServers.lblAbsPath.Caption", "Linux Directory:"},
    {"frmFTPServers.lblListParam.Caption", "LIST Parameter(s):"},
    {"frmFTPServers.ckbUseGlobalLimit.Caption", "Global speed limits"},
    {"frmFTPServers.lblUpLimit.Caption", "Up (KB/s):"},
    {"frmFTPServers.lblDownLimit.Caption", "Down (KB/s):"},
    {"frmFTPServers.ckbUseGlobalProxy.Caption", "General proxy settings"},
    {"frmFTPServers.btnProxySettings.Caption", "Proxy settings..."},
    {"frmFTPServers.lblTimeOffset.Caption", "Time Offset:"},
    {"frmFTPServers.btnTimeOffset.Caption", "+/-"},
    {"frmFTPServers.lblChangeFileName.Caption", "Filename on transfer:"},
    {"frmFTPServers.lblComments.Caption", "Comments:"},
    {"frmFTPServers.IDS_35", AddressHint},
    {"frmFTPServers.IDS_SFTPTitle", "What is SFTP?"},
    {"frmFTPServers.IDS_SFTPInfo",
     "SFTP stands for secure file transfer protocol. It uses a secure, encrypted channel to transfer data to and "
     "from an SFTP server. In this way, the data you transmit and your login information are best protected from "
     "unauthorized access."},
    {"frmFTPServers.IDS_SFTPLink", "Learn more about SFTP."},
    {"frmFTPServers.IDS_AddressTitle", "Server address"},
    {"frmFTPServers.IDS_SelectLocalDir", "Select local directory..."},
};
const TTranslationRowsRegistrar ServersEditorRegistrar(ServersEditorRows);

// A row panel: its controls side by side.
QWidget *makeRow(QWidget *APage, const char *AName, QList<QWidget *> AControls)
{
    // The page needs its layout before the first call, as the row is appended to it at the end.
    // The controls arrive without a parent and become children of the row, which then deletes
    // them.
    auto *row = NamedControl<QWidget>(APage, AName);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 2, 0, 2);
    for (QWidget *control : AControls) {
        control->setParent(row);
        // Line edits and combo boxes share the spare width, while labels, buttons and boxes keep
        // their natural size. A fixed width set by the caller, such as 60 for edPort, still holds.
        layout->addWidget(control, qobject_cast<QLineEdit *>(control) || qobject_cast<QComboBox *>(control) ? 1 : 0);
    }
    APage->layout()->addWidget(row);
    return row;
}

QLabel *editorLabel(const char *AName)
{
    auto *result = NamedControl<QLabel>(nullptr, AName);
    // The common minimum lines up the fields of the rows below each other, as long as no caption
    // needs more than 110 pixels.
    result->setMinimumWidth(110);
    return result;
}

template <class T>
T *control(const char *AName)
{
    // The result has no parent yet. It has to be put into a row or given a parent, otherwise
    // nothing deletes it and it would show as a window of its own.
    return NamedControl<T>(nullptr, AName);
}

// Positions in the list of TSiteEditorModel::ProtocolItems, which fills the combo box in that
// order. showDetails picks its dialog by them, so a changed order of the items needs changed
// numbers here.
constexpr int ProtocolSFTP = 1;
constexpr int ProtocolFTPES = 3;

} // namespace

TSiteEditorPages::TSiteEditorPages(QWidget *AParent)
    : QTabWidget(AParent)
{
    setObjectName(QStringLiteral("pcDetails"));
    // The order matters: connectEdits needs the controls of both pages, and SetEditorDisabled
    // writes to all of them. Until an entry is loaded the pages therefore stand in the disabled
    // state.
    buildGeneralPage();
    buildAdvancedPage();
    connectEdits();
    // A balloon belongs to the page it points into.
    connect(this, &QTabWidget::currentChanged, this, [] { CloseBalloon(); });
    SetEditorDisabled();
}

void TSiteEditorPages::buildGeneralPage()
{
    tsGeneral = NamedControl<QWidget>(this, "tsGeneral");
    // Installs itself on the page; makeRow reaches it through layout().
    new QVBoxLayout(tsGeneral);
    addTab(tsGeneral, QString());
    lblProfile = editorLabel("lblProfile");
    edProfile = control<QLineEdit>("edProfile");
    pnlProfile = makeRow(tsGeneral, "pnlProfile", {lblProfile, edProfile});
    cbConnectionProtocol = control<QComboBox>("cbConnectionProtocol");
    cbConnectionProtocol->addItems(TSiteEditorModel::ProtocolItems());
    btnAdvanced = control<QPushButton>("btnAdvanced");
    pnlProtocol = makeRow(tsGeneral, "pnlProtocol", {editorLabel("lblProtocol"), cbConnectionProtocol, btnAdvanced});
    edHostName = control<QLineEdit>("edHostName");
    edPort = control<QLineEdit>("edPort");
    edPort->setFixedWidth(60);
    pnlAddress = makeRow(tsGeneral, "pnlAddress", {editorLabel("lblHostName"), edHostName, control<QLabel>("lblPort"), edPort});
    edUserName = control<QLineEdit>("edUserName");
    lblAccount = control<QLabel>("lblAccount");
    edAccount = control<QLineEdit>("edAccount");
    edAccount->setFixedWidth(100);
    pnlUser = makeRow(tsGeneral, "pnlUser", {editorLabel("lblUserName"), edUserName, lblAccount, edAccount});
    edPassword = control<QLineEdit>("edPassword");
    ckbMaskPW = control<QCheckBox>("ckbMaskPW");
    pnlPassword = makeRow(tsGeneral, "pnlPassword", {editorLabel("lblPassword"), edPassword, ckbMaskPW});
    edInDir = control<QLineEdit>("edInDir");
    pnlHome = makeRow(tsGeneral, "pnlHome", {editorLabel("lblInDir"), edInDir});
    edLocalFolder = control<QLineEdit>("edLocalFolder");
    btnBrowseLocal = control<QPushButton>("btnBrowseLocal");
    pnlLocal = makeRow(tsGeneral, "pnlLocal", {editorLabel("lblLocalFolder"), edLocalFolder, btnBrowseLocal});
    edtToken = control<QLineEdit>("edtToken");
    ckbMaskToken = control<QCheckBox>("ckbMaskToken");
    btnGetToken = control<QPushButton>("btnGetToken");
    btnClearToken = control<QPushButton>("btnClearToken");
    pnlToken = makeRow(tsGeneral, "pnlToken", {editorLabel("lblToken"), edtToken, ckbMaskToken, btnGetToken, btnClearToken});

    // A grid instead of makeRow, so that the boxes stand in two columns. ckbPassive spans both of
    // them because of its long caption.
    pnlSwitches = NamedControl<QWidget>(tsGeneral, "pnlSwitches");
    auto *switches = new QGridLayout(pnlSwitches);
    switches->setContentsMargins(0, 6, 0, 0);
    ckbPassive = NamedControl<QCheckBox>(pnlSwitches, "ckbPassive");
    chkActivateLog = NamedControl<QCheckBox>(pnlSwitches, "chkActivateLog");
    chkActivateStatistcics = NamedControl<QCheckBox>(pnlSwitches, "chkActivateStatistcics");
    chkSyncBrowsing = NamedControl<QCheckBox>(pnlSwitches, "chkSyncBrowsing");
    switches->addWidget(ckbPassive, 0, 0, 1, 2);
    switches->addWidget(chkActivateLog, 1, 0);
    switches->addWidget(chkActivateStatistcics, 1, 1);
    switches->addWidget(chkSyncBrowsing, 2, 0);
    tsGeneral->layout()->addWidget(pnlSwitches);
    // Takes up the height left over, so the rows stay together at the top when rows are hidden or
    // the window grows. The cast is needed because QLayout itself has no addStretch.
    static_cast<QVBoxLayout *>(tsGeneral->layout())->addStretch(1);
}

void TSiteEditorPages::buildAdvancedPage()
{
    tsAdvanced = NamedControl<QWidget>(this, "tsAdvanced");
    new QVBoxLayout(tsAdvanced);
    addTab(tsAdvanced, QString());
    cbServerClass = control<QComboBox>("cbServerClass");
    cbServerClass->addItems(TSiteEditorModel::ServerClassItems());
    chkUseUTF8 = control<QCheckBox>("chkUseUTF8");
    pnlServerClass = makeRow(tsAdvanced, "pnlServerClass", {editorLabel("lblServerClass"), cbServerClass, chkUseUTF8});
    edAbsPath = control<QLineEdit>("edAbsPath");
    edListParam = control<QLineEdit>("edListParam");
    pnlPaths = makeRow(tsAdvanced, "pnlPaths",
                       {editorLabel("lblAbsPath"), edAbsPath, control<QLabel>("lblListParam"), edListParam});
    ckbUseGlobalLimit = control<QCheckBox>("ckbUseGlobalLimit");
    lblUpLimit = control<QLabel>("lblUpLimit");
    lblDownLimit = control<QLabel>("lblDownLimit");
    seUpLimit = control<QSpinBox>("seUpLimit");
    seDownLimit = control<QSpinBox>("seDownLimit");
    // The range has to be set before values are shown: a spin box starts with a maximum of 99 and
    // would cut a limit of 500 down to 99.
    for (QSpinBox *spin : {seUpLimit, seDownLimit})
        spin->setRange(0, TSiteEditorModel::LimitMaximum);
    pnlLimits = makeRow(tsAdvanced, "pnlLimits", {ckbUseGlobalLimit, lblUpLimit, seUpLimit, lblDownLimit, seDownLimit});
    ckbUseGlobalProxy = control<QCheckBox>("ckbUseGlobalProxy");
    btnProxySettings = control<QPushButton>("btnProxySettings");
    pnlProxy = makeRow(tsAdvanced, "pnlProxy", {ckbUseGlobalProxy, btnProxySettings});
    // Neither control in this row stretches, so the empty space at the end keeps them at the left.
    static_cast<QHBoxLayout *>(pnlProxy->layout())->addStretch(1);
    dtTimeOffset = control<QTimeEdit>("dtTimeOffset");
    btnTimeOffset = control<QPushButton>("btnTimeOffset");
    btnTimeOffset->setFixedWidth(40);
    pnlTimeOffset = makeRow(tsAdvanced, "pnlTimeOffset", {editorLabel("lblTimeOffset"), dtTimeOffset, btnTimeOffset});
    static_cast<QHBoxLayout *>(pnlTimeOffset->layout())->addStretch(1);
    cbChangeFileName = control<QComboBox>("cbChangeFileName");
    cbChangeFileName->addItems(TSiteEditorModel::FileNameItems());
    pnlFileNames = makeRow(tsAdvanced, "pnlFileNames", {editorLabel("lblChangeFileName"), cbChangeFileName});
    lblComments = control<QLabel>("lblComments");
    meComments = control<QPlainTextEdit>("meComments");
    // The label stands above the text here, so the panel is built by hand. The text field grows
    // with the page, which is why this page needs no stretch at its end.
    pnlComments = NamedControl<QWidget>(tsAdvanced, "pnlComments");
    auto *comments = new QVBoxLayout(pnlComments);
    comments->setContentsMargins(0, 2, 0, 0);
    for (QWidget *part : QList<QWidget *>{lblComments, meComments}) {
        part->setParent(pnlComments);
        comments->addWidget(part);
    }
    tsAdvanced->layout()->addWidget(pnlComments);
}

void TSiteEditorPages::connectEdits()
{
    // The handlers below keep references to single fields of this struct. They stay valid as long
    // as FModel does, even when a load assigns new contents; moving the values into a separately
    // allocated object would break them.
    TSiteEditorValues &v = FModel.Values;
    const auto onText = [this](QLineEdit *AField, QString &AValue) {
        connect(AField, &QLineEdit::textChanged, this, [this, &AValue](const QString &AText) {
            edited([this, &AValue, AText] {
                AValue = AText;
                FModel.Changed();
            });
        });
    };
    onText(edProfile, v.ProfileName);
    onText(edPort, v.Port);
    onText(edUserName, v.UserName);
    onText(edAccount, v.Account);
    onText(edPassword, v.Password);
    onText(edInDir, v.InDir);
    onText(edLocalFolder, v.LocalFolder);
    onText(edtToken, v.Token);
    onText(edAbsPath, v.AbsPath);
    onText(edListParam, v.ListParam);
    connect(edHostName, &QLineEdit::textChanged, this, &TSiteEditorPages::hostNameChanged);

    // Uses clicked, which setChecked does not emit, so only the user's own clicks arrive here.
    const auto onBox = [this](QCheckBox *ABox, bool &AValue) {
        connect(ABox, &QCheckBox::clicked, this, [this, &AValue](bool AChecked) {
            edited([this, &AValue, AChecked] {
                AValue = AChecked;
                FModel.Changed();
            });
        });
    };
    onBox(ckbPassive, v.Passive);
    onBox(chkActivateLog, v.ActivateLog);
    onBox(chkActivateStatistcics, v.ActivateStatistics);
    onBox(chkSyncBrowsing, v.SyncBrowsing);
    onBox(chkUseUTF8, v.UseUTF8);

    const auto onIndex = [this](QComboBox *AList, int &AValue) {
        // This signal also comes from setCurrentIndex, so filling the controls relies on the
        // FShowing test in edited.
        connect(AList, &QComboBox::currentIndexChanged, this, [this, &AValue](int AIndex) {
            edited([this, &AValue, AIndex] {
                AValue = AIndex;
                FModel.Changed();
            });
        });
    };
    onIndex(cbServerClass, v.ServerClass);
    onIndex(cbChangeFileName, v.ChangeFileName);
    // Not handled by onIndex, because a new protocol can change other values and open or close a
    // balloon.
    connect(cbConnectionProtocol, &QComboBox::currentIndexChanged, this, &TSiteEditorPages::protocolChosen);

    // The limits and the two global switches go through setters of the model instead of writing
    // the value and calling Changed here.
    connect(seUpLimit, &QSpinBox::valueChanged, this, [this](int AValue) {
        edited([this, AValue] { FModel.SetUpLimit(AValue); });
    });
    connect(seDownLimit, &QSpinBox::valueChanged, this, [this](int AValue) {
        edited([this, AValue] { FModel.SetDownLimit(AValue); });
    });
    connect(ckbUseGlobalLimit, &QCheckBox::clicked, this, [this](bool AChecked) {
        edited([this, AChecked] { FModel.SetUseGlobalLimit(AChecked); });
    });
    connect(ckbUseGlobalProxy, &QCheckBox::clicked, this, [this](bool AChecked) {
        // The model also gets the entry, which is null while none is loaded.
        edited([this, AChecked] { FModel.SetUseGlobalProxy(AChecked, FEntry); });
    });
    connect(dtTimeOffset, &QTimeEdit::timeChanged, this, [this](QTime ATime) {
        edited([this, ATime] {
            FModel.Values.TimeOffset = ATime;
            FModel.Changed();
        });
    });
    // A QTime cannot be negative, so the sign is turned in the model by its own button and not
    // typed into the time field.
    connect(btnTimeOffset, &QPushButton::clicked, this, [this] { edited([this] { FModel.FlipTimeOffsetSign(); }); });
    connect(meComments, &QPlainTextEdit::textChanged, this, [this] {
        const QString comments = meComments->toPlainText();
        edited([this, comments] {
            // Splitting an empty text would give a list with one empty line, so no text is stored
            // as an empty list. The text "a", line break, "b" becomes two lines.
            FModel.Values.Comments = comments.isEmpty() ? QStringList() : comments.split(u'\n');
            FModel.Changed();
        });
    });

    // The Hide boxes change the display only.
    connect(ckbMaskPW, &QCheckBox::toggled, this, [this](bool AChecked) {
        // Uses toggled, which setChecked emits too. In this way the echo mode follows when
        // showValues sets the box from the model. It bypasses edited, so hiding or showing a
        // password does not count as a change.
        FModel.HidePassword = AChecked;
        edPassword->setEchoMode(AChecked ? QLineEdit::Password : QLineEdit::Normal);
    });
    connect(ckbMaskToken, &QCheckBox::toggled, this, [this](bool AChecked) {
        FModel.HideToken = AChecked;
        edtToken->setEchoMode(AChecked ? QLineEdit::Password : QLineEdit::Normal);
    });

    // Remote folders are written with "/".
    for (QLineEdit *folder : {edInDir, edAbsPath}) {
        // textEdited reports typing only, so the setText below does not call this handler again.
        // It does emit textChanged, which brings the corrected text into the model.
        connect(folder, &QLineEdit::textEdited, this, [folder](const QString &AText) {
            const QString typed = TSiteEditorModel::TypedFolder(AText);
            if (typed != AText) {
                // setText moves the cursor to the end, so without this the user could not go on
                // typing in the middle of a path.
                const int cursor = folder->cursorPosition();
                folder->setText(typed);
                folder->setCursorPosition(cursor);
            }
        });
    }
    // Waits until the field is left or Enter is pressed, so a half-typed path is not altered. The
    // corrected text reaches the model through textChanged.
    connect(edInDir, &QLineEdit::editingFinished, this, [this] {
        const QString home = TSiteEditorModel::LeftHomeDirectory(edInDir->text());
        if (home != edInDir->text())
            edInDir->setText(home);
    });

    connect(btnAdvanced, &QPushButton::clicked, this, &TSiteEditorPages::showDetails);
    connect(btnProxySettings, &QPushButton::clicked, this, &TSiteEditorPages::showProxy);
    connect(btnBrowseLocal, &QPushButton::clicked, this, &TSiteEditorPages::browseLocalFolder);
}

// Common path of nearly all edits. While showValues fills the controls nothing is stored,
// otherwise loading an entry would already count as editing it. The order is store, adapt the
// rows, notify, so OnChanged finds model and rows up to date.
void TSiteEditorPages::edited(const std::function<void()> &AStore)
{
    if (FShowing)
        return;
    AStore();
    UpdateProtocolPanels();
    if (OnChanged)
        OnChanged();
}

void TSiteEditorPages::hostNameChanged(const QString &AText)
{
    if (FShowing)
        return;
    // Does not go through edited because the answer is needed: it tells whether to show the
    // address hint. The owner is notified before the balloon opens.
    const bool hint = FModel.SetHostName(AText);
    if (OnChanged)
        OnChanged();
    if (hint)
        ShowBalloon(1, SiteManagerText("IDS_AddressTitle"), SiteManagerText("IDS_35"), QString(), QString(), false, 10, 0, false, 0, nullptr,
                    edHostName);
}

void TSiteEditorPages::protocolChosen(int AProtocol)
{
    if (FShowing)
        return;
    // The model may adjust other values to the new protocol, so all controls are filled again.
    // That sets the combo box too, but FShowing keeps this method from being entered a second
    // time.
    const TProtocolBalloon balloon = FModel.ChooseProtocol(AProtocol);
    showValues();
    if (OnChanged)
        OnChanged();
    if (balloon == TProtocolBalloon::Close)
        CloseBalloon();
    else if (balloon == TProtocolBalloon::SFTPInfo)
        ShowBalloon(2, SiteManagerText("IDS_SFTPTitle"), SiteManagerText("IDS_SFTPInfo"), SiteManagerText("IDS_SFTPLink"), QString(), true, 5, 7, false,
                    0,
                    [](QObject *, bool AIsChecked, int) {
                        // The function captures nothing, so it does not depend on the pages still
                        // existing when the balloon closes. The options are saved right after the
                        // answer is taken over.
                        TSiteEditorModel::SFTPBalloonClosed(AIsChecked);
                        SaveOptions();
                    },
                    cbConnectionProtocol);
}

void TSiteEditorPages::showValues()
{
    const TSiteEditorValues &v = FModel.Values;
    // From here until the flag is cleared, the change signals of the controls are ignored. An
    // early return added in between would leave the editor deaf to all later edits.
    FShowing = true;
    edProfile->setText(v.ProfileName);
    cbConnectionProtocol->setCurrentIndex(v.ConnectionProtocol);
    edHostName->setText(v.HostName);
    edPort->setText(v.Port);
    edUserName->setText(v.UserName);
    edAccount->setText(v.Account);
    edPassword->setText(v.Password);
    edInDir->setText(v.InDir);
    edLocalFolder->setText(v.LocalFolder);
    edtToken->setText(v.Token);
    ckbPassive->setChecked(v.Passive);
    chkActivateLog->setChecked(v.ActivateLog);
    chkActivateStatistcics->setChecked(v.ActivateStatistics);
    chkSyncBrowsing->setChecked(v.SyncBrowsing);
    cbServerClass->setCurrentIndex(v.ServerClass);
    chkUseUTF8->setChecked(v.UseUTF8);
    edAbsPath->setText(v.AbsPath);
    edListParam->setText(v.ListParam);
    ckbUseGlobalLimit->setChecked(v.UseGlobalLimit);
    seUpLimit->setValue(v.UpLimit);
    seDownLimit->setValue(v.DownLimit);
    ckbUseGlobalProxy->setChecked(v.UseGlobalProxy);
    dtTimeOffset->setTime(v.TimeOffset);
    cbChangeFileName->setCurrentIndex(v.ChangeFileName);
    // Setting the text resets cursor and undo history, so it is left alone when it already
    // matches.
    if (meComments->toPlainText() != v.Comments.join(u'\n'))
        meComments->setPlainText(v.Comments.join(u'\n'));
    ckbMaskPW->setChecked(FModel.HidePassword);
    ckbMaskToken->setChecked(FModel.HideToken);
    // Cleared before the rows are adapted; UpdateProtocolPanels changes only states, labels and
    // formats, no values.
    FShowing = false;
    UpdateProtocolPanels();
}

void TSiteEditorPages::UpdateProtocolPanels()
{
    const TSiteEditorStates s = FModel.States();
    const QList<QWidget *> rows{pnlProfile,     pnlProtocol, pnlAddress, pnlUser,  pnlPassword,
                                pnlHome,        pnlLocal,    pnlToken,   pnlSwitches, pnlServerClass,
                                pnlPaths,       pnlLimits,   pnlProxy,   pnlTimeOffset, pnlFileNames};
    // The general rule comes first, then the name row gets its own one. The comments panel is not
    // in the list and depends on CommentsEnabled alone.
    for (QWidget *row : rows)
        row->setEnabled(s.RowsEnabled);
    pnlProfile->setEnabled(s.NameRowEnabled);
    pnlComments->setEnabled(s.CommentsEnabled);
    lblProfile->setText(s.NameLabel);

    for (QWidget *row : {pnlProtocol, pnlHome, pnlLocal, pnlSwitches})
        row->setVisible(!s.FolderLayout);
    // Two conditions meet here: a folder hides these rows altogether, and for a site the protocol
    // can hide them as well.
    for (QWidget *row : {pnlAddress, pnlUser, pnlPassword})
        row->setVisible(!s.FolderLayout && s.Panels.AddressRowsVisible);
    pnlToken->setVisible(!s.FolderLayout && s.Panels.TokenRowVisible);
    // Needs no test for the folder layout, since its panel is already hidden then.
    ckbPassive->setVisible(s.Panels.AdvancedPageVisible);
    setTabVisible(indexOf(tsAdvanced), !s.FolderLayout && s.Panels.AdvancedPageVisible);

    // A control in a disabled row stays disabled whatever is set here, because Qt passes the state
    // of the parent down. These lines therefore only narrow down an enabled row.
    btnAdvanced->setEnabled(s.Panels.AdvancedButtonEnabled);
    lblAccount->setEnabled(s.Panels.AccountEnabled);
    edAccount->setEnabled(s.Panels.AccountEnabled);
    ckbPassive->setEnabled(s.Panels.PassiveEnabled);
    for (QWidget *limit : QList<QWidget *>{lblUpLimit, seUpLimit, lblDownLimit, seDownLimit})
        limit->setEnabled(s.LimitsEnabled);
    btnProxySettings->setEnabled(s.ProxyButtonEnabled);
    ckbMaskPW->setEnabled(s.HideBoxesEnabled);
    ckbMaskToken->setEnabled(s.HideBoxesEnabled);
    dtTimeOffset->setDisplayFormat(s.TimeOffsetFormat);
}

void TSiteEditorPages::SetEditorDisabled()
{
    // Has to be called while the entry still exists or right when it goes, since the dialogs and
    // the storing use this pointer unchecked beyond a test for null.
    FEntry = nullptr;
    FModel.Disable();
    showValues();
}

void TSiteEditorPages::LoadFolderIntoEditor(TRemoteServerInfo &AEntry)
{
    // The entry is not copied: it has to live until another one is loaded or the editor is
    // disabled.
    FEntry = &AEntry;
    FModel.LoadFolder(AEntry);
    showValues();
}

void TSiteEditorPages::LoadSiteIntoEditor(TRemoteServerInfo &AEntry, bool AReadOnly)
{
    FEntry = &AEntry;
    // AReadOnly goes to the model, whose states then decide which rows are enabled; no control is
    // locked here directly.
    FModel.LoadSite(AEntry, AReadOnly);
    showValues();
}

bool TSiteEditorPages::StoreEditorIntoEntry()
{
    FModel.Saving();
    // Without an entry nothing is stored and the answer is false. The controls are filled again in
    // both cases, so they show whatever the model adjusted while saving.
    const bool stored = FEntry && FModel.StoreInto(*FEntry);
    showValues();
    return stored;
}

void TSiteEditorPages::detailsStored(bool AChanged)
{
    // Called after a dialog was confirmed. The owner is notified even when AChanged is false, and
    // the model decides what that means.
    FModel.DetailsStored(AChanged);
    if (OnChanged)
        OnChanged();
}

void TSiteEditorPages::showDetails()
{
    if (!FEntry)
        return;
    bool changed = false;
    // Taken from the edited values, not from the entry, so the dialog fits a protocol that was
    // chosen but not yet saved.
    const int protocol = FModel.Values.ConnectionProtocol;
    if (protocol == ProtocolSFTP) {
        CloseBalloon();
        if (TfrmAuthentication::Execute(window(), *FEntry, changed))
            detailsStored(changed);
    } else if (ExecuteSSLSettings(protocol == ProtocolFTPES, FEntry->SSLConnectionInfo(), window())) {
        // This dialog reports no change of its own, so confirming it counts as one. The other two
        // pass on what they found.
        detailsStored(true);
    }
}

void TSiteEditorPages::showProxy()
{
    bool changed = false;
    if (FEntry && TfrmPersonalProxy::Execute(window(), FModel.Values.ConnectionProtocol, *FEntry, changed))
        detailsStored(changed);
}

void TSiteEditorPages::browseLocalFolder()
{
    const QString typed = edLocalFolder->text();
    // An empty path means the current directory to QDir and would exist, hence the extra test. A
    // missing folder is not passed on, and the dialog then gets an empty start folder.
    const QString chosen =
        Dialogs().SelectFolder(SiteManagerText("IDS_SelectLocalDir"), QDir(typed).exists() && !typed.isEmpty() ? typed : QString());
    // A cancelled dialog keeps the typed path. Otherwise setText emits textChanged, so the choice
    // is stored like typed text.
    if (!chosen.isEmpty())
        edLocalFolder->setText(chosen);
}
