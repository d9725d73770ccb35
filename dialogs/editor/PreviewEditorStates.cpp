/*
 * Maps a snapshot of the editor's state to the set of enabled commands, without touching any
 * widget, so equal input gives equal states.
 */
#include "dialogs/editor/PreviewEditorStates.h"

TEditorActionStates EditorActionStates(const TEditorStateInput &AInput)
{
    // Every state starts out false, so a branch sets only what its page can offer: Refresh stays
    // off on the source page, Cut and Undo on the preview.
    TEditorActionStates states;
    if (AInput.SourcePage) {
        const bool hasText = !AInput.TextEmpty;
        states.PrintPreview = states.Print = states.Find = states.SelectAll = hasText;
        states.PageSetup = true;
        states.Copy = AInput.HasSelection;
        states.Cut = states.Delete = !AInput.ReadOnly && AInput.HasSelection;
        states.Paste = !AInput.ReadOnly && AInput.CanPaste;
        states.Undo = AInput.CanUndo;
        states.Redo = AInput.CanRedo;
        // Builds on Find set above, so replacing needs text as well as a writable file.
        states.Replace = states.Find && !AInput.ReadOnly;
        states.TextWrap = hasText;
    } else {
        states.PrintPreview = states.Print = states.PageSetup = AInput.HasDocument;
        states.Find = states.SelectAll = AInput.HasDocument;
        states.Copy = AInput.PreviewSelection;
        states.Refresh = AInput.HasDocument;
    }
    states.Properties = AInput.HasDocument;
    // Has to follow the branches, because it reads the Find state of whichever page is active.
    states.FindNext = states.Find && !AInput.FindTextEmpty;
    states.SaveAndUpload = AInput.IsRemote && AInput.Modified;
    return states;
}
