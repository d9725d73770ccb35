#pragma once
// The built-in viewer and editor of a local file: "Preview" shows the file, "Source" edits its
// text with highlighting, find and replace, printing and saving. For the local copy of a remote
// file it offers "Save and Upload" through the main window's connection.
//
// Files: this header and PreviewEditor.cpp (opening, preview, saving, closing),
// PreviewEditorCommands.cpp (menus, tool bar and commands), PreviewEditorText.* (encoding),
// PreviewEditorFiles.* (highlighter, page, preview kind, saving), PreviewEditorStates.* (action
// states).
#include "dialogs/common/ovDialogs.h"
#include "dialogs/editor/PreviewEditorFiles.h"
#include "dialogs/editor/PreviewEditorStates.h"
#include "dialogs/editor/PreviewEditorText.h"

#include <QDialog>
#include <QHash>

#include <memory>

class IEditorUploadHost;
class QLabel;
class QMenuBar;
class QPrinter;
class QStatusBar;
class QTabWidget;
class QToolBar;
class QsciScintilla;
class TFormLangBinding;
class TPreviewBrowser;

class TfrmPreviewEditor : public QDialog
{
public:
    /// AHost (not owned, may be null) serves "Save and Upload".
    explicit TfrmPreviewEditor(IEditorUploadHost *AHost = nullptr, QWidget *AParent = nullptr);
    ~TfrmPreviewEditor() override;

    /// Shows AFileName modally; False (and no window) when the file is missing or is a read-only
    /// file the preview cannot show. AModified: the user saved changes on closing (the caller
    /// uploads); AModifiedAndSaved: "Save and Upload" ran (the caller refreshes the listing).
    static bool Execute(const QString &AFileName, bool AIsRemote, bool AReadOnly, bool &AModifiedAndSaved,
                        bool &AModified, IEditorUploadHost *AHost);

    /// Sets the file and opens it on its page; the result of the window.
    bool Prepare(const QString &AFileName, bool AIsRemote, bool AReadOnly);
    /// Reads the file into the editor; False when it does not exist or cannot be read.
    /// The title names ATitleName, else the file.
    bool OpenFile(const QString &AFileName, const QString &ATitleName = QString());
    /// Shows the editor's text (or the picture) on the preview page.
    void ShowPreview();

    // Commands.
    void OpenAnother();
    void SaveAs();
    void SaveAndUpload();
    void Find();
    void FindNext();
    void Replace();
    void Print(TPrintDialogKind AKind);
    void ExternalEditor();
    /// "Properties": the file's path, type, size, time and encoding in a message.
    void ShowProperties();
    void UpdateActions();

    TEditorActionStates ActionStates() const;
    QAction *Action(const QString &AName) const { return FActions.value(AName); }
    bool Result() const { return FResult; }
    bool Modified() const { return FModified; }
    bool ModifiedAndSaved() const { return FModifiedAndSaved; }
    bool IsRemote() const { return FIsRemote; }
    bool IsUTF8() const { return FFile.IsUTF8; }
    const QString &FileName() const { return FFileName; }

    /// Closing asks about unsaved changes; Cancel keeps the window open.
    void reject() override;

    QTabWidget *PageControl;
    QWidget *tsBrowser;
    TPreviewBrowser *WebBrowser;
    QWidget *tsSynEdit;
    QsciScintilla *meFile;
    QStatusBar *StatusBar;
    QLabel *StatusPanels[4];
    QToolBar *ToolBar;
    QMenuBar *MainMenu;

protected:
    bool event(QEvent *AEvent) override;

private:
    void CreateActions();
    void CreateMenus();
    void ApplyHighlighter();
    void SetEditorText(const QString &AText);
    void SetRemote(bool AIsRemote);
    /// The editor's text in the file's encoding.
    QByteArray EditorBytes() const;
    /// Writes the editor's text to AFileName; a failure is shown and answers False.
    bool WriteTextTo(const QString &AFileName);
    /// Asks about unsaved changes: mrYes when they were saved, mrNo when they may go, anything
    /// else keeps them (Cancel or a failed save).
    TModalResult AskSaveChanges();
    /// True when the text may be replaced: unchanged, saved or dropped at the user's word.
    bool SaveChangesFirst();
    bool SearchNext(const TFindOptions &AOptions);
    void Replace(const TReplaceOptions &AOptions);
    void PaintSource(QPrinter *APrinter);
    QAction *AddAction(const QString &AName, const QKeySequence &AShortcut, void (TfrmPreviewEditor::*ASlot)());
    void SetChecked(const QString &AName, bool AChecked);
    void UpdateStatusPanels();

    IEditorUploadHost *FHost;
    QString FFileName;
    TEditorFileText FFile;
    bool FResult = false;
    bool FReadOnly = false;
    bool FModified = false;
    bool FModifiedAndSaved = false;
    bool FIsRemote = false;
    TFindOptions FFindOptions;
    TReplaceOptions FReplaceOptions;
    std::unique_ptr<QPrinter> FPrinter;
    QHash<QString, QAction *> FActions;
    std::unique_ptr<TFormLangBinding> FLang;
};

/// The lines of the editor's "Properties" message for AFileName.
QString EditorFileProperties(const QString &AFileName, bool AIsUTF8);

/// The editor over a local file through the dialog seam (see TfrmPreviewEditor::Execute).
bool ShowFileEditor(const QString &AFileName, bool AIsRemote, bool AReadOnly, bool &AModifiedAndSaved,
                    bool &AModified, IEditorUploadHost *AHost = nullptr);
/// The same without "Save and Upload" results: the site's log, listings, scripts, local files.
bool ShowFileEditor(const QString &AFileName, bool AIsRemote, bool AReadOnly, bool &AModified);
