#pragma once
// The local pane's commands that hand files to the desktop: "Properties", "Copy" and "Paste" on
// the selection, "Find file..." and "Directory content" on the selected folder, and "Settings
// directory". A child of the main window; it makes the actions and puts them in the menus.
#include <QObject>
#include <QStringList>

class TfrmFTPTrakonMain;
enum class TShellVerb;

class TLocalShellCommands : public QObject
{
public:
    explicit TLocalShellCommands(TfrmFTPTrakonMain &AForm);

    /// Properties and Copy: the selected rows when the file list is the active control, the
    /// selected folders when the tree is; nothing for any other control.
    void RunOnSelection(TShellVerb AVerb);
    /// Pastes the clipboard's files into the selected folder.
    void Paste();

private:
    TfrmFTPTrakonMain &FForm;
};
