// The editor's menus, tool bar and commands.
#include "dialogs/editor/PreviewEditor.h"

#include "dialogs/common/ovHelpTopic.h"
#include "dialogs/editor/ovExternalEditor.h"
#include "dialogs/editor/ovFindTextDialog.h"
#include "dialogs/editor/ovPreviewBrowser.h"
#include "engine/globals/OrvoGlobalsMessages.h"
#include "engine/globals/ovServices.h"
#include "engine/options/OrvoGlobalsSettings.h"
#include "engine/translations/ovBuiltInTranslations.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QPrinter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTextDocument>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <Qsci/qscilexercss.h>
#include <Qsci/qscilexerhtml.h>
#include <Qsci/qscilexerxml.h>
#include <Qsci/qsciscintilla.h>

namespace {

// Each key is the form's name, the object name of a tab, menu or action, and the property. A new
// action or menu needs a row here under exactly the name it gets in CreateActions or CreateMenus,
// since the code itself gives it no caption.
constexpr TTranslationRow PreviewEditorCommandsRows[] = {
    {"frmPreviewEditor.tsBrowser.Caption", "Preview"},
    {"frmPreviewEditor.tsSynEdit.Caption", "Source"},
    {"frmPreviewEditor.mnuFile.Caption", "&File"},
    {"frmPreviewEditor.mnuEdit.Caption", "&Edit"},
    {"frmPreviewEditor.mnuView.Caption", "&View"},
    {"frmPreviewEditor.mnuTools.Caption", "&Tools"},
    {"frmPreviewEditor.mnuHelp.Caption", "&Help"},
    {"frmPreviewEditor.FileOpen.Caption", "Open..."},
    {"frmPreviewEditor.FileOpen.Hint", "Open a file"},
    {"frmPreviewEditor.FileSaveAndUpload.Caption", "Save and Upload"},
    {"frmPreviewEditor.FileSaveAndUpload.Hint", "Save the file and upload it to the server"},
    {"frmPreviewEditor.FileSaveAs.Caption", "Save As..."},
    {"frmPreviewEditor.FileSaveAs.Hint", "Save the text to another file"},
    {"frmPreviewEditor.FilePageSetup.Caption", "Page Setup"},
    {"frmPreviewEditor.FilePrintPreview.Caption", "Print Preview"},
    {"frmPreviewEditor.FilePrint.Caption", "Print..."},
    {"frmPreviewEditor.FilePrint.Hint", "Print the page"},
    {"frmPreviewEditor.FileProperties.Caption", "Properties"},
    {"frmPreviewEditor.FileClose.Caption", "Close"},
    {"frmPreviewEditor.FileClose.Hint", "Close the window"},
    {"frmPreviewEditor.EditUndo.Caption", "Undo"},
    {"frmPreviewEditor.EditRedo.Caption", "Redo"},
    {"frmPreviewEditor.EditCut.Caption", "Cut"},
    {"frmPreviewEditor.EditCopy.Caption", "Copy"},
    {"frmPreviewEditor.EditPaste.Caption", "Paste"},
    {"frmPreviewEditor.EditDelete.Caption", "Delete"},
    {"frmPreviewEditor.EditFind.Caption", "Find..."},
    {"frmPreviewEditor.EditFindNext.Caption", "Find Next"},
    {"frmPreviewEditor.EditReplace.Caption", "Replace..."},
    {"frmPreviewEditor.EditSelectAll.Caption", "Select All"},
    {"frmPreviewEditor.ViewToolbar.Caption", "Toolbar"},
    {"frmPreviewEditor.ViewStatusBar.Caption", "Status bar"},
    {"frmPreviewEditor.ViewTextWrap.Caption", "Text wrap"},
    {"frmPreviewEditor.ViewLineNumbers.Caption", "Line numbers"},
    {"frmPreviewEditor.ViewRefresh.Caption", "Refresh"},
    {"frmPreviewEditor.ToolsExternalEditor.Caption", "External Editor"},
    {"frmPreviewEditor.ToolsExternalEditor.Hint", "Open the file in the desktop's editor"},
    {"frmPreviewEditor.HelpHelp.Caption", "Help"},
};
// A static object, so the rows are registered at program start, before a window of this class is
// built.
const TTranslationRowsRegistrar PreviewEditorCommandsRegistrar(PreviewEditorCommandsRows);

void ShowNotFound()
{
    Dialogs().MessageDlg(EditorMessage("strSearchNotFound", "Search string not found!"), TMsgDlgType::mtInformation,
                         mbOK, 0);
}

// One row of the action table in CreateActions. A null Slot means the action is connected
// separately further down, a null Icon that it has none.
struct TActionDef
{
    const char *Name;
    QKeySequence Shortcut;
    // The type without parameters also picks the right one of the two Replace overloads when the
    // table takes its address.
    void (TfrmPreviewEditor::*Slot)();
    const char *Icon;
};

} // namespace

