/*
 * Shows a local file in a window with two pages, a rendered preview and a Scintilla source editor,
 * and saves, uploads or drops what the user changed. The constructor builds the pages, actions,
 * menus and bars and restores the saved settings; Prepare then loads the file and picks the page
 * before the window runs. The text goes from the bytes on disk through FFile into meFile and back
 * through EditorBytes, which goes by meFile's modified flag, so saving clears that flag only after
 * the bytes are written. FModified and FModifiedAndSaved carry the outcome to the caller of
 * Execute.
 */
#include "dialogs/editor/PreviewEditor.h"

#include "dialogs/editor/ovEditorUploadHost.h"
#include "dialogs/editor/ovPreviewBrowser.h"
#include "dialogs/transfers/TransferProgress.h"
#include "engine/globals/OrvoGlobalsMessages.h"
#include "engine/globals/OrvoGlobalsTransferMode.h"
#include "engine/options/OrvoGlobalsSettings.h"
#include "engine/options/ovOptions.h"
#include "engine/storage/ovRemoteFileStorage.h"
#include "engine/ui/ovFormLangBinding.h"
#include "engine/ui/ovFixedPitchFont.h"
#include "engine/ui/ovOptionsPlacement.h"
#include "platform/core/AtomicFile.h"
#include "platform/registry/RegIniFile.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QPrinter>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTabWidget>
#include <QTextCursor>
#include <QToolBar>
#include <QVBoxLayout>
#include <Qsci/qsciscintilla.h>

namespace {

// The constructor reads the view settings from this section and the destructor writes them back,
// so both must use the same value names.
const QString EditorSection = QStringLiteral("Forms\\Editor");

} // namespace

