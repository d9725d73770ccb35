#pragma once
// The keys of the main commands that a file manager's user expects, given before the user's own
// shortcuts are read (which still win): F5 and Ctrl+R refresh, F7 makes a folder, Ctrl+U uploads,
// Ctrl+D downloads, and Delete and F2 delete and rename in the file list or folder tree that has
// the focus, each pane its own.
class TfrmFTPTrakonMain;

void SetDefaultShortcuts(TfrmFTPTrakonMain &AForm);