// The name serves twice: as the object name for the translation rows and as the key under which
// Action() finds the action. Action() answers null for a name never added here, and its callers
// use the result unchecked.
QAction *TfrmPreviewEditor::AddAction(const QString &AName, const QKeySequence &AShortcut,
                                      void (TfrmPreviewEditor::*ASlot)())
{
    auto *action = new QAction(this);
    action->setObjectName(AName);
    action->setShortcut(AShortcut);
    if (ASlot)
        connect(action, &QAction::triggered, this, ASlot);
    // Adding the action to the window itself lets its shortcut work wherever the focus is inside
    // the window, not just through a menu or the tool bar.
    addAction(action);
    FActions.insert(AName, action);
    return action;
}

void TfrmPreviewEditor::SetChecked(const QString &AName, bool AChecked)
{
    QAction *action = Action(AName);
    action->setChecked(AChecked);
    // setChecked emits toggled only when the state changes. The extra signal makes the handlers
    // run for an unchanged state too; after a real change they run twice, which does no harm
    // because they just set the same value again.
    emit action->toggled(AChecked);
}

void TfrmPreviewEditor::CreateActions()
{
    using E = TfrmPreviewEditor;
    // Close goes through reject and so asks about unsaved changes. Rows with a null slot are wired
    // below, either by onPage, by a lambda that passes an argument, or by the toggled handlers of
    // the view settings.
    const TActionDef defs[] = {
        {"FileOpen", QKeySequence(Qt::CTRL | Qt::Key_O), &E::OpenAnother, "document-open"},
        {"FileSaveAndUpload", QKeySequence(Qt::CTRL | Qt::Key_S), &E::SaveAndUpload, nullptr},
        {"FileSaveAs", {}, &E::SaveAs, "document-save-as"},
        {"FilePageSetup", {}, nullptr, nullptr},
        {"FilePrintPreview", {}, nullptr, "document-print-preview"},
        {"FilePrint", QKeySequence(Qt::CTRL | Qt::Key_P), nullptr, "document-print"},
        {"FileProperties", {}, &E::ShowProperties, "document-properties"},
        {"FileClose", {}, &E::reject, nullptr},
        {"EditUndo", QKeySequence(Qt::CTRL | Qt::Key_Z), nullptr, "edit-undo"},
        {"EditRedo", QKeySequence(Qt::CTRL | Qt::Key_Y), nullptr, "edit-redo"},
        {"EditCut", QKeySequence(Qt::CTRL | Qt::Key_X), nullptr, "edit-cut"},
        {"EditCopy", QKeySequence(Qt::CTRL | Qt::Key_C), nullptr, "edit-copy"},
        {"EditPaste", QKeySequence(Qt::CTRL | Qt::Key_V), nullptr, "edit-paste"},
        {"EditDelete", {}, nullptr, nullptr},
        {"EditFind", QKeySequence(Qt::CTRL | Qt::Key_F), &E::Find, "edit-find"},
        {"EditFindNext", QKeySequence(Qt::Key_F3), &E::FindNext, nullptr},
        {"EditReplace", QKeySequence(Qt::CTRL | Qt::Key_R), &E::Replace, "edit-find-replace"},
        {"EditSelectAll", QKeySequence(Qt::CTRL | Qt::Key_A), nullptr, nullptr},
        {"ViewToolbar", {}, nullptr, nullptr},
        {"ViewStatusBar", {}, nullptr, nullptr},
        {"ViewTextWrap", {}, nullptr, nullptr},
        {"ViewLineNumbers", {}, nullptr, nullptr},
        {"ViewRefresh", QKeySequence(Qt::Key_F5), &E::ShowPreview, nullptr},
        {"ToolsExternalEditor", {}, &E::ExternalEditor, "accessories-text-editor"},
        {"HelpHelp", {}, nullptr, nullptr},
    };
    for (const TActionDef &def : defs) {
        QAction *action = AddAction(QString::fromLatin1(def.Name), def.Shortcut, def.Slot);
        if (def.Icon)
            action->setIcon(QIcon::fromTheme(QString::fromLatin1(def.Icon)));
    }
    // Both pages: the source page edits, the preview page is a read-only view.
    const auto onPage = [this](const char *AName, auto ASource, auto APreview) {
        // The page is looked up when the action is triggered, not when it is connected, so one
        // Copy action serves both: Ctrl+C copies from meFile on the source page and from
        // WebBrowser on the preview page. Both functions are captured by value, as the parameters
        // of onPage are gone by then.
        connect(Action(QString::fromLatin1(AName)), &QAction::triggered, this, [this, ASource, APreview] {
            if (PageControl->currentWidget() == tsSynEdit)
                ASource();
            else
                APreview();
        });
    };
    // Stands in for commands that change text, which do nothing on the preview page.
    const auto none = [] {};
    onPage("EditUndo", [this] { meFile->undo(); }, none);
    onPage("EditRedo", [this] { meFile->redo(); }, none);
    onPage("EditCut", [this] { meFile->cut(); }, none);
    onPage("EditCopy", [this] { meFile->copy(); }, [this] { WebBrowser->copy(); });
    onPage("EditPaste", [this] { meFile->paste(); }, none);
    onPage("EditDelete", [this] { meFile->removeSelectedText(); }, none);
    onPage("EditSelectAll", [this] { meFile->selectAll(); }, [this] { WebBrowser->selectAll(); });
    connect(Action(QStringLiteral("HelpHelp")), &QAction::triggered, this, [] { ShowHelpTopic(11); });
    connect(Action(QStringLiteral("FilePrint")), &QAction::triggered, this, [this] { Print(TPrintDialogKind::Print); });
    connect(Action(QStringLiteral("FilePrintPreview")), &QAction::triggered, this,
            [this] { Print(TPrintDialogKind::PrintPreview); });
    connect(Action(QStringLiteral("FilePageSetup")), &QAction::triggered, this,
            [this] { Print(TPrintDialogKind::PageSetup); });

    // Checked before the toggled handlers are connected, so none of them runs yet. Tool bar and
    // status bar are visible anyway; wrapping and line numbers get their first real value through
    // SetChecked in the constructor.
    for (const char *name : {"ViewToolbar", "ViewStatusBar", "ViewTextWrap", "ViewLineNumbers"}) {
        Action(QString::fromLatin1(name))->setCheckable(true);
        Action(QString::fromLatin1(name))->setChecked(true);
    }
    connect(Action(QStringLiteral("ViewToolbar")), &QAction::toggled, ToolBar, &QWidget::setVisible);
    connect(Action(QStringLiteral("ViewStatusBar")), &QAction::toggled, StatusBar, &QWidget::setVisible);
    connect(Action(QStringLiteral("ViewTextWrap")), &QAction::toggled, this, [this](bool AOn) {
        meFile->setWrapMode(AOn ? QsciScintilla::WrapWord : QsciScintilla::WrapNone);
    });
    connect(Action(QStringLiteral("ViewLineNumbers")), &QAction::toggled, this, [this](bool AOn) {
        meFile->setMarginLineNumbers(0, AOn);
        // An empty string measures nothing and so closes the margin. Otherwise the width follows
        // the line count as in the constructor's linesChanged handler: 120 lines are measured as
        // "0120".
        meFile->setMarginWidth(0, AOn ? QStringLiteral("0") + QString::number(meFile->lines()) : QString());
    });
    // Selection, undo history and clipboard change without a signal being connected for them here,
    // so the states are polled five times a second. UpdateActions should therefore stay cheap.
    auto *idle = new QTimer(this);
    idle->setInterval(200);
    connect(idle, &QTimer::timeout, this, &TfrmPreviewEditor::UpdateActions);
    idle->start();
}

