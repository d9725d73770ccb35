#pragma once
// "Find file...": a search of the active tab's remote folder tree for files and folders whose
// names match a mask. It sends no listing commands of its own: it selects one folder after the
// other, so the pane lists it, and compares the tree's child folders and the file list's rows.
// Links to folders are compared by name but never entered. The hits go to the one results window.
#include <QPointer>

class TfrmFTPTrakonMain;
class TfrmFoundFiles;
struct TFindFileRequest;

/// The program's one results window; null when there is none. It frees itself when closed.
extern QPointer<TfrmFoundFiles> FoundFilesWindow;

/// "Find file...": the search dialog and the search, inside the window's batch bracket; nothing
/// without a connection.
void FindFileExecute(TfrmFTPTrakonMain &AForm);
/// One search: nothing for a mask of blanks. The results window shows the hits; without any it
/// goes and "No files/directories found" is shown. The selected folder is selected again at the
/// end. The search stops when the window is closed or cancelled or the connection is lost.
void RunRemoteSearch(TfrmFTPTrakonMain &AForm, const TFindFileRequest &ARequest);