TfrmPreviewEditor::TfrmPreviewEditor(IEditorUploadHost *AHost, QWidget *AParent)
    : QDialog(AParent), FHost(AHost), FPrinter(std::make_unique<QPrinter>())
{
    setObjectName(QStringLiteral("frmPreviewEditor"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    setSizeGripEnabled(true);
    resize(800, 600);

    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    PageControl->setTabPosition(QTabWidget::South);
    tsBrowser = new QWidget;
    tsBrowser->setObjectName(QStringLiteral("tsBrowser"));
    WebBrowser = new TPreviewBrowser(tsBrowser);
    WebBrowser->setObjectName(QStringLiteral("WebBrowser"));
    (new QVBoxLayout(tsBrowser))->addWidget(WebBrowser);
    tsSynEdit = new QWidget;
    tsSynEdit->setObjectName(QStringLiteral("tsSynEdit"));
    meFile = new QsciScintilla(tsSynEdit);
    meFile->setObjectName(QStringLiteral("meFile"));
    (new QVBoxLayout(tsSynEdit))->addWidget(meFile);
    tsBrowser->layout()->setContentsMargins(0, 0, 0, 0);
    tsSynEdit->layout()->setContentsMargins(0, 0, 0, 0);
    PageControl->addTab(tsBrowser, QString());
    PageControl->addTab(tsSynEdit, QString());

    // The editor's settings: fixed pitch, line numbers in a gutter sized to the text, word wrap,
    // tabs of 4 typed into the text, no margin line; read-only until a file is given.
    meFile->setUtf8(true);
    meFile->setFont(FixedPitchFont());
    meFile->setMarginsFont(meFile->font());
    meFile->setMarginType(0, QsciScintilla::NumberMargin);
    meFile->setTabWidth(4);
    meFile->setIndentationsUseTabs(true);
    meFile->setEdgeMode(QsciScintilla::EdgeNone);
    meFile->setReadOnly(true);
    // The leading "0" leaves room for one digit more than the last line number needs: 120 lines
    // give the margin the width of "0120".
    connect(meFile, &QsciScintilla::linesChanged, this, [this] {
        meFile->setMarginWidth(0, QStringLiteral("0") + QString::number(meFile->lines()));
    });

    StatusBar = new QStatusBar(this);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    const int widths[] = {400, 50, 50, 50};
    for (int i = 0; i < 4; ++i) {
        StatusPanels[i] = new QLabel(StatusBar);
        StatusPanels[i]->setTextFormat(Qt::PlainText);
        StatusPanels[i]->setMinimumWidth(widths[i]);
        StatusBar->addWidget(StatusPanels[i], i == 0 ? 1 : 0);
    }
    ToolBar = new QToolBar(this);
    ToolBar->setObjectName(QStringLiteral("ToolBar"));
    MainMenu = new QMenuBar(this);
    MainMenu->setObjectName(QStringLiteral("MainMenu"));
    // The order matters: CreateActions connects to meFile, WebBrowser, ToolBar and StatusBar, and
    // CreateMenus fills MainMenu and ToolBar with actions it looks up by name, so the widgets must
    // exist first and the actions before the menus.
    CreateActions();
    CreateMenus();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setMenuBar(MainMenu);
    layout->addWidget(ToolBar);
    layout->addWidget(PageControl, 1);
    layout->addWidget(StatusBar);
    // Tabs, menus and actions have empty captions up to here. Their object names match the keys of
    // the translation rows, so the binding is made after all of them exist.
    FLang = std::make_unique<TFormLangBinding>(this);

    try {
        LoadFormPlacement(QStringLiteral("Editor"), this);
    } catch (const std::exception &) {
        // A placement that cannot be read leaves the default one.
    }
    const TRegIniFile ini(OptionsRegistryKey.mid(1));
    const bool wrap = ini.ReadBool(EditorSection, QStringLiteral("WordWrap"), true);
    const bool numbers = ini.ReadBool(EditorSection, QStringLiteral("LineNumbers"), true);
    // The actions start out checked, so a plain setChecked(true) would emit nothing and leave
    // wrapping and margin unset; SetChecked runs the toggled handlers in either case.
    SetChecked(QStringLiteral("ViewTextWrap"), wrap);
    SetChecked(QStringLiteral("ViewLineNumbers"), numbers);
    PageControl->setCurrentWidget(tsBrowser);
    // Connected after the start page is set, so building the window renders nothing. From then on
    // a switch to the preview page renders the current text again, unsaved edits included.
    connect(PageControl, &QTabWidget::currentChanged, this, [this] {
        if (PageControl->currentWidget() == tsBrowser)
            ShowPreview();
        UpdateActions();
    });
}

TfrmPreviewEditor::~TfrmPreviewEditor()
{
    // An exception that leaves a destructor ends the program, so the writing stays inside this
    // block. The actions are still alive here: as children they go only after this body has run.
    try {
        TRegIniFile ini(OptionsRegistryKey.mid(1));
        ini.WriteBool(EditorSection, QStringLiteral("WordWrap"), Action(QStringLiteral("ViewTextWrap"))->isChecked());
        ini.WriteBool(EditorSection, QStringLiteral("LineNumbers"),
                      Action(QStringLiteral("ViewLineNumbers"))->isChecked());
        ini.UpdateFile();
        SaveFormPlacement(QStringLiteral("Editor"), this);
    } catch (const std::exception &) {
        // Settings that cannot be written are not worth an error when a window closes.
    }
}

bool TfrmPreviewEditor::Execute(const QString &AFileName, bool AIsRemote, bool AReadOnly, bool &AModifiedAndSaved,
                                bool &AModified, IEditorUploadHost *AHost)
{
    TfrmPreviewEditor editor(AHost);
    const bool result = editor.Prepare(AFileName, AIsRemote, AReadOnly);
    if (result)
        editor.exec();
    // Read after the window has closed. When Prepare failed, no command has run and both are still
    // False.
    AModified = editor.Modified();
    AModifiedAndSaved = editor.ModifiedAndSaved();
    return result;
}

bool TfrmPreviewEditor::Prepare(const QString &AFileName, bool AIsRemote, bool AReadOnly)
{
    FReadOnly = AReadOnly;
    // Set before OpenFile, because SetEditorText lifts the read-only state for loading and then
    // restores the one it found.
    meFile->setReadOnly(AReadOnly);
    SetRemote(AIsRemote);
    if (!OpenFile(AFileName, FHost ? FHost->RemoteFileName() : QString()))
        return false;
    if (OpeningPage(FFileName, FReadOnly) == TEditorPage::Preview) {
        // The preview shows the file; one it cannot show is no window.
        PageControl->setCurrentWidget(tsBrowser);
        // The preview page has been current since the constructor, so setCurrentWidget emits no
        // currentChanged and the page must be filled by this call.
        ShowPreview();
        FResult = PreviewKindOf(FFileName, FFile.Raw) != TPreviewKind::None;
    } else {
        PageControl->setCurrentWidget(tsSynEdit);
    }
    UpdateActions();
    return FResult;
}

bool TfrmPreviewEditor::OpenFile(const QString &AFileName, const QString &ATitleName)
{
    // The bare program name stays as the title when the file cannot be read.
    setWindowTitle(QApplication::applicationDisplayName());
    FFileName = AFileName;
    QByteArray bytes;
    bool exists = false;
    QString error;
    FResult = ReadWholeFile(AFileName, bytes, exists, &error) && exists;
    if (!FResult)
        return false;
    setWindowTitle(QStringLiteral("%1 - %2").arg(QApplication::applicationDisplayName(),
                                                 ATitleName.isEmpty() ? AFileName : ATitleName));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    FFile = DecodeEditorFile(bytes);
    SetEditorText(FFile.Text);
    ApplyHighlighter();
    QApplication::restoreOverrideCursor();
    return true;
}

void TfrmPreviewEditor::SetEditorText(const QString &AText)
{
    // Scintilla's own call takes a length, so a NUL in the text does not cut it short.
    const bool readOnly = meFile->isReadOnly();
    // Scintilla ignores changes to a read-only document even when the program makes them, so the
    // state is lifted while the text goes in.
    meFile->setReadOnly(false);
    meFile->clear();
    const QByteArray bytes = AText.toUtf8();
    meFile->SendScintilla(QsciScintillaBase::SCI_APPENDTEXT, static_cast<unsigned long>(bytes.size()),
                          bytes.constData());
    meFile->setReadOnly(readOnly);
    // Loading is no edit: with the history emptied, Undo cannot take the file's text away again,
    // and with the flag cleared EditorBytes answers the file's own bytes.
    meFile->SendScintilla(QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
    meFile->setModified(false);
}

void TfrmPreviewEditor::SetRemote(bool AIsRemote)
{
    FIsRemote = AIsRemote;
    Action(QStringLiteral("FileSaveAndUpload"))->setVisible(AIsRemote);
}

QByteArray TfrmPreviewEditor::EditorBytes() const
{
    // An unmodified file comes back byte for byte. That matters for a picture, whose bytes need
    // not survive being turned into text and back; only edited text is encoded anew.
    return meFile->isModified() ? EncodeEditorText(FFile, meFile->text()) : FFile.Raw;
}

void TfrmPreviewEditor::ShowPreview()
{
    // The edited text is shown from memory: nothing is written beside the user's file.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QByteArray bytes = EditorBytes();
    const QString folder = QFileInfo(FFileName).absolutePath();
    WebBrowser->clear();
    // The slash makes the folder the base of relative links: "img.png" against "/home/site/" is
    // "/home/site/img.png", but against "/home/site" it would be "/home/img.png".
    WebBrowser->document()->setBaseUrl(QUrl::fromLocalFile(folder + u'/'));
    WebBrowser->setSearchPaths({folder});
    switch (PreviewKindOf(FFileName, bytes)) {
    case TPreviewKind::Html:
        WebBrowser->setHtml(meFile->text());
        break;
    case TPreviewKind::Text:
        WebBrowser->setPlainText(meFile->text());
        break;
    case TPreviewKind::Image: {
        // The picture is decoded from the bytes in memory and put into the document under a
        // made-up resource name, as the only content of the page.
        const QUrl name(QStringLiteral("orvo-preview-image"));
        WebBrowser->document()->addResource(QTextDocument::ImageResource, name, QImage::fromData(bytes));
        QTextCursor(WebBrowser->document()).insertImage(name.toString());
        break;
    }
    case TPreviewKind::None:
        break;
    }
    QApplication::restoreOverrideCursor();
}

bool TfrmPreviewEditor::WriteTextTo(const QString &AFileName)
{
    const QByteArray bytes = EditorBytes();
    QString error;
    if (!SaveEditorFile(AFileName, bytes, error)) {
        Dialogs().ErrorTaskDialog(FormatText(EditorMessage("strEditorCouldNotSave", "Could not save \"%s\"!"), {AFileName}),
                                  FormatText(EditorMessage("strEditorSaveError", "Error: %s"), {error}));
        return false;
    }
    // Raw must equal what was written, because EditorBytes returns it once the modified flag is
    // cleared. Clearing is left to the callers: after a successful write the upload can still
    // fail.
    FFile = TEditorFileText{bytes, FFile.IsUTF8, meFile->text()};
    return true;
}

void TfrmPreviewEditor::SaveAs()
{
    const QString preset = QFileInfo::exists(FFileName) ? FFileName : QString();
    const QString fileName =
        Dialogs().SaveFileName(EditorMessage("strEditorSaveAs", "Save As"), preset, QStringLiteral("All Files (*)"));
    if (fileName.isEmpty() || !WriteTextTo(fileName))
        return;
    // Name, title and remote state change only after the write succeeded, so a cancelled or failed
    // save leaves the window on the old file.
    meFile->setModified(false);
    FFileName = fileName;
    SetRemote(false);
    setWindowTitle(QStringLiteral("%1 - %2").arg(QApplication::applicationDisplayName(), FFileName));
    // The highlighter is chosen by file name, and the new name may call for another one.
    ApplyHighlighter();
    if (PageControl->currentWidget() == tsBrowser)
        ShowPreview();
}

void TfrmPreviewEditor::SaveAndUpload()
{
    TCustomRemoteFileStorage *storage = FHost ? FHost->CurrentStorage() : nullptr;
    // The write is tested last, so nothing is written when there is no remote file or connection.
    // It must come before the upload, which is given the file's path, and before its size is
    // taken.
    if (!FIsRemote || !storage || !WriteTextTo(FFileName))
        return;
    const qint64 size = QFileInfo(FFileName).size();
    bool uploaded = false;
    try {
        storage->SetHostDirName(QString());
        storage->SetLocalFileName(FFileName);
        FHost->SetType(UseBinaryMode(FFileName));
        uploaded = UploadWithProgress(*storage, size, FHost->MainWindow());
    } catch (const std::exception &e) {
        Dialogs().ErrorTaskDialog(QApplication::applicationDisplayName(), QString::fromUtf8(e.what()));
        return;
    }
    // The text stays "modified" until the server has it: closing then still asks.
    if (!uploaded) {
        Dialogs().ErrorTaskDialog(EditorMessage("strUnableToOpenOnServer", "Unable to open file on FTP server."),
                                  storage->LastResponse());
        return;
    }
    // The server has the text now, so closing need not ask and the caller need not upload; it is
    // told to refresh its listing instead.
    meFile->setModified(false);
    FModified = false;
    FModifiedAndSaved = true;
    UpdateActions();
}

TModalResult TfrmPreviewEditor::AskSaveChanges()
{
    const TModalResult answer =
        Dialogs().MessageDlg(EditorMessage("strEditorModified", "The file has been modified!\nDo you want to save changes?"),
                             TMsgDlgType::mtWarning, mbYes | mbNo | mbCancel, 0);
    // A save that failed keeps the text: nothing is lost.
    if (answer == mrYes && !WriteTextTo(FFileName))
        return mrCancel;
    // FModified tells the caller of Execute that the local file has changed. After No both the
    // flag and the editor's text stay as they were.
    if (answer == mrYes) {
        FModified = true;
        meFile->setModified(false);
    }
    return answer;
}

bool TfrmPreviewEditor::SaveChangesFirst()
{
    if (FReadOnly || !meFile->isModified())
        return true;
    const TModalResult answer = AskSaveChanges();
    return answer == mrYes || answer == mrNo;
}

// Qt also sends Esc and the window's close button here, so each way out asks the same question.
// Cancel or a failed save calls no done(), which keeps the window open.
void TfrmPreviewEditor::reject()
{
    if (FReadOnly || !meFile->isModified()) {
        done(QDialog::Rejected);
        return;
    }
    const TModalResult answer = AskSaveChanges();
    if (answer == mrYes)
        done(QDialog::Accepted);
    else if (answer == mrNo)
        done(QDialog::Rejected);
}

bool TfrmPreviewEditor::event(QEvent *AEvent)
{
    // Menus and tool buttons send the hint of the action under the mouse as this event, and an
    // empty one when the mouse leaves, which clears the panel.
    if (AEvent->type() == QEvent::StatusTip) {
        StatusPanels[0]->setText(static_cast<QStatusTipEvent *>(AEvent)->tip());
        return true;
    }
    return QDialog::event(AEvent);
}

bool ShowFileEditor(const QString &AFileName, bool AIsRemote, bool AReadOnly, bool &AModifiedAndSaved,
                    bool &AModified, IEditorUploadHost *AHost)
{
    return Dialogs().FileEditor(AFileName, AIsRemote, AReadOnly, AModifiedAndSaved, AModified, AHost);
}

bool ShowFileEditor(const QString &AFileName, bool AIsRemote, bool AReadOnly, bool &AModified)
{
    bool modifiedAndSaved = false;
    return Dialogs().FileEditor(AFileName, AIsRemote, AReadOnly, modifiedAndSaved, AModified, nullptr);
}