void TfrmPreviewEditor::CreateMenus()
{
    // An empty string in the list stands for a separator. The menu's title stays empty here, and
    // its object name is the link to the translation rows.
    const auto menu = [this](const char *AName, std::initializer_list<const char *> AItems) {
        QMenu *menu = MainMenu->addMenu(QString());
        menu->setObjectName(QString::fromLatin1(AName));
        for (const char *item : AItems) {
            if (*item)
                menu->addAction(Action(QString::fromLatin1(item)));
            else
                menu->addSeparator();
        }
    };
    menu("mnuFile", {"FileOpen", "FileSaveAndUpload", "FileSaveAs", "", "FilePageSetup", "FilePrintPreview",
                     "FilePrint", "", "FileProperties", "", "FileClose"});
    menu("mnuEdit", {"EditUndo", "EditRedo", "", "EditCut", "EditCopy", "EditPaste", "EditDelete", "", "EditFind",
                     "EditFindNext", "EditReplace", "", "EditSelectAll"});
    menu("mnuView", {"ViewToolbar", "ViewStatusBar", "", "ViewTextWrap", "ViewLineNumbers", "", "ViewRefresh"});
    menu("mnuTools", {"ToolsExternalEditor"});
    menu("mnuHelp", {"HelpHelp"});

    // The same QAction objects as in the menus, so enabling, hiding or checking one shows in both
    // places.
    for (const char *item : {"FileOpen", "FileSaveAndUpload", "", "FileProperties", "ToolsExternalEditor", "",
                             "FilePrintPreview", "FilePrint", "", "EditCut", "EditCopy", "EditPaste", "", "EditUndo",
                             "EditRedo", "", "EditFind", "EditReplace", "", "FileClose"}) {
        if (*item)
            ToolBar->addAction(Action(QString::fromLatin1(item)));
        else
            ToolBar->addSeparator();
    }
    ToolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // "Save and Upload" and "Close" are text buttons.
    for (const char *item : {"FileSaveAndUpload", "FileClose"}) {
        // These two actions have no icon in the table, so an icon-only button would have nothing
        // of its own to show. widgetForAction answers a plain QWidget, hence the cast.
        if (auto *button = qobject_cast<QToolButton *>(ToolBar->widgetForAction(Action(QString::fromLatin1(item)))))
            button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    }
}

