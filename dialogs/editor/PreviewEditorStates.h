#pragma once
// Which of the editor's commands are enabled, from the state of the page that is active.

/// What the states depend on.
struct TEditorStateInput
{
    bool SourcePage = false;
    // The source page.
    bool TextEmpty = true;
    bool HasSelection = false;
    bool ReadOnly = false;
    bool CanPaste = false;
    bool CanUndo = false;
    bool CanRedo = false;
    bool Modified = false;
    // The preview page.
    bool HasDocument = false;
    bool PreviewSelection = false;
    // Both.
    bool FindTextEmpty = true;
    bool IsRemote = false;
};

struct TEditorActionStates
{
    bool PrintPreview = false;
    bool Print = false;
    bool PageSetup = false;
    bool Copy = false;
    bool Cut = false;
    bool Paste = false;
    bool Delete = false;
    bool SelectAll = false;
    bool Undo = false;
    bool Redo = false;
    bool Find = false;
    bool FindNext = false;
    bool Replace = false;
    bool TextWrap = false;
    bool Refresh = false;
    bool Properties = false;
    bool SaveAndUpload = false;

    bool operator==(const TEditorActionStates &) const = default;
};

/// The preview is a read-only view: it copies, selects, finds, prints and shows the text again
/// (Refresh); nothing edits it. Properties need a shown document on either page.
TEditorActionStates EditorActionStates(const TEditorStateInput &AInput);