void TfrmPreviewEditor::ApplyHighlighter()
{
    QsciLexer *old = meFile->lexer();
    // The editor does not own its lexer, so it must let go of the old one before that is deleted.
    // For plain text or VBScript there is no lexer object, and deleting null does nothing.
    meFile->setLexer(nullptr);
    delete old;
    QsciLexer *lexer = nullptr;
    switch (HighlighterFor(FFileName, g_HTMLHighlighting)) {
    case TEditorHighlighter::HTML:
    case TEditorHighlighter::PHP: {
        // The HTML lexer reads embedded PHP too.
        auto *html = new QsciLexerHTML(meFile);
        // The colours are set on the lexer before it is given to the editor, which takes over its
        // styles in setLexer.
        html->setColor(Qt::gray, QsciLexerHTML::HTMLComment);
        html->setColor(QColor(0x80, 0, 0), QsciLexerHTML::Attribute);
        html->setColor(QColor(0, 0, 0x80), QsciLexerHTML::Tag);
        lexer = html;
        break;
    }
    case TEditorHighlighter::CSS:
        lexer = new QsciLexerCSS(meFile);
        break;
    case TEditorHighlighter::XML:
        lexer = new QsciLexerXML(meFile);
        break;
    case TEditorHighlighter::VBScript:
        // QScintilla has no class for it: Scintilla's own lexer through the generic call.
        meFile->SendScintilla(QsciScintillaBase::SCI_SETLEXER, QsciScintillaBase::SCLEX_VBSCRIPT);
        // The number selects the first keyword set; as an unsigned long it also picks the
        // SendScintilla overload that takes a string. The words are in lower case because VBScript
        // ignores case and its lexer compares them that way.
        meFile->SendScintilla(QsciScintillaBase::SCI_SETKEYWORDS, 0ul,
                              "and as byref byval call case class const dim do each else elseif empty end erase "
                              "error exit explicit false for function get if in is let loop mod next new not "
                              "nothing null on option or private property public redim rem resume select set "
                              "step sub then to true until wend while with xor");
        break;
    case TEditorHighlighter::None:
        break;
    }
    // Still null for VBScript and plain text. A setLexer(nullptr) at this point would take the
    // VBScript lexer off again.
    if (lexer) {
        // A lexer brings fonts of its own. Without a style number setFont applies to all styles,
        // so highlighted text keeps the editor's fixed pitch.
        lexer->setDefaultFont(meFile->font());
        lexer->setFont(meFile->font());
        meFile->setLexer(lexer);
    }
}

void TfrmPreviewEditor::OpenAnother()
{
    const QString fileName = Dialogs().OpenFileName(EditorMessage("strEditorOpen", "Open"), QFileInfo(FFileName).absolutePath(),
                                                    QStringLiteral("All Files (*)"));
    // The order of the tests counts: cancelling the file dialog asks nothing more, and the
    // question about unsaved changes comes before OpenFile replaces the text.
    if (fileName.isEmpty() || !SaveChangesFirst() || !OpenFile(fileName))
        return;
    // The file chosen here is no remote copy.
    SetRemote(false);
    // The current page stays. The source page was filled by OpenFile, but the preview is redrawn
    // only on a page switch or by a call like this one.
    if (PageControl->currentWidget() == tsBrowser)
        ShowPreview();
}

bool TfrmPreviewEditor::SearchNext(const TFindOptions &AOptions)
{
    if (PageControl->currentWidget() == tsBrowser)
        return WebBrowser->find(AOptions.Text, TextFindFlags(AOptions));
    // The arguments after the text are: no regular expression, match case, whole word, no wrapping
    // around, and the direction. The search starts at the cursor and ends at the end of the text,
    // so a match behind the cursor is not found when searching down. A match becomes the
    // selection, from which the next search goes on.
    return meFile->findFirst(AOptions.Text, false, AOptions.MatchCase, AOptions.WholeWord, false, AOptions.Down);
}

// The dialog works on FFindOptions itself, which is kept for the life of the window, so Find Next
// can repeat the search without asking.
void TfrmPreviewEditor::Find()
{
    if (!Dialogs().FindText(FFindOptions))
        return;
    FindNext();
}

void TfrmPreviewEditor::FindNext()
{
    // An empty text means nothing has been searched for yet; that is no failed search and shows no
    // message.
    if (!FFindOptions.Text.isEmpty() && !SearchNext(FFindOptions))
        ShowNotFound();
}

void TfrmPreviewEditor::Replace()
{
    // Page and read-only state are tested before the dialog is shown, so it never opens where
    // nothing can be replaced. This also means SearchNext below always searches meFile.
    if (PageControl->currentWidget() != tsSynEdit || meFile->isReadOnly() || !Dialogs().ReplaceText(FReplaceOptions))
        return;
    const TReplaceOptions &options = FReplaceOptions;
    if (!options.ReplaceAll) {
        // Without "replace all" just the next match from the cursor is replaced. replace() acts on
        // the match findFirst has just selected, so no other call may move the selection in
        // between.
        if (SearchNext(options))
            meFile->replace(options.ReplaceWith);
        else
            ShowNotFound();
        return;
    }
    // The replacing is done on a copy. With no match the editor is not touched, so neither its
    // modified flag nor its undo history changes.
    QString text = meFile->text();
    const int count = ReplaceAllIn(text, options, options.ReplaceWith);
    if (count == 0) {
        ShowNotFound();
        return;
    }
    // One step of undo for the whole replacement.
    meFile->beginUndoAction();
    // Text replaced through the selection can be undone and marks the file modified, unlike
    // SetEditorText, which empties the history and clears the flag.
    meFile->selectAll();
    meFile->replaceSelectedText(text);
    meFile->endUndoAction();
    // The count goes in before the searched text, so a "%d" inside that text is left alone. With 3
    // matches of "foo" the message reads "3 occurences of foo replaced."
    Dialogs().MessageDlg(FormatText(EditorMessage("strReplacedCount", "%d occurences of %s replaced.")
                                        .replace(QLatin1String("%d"), QString::number(count)),
                                    {options.Text}),
                         TMsgDlgType::mtInformation, mbOK, 0);
}

void TfrmPreviewEditor::PaintSource(QPrinter *APrinter)
{
    // A temporary document lays out the text for the printer in the editor's font, so the print
    // has no highlighting colours and the editor itself is not changed.
    QTextDocument document;
    document.setMetaInformation(QTextDocument::DocumentTitle, FFileName);
    document.setDefaultFont(meFile->font());
    document.setPlainText(PrintableSource(meFile->text()));
    APrinter->setDocName(FFileName);
    document.print(APrinter);
}

void TfrmPreviewEditor::Print(TPrintDialogKind AKind)
{
    // The page is noted before the dialog opens, and the painting function keeps that answer
    // however often the dialog calls it.
    const bool source = PageControl->currentWidget() == tsSynEdit;
    // All three kinds work on the window's one printer, so settings left on it by Page Setup are
    // there for Print Preview and Print.
    Dialogs().PrintDialog(AKind, *FPrinter, [this, source](QPrinter *APrinter) {
        if (source)
            PaintSource(APrinter);
        else
            WebBrowser->document()->print(APrinter);
    });
}

void TfrmPreviewEditor::ExternalEditor()
{
    QString error;
    // The other program gets the file's path, not the editor's text, so it sees what was last
    // written to disk.
    if (!OpenInExternalEditor(FFileName, error))
        Dialogs().ErrorTaskDialog(
            EditorMessage("strExternalEditorError", "System returned the following error while starting external editor:"),
            error);
}

// Collects the facts from both pages and leaves the decisions to EditorActionStates. A new
// condition needs a field in the input, filled here, and a rule there.
TEditorActionStates TfrmPreviewEditor::ActionStates() const
{
    TEditorStateInput input;
    input.SourcePage = PageControl->currentWidget() == tsSynEdit;
    input.TextEmpty = meFile->length() == 0;
    input.HasSelection = meFile->hasSelectedText();
    input.ReadOnly = meFile->isReadOnly();
    // Scintilla is asked whether it can paste now; the answer is a number, and any value but 0
    // means yes.
    input.CanPaste = !meFile->isReadOnly() && meFile->SendScintilla(QsciScintillaBase::SCI_CANPASTE) != 0;
    input.CanUndo = meFile->isUndoAvailable();
    input.CanRedo = meFile->isRedoAvailable();
    input.Modified = meFile->isModified();
    input.HasDocument = !WebBrowser->document()->isEmpty();
    input.PreviewSelection = WebBrowser->textCursor().hasSelection();
    input.FindTextEmpty = FFindOptions.Text.isEmpty();
    input.IsRemote = FIsRemote;
    return EditorActionStates(input);
}

void TfrmPreviewEditor::UpdateActions()
{
    const TEditorActionStates states = ActionStates();
    // Actions without a row are never disabled here: Open, Save As, Close, the tool bar, status
    // bar and line number switches, External Editor and Help. A name in this table must exist in
    // CreateActions, because the result of Action() is used at once.
    const std::pair<const char *, bool> rows[] = {
        {"FilePrintPreview", states.PrintPreview}, {"FilePrint", states.Print},
        {"FilePageSetup", states.PageSetup},       {"EditCopy", states.Copy},
        {"EditCut", states.Cut},                   {"EditPaste", states.Paste},
        {"EditDelete", states.Delete},             {"EditSelectAll", states.SelectAll},
        {"EditUndo", states.Undo},                 {"EditRedo", states.Redo},
        {"EditFind", states.Find},                 {"EditFindNext", states.FindNext},
        {"EditReplace", states.Replace},           {"ViewTextWrap", states.TextWrap},
        {"ViewRefresh", states.Refresh},           {"FileProperties", states.Properties},
        {"FileSaveAndUpload", states.SaveAndUpload},
    };
    for (const auto &[name, enabled] : rows)
        Action(QString::fromLatin1(name))->setEnabled(enabled);
    // The panels are refreshed on the same timer tick, so they need no signals of their own.
    UpdateStatusPanels();
}
